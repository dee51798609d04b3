#!/bin/sh
# Closes its standard input but stays alive for a while.
exec 0<&-
sleep 10
