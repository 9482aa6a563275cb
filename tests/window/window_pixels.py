#!/usr/bin/env python3
"""Compares a window captured from the X server (xwd, 24-bit TrueColor) with the frame the game
saved as PNG (8-bit RGB or RGBA, not interlaced): exit 0 when every pixel is the same, 1 with
a count of those that differ. Usage: window_pixels.py CAPTURE.xwd FRAME.png"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("only 8-bit RGB or RGBA PNG files without interlacing")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, colours = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel != 32:
        raise ValueError("only 32-bit pixels")
    pixels = data[header + colours * 12:]
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:(y + 1) * bytes_per_line]
        if byte_order == 0:  # least significant byte first: B, G, R, X
            rows.append([(line[4 * x + 2], line[4 * x + 1], line[4 * x]) for x in range(width)])
        else:
            rows.append([(line[4 * x + 1], line[4 * x + 2], line[4 * x + 3]) for x in range(width)])
    return width, height, rows


def main():
    cw, ch, captured = read_xwd(sys.argv[1])
    fw, fh, frame = read_png(sys.argv[2])
    if (cw, ch) != (fw, fh):
        print(f"the window is {cw} x {ch}, the frame {fw} x {fh}")
        return 1
    differ = sum(1 for y in range(ch) for x in range(cw) if captured[y][x] != frame[y][x])
    print(f"{differ} of {cw * ch} pixels differ between the window and the frame")
    return 0 if differ == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
