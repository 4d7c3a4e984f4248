#!/usr/bin/python3
"""A misbehaving WebSocket server on 127.0.0.1 and a free port, printed first. Paths:
  /noupgrade   answers 200 and never upgrades
  /badaccept   answers 101 with a wrong Sec-WebSocket-Accept
  /midframe    upgrades, sends half a frame and closes
  /oversized   upgrades, then announces a 1 TiB frame and waits
  /close/HEX   upgrades, sends a close frame with the payload HEX and prints
               "close HEX -> ANSWER" with the payload of the client's answer in hex
  /deaf        upgrades, then neither reads nor sends for 60 s
  /pingflood   upgrades, then sends pings (256 MiB at most, for 60 s at most) and never reads
A client that starts with a TLS handshake gets plain text back and is closed.
"""
import base64
import hashlib
import socket
import sys
import threading
import time

GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"


def upgraded(key):
    accept = base64.b64encode(hashlib.sha1(key + GUID).digest())
    return (b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            b"Sec-WebSocket-Accept: " + accept + b"\r\n\r\n")


printing = threading.Lock()


def read_exact(conn, n):
    got = b""
    while len(got) < n:
        chunk = conn.recv(n - len(got))
        if not chunk:
            return None
        got += chunk
    return got


# The payload of the client's next (masked) frame, or None when it closed first.
def client_payload(conn):
    head = read_exact(conn, 2)
    if head is None:
        return None
    length = head[1] & 0x7F
    if length >= 126:
        extra = read_exact(conn, 2 if length == 126 else 8)
        length = int.from_bytes(extra, "big")
    key = read_exact(conn, 4) if head[1] & 0x80 else b"\0\0\0\0"
    body = read_exact(conn, length) if length else b""
    return bytes(b ^ key[i % 4] for i, b in enumerate(body))


def close_with(conn, key, payload_hex):
    payload = bytes.fromhex(payload_hex)
    conn.sendall(upgraded(key) + bytes([0x88, len(payload)]) + payload)
    answer = client_payload(conn)
    with printing:
        print("close %s -> %s" % (payload_hex, "none" if answer is None else answer.hex()), flush=True)


def ping_flood(conn, key):
    conn.sendall(upgraded(key))
    batch = b"\x89\x7d" + b"p" * 125
    batch *= 512
    deadline = time.monotonic() + 60
    sent = 0
    try:
        while time.monotonic() < deadline and sent < 256 << 20:
            conn.sendall(batch)
            sent += len(batch)
        time.sleep(max(0, deadline - time.monotonic()))
    except OSError:
        pass


def serve(conn):
    with conn:
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = conn.recv(4096)
            if not chunk:
                return
            head += chunk
            if head[:1] == b"\x16":
                conn.sendall(b"this is not TLS\r\n\r\n")
                return
        lines = head.split(b"\r\n")
        path = lines[0].split(b" ")[1]
        key = b""
        for line in lines[1:]:
            if line.lower().startswith(b"sec-websocket-key:"):
                key = line.split(b":", 1)[1].strip()
        if path == b"/noupgrade":
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nno")
            conn.recv(4096)
        elif path == b"/badaccept":
            conn.sendall(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                         b"Sec-WebSocket-Accept: d3Jvbmc=\r\n\r\n")
            conn.recv(4096)
        elif path == b"/midframe":
            conn.sendall(upgraded(key) + b"\x82\x64" + b"x" * 10)
        elif path.startswith(b"/close/"):
            close_with(conn, key, path[len(b"/close/"):].decode())
        elif path == b"/deaf":
            conn.sendall(upgraded(key))
            time.sleep(60)
        elif path == b"/pingflood":
            ping_flood(conn, key)
        elif path == b"/oversized":
            conn.sendall(upgraded(key) + b"\x82\x7f" + (1 << 40).to_bytes(8, "big"))
            conn.recv(4096)


def main():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    main()
