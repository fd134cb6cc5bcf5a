#!/usr/bin/env bash
# Receiving 500 marked messages of 50 KiB from a local POP3 server over TLS:
# Vantry's rate against curl retrieving the same 500 in one run (one connection,
# the same TLS), and Vantry's peak memory for 250 and for 500 messages.
#
#   bench/mail_receive_bench.sh <release build dir>
set -euo pipefail
BUILD=${1:?usage: $0 <release build dir>}
HERE=$(cd "$(dirname "$0")" && pwd)
SERVERS=$(mktemp -d /tmp/vantry-mail-bench.XXXXXX)
chmod 755 "$SERVERS" # the mail daemons run as other users
SCRIPT="$HERE/../tests/support/mail_servers/mail_servers.py"
COUNT=500
trap 'python3 "$SCRIPT" stop "$SERVERS/run"; rm -rf "$SERVERS"' EXIT

ninja -C "$BUILD" -j2 mail_receive_bench >/dev/null
python3 "$SCRIPT" start "$SERVERS/run"
. "$SERVERS/run/servers.env"

# user1 gets half the messages, user2 all of them: the same body each time, with a
# Message-ID of its own.
python3 - "$maildir_root" "$mail_uid" "$COUNT" <<'PY'
import os, sys
root, uid, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
body = ("x" * 75 + "\r\n") * (50 * 1024 // 77)
for user, n in (("user1", count // 2), ("user2", count)):
    for i in range(n):
        name = f"{i:06d}.bench"
        path = os.path.join(root, user, "Maildir", "new", name)
        with open(path, "w", newline="") as f:
            f.write(f"From: bench@vantry.test\r\nTo: {user}@vantry.test\r\nSubject: bench {i}\r\n"
                    f"Message-ID: <bench{i:06d}@vantry.test>\r\n"
                    f"References: BENCHKEY >> Vantry - LE message ...\r\n\r\n{body}")
        os.chown(path, uid, uid)
PY

export VANTRY_MAIL_SERVERS="$SERVERS/run"
for user in User1 User2; do
  "$BUILD/bench/mail_receive_bench" --benchmark_filter="$user" --benchmark_format=console
done

# curl: every message of user2's mailbox in one run over one connection.
start=$(date +%s.%N)
curl -s --fail --ssl-reqd --cacert "$ca_file" -u "$user2:$password2" "pop3s://127.0.0.1:$pop3_port/[1-$COUNT]" \
  >/dev/null
end=$(date +%s.%N)
python3 -c "s=$end-$start; print(f'curl: {$COUNT} messages in {s*1000:.0f} ms, {$COUNT/s:.0f} messages/s')"
