#!/usr/bin/python3
"""A web site that tries to use the Bridge: serves a page on 127.0.0.1 and a
free port (printed as the first stdout line), to be opened under a foreign
host name (the browser maps it to 127.0.0.1).

Usage: bridge_foreign_page_peer.py BRIDGE_PORT

The page tries to register as "KOVLA Bridge" four ways: from its own origin,
with and without a guessed key, and from a sandboxed frame (origin "null"),
with and without a guessed key. Every attempt reports how it ended with a
request to /report, printed as "report NAME registered" or
"report NAME refused".
"""
import http.server
import sys
import urllib.parse

BRIDGE_PORT = int(sys.argv[1])

ATTEMPT = """
function attempt(name, key) {
  const address = "ws://127.0.0.1:%d/" + (key ? "?key=" + key : "");
  let done = false;
  const report = (how) => {
    if (done) return;
    done = true;
    new Image().src = REPORT + "?name=" + name + "&how=" + how;
  };
  let ws;
  try { ws = new WebSocket(address); } catch (e) { return report("refused"); }
  ws.onopen = () => ws.send(JSON.stringify({rq: "Authentication", id: 1, Name: "KOVLA Bridge"}));
  ws.onmessage = (event) => {
    let reply = {};
    try { reply = JSON.parse(typeof event.data === "string" ? event.data : ""); } catch (e) {}
    report(reply.status === 200 ? "registered" : "refused");
  };
  ws.onerror = () => report("refused");
  ws.onclose = () => report("refused");
}
""" % BRIDGE_PORT


def page(report):
    frame = ("<script>const REPORT = %r;" % report + ATTEMPT +
             "attempt('sandboxed', ''); attempt('sandboxed-guess', '0123456789abcdef0123456789abcdef');"
             "</script>")
    return ("<!DOCTYPE html><html><body><script>const REPORT = %r;" % report + ATTEMPT +
            "attempt('site', ''); attempt('site-guess', '0123456789abcdef0123456789abcdef');</script>"
            "<iframe sandbox='allow-scripts' srcdoc=\"%s\"></iframe></body></html>"
            % frame.replace("&", "&amp;").replace('"', "&quot;"))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/report":
            query = urllib.parse.parse_qs(url.query)
            print("report", query.get("name", ["?"])[0], query.get("how", ["?"])[0], flush=True)
            body, kind = b"GIF89a", "image/gif"
        else:
            origin = "http://%s" % self.headers.get("Host", "")
            body, kind = page(origin + "/report").encode(), "text/html"
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
