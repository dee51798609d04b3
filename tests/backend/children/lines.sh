#!/bin/sh
# Prints a fixed set of lines with the line ends under test, then ends.
printf 'abc\r\n\r\nx\r\r\nplain\n42\r\n-7 tail\r\nafter\n'
