#!/bin/sh
# Answers its first query late, as a player does while libVLC loads on a busy machine, then
# at once.
read line
sleep 2
echo 1
read line
echo 2
sleep 30
