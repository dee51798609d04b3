#!/usr/bin/env python3
"""Test HTTP server on 127.0.0.1 for the player tests.

Reads one line from standard input: the folder whose files it serves. Answers with the line
"PORT <n>" and serves until its standard input ends, then exits.

  /files/<name>    a file of the folder
  /stream.mp3      the folder's "loop.mp3" repeated without end, paced near real time, with
                   ICY metadata when the client asks for it; the title changes every second:
                   "Song 1", "Song 2", ...
  /list.m3u        an M3U playlist whose first entry is /stream.mp3
  /list.pls        a PLS playlist whose first entry is /stream.mp3
"""
import http.server
import os
import socketserver
import sys
import threading
import time

META_INTERVAL = 4096
TITLE_SECONDS = 1.0
PACE = 1.5  # times real time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    folder = "."

    def log_message(self, *args):
        pass

    def base(self):
        return "http://127.0.0.1:%d" % self.server.server_address[1]

    def send_text(self, text, content_type):
        body = text.encode()
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        try:
            if self.path == "/stream.mp3":
                self.stream()
            elif self.path == "/list.m3u":
                self.send_text("#EXTM3U\n#EXTINF:-1,Test stream\n%s/stream.mp3\n%s/files/tone.wav\n"
                               % (self.base(), self.base()), "audio/x-mpegurl")
            elif self.path == "/list.pls":
                self.send_text("[playlist]\nNumberOfEntries=1\nFile1=%s/stream.mp3\n"
                               "Title1=Test stream\nVersion=2\n" % self.base(), "audio/x-scpls")
            elif self.path.startswith("/files/"):
                self.file(self.path[len("/files/"):])
            else:
                self.send_error(404)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def file(self, name):
        path = os.path.join(self.folder, os.path.basename(name))
        if not os.path.isfile(path):
            self.send_error(404)
            return
        with open(path, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def stream(self):
        with open(os.path.join(self.folder, "loop.mp3"), "rb") as f:
            audio = f.read()
        seconds = float(open(os.path.join(self.folder, "loop.seconds")).read())
        bytes_per_second = len(audio) / seconds
        with_meta = self.headers.get("Icy-MetaData") == "1"
        self.send_response(200)
        self.send_header("Content-Type", "audio/mpeg")
        self.send_header("icy-name", "Wavory test radio")
        if with_meta:
            self.send_header("icy-metaint", str(META_INTERVAL))
        self.end_headers()
        start = time.monotonic()
        sent = 0
        offset = 0
        while True:
            chunk = bytearray()
            while len(chunk) < META_INTERVAL:
                piece = audio[offset:offset + META_INTERVAL - len(chunk)]
                chunk += piece
                offset = (offset + len(piece)) % len(audio)
            self.wfile.write(chunk)
            sent += len(chunk)
            if with_meta:
                title = "Song %d" % (1 + int((time.monotonic() - start) / TITLE_SECONDS))
                self.wfile.write(self.meta_block(title))
            self.wfile.flush()
            ahead = sent / (bytes_per_second * PACE) - (time.monotonic() - start)
            if ahead > 0:
                time.sleep(ahead)

    @staticmethod
    def meta_block(title):
        text = ("StreamTitle='%s';" % title).encode()
        blocks = (len(text) + 15) // 16
        return bytes([blocks]) + text.ljust(blocks * 16, b"\0")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    Handler.folder = sys.stdin.readline().strip()
    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    sys.stdin.read()  # until the test closes our input
    os._exit(0)


if __name__ == "__main__":
    main()
