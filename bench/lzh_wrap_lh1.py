#!/usr/bin/env python3
"""Wraps a raw LZH stream as the one member of a -lh1- archive, for lhasa:
    lzh_wrap_lh1.py ORIGINAL STREAM ARCHIVE
A level-0 header (method -lh1-, the sizes, the CRC-16 of the original), the stream, and the
0 byte that ends the archive."""
import struct
import sys


def crc16(data):
    table = []
    for i in range(256):
        c = i
        for _ in range(8):
            c = (c >> 1) ^ 0xA001 if c & 1 else c >> 1
        table.append(c)
    c = 0
    for b in data:
        c = (c >> 8) ^ table[(c ^ b) & 0xFF]
    return c


def main(original_path, stream_path, archive_path):
    original = open(original_path, 'rb').read()
    stream = open(stream_path, 'rb').read()
    name = b'member.bin'
    body = (b'-lh1-' + struct.pack('<III', len(stream), len(original), 0x58210000) +
            bytes([0x20, 0, len(name)]) + name + struct.pack('<H', crc16(original)))
    with open(archive_path, 'wb') as out:
        out.write(bytes([len(body), sum(body) & 0xFF]) + body + stream + b'\0')


if __name__ == '__main__':
    main(*sys.argv[1:4])
