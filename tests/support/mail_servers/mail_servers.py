#!/usr/bin/env python3
"""Starts and stops a throwaway Postfix (submission with STARTTLS and log-in) and
Dovecot (POP3 over TLS) on loopback for the mail tests.

  mail_servers.py start DIR   fresh servers on free ports; facts in DIR/servers.env
  mail_servers.py stop DIR    stops both and waits until they are gone

Everything lives below DIR: a throwaway CA, the server certificate, an unrelated
CA that must not be trusted, two accounts with their maildirs, queues and logs.
"""
import os
import shutil
import signal
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
MAIL_UID = 65534  # nobody: Dovecot refuses root as the owner of mail
MAIL_GID = 65534
ACCOUNTS = [("user1@vantry.test", "first-Pass1"), ("user2@vantry.test", "second-Pass2")]
WAIT_SECONDS = 30


def run(*args, **kwargs):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, **kwargs)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listening(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    # A finished child of ours stays a zombie until reaped; it is not running.
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split(") ")[-1].split()[0] != "Z"
    except OSError:
        return False


def read_pid(path):
    try:
        with open(path) as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return None


def wait_gone(pid):
    deadline = time.monotonic() + WAIT_SECONDS
    while alive(pid) and time.monotonic() < deadline:
        time.sleep(0.05)
    return not alive(pid)


def fill(template, target, values):
    with open(os.path.join(HERE, template)) as f:
        text = f.read()
    for key, value in values.items():
        text = text.replace(f"@{key}@", str(value))
    with open(target, "w") as f:
        f.write(text)


def make_certificates(tls):
    os.makedirs(tls, exist_ok=True)
    for ca in ("ca", "other-ca"):
        run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "3",
            "-subj", f"/CN=Vantry test {ca}", "-keyout", f"{tls}/{ca}.key", "-out", f"{tls}/{ca}.pem")
    run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost",
        "-keyout", f"{tls}/server.key", "-out", f"{tls}/server.csr")
    with open(f"{tls}/san.ext", "w") as f:
        f.write("subjectAltName = DNS:localhost,IP:127.0.0.1\n")
    run("openssl", "x509", "-req", "-in", f"{tls}/server.csr", "-CA", f"{tls}/ca.pem",
        "-CAkey", f"{tls}/ca.key", "-CAcreateserial", "-days", "3", "-extfile", f"{tls}/san.ext",
        "-out", f"{tls}/server.pem")
    os.chmod(f"{tls}/server.key", 0o644)  # read by Postfix's and Dovecot's unprivileged parts


def password_hash(password):
    out = subprocess.run(["openssl", "passwd", "-6", password], check=True, capture_output=True, text=True)
    return "{SHA512-CRYPT}" + out.stdout.strip()


def stop(base):
    postfix_dir = os.path.join(base, "postfix")
    master = read_pid(os.path.join(base, "postfix-queue", "pid", "master.pid"))
    if master and alive(master):
        subprocess.run(["postfix", "-c", postfix_dir, "stop"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        if not wait_gone(master):
            os.killpg(master, signal.SIGKILL)
            wait_gone(master)
    dovecot = read_pid(os.path.join(base, "dovecot.pid"))
    if dovecot and alive(dovecot):
        os.kill(dovecot, signal.SIGTERM)
        if not wait_gone(dovecot):
            os.killpg(dovecot, signal.SIGKILL)
            wait_gone(dovecot)
    for pid in (master, dovecot):
        if pid and alive(pid):
            sys.exit(f"process {pid} is still running")


def start(base):
    base = os.path.abspath(base)
    if os.path.isdir(base):
        stop(base)
        shutil.rmtree(base)
    os.makedirs(os.path.join(base, "log"))
    os.chmod(base, 0o755)  # the daemons' unprivileged parts read below it
    os.makedirs(os.path.join(base, "postfix"))
    os.makedirs(os.path.join(base, "postfix-queue"))  # owned by root, as Postfix wants
    os.makedirs(os.path.join(base, "postfix-data"))
    shutil.chown(os.path.join(base, "postfix-data"), "postfix", "postfix")
    os.makedirs(os.path.join(base, "dovecot-state"))
    make_certificates(os.path.join(base, "tls"))

    smtp_port, pop3_port = free_port(), free_port()
    while pop3_port == smtp_port:
        pop3_port = free_port()
    values = {"DIR": base, "SMTP_PORT": smtp_port, "POP3_PORT": pop3_port, "MAIL_UID": MAIL_UID,
              "MAIL_GID": MAIL_GID}
    fill("dovecot.conf.in", os.path.join(base, "dovecot.conf"), values)
    fill("main.cf.in", os.path.join(base, "postfix", "main.cf"), values)
    fill("master.cf.in", os.path.join(base, "postfix", "master.cf"), values)

    mail = os.path.join(base, "mail")
    os.makedirs(mail)
    with open(os.path.join(base, "users"), "w") as users, open(os.path.join(base, "vmailbox"), "w") as boxes:
        for address, password in ACCOUNTS:
            name = address.split("@")[0]
            users.write(f"{address}:{password_hash(password)}\n")
            boxes.write(f"{address} {name}/Maildir/\n")
            home = os.path.join(mail, name)
            for sub in ("", "Maildir", "Maildir/new", "Maildir/cur", "Maildir/tmp"):
                os.makedirs(os.path.join(home, sub), exist_ok=True)
                os.chown(os.path.join(home, sub), MAIL_UID, MAIL_GID)
    os.chmod(os.path.join(base, "users"), 0o644)

    log = open(os.path.join(base, "log", "daemons.out"), "ab")
    dovecot = subprocess.Popen(["dovecot", "-F", "-c", os.path.join(base, "dovecot.conf")],
                               stdout=log, stderr=log, stdin=subprocess.DEVNULL, start_new_session=True)
    with open(os.path.join(base, "dovecot.pid"), "w") as f:
        f.write(f"{dovecot.pid}\n")
    deadline = time.monotonic() + WAIT_SECONDS
    socket_path = os.path.join(base, "dovecot-run", "auth-postfix")
    while not (listening(pop3_port) and os.path.exists(socket_path)):
        if dovecot.poll() is not None or time.monotonic() > deadline:
            stop(base)
            sys.exit("Dovecot did not start; see " + os.path.join(base, "log"))
        time.sleep(0.05)

    subprocess.Popen(["postfix", "-c", os.path.join(base, "postfix"), "start-fg"], stdout=log, stderr=log,
                     stdin=subprocess.DEVNULL, start_new_session=True)
    while not listening(smtp_port):
        if time.monotonic() > deadline:
            stop(base)
            sys.exit("Postfix did not start; see " + os.path.join(base, "log"))
        time.sleep(0.05)

    with open(os.path.join(base, "servers.env"), "w") as f:
        f.write(f"smtp_port={smtp_port}\npop3_port={pop3_port}\n")
        f.write(f"ca_file={base}/tls/ca.pem\nother_ca_file={base}/tls/other-ca.pem\n")
        f.write(f"maildir_root={mail}\nmail_uid={MAIL_UID}\n")
        f.write(f"python={sys.executable}\nsupport={HERE}\n")
        for i, (address, password) in enumerate(ACCOUNTS, 1):
            f.write(f"user{i}={address}\npassword{i}={password}\n")


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop"):
        sys.exit(__doc__)
    if sys.argv[1] == "start":
        start(sys.argv[2])
    else:
        stop(os.path.abspath(sys.argv[2]))


if __name__ == "__main__":
    main()
