#!/usr/bin/env python3
"""Scripted HTTP server on 127.0.0.1 standing in for the station directory services in tests.

Reads one line from standard input: the path of a JSON file {"routes": {TARGET: REPLY}}.
Answers "PORT <n>" and serves until its standard input ends.

TARGET is a request path with its query ("/a?b=1") or without it ("/a", matching any query).
REPLY: {"status": 200, "type": "...", "body64": base64 of the body, "headers": {...},
        "behaviour": one of
           "drip"     the body one byte every half second,
           "endless"  a body without end (stops after 60 s or 256 MiB),
           "hangup"   the connection is closed without an answer,
           "slow"     the answer after two seconds}
"{base}" in a header value or a body stands for "http://127.0.0.1:<port>".

GET /_requests answers the requests seen so far as JSON: [[method, path, user agent, client
port], ...].
"""
import base64
import http.server
import json
import sys
import threading
import time

ROUTES = {}
SEEN = []
SEEN_LOCK = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True  # headers and body go in separate writes

    def log_message(self, *args):
        pass

    def base(self):
        return "http://127.0.0.1:%d" % self.server.server_address[1]

    def do_GET(self):
        self.answer(with_body=True)

    def do_HEAD(self):
        self.answer(with_body=False)

    def answer(self, with_body):
        try:
            if self.path == "/_requests":
                with SEEN_LOCK:
                    self.send_body(200, "application/json", json.dumps(SEEN).encode(), {}, True)
                return
            with SEEN_LOCK:
                SEEN.append([self.command, self.path, self.headers.get("User-Agent", ""),
                             self.client_address[1]])
            reply = ROUTES.get(self.path) or ROUTES.get(self.path.split("?", 1)[0])
            if reply is None:
                self.send_body(404, "text/plain", b"not found", {}, with_body)
                return
            body = base64.b64decode(reply.get("body64", "")).replace(b"{base}",
                                                                     self.base().encode())
            headers = {k: v.replace("{base}", self.base())
                       for k, v in reply.get("headers", {}).items()}
            behaviour = reply.get("behaviour", "")
            status = reply.get("status", 200)
            content_type = reply.get("type", "application/json")
            if behaviour == "slow":
                time.sleep(2)
                self.send_body(status, content_type, body, headers, with_body)
            elif behaviour == "hangup":
                self.close_connection = True
            elif behaviour == "drip":
                self.drip(status, content_type, body)
            elif behaviour == "endless":
                self.endless(status, content_type)
            else:
                self.send_body(status, content_type, body, headers, with_body)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def send_body(self, status, content_type, body, headers, with_body):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers.items():
            self.send_header(name, value)
        self.end_headers()
        if with_body:
            self.wfile.write(body)

    def drip(self, status, content_type, body):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.flush()
        end = time.monotonic() + 60
        for i in range(len(body)):
            if time.monotonic() > end:
                break
            self.wfile.write(body[i:i + 1])
            self.wfile.flush()
            time.sleep(0.5)
        self.close_connection = True

    def endless(self, status, content_type):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Connection", "close")
        self.end_headers()
        chunk = b"[" * 65536 if content_type.endswith("json") else b"<a>" * 21845
        end = time.monotonic() + 60
        sent = 0
        while time.monotonic() < end and sent < (256 << 20):
            self.wfile.write(chunk)
            sent += len(chunk)
        self.close_connection = True


def main():
    config = sys.stdin.readline().strip()
    with open(config, "rb") as f:
        ROUTES.update(json.load(f)["routes"])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    while sys.stdin.readline():
        pass
    server.shutdown()


if __name__ == "__main__":
    main()
