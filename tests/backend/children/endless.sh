#!/bin/sh
# Writes without ever ending a line.
exec tr -d '\n' < /dev/zero
