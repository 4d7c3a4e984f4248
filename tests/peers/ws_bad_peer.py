#!/usr/bin/python3
"""A misbehaving WebSocket server on 127.0.0.1 and a free port, printed first. Paths:
  /noupgrade   answers 200 and never upgrades
  /badaccept   answers 101 with a wrong Sec-WebSocket-Accept
  /midframe    upgrades, sends half a frame and closes
  /oversized   upgrades, then announces a 1 TiB frame and waits
A client that starts with a TLS handshake gets plain text back and is closed.
"""
import base64
import hashlib
import socket
import sys
import threading

GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"


def upgraded(key):
    accept = base64.b64encode(hashlib.sha1(key + GUID).digest())
    return (b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            b"Sec-WebSocket-Accept: " + accept + b"\r\n\r\n")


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
