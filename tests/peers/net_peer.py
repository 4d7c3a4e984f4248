#!/usr/bin/python3
"""Raw TCP and UDP peers for the engine's sockets; print "ok <step>" or "fail <step> <why>".

net_peer.py tcp PORT   engine packet split in two sends, then plain bytes; expects echoes.
net_peer.py udp PORT   one datagram to the engine's UDP socket; expects it back.
"""
import socket
import struct
import sys


def report(ok, step, why=""):
    print(("ok " + step) if ok else ("fail %s %s" % (step, why)), flush=True)


def read_exactly(conn, n):
    data = b""
    while len(data) < n:
        part = conn.recv(n - len(data))
        if not part:
            break
        data += part
    return data


def tcp(port):
    with socket.create_connection(("127.0.0.1", port), timeout=10) as conn:
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        payload = bytes(range(100))
        packet = struct.pack("<III", 0xDEADC0DE, 12, len(payload)) + payload
        conn.sendall(packet[:50])
        conn.sendall(packet[50:])
        got = read_exactly(conn, 100)
        report(got == payload, "packet", repr(got[:16]))
        conn.sendall(b"plain bytes")
        got = read_exactly(conn, 11)
        report(got == b"plain bytes", "plain", repr(got))


def udp(port):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.settimeout(10)
        s.bind(("127.0.0.1", 0))
        s.sendto(b"hello udp", ("127.0.0.1", port))
        got, sender = s.recvfrom(65536)
        report(got == b"hello udp" and sender[1] == port, "datagram", repr((got, sender)))


if __name__ == "__main__":
    {"tcp": tcp, "udp": udp}[sys.argv[1]](int(sys.argv[2]))
