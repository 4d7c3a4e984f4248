#!/usr/bin/python3
"""WebSocket server peer for a client that frames its own messages, on
127.0.0.1 and a free port, printed first.

On each connection it sends a text message in three fragments, pings the
client and waits for the pong, sends a 70 000-byte text message, then echoes
every message it receives (the library refuses unmasked client frames, so an
echo proves the client masked them). It prints "pong", "echo <n>" and
"closed" as they happen.
"""
import asyncio
import sys

import websockets


async def handler(ws):
    try:
        await ws.send(["frag", "mented ", "message"])
        waiter = await ws.ping(b"are you there")
        await asyncio.wait_for(waiter, 10)
        print("pong", flush=True)
        await ws.send("x" * 70000)
        async for message in ws:
            print("echo %d" % len(message), flush=True)
            await ws.send(message)
    except websockets.ConnectionClosed:
        pass
    print("closed", flush=True)


async def main():
    server = await websockets.serve(handler, "127.0.0.1", 0, ping_interval=None, compression=None)
    print(server.sockets[0].getsockname()[1], flush=True)
    await asyncio.Future()


if __name__ == "__main__":
    asyncio.run(main())
