#!/usr/bin/env python3
# One line of 4 MiB, then a short one; then waits for its input to end.
import sys
sys.stdout.write("y" * (4 * 1024 * 1024) + "\nafter\n")
sys.stdout.flush()
sys.stdin.read()
