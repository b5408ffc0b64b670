#!/usr/bin/env python3
"""A TCP relay on 127.0.0.1 to a server on this machine that can fall silent or cut a commit.

Prints its port, then relays every connection to 127.0.0.1:TARGET. The line "silent" on standard
input makes it a host that accepts TCP and never answers: open connections are held without a
byte relayed either way (the kernel still acknowledges what arrives) and new ones are accepted and
never read; it answers "silent" once it is. The line "speak" ends the silence for connections
made after it (those held stay silent) and is answered "speak". The line "cut-commit" arms it once: the next COMMIT a client sends reaches the server,
whose answer is then dropped and the link cut, so the client cannot know whether it committed;
"cut" is printed once that is done. It ends when its standard input closes, or after LIMIT
seconds.
"""
import os
import select
import socket
import sys
import threading
import time

target = int(sys.argv[1])
limit = float(sys.argv[2]) if len(sys.argv) > 2 else 300.0
silent = threading.Event()
cut_commit = threading.Event()
held = []
# A simple query "COMMIT", as the PostgreSQL protocol frames it.
COMMIT = b"Q\x00\x00\x00\x0bCOMMIT\x00"


def cut_after_commit(client, server, data):
    """Sends the COMMIT on, waits for the server's answer, and drops it with the link."""
    cut_commit.clear()
    server.sendall(data)
    server.settimeout(10)
    try:
        server.recv(65536)
    except OSError:
        pass
    for sock in (client, server):
        try:
            sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        sock.close()
    print("cut", flush=True)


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
                if src is a and cut_commit.is_set() and COMMIT in data:
                    cut_after_commit(a, b, data)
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
# Read from the descriptor itself: a buffered reader could hold a second command that select()
# then no longer sees.
pending = b""
while time.monotonic() < end:
    ready, _, _ = select.select([sys.stdin.fileno()], [], [], 0.2)
    if not ready:
        continue
    chunk = os.read(sys.stdin.fileno(), 4096)
    if not chunk:
        break
    pending += chunk
    while b"\n" in pending:
        line, pending = pending.split(b"\n", 1)
        command = line.strip().decode()
        if command == "silent":
            silent.set()
            # A relay already past its check still sends what it holds; then it stops.
            time.sleep(0.1)
            print("silent", flush=True)
        elif command == "speak":
            silent.clear()
            print("speak", flush=True)
        elif command == "cut-commit":
            cut_commit.set()
