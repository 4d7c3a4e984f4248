#!/usr/bin/python3
"""A Bridge client (the websockets library) for the program's Bridge server.

Usage: bridge_client_peer.py open PORT | password PORT PASSWORD SALT
Prints "ok <step>" for every step that went as expected, "fail <step> <why>"
otherwise, and exits when done.

open: a foreign Origin is refused; "KOVLA Bridge" registers without a
password; a second "KOVLA Bridge" is refused with status 400 and closed; the
first answers the program's Ping with Pong and then receives a UserPing.
password: a wrong answer to the challenge gets 403; the right one registers.
"""
import asyncio
import base64
import hashlib
import json
import sys

import websockets

NAME = "KOVLA Bridge"


def say(*words):
    print(*words, flush=True)


async def request(ws, rq, ident, **more):
    await ws.send(json.dumps(dict(rq=rq, id=ident, Name=NAME, **more)))
    return json.loads(await asyncio.wait_for(ws.recv(), 20))


async def open_mode(url):
    try:
        async with websockets.connect(url, origin="http://evil.example", open_timeout=20):
            say("fail foreign-origin accepted")
    except websockets.InvalidStatusCode:
        say("ok foreign-origin")
    async with websockets.connect(url, open_timeout=20, ping_interval=None) as first:
        reply = await request(first, "Authentication", 1)
        ok = reply.get("status") == 200 and reply.get("AuthRequired") is False and reply.get("id") == 1 \
            and reply.get("message") == "Connection established!"
        say("ok authentication" if ok else "fail authentication %r" % reply)
        async with websockets.connect(url, open_timeout=20, ping_interval=None) as second:
            reply = await request(second, "Authentication", 7)
            try:
                await asyncio.wait_for(second.recv(), 20)
                closed = False
            except websockets.ConnectionClosed:
                closed = True
            ok = reply.get("status") == 400 and "already connected" in reply.get("error", "") and closed
            say("ok duplicate" if ok else "fail duplicate %r" % reply)
        message = json.loads(await asyncio.wait_for(first.recv(), 30))
        if message != {"upd": "Ping"}:
            say("fail ping %r" % message)
            return
        await first.send(json.dumps({"rq": "Pong", "id": 2, "Name": NAME}))
        say("ok ping")
        message = json.loads(await asyncio.wait_for(first.recv(), 30))
        say("ok user-ping" if message == {"upd": "UserPing"} else "fail user-ping %r" % message)


def answer(password, salt, challenge):
    secret = base64.b64encode(hashlib.sha256((password + salt).encode()).digest()).decode()
    return base64.b64encode(hashlib.sha256((secret + challenge).encode()).digest()).decode()


async def password_mode(url, password, salt):
    async with websockets.connect(url, open_timeout=20, ping_interval=None) as ws:
        reply = await request(ws, "Authentication", 1)
        ok = reply.get("AuthRequired") is True and reply.get("Salt") == salt and len(reply.get("Challenge", "")) == 40
        say("ok challenge" if ok else "fail challenge %r" % reply)
        reply = await request(ws, "Authenticate", 2, Enigma=answer("wrong", salt, reply.get("Challenge", "")))
        say("ok wrong-answer" if reply.get("status") == 403 else "fail wrong-answer %r" % reply)
    async with websockets.connect(url, open_timeout=20, ping_interval=None) as ws:
        reply = await request(ws, "Authentication", 1)
        reply = await request(ws, "Authenticate", 2, Enigma=answer(password, salt, reply.get("Challenge", "")))
        ok = reply.get("status") == 200 and reply.get("success") is True
        say("ok right-answer" if ok else "fail right-answer %r" % reply)


async def main():
    mode, port = sys.argv[1], sys.argv[2]
    url = "ws://127.0.0.1:%s/" % port
    try:
        if mode == "open":
            await open_mode(url)
        else:
            await password_mode(url, sys.argv[3], sys.argv[4])
    except Exception as error:  # the test reads the reason
        say("fail exception %r" % error)


if __name__ == "__main__":
    asyncio.run(main())
