# Small pixel faces for tool bars and image lists, written as 24-bit BMP
# files in which magenta is the transparent colour. The generators of the
# libraries' bitmaps draw their faces with these few shapes.
import math, struct

MAGENTA = (255, 0, 255)

K, WH, BL, YE, GR, RD, GY, DB = (0, 0, 0), (255, 255, 255), (40, 110, 200), (240, 200, 60), (40, 150, 60), \
    (200, 50, 40), (128, 128, 128), (20, 50, 120)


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


class Face:
    def __init__(self, w=16, h=15):
        self.w, self.h = w, h
        self.p = [[MAGENTA] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h: self.p[y][x] = c

    def rect(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge: self.put(x, y, c)
                elif fill: self.put(x, y, fill)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def dashed(self, x0, y0, x1, y1, c, on=2, off=1):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            if i % (on + off) < on: self.put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def path(self, points, c):
        for (x0, y0), (x1, y1) in zip(points, points[1:]): self.line(x0, y0, x1, y1, c)

    def circle(self, cx, cy, r, c, fill=None):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x - cx, y - cy)
                if abs(d - r) < 0.6: self.put(x, y, c)
                elif fill and d < r: self.put(x, y, fill)

    def arc(self, cx, cy, r, c, from_deg, to_deg):
        # Screen angles: 0 to the right, 90 upwards.
        steps = max(8, int(abs(to_deg - from_deg) * r / 20))
        for i in range(steps + 1):
            a = math.radians(from_deg + (to_deg - from_deg) * i / steps)
            self.put(round(cx + r * math.cos(a)), round(cy - r * math.sin(a)), c)


def window(f, x0=1, y0=2, x1=14, y1=13, title=BL):
    f.rect(x0, y0, x1, y1, K, WH)
    for x in range(x0 + 1, x1): f.put(x, y0 + 1, title)


def write_strip(path, faces):
    # The faces side by side, one row of images of the first face's size.
    w, h = faces[0].w, faces[0].h
    bmp(path, w * len(faces), h, lambda x, y: faces[x // w].p[y][x % w])
