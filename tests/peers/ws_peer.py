#!/usr/bin/python3
"""WebSocket client peer for the engine's WebSocket server.

ws_peer.py check PORT     one client exercises messages, fragments, ping and close;
                          prints "ok <step>" or "fail <step> <why>" per step.
ws_peer.py bench URL CLIENTS SECONDS
                          echo round trips from CLIENTS clients for SECONDS;
                          prints "clients=N trips=N per_second=N p50_us=N p99_us=N".
"""
import asyncio
import sys
import time

import websockets


def report(ok, step, why=""):
    print(("ok " + step) if ok else ("fail %s %s" % (step, why)), flush=True)


async def expect_echo(ws, step, sent, want):
    await ws.send(sent)
    got = await asyncio.wait_for(ws.recv(), 10)
    report(got == want and type(got) is type(want), step, "" if got == want else repr(got)[:80])


async def check(port):
    url = "ws://127.0.0.1:%d/" % port
    try:
        await websockets.connect(url, origin="https://elsewhere.example", open_timeout=10)
        report(False, "foreign-origin", "was accepted")
    except websockets.exceptions.InvalidStatusCode as e:
        report(e.status_code == 403, "foreign-origin", str(e.status_code))

    async with websockets.connect(url, origin="http://127.0.0.1:%d" % port, open_timeout=10,
                                  max_size=None, compression=None) as ws:
        await expect_echo(ws, "text", "hello", "hello")
        await expect_echo(ws, "binary", b"\x00\x01\x02\xff", b"\x00\x01\x02\xff")
        # A list of parts goes out as one message in three fragments.
        await expect_echo(ws, "fragments", ["ab", "cd", "ef"], "abcdef")
        big = bytes((i * 7) & 0xFF for i in range(70000))
        await expect_echo(ws, "large", big, big)
        pong = await ws.ping(b"abcd")
        await asyncio.wait_for(pong, 10)
        report(True, "ping")
        await ws.close(code=1000, reason="done")
        report(ws.close_code == 1000, "close", str(ws.close_code))


async def one_client(url, until, latencies):
    async with websockets.connect(url, open_timeout=10, compression=None) as ws:
        payload = "x" * 32
        while time.perf_counter() < until:
            start = time.perf_counter()
            await ws.send(payload)
            await ws.recv()
            latencies.append(time.perf_counter() - start)


async def bench(url, clients, seconds):
    latencies = []
    until = time.perf_counter() + seconds
    started = time.perf_counter()
    await asyncio.gather(*(one_client(url, until, latencies) for _ in range(clients)))
    elapsed = time.perf_counter() - started
    latencies.sort()
    p = lambda q: int(latencies[min(len(latencies) - 1, int(q * len(latencies)))] * 1e6) if latencies else 0
    print("clients=%d trips=%d per_second=%d p50_us=%d p99_us=%d"
          % (clients, len(latencies), len(latencies) / elapsed, p(0.50), p(0.99)), flush=True)


def main():
    if sys.argv[1] == "check":
        asyncio.run(asyncio.wait_for(check(int(sys.argv[2])), 60))
    elif sys.argv[1] == "bench":
        asyncio.run(bench(sys.argv[2], int(sys.argv[3]), float(sys.argv[4])))
    elif sys.argv[1] == "echo-server":
        asyncio.run(echo_server())


async def echo_server():
    """A Python echo server on a free loopback port; prints the port, runs until stdin closes."""
    async def echo(ws, _path=None):
        async for message in ws:
            await ws.send(message)
    async with websockets.serve(echo, "127.0.0.1", 0, compression=None) as server:
        print(server.sockets[0].getsockname()[1], flush=True)
        loop = asyncio.get_running_loop()
        await loop.run_in_executor(None, sys.stdin.read)


if __name__ == "__main__":
    main()
