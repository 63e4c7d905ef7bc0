#!/usr/bin/env python3
# Writes the program's icon (icon resource 100), a 64 x 64 PNG with alpha:
# a rounded slate-blue square holding three candlesticks and a white price
# line that rises across them, drawn with a little anti-aliasing so that
# it stays clear when the desktop shrinks it to 16 x 16.
import math, os, struct, sys, zlib

SIZE = 64
SS = 4  # samples per pixel side

def inside_rounded(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))

# Candles: centre x, wick top, body top, body bottom, wick bottom, colour.
CANDLES = [(17, 30, 34, 46, 51, (232, 96, 76)), (32, 22, 26, 40, 46, (72, 190, 140)),
           (47, 12, 16, 30, 37, (72, 190, 140))]
LINE = [(8, 47), (22, 38), (34, 33), (44, 21), (56, 12)]

def sample(x, y):
    """The colour (r, g, b, a) of one sample point."""
    if not inside_rounded(x, y, 1, 1, 63, 63, 12):
        return (0, 0, 0, 0)
    if not inside_rounded(x, y, 3, 3, 61, 61, 10):
        return (38, 52, 78, 255)  # the rim
    shade = y / SIZE
    colour = (int(74 - 30 * shade), int(98 - 36 * shade), int(140 - 44 * shade), 255)
    for cx, wick_top, top, bottom, wick_bottom, c in CANDLES:
        if abs(x - cx) <= 0.9 and wick_top <= y <= wick_bottom:
            colour = (210, 220, 235, 255)
        if abs(x - cx) <= 4.5 and top <= y <= bottom:
            colour = c + (255,)
    for (ax, ay), (bx, by) in zip(LINE, LINE[1:]):
        if segment_distance(x, y, ax, ay, bx, by) <= 2.2:
            colour = (255, 255, 255, 255)
    return colour

def pixel(px, py):
    total = [0, 0, 0, 0]
    for sy in range(SS):
        for sx in range(SS):
            r, g, b, a = sample(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
            total[0] += r * a
            total[1] += g * a
            total[2] += b * a
            total[3] += a
    if total[3] == 0:
        return (0, 0, 0, 0)
    return (total[0] // total[3], total[1] // total[3], total[2] // total[3], total[3] // (SS * SS))

def png(path):
    rows = b""
    for y in range(SIZE):
        rows += b"\0" + b"".join(bytes(pixel(x, y)) for x in range(SIZE))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                  chunk(b"IEND", b""))

if __name__ == "__main__":
    png(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "OskavinPRO.png"))
