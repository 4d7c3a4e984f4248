#!/usr/bin/python3
"""HTTP test peer on 127.0.0.1 and a free port, printed as the first stdout line.

With --tls CERT KEY it serves HTTPS. Routes:
  GET  /text       "hello"; the header X-Twice comes twice ("first", then "second")
  GET  /redirect   302 to /text, with a header X-Hop that the final answer lacks
  GET  /missing    404 "nope"
  GET  /empty      200 with an empty body
  GET  /big?n=N    N bytes of 'b'
  any  /echo       "METHOD|Content-Length|Content-Type|body" of the request
  GET  /slow       announces 10 bytes, sends 4, the rest after a /release
  GET  /liar       announces 256 MiB, sends 10 bytes, closes after a /release
  GET  /hold       held until /release; answers its arrival number
  GET  /await?n=N  answers once N requests are held
  GET  /release    lets one held request go
"""
import http.server
import ssl
import sys
import threading
import urllib.parse

state = threading.Condition()
held = 0
arrivals = 0
releases = 0


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, code, body, headers=()):
        if isinstance(body, str):
            body = body.encode()
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def route(self):
        global held, arrivals, releases
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        if url.path == "/text":
            return self.answer(200, "hello", [("X-Twice", "first"), ("X-Twice", "second")])
        if url.path == "/redirect":
            return self.answer(302, "moved", [("Location", "/text"), ("X-Hop", "yes")])
        if url.path == "/missing":
            return self.answer(404, "nope")
        if url.path == "/empty":
            return self.answer(200, b"")
        if url.path == "/big":
            return self.answer(200, b"b" * int(query["n"][0]))
        if url.path == "/echo":
            seen = "%s|%s|%s|" % (self.command, self.headers.get("Content-Length", ""),
                                  self.headers.get("Content-Type", ""))
            return self.answer(200, seen.encode() + body)
        if url.path == "/slow":
            self.send_response(200)
            self.send_header("Content-Length", "10")
            self.end_headers()
            self.wfile.write(b"0123")
            self.wfile.flush()
            with state:
                state.wait_for(lambda: releases > 0)
                releases -= 1
            self.wfile.write(b"456789")
            return None
        if url.path == "/liar":
            self.send_response(200)
            self.send_header("Content-Length", str(256 << 20))
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            with state:
                state.wait_for(lambda: releases > 0)
                releases -= 1
            self.close_connection = True
            return None
        if url.path == "/hold":
            with state:
                arrivals += 1
                mine = arrivals
                held += 1
                state.notify_all()
                state.wait_for(lambda: releases > 0)
                releases -= 1
                held -= 1
            return self.answer(200, str(mine))
        if url.path == "/await":
            want = int(query["n"][0])
            with state:
                state.wait_for(lambda: held >= want)
            return self.answer(200, "ok")
        if url.path == "/release":
            with state:
                releases += 1
                state.notify_all()
            return self.answer(200, "ok")
        return self.answer(404, "unknown")

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = route


class Server(http.server.ThreadingHTTPServer):
    request_queue_size = 64  # the queue test opens a dozen connections at once
    daemon_threads = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    if len(sys.argv) == 4 and sys.argv[1] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
