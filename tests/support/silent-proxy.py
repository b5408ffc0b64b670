#!/usr/bin/env python3
"""A TCP relay on 127.0.0.1 to a server on this machine that can fall silent.

Prints its port, then relays every connection to 127.0.0.1:TARGET. The line "silent" on standard
input makes it a host that accepts TCP and never answers: open connections are held without a
byte relayed either way (the kernel still acknowledges what arrives) and new ones are accepted and
never read. It ends when its standard input closes, or after LIMIT seconds.
"""
import select
import socket
import sys
import threading
import time

target = int(sys.argv[1])
limit = float(sys.argv[2]) if len(sys.argv) > 2 else 300.0
silent = threading.Event()
held = []


def relay(a, b):
    try:
        while not silent.is_set():
            ready, _, _ = select.select([a, b], [], [], 0.05)
            if silent.is_set():
                break
            for src in ready:
                data = src.recv(65536)
                if not data:
                    return
                (b if src is a else a).sendall(data)
    except OSError:
        return


def serve(listener):
    while True:
        conn, _ = listener.accept()
        held.append(conn)
        if silent.is_set():
            continue
        try:
            upstream = socket.create_connection(("127.0.0.1", target))
        except OSError:
            conn.close()
            continue
        held.append(upstream)
        threading.Thread(target=relay, args=(conn, upstream), daemon=True).start()


listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(64)
print(listener.getsockname()[1], flush=True)
threading.Thread(target=serve, args=(listener,), daemon=True).start()

end = time.monotonic() + limit
while time.monotonic() < end:
    ready, _, _ = select.select([sys.stdin], [], [], 0.2)
    if not ready:
        continue
    line = sys.stdin.readline()
    if not line:
        break
    if line.strip() == "silent":
        silent.set()
