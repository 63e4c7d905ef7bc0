#!/usr/bin/env python3
# Writes the program's bitmaps (24-bit BMP, magenta is transparent): the
# online/offline faces of the status bar and the shortcut bar's icon strips.
import math, struct, sys

MAGENTA = (255, 0, 255)

def bmp(path, w, h, pixel):
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for x in range(w):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        data += line + b"\0" * (row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    open(path, "wb").write(header + info + data)

def dot(color):
    def pixel(x, y):
        d = math.hypot(x - 5, y - 6)
        if d <= 3.6: return color
        if d <= 4.6: return (64, 64, 64)
        return MAGENTA
    return pixel

HUES = [(46, 117, 182), (84, 130, 53), (191, 144, 0), (197, 90, 17), (112, 48, 160), (0, 128, 128),
        (155, 35, 53), (68, 84, 106), (0, 112, 192), (112, 173, 71), (255, 102, 0), (153, 0, 51)]

def strip(size):
    def pixel(x, y):
        i, x = divmod(x, size)
        c = HUES[i % len(HUES)]
        m = max(1, size // 16)
        if x < m or y < m or x >= size - m or y >= size - m: return MAGENTA
        # A price line across the face, rising in steps.
        u = (x - m) / (size - 2 * m)
        line = size * (0.75 - 0.5 * u + 0.12 * math.sin(u * 9 + i))
        if abs(y - line) <= size / 16 + 0.5: return (255, 255, 255)
        if (x // (size // 4)) % 2 == 0 and y > size * 0.8: return tuple(min(255, v + 50) for v in c)
        return c
    return pixel

out = sys.argv[1]
bmp(f"{out}/offline.bmp", 11, 12, dot((200, 40, 40)))
bmp(f"{out}/online.bmp", 11, 12, dot((40, 180, 60)))
bmp(f"{out}/shortcuts32.bmp", 32 * 12, 32, strip(32))
bmp(f"{out}/shortcuts16.bmp", 16 * 12, 16, strip(16))
