#!/usr/bin/env python3
"""A TCP relay to a server that cuts every connection after the server has sent
a given number of bytes: a connection that drops in the middle of a transfer.

  drop_relay.py TARGET_PORT BYTES

Prints the port it listens on (loopback), then serves until stdin closes.
"""
import socket
import sys
import threading

target_port, limit = int(sys.argv[1]), int(sys.argv[2])
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen()
print(listener.getsockname()[1], flush=True)


def pump(source, sink, budget):
    sent = 0
    try:
        while budget is None or sent < budget:
            data = source.recv(65536 if budget is None else min(65536, budget - sent))
            if not data:
                break
            sink.sendall(data)
            sent += len(data)
    except OSError:
        pass
    for s in (source, sink):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def serve():
    while True:
        client, _ = listener.accept()
        server = socket.create_connection(("127.0.0.1", target_port))
        threading.Thread(target=pump, args=(client, server, None), daemon=True).start()
        threading.Thread(target=pump, args=(server, client, limit), daemon=True).start()


threading.Thread(target=serve, daemon=True).start()
sys.stdin.read()
