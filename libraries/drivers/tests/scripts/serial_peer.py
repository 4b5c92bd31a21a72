#!/usr/bin/python3
"""The far end of a serial line for the port tests: writes a greeting, then
answers the first five bytes it receives with the same bytes reversed."""
import sys

import serial

port = serial.Serial(sys.argv[1], 9600, bytesize=8, parity="N", stopbits=1, timeout=10)
port.write(b"hello from peer\n")
port.flush()
data = port.read(5)
port.write(data[::-1])
port.flush()
sys.exit(0 if len(data) == 5 else 1)
