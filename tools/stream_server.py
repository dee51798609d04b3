#!/usr/bin/env python3
"""A small internet radio on this machine, for the demo and the tests: endless generated audio
with changing ICY titles, and a web page that embeds the link to a stream, as many radio
websites do. Python's standard library only; listens on 127.0.0.1 only.

Paths:
  /                      the radio's web page: an iframe with the player page
  /player.html           the player page: a link to /listen
  /listen                a redirect to the first station (or the one --page-station names)
  /station<N>            station N: an endless WAV stream (22050 Hz, mono) of its own tone, with
                         ICY titles "<name> - Song 1", "Song 2", ... when the client asks for them
  /station<N>?drop=S     the same, but the connection is closed after S seconds
  /station<N>?drop=S&down=D   and then the station answers 503 for D seconds, as a server
                         that restarts
  /station<N>?stall=S    the same, but after S seconds nothing more is sent while the
                         connection stays open, until the client closes it
  /silent                accepts the request and never answers
  /stop                  ends the server (from 127.0.0.1 only, which is all it serves)

  stream_server.py [--port N] [--port-file FILE] [--title-seconds S] [--page-station N]
                   [--station HZ:NAME ...]

With --port 0 the system picks a free port; --port-file receives it once the server listens.
"""
import argparse
import http.server
import math
import os
import select
import socketserver
import struct
import sys
import threading
import time
import urllib.parse

RATE = 22050
META_INTERVAL = 8192
LEAD_SECONDS = 1.5  # sent ahead of real time, so a player starts without waiting
DEFAULT_STATIONS = ["440:Wavory Demo One", "554:Wavory Demo Two", "660:Wavory Demo Three"]


def wav_header():
    # Sizes as large as they go: a stream has no end.
    data_size = 0xFFFFFFFF - 36
    return (b"RIFF" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE" + b"fmt " +
            struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16) + b"data" + struct.pack("<I", data_size))


def tone_second(frequency):
    """One second of the tone, a whole number of periods so it loops without a click."""
    periods = max(1, round(frequency))
    samples = [int(12000 * math.sin(2 * math.pi * periods * i / RATE)) for i in range(RATE)]
    return struct.pack("<%dh" % RATE, *samples)


def meta_block(title):
    text = ("StreamTitle='%s';" % title.replace("'", "")).encode("utf-8")[:16 * 255]
    blocks = (len(text) + 15) // 16
    return bytes([blocks]) + text.ljust(blocks * 16, b"\0")


class Station:
    def __init__(self, definition):
        frequency, _, name = definition.partition(":")
        self.frequency = float(frequency)
        self.name = name or "Station %s Hz" % frequency
        self.audio = tone_second(self.frequency)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    stations = []
    title_seconds = 10.0
    page_station = 1
    down_until = {}  # station number -> monotonic time until which it answers 503
    down_lock = threading.Lock()

    def log_message(self, *args):
        pass

    def send_page(self, body, content_type="text/html; charset=utf-8"):
        data = body.encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def do_HEAD(self):
        self.do_GET()

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        try:
            if url.path == "/":
                self.send_page("<html><head><title>Wavory demo radio</title></head><body>\n"
                               "<h1>Wavory demo radio</h1>\n"
                               "<iframe src=\"/player.html\" width=\"300\" height=\"80\"></iframe>\n"
                               "</body></html>\n")
            elif url.path == "/player.html":
                self.send_page("<html><body><a href=\"/listen\">Listen live</a></body></html>\n")
            elif url.path == "/listen":
                self.send_response(302)
                self.send_header("Location", "/station%d" % self.page_station)
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif url.path.startswith("/station") and url.path[8:].isdigit() and \
                    1 <= int(url.path[8:]) <= len(self.stations):
                number = int(url.path[8:])
                with self.down_lock:
                    down = self.down_until.get(number, 0) > time.monotonic()
                if down:
                    self.send_error(503)
                    return
                drop = float(query["drop"][0]) if "drop" in query else None
                stall = float(query["stall"][0]) if "stall" in query else None
                self.stream(self.stations[number - 1], drop if stall is None else stall)
                if stall is not None:
                    self.hold_open()
                if drop is not None and "down" in query:
                    with self.down_lock:
                        self.down_until[number] = time.monotonic() + float(query["down"][0])
            elif url.path == "/silent":
                time.sleep(3600)
            elif url.path == "/stop":
                self.send_page("stopping\n", "text/plain")
                threading.Thread(target=self.server.shutdown, daemon=True).start()
            else:
                self.send_error(404)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def stream(self, station, drop):
        with_meta = self.headers.get("Icy-MetaData") == "1"
        self.send_response(200)
        self.send_header("Content-Type", "audio/wav")
        self.send_header("icy-name", station.name)
        if with_meta:
            self.send_header("icy-metaint", str(META_INTERVAL))
        self.end_headers()
        if self.command == "HEAD":
            return
        start = time.monotonic()
        payload = wav_header()
        offset = 0
        sent = 0
        until_meta = META_INTERVAL
        while drop is None or time.monotonic() - start < drop:
            while len(payload) < META_INTERVAL:
                payload += station.audio[offset:]
                offset = 0
            chunk, payload = payload[:until_meta], payload[until_meta:]
            self.wfile.write(chunk)
            sent += len(chunk)
            until_meta -= len(chunk)
            if until_meta == 0:
                until_meta = META_INTERVAL
                if with_meta:
                    song = 1 + int((time.monotonic() - start) / self.title_seconds)
                    self.wfile.write(meta_block("%s - Song %d" % (station.name, song)))
            self.wfile.flush()
            ahead = sent / (RATE * 2) - (time.monotonic() - start) - LEAD_SECONDS
            if ahead > 0:
                time.sleep(ahead)

    def hold_open(self):
        """Sends nothing and keeps the connection until the client closes it."""
        self.wfile.flush()
        while True:
            readable, _, _ = select.select([self.connection], [], [], 1.0)
            if readable and not self.connection.recv(4096):
                return


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description="Local internet radio for the Wavory demo and tests")
    parser.add_argument("--port", type=int, default=18000)
    parser.add_argument("--port-file")
    parser.add_argument("--title-seconds", type=float, default=10.0)
    parser.add_argument("--page-station", type=int, default=1)
    parser.add_argument("--station", action="append", help="HZ:NAME, once per station")
    args = parser.parse_args()
    Handler.stations = [Station(definition) for definition in (args.station or DEFAULT_STATIONS)]
    Handler.title_seconds = args.title_seconds
    Handler.page_station = args.page_station
    server = Server(("127.0.0.1", args.port), Handler)
    if args.port_file:
        with open(args.port_file + ".tmp", "w") as f:
            f.write("%d\n" % server.server_address[1])
        os.replace(args.port_file + ".tmp", args.port_file)
    print("Wavory demo radio on http://127.0.0.1:%d/" % server.server_address[1], file=sys.stderr, flush=True)
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == "__main__":
    main()
