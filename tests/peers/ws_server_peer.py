#!/usr/bin/python3
"""WebSocket test peer (the websockets library) on 127.0.0.1 and a free port, printed first.

With --tls CERT KEY it serves wss. Paths:
  /echo   every message comes back as it came (text or binary)
  /big    a 10000-byte binary message first, then echo
  /ping   pings the client, then sends the text "pong seen" once the pong came
  /close  closes (code 1000) after the first message
"""
import asyncio
import ssl
import sys

import websockets


async def handler(ws):
    try:
        await serve(ws)
    except websockets.ConnectionClosed:
        pass  # the engine's client never closes gracefully


async def serve(ws):
    path = ws.path
    if path == "/big":
        await ws.send(bytes(range(256)) * 39 + bytes(16))
    if path == "/ping":
        waiter = await ws.ping(b"are you there")
        await asyncio.wait_for(waiter, 10)
        await ws.send("pong seen")
    async for message in ws:
        if path == "/close":
            await ws.close(1000, "bye")
            return
        await ws.send(message)


async def main():
    context = None
    if len(sys.argv) == 4 and sys.argv[1] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
    server = await websockets.serve(handler, "127.0.0.1", 0, ssl=context, ping_interval=None)
    print(server.sockets[0].getsockname()[1], flush=True)
    await asyncio.Future()


if __name__ == "__main__":
    asyncio.run(main())
