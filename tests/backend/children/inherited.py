#!/usr/bin/env python3
# Reports what it inherited: the descriptors above 2 that are open, what its standard error
# is, and whether it has a controlling terminal of its own.
import os, sys
extra = []
for fd in range(3, 1024):
    try:
        os.fstat(fd)
        extra.append(str(fd))
    except OSError:
        pass
print("extra:" + ",".join(extra))
print("stderr:" + os.readlink("/proc/self/fd/2"))
print("session_leader:" + str(os.getsid(0) == os.getpid()))
sys.stderr.write("to stderr\n")
sys.stdout.flush()
sys.stdin.read()
