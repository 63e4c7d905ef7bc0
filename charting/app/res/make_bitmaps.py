#!/usr/bin/env python3
# Writes the program's bitmaps (24-bit BMP, magenta is transparent): the
# online/offline faces of the status bar and the shortcut bar's icon strips.
import math, os, sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../framework/resource/res"))
from facekit import MAGENTA, K, WH, BL, YE, GR, RD, GY, DB, Face, bmp, window, write_strip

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
bmp(f"{out}/shortcuts32.bmp", 32 * 14, 32, strip(32))
bmp(f"{out}/shortcuts16.bmp", 16 * 14, 16, strip(16))

# The view buttons of the new-window dialog: large icons, list, details.
def view(kind):
    def pixel(x, y):
        ink, paper = (40, 60, 110), MAGENTA
        if kind == "large":
            return ink if (2 <= x <= 6 or 9 <= x <= 13) and (2 <= y <= 6 or 9 <= y <= 13) else paper
        if kind == "list":
            return ink if y in (3, 7, 11) and (2 <= x <= 3 or 5 <= x <= 13) else paper
        return ink if (y in (3, 7, 11) and 2 <= x <= 13) or (x == 6 and 2 <= y <= 12) else paper
    return pixel

bmp(f"{out}/view_large.bmp", 16, 16, view("large"))
bmp(f"{out}/view_list.bmp", 16, 16, view("list"))
bmp(f"{out}/view_details.bmp", 16, 16, view("details"))

# ---- toolbar faces, 16 x 15 each, drawn from a few shapes

W, H = 16, 15

def face(name):
    f = Face()
    if name == "new":
        f.rect(3, 1, 11, 13, K, WH); f.line(12, 6, 12, 12, GR); f.line(9, 9, 15, 9, GR)
    elif name == "open":
        f.rect(1, 4, 14, 12, K, YE); f.rect(1, 3, 6, 4, K, YE)
    elif name == "save":
        f.rect(2, 1, 13, 13, K, BL); f.rect(4, 1, 11, 5, K, WH); f.rect(5, 8, 10, 13, K, GY)
    elif name == "picture":
        f.rect(1, 2, 14, 12, K, WH); f.line(2, 11, 6, 6, GR); f.line(6, 6, 9, 9, GR); f.line(9, 9, 13, 4, GR); f.circle(11, 5, 1, YE, YE)
    elif name == "full":
        f.rect(1, 1, 14, 13, K, WH)
        for (x, y, dx, dy) in ((2, 2, 1, 1), (13, 2, -1, 1), (2, 12, 1, -1), (13, 12, -1, -1)):
            f.line(x, y, x + 3 * dx, y, RD); f.line(x, y, x, y + 3 * dy, RD)
    elif name == "lock":
        f.circle(7.5, 5, 3, K); f.rect(3, 6, 12, 13, K, YE); f.put(7, 9, K); f.put(8, 9, K); f.put(7, 10, K); f.put(8, 10, K)
    elif name == "guide":
        f.rect(2, 1, 13, 13, K, BL); f.rect(4, 3, 11, 6, WH, WH)
    elif name == "html":
        f.circle(7.5, 7, 6, DB, (120, 180, 240)); f.line(2, 7, 13, 7, DB); f.line(7, 1, 7, 13, DB)
    elif name == "newwin":
        window(f, 1, 1, 12, 11); f.line(12, 9, 12, 14, GR); f.line(10, 12, 15, 12, GR)
    elif name == "dup":
        window(f, 4, 1, 14, 9); window(f, 1, 5, 11, 13)
    elif name == "cascade":
        window(f, 1, 1, 10, 8); window(f, 3, 3, 12, 10); window(f, 5, 5, 14, 13)
    elif name == "tileh":
        window(f, 1, 1, 14, 6); window(f, 1, 8, 14, 13)
    elif name == "tilev":
        window(f, 1, 1, 7, 13); window(f, 8, 1, 14, 13)
    elif name == "closeall":
        window(f); f.line(4, 6, 11, 12, RD); f.line(11, 6, 4, 12, RD)
    elif name == "shortcut":
        f.rect(1, 1, 14, 13, K, WH); f.rect(2, 2, 5, 12, GY, (120, 140, 160))
    elif name == "ticker":
        f.rect(1, 4, 14, 10, K, K); f.line(3, 7, 5, 7, GR); f.line(7, 7, 9, 7, RD); f.line(11, 7, 13, 7, GR)
    elif name == "alert":
        f.line(7, 1, 1, 13, K); f.line(8, 1, 14, 13, K); f.line(1, 13, 14, 13, K)
        for y in range(3, 13):
            for x in range(W):
                if f.p[y][x] == MAGENTA and 7.5 - (y - 1) * 0.5 < x < 7.5 + (y - 1) * 0.5: f.put(x, y, YE)
        f.line(7, 5, 7, 9, K); f.line(8, 5, 8, 9, K); f.put(7, 11, K); f.put(8, 11, K)
    elif name == "event":
        f.rect(2, 1, 13, 13, K, WH)
        for y in (4, 7, 10): f.line(4, y, 11, y, BL)
    elif name == "master":
        f.circle(7.5, 7, 5, GR); f.line(12, 4, 13, 8, GR); f.line(10, 6, 13, 8, GR)
    elif name == "user":
        f.circle(7.5, 4, 2.5, K, YE); f.rect(3, 8, 12, 13, K, BL)
    elif name == "mail":
        f.rect(1, 3, 14, 12, K, WH); f.line(1, 3, 7, 8, K); f.line(14, 3, 8, 8, K)
    elif name == "help":
        f.circle(7.5, 7, 6, DB, BL); f.line(6, 4, 9, 4, WH); f.line(10, 5, 10, 6, WH); f.line(8, 7, 9, 7, WH); f.put(8, 8, WH); f.put(8, 11, WH)
    elif name == "forum":
        f.rect(1, 2, 14, 10, K, (250, 240, 200)); f.line(4, 10, 3, 13, K); f.line(3, 13, 7, 10, K)
    return f

def toolbar(path, names):
    write_strip(path, [face(n) for n in names])

toolbar(f"{out}/toolbar257.bmp", ["new", "open", "save", "picture", "full", "lock", "guide", "html"])
toolbar(f"{out}/toolbar262.bmp", ["newwin", "dup", "cascade", "tileh", "tilev", "closeall"])
toolbar(f"{out}/toolbar260.bmp", ["shortcut", "ticker", "alert", "event", "master", "user", "mail"])
toolbar(f"{out}/toolbar268.bmp", ["help", "forum"])
bmp(f"{out}/strategy144.bmp", 16 * 3, 16, strip(16))

# The image combo box's font-type images (white is transparent): a "T" on
# blue for a TrueType face, a grey "A" block for the other marked entries.
def fonttype(x, y):
    i, x = divmod(x, 12)
    if i == 0:
        if 1 <= x <= 10 and 1 <= y <= 10:
            if (2 <= x <= 9 and 2 <= y <= 3) or (5 <= x <= 6 and 2 <= y <= 9): return (255, 255, 255)
            return (0, 70, 170)
        return (255, 255, 255)
    if 2 <= x <= 9 and 2 <= y <= 9:
        return (90, 90, 90) if (x in (2, 9) or y in (2, 6)) else (255, 255, 255)
    return (255, 255, 255)

bmp(f"{out}/fonttype206.bmp", 24, 12, fonttype)
