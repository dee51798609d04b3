#!/usr/bin/env python3
"""Holds a named mutex of the platform layer (an abstract Unix socket name) for the player
tests: reads the name from standard input, answers "HELD", and holds it until killed or until
its input ends."""
import socket
import sys

name = sys.stdin.readline().strip()
holder = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
holder.bind("\0wavory-mutex-" + name)
print("HELD", flush=True)
sys.stdin.read()
