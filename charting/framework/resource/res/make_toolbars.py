#!/usr/bin/env python3
# Writes the faces of the library's seven tool bars (toolbar<id>.bmp, 16 x 16
# each, magenta is transparent) into the folder named first on the command
# line, one face a button in the order of the bar's buttons in QNResource.rc;
# a second folder gets the web browser screen's own bar (toolbar3003.bmp,
# the buttons of its QNWebBrowser.rc).
# The bars of 15 rows use the top 15 rows of a face, so every face keeps its
# lowest row empty.
import math, os, sys

from facekit import MAGENTA, K, WH, BL, YE, GR, RD, GY, DB, Face, window, write_strip

OR, PU, CY, LG, LB = (230, 120, 20), (130, 60, 170), (0, 150, 160), (200, 200, 200), (150, 190, 235)


def new_face():
    return Face(16, 16)


# ---- pieces that many faces share

def candle(f, x, high, low, top, bottom, colour):
    f.line(x, high, x, low, K)
    f.rect(x - 1, top, x + 1, bottom, colour, colour)


def candles(f, x0=2, step=4, colours=(RD, BL, RD)):
    shapes = [(2, 12, 4, 9), (4, 13, 6, 11), (1, 10, 2, 7)]
    for i, (high, low, top, bottom) in enumerate(shapes):
        candle(f, x0 + 1 + i * step, high, low, top, bottom, colours[i % len(colours)])


def plus(f, cx, cy, c=GR):
    f.line(cx - 3, cy, cx + 3, cy, c); f.line(cx, cy - 3, cx, cy + 3, c)
    f.line(cx - 3, cy + 1, cx + 3, cy + 1, c); f.line(cx + 1, cy - 3, cx + 1, cy + 3, c)


def minus(f, cx, cy, c=RD):
    f.line(cx - 3, cy, cx + 3, cy, c); f.line(cx - 3, cy + 1, cx + 3, cy + 1, c)


def cross(f, x0, y0, x1, y1, c=RD):
    f.line(x0, y0, x1, y1, c); f.line(x0 + 1, y0, x1, y1 - 1, c)
    f.line(x1, y0, x0, y1, c); f.line(x1 - 1, y0, x0, y1 - 1, c)


def magnifier(f, cx=6, cy=6, r=4):
    f.circle(cx, cy, r, K, WH)
    f.line(cx + 3, cy + 3, cx + 7, cy + 7, K); f.line(cx + 4, cy + 3, cx + 8, cy + 7, K)


def percent(f, x, y, c=K):
    # A "%" of 7 x 7 pixels with its top-left corner at (x, y).
    f.rect(x, y, x + 1, y + 1, c, c); f.rect(x + 5, y + 5, x + 6, y + 6, c, c)
    f.line(x + 6, y, x, y + 6, c)


def letter_a(f, x0, y0, x1, y1, c=K):
    mid = (x0 + x1) / 2
    f.line(x0, y1, math.floor(mid), y0, c); f.line(x1, y1, math.ceil(mid), y0, c)
    f.line(round(x0 + (mid - x0) / 2), (y0 + y1 * 2) // 3, round(x1 - (x1 - mid) / 2), (y0 + y1 * 2) // 3, c)


def triangle(f, cx, cy, up, c):
    for i in range(3):
        y = cy - 1 + i if up else cy + 1 - i
        f.line(cx - i, y, cx + i, y, c)


def arrow_head(f, x, y, dx, dy, c):
    # An arrow head at (x, y) pointing along (dx, dy), one of the four ways.
    for i in range(4):
        for j in range(-i, i + 1):
            f.put(x - dx * i + dy * j, y - dy * i + dx * j, c)


def page(f, x0=3, y0=1, x1=12, y1=14):
    f.rect(x0, y0, x1, y1, K, WH)
    for y in range(y0 + 3, y1 - 1, 2): f.line(x0 + 2, y, x1 - 2, y, GY)


def grid(f, x0=1, y0=2, x1=14, y1=13, head=LB):
    f.rect(x0, y0, x1, y1, K, WH)
    for x in range(x0 + 1, x1): f.put(x, y0 + 1, head); f.put(x, y0 + 2, head)
    for y in range(y0 + 3, y1, 3): f.line(x0, y, x1, y, GY)
    for x in range(x0 + 5, x1, 5): f.line(x, y0, x, y1, GY)


def axes(f):
    f.line(2, 1, 2, 13, K); f.line(2, 13, 14, 13, K)
    for y in (4, 7, 10): f.put(1, y, K)
    for x in (5, 8, 11): f.put(x, 14, K)


def tray(f, c=K):
    f.line(1, 9, 1, 13, c); f.line(1, 13, 14, 13, c); f.line(14, 9, 14, 13, c)


def fan(f, origin, ends, colours):
    for end, c in zip(ends, colours): f.line(origin[0], origin[1], end[0], end[1], c)


def wave(f, c=BL, y=8, amplitude=4, x0=1, x1=14):
    points = [(x, round(y - amplitude * math.sin((x - x0) * 2 * math.pi / (x1 - x0)))) for x in range(x0, x1 + 1)]
    f.path(points, c)


def chart_plus(f):
    # The chart-plus overlays: a small green plus at the top right corner.
    f.line(11, 2, 15, 2, GR); f.line(13, 0, 13, 4, GR)


# ---- the faces, by command

FACES = {}


def face(*ids):
    def register(draw):
        for command in ids: FACES[command] = draw
        return draw
    return register


# Chart bar: the symbol label and box, buy/sell, period, settings, axes.
@face(34141)
def symbol_label(f):
    f.line(1, 7, 5, 3, K); f.line(1, 7, 5, 11, K); f.line(5, 3, 14, 3, K); f.line(5, 11, 14, 11, K); f.line(14, 3, 14, 11, K)
    for y in range(4, 11):
        for x in range(2, 14):
            if f.p[y][x] == MAGENTA and x >= 1 + abs(7 - y) + 1: f.put(x, y, YE)
    f.rect(4, 6, 5, 7, K, K)


@face(34140)
def symbol_box(f):
    f.rect(0, 3, 15, 11, K, WH)
    f.line(3, 5, 3, 9, K); f.line(2, 5, 4, 5, K); f.line(2, 9, 4, 9, K)
    for x in (6, 8, 10): f.line(x, 8, x, 9, GY)


@face(35044)
def buy_sell(f):
    f.line(4, 2, 4, 12, RD); f.line(5, 2, 5, 12, RD); arrow_head(f, 4, 1, 0, -1, RD)
    f.line(10, 2, 10, 12, BL); f.line(11, 2, 11, 12, BL); arrow_head(f, 11, 13, 0, 1, BL)


@face(34129)
def period(f):
    f.circle(7.5, 7.5, 6, K, WH); f.line(7, 3, 7, 7, K); f.line(8, 8, 11, 9, RD)


@face(34120)
def object_settings(f):
    f.dashed(0, 0, 11, 0, GY); f.dashed(0, 0, 0, 10, GY); f.dashed(11, 0, 11, 6, GY); f.dashed(0, 10, 6, 10, GY)
    f.line(2, 8, 9, 2, BL); f.rect(1, 8, 2, 9, K, K); f.rect(9, 1, 10, 2, K, K)
    for i in range(8): f.line(8, 7 + i, 8 + i * 2 // 3, 7 + i, K)
    f.line(9, 9, 9, 12, WH)


@face(34136)
def chart_settings(f):
    window(f, 0, 0, 15, 14); candles(f, 2, 4)


@face(34131)
def chart_body_settings(f):
    window(f, 0, 0, 15, 14, title=GR); f.path([(2, 11), (5, 7), (8, 9), (12, 4), (13, 5)], BL)


@face(34133)
def indicator_settings(f):
    window(f, 0, 0, 15, 14); wave(f, RD, 8, 3, 1, 14)


@face(34137)
def strategy_settings(f):
    window(f, 0, 0, 15, 14)
    f.line(4, 5, 4, 12, RD); arrow_head(f, 4, 4, 0, -1, RD)
    f.line(11, 4, 11, 11, BL); arrow_head(f, 11, 12, 0, 1, BL)


@face(34132)
def style_settings(f):
    candles(f, 0, 5, (RD, GR, BL))
    f.rect(11, 9, 15, 14, K, YE)


@face(34135)
def axis_settings(f):
    axes(f); f.path([(4, 10), (7, 6), (10, 8), (13, 3)], BL)


@face(34121)
def axis_auto(f):
    axes(f); f.arc(9, 7, 4, GR, 200, -70); arrow_head(f, 11, 3, 1, 0, GR)


@face(34122)
def delete(f):
    cross(f, 2, 2, 13, 13)


@face(34116)
def percent_first(f):
    percent(f, 6, 4); f.rect(1, 1, 3, 13, BL, LB)


@face(34117)
def percent_last(f):
    percent(f, 3, 4); f.rect(12, 1, 14, 13, BL, LB)


@face(34145)
def wider(f):
    for x in (2, 6, 9, 13): f.line(x, 3, x, 11, K)
    arrow_head(f, 1, 13, -1, 0, RD); arrow_head(f, 14, 13, 1, 0, RD); f.line(1, 13, 14, 13, RD)


@face(34146)
def narrower(f):
    for x in (4, 6, 9, 11): f.line(x, 3, x, 11, K)
    arrow_head(f, 6, 13, 1, 0, BL); arrow_head(f, 9, 13, -1, 0, BL); f.line(1, 13, 6, 13, BL); f.line(9, 13, 14, 13, BL)


# Adding to the chart.
@face(34112)
def add_symbol(f):
    f.path([(0, 12), (3, 8), (6, 10), (10, 4)], BL); plus(f, 11, 10)


@face(34110)
def add_indicator(f):
    wave(f, RD, 6, 4, 0, 11); plus(f, 11, 10)


@face(34119)
def add_strategy(f):
    f.line(3, 3, 3, 11, RD); arrow_head(f, 3, 2, 0, -1, RD); f.line(8, 1, 8, 8, BL); arrow_head(f, 8, 9, 0, 1, BL)
    plus(f, 11, 10)


@face(34111)
def add_template(f):
    page(f, 1, 0, 9, 12); plus(f, 11, 10)


# Chart styles and the chart-plus overlays.
@face(34180)
def style_candles(f):
    candles(f, 1, 5)


@face(34182)
def style_bars(f):
    for i, (high, low, o, c) in enumerate([(2, 12, 9, 4), (4, 13, 6, 11), (1, 10, 8, 2)]):
        x = 3 + i * 5
        f.line(x, high, x, low, BL if c < o else RD); f.line(x - 2, o, x, o, BL if c < o else RD); f.line(x, c, x + 2, c, BL if c < o else RD)


@face(34185)
def style_line(f):
    f.path([(0, 11), (3, 7), (6, 9), (9, 4), (12, 6), (15, 2)], BL)


@face(34186)
def style_dots(f):
    for x, y in [(1, 11), (4, 8), (7, 9), (10, 5), (13, 6)]: f.rect(x, y, x + 1, y + 1, BL, BL)


@face(34189)
def style_volume_candles(f):
    f.line(3, 2, 3, 13, K); f.rect(1, 5, 5, 10, RD, RD)
    f.line(9, 4, 9, 12, K); f.rect(8, 6, 10, 9, BL, BL)
    f.line(13, 1, 13, 11, K); f.rect(12, 3, 14, 8, RD, RD)


@face(34204)
def plus_kagi(f):
    f.path([(1, 12), (1, 6), (5, 6), (5, 10), (9, 10), (9, 3), (13, 3), (13, 8)], K)
    f.line(10, 3, 10, 10, K); chart_plus(f)


@face(34205)
def plus_renko(f):
    for i in range(4): f.rect(1 + i * 3, 11 - i * 3, 3 + i * 3, 13 - i * 3, RD, WH)
    chart_plus(f)


@face(34206)
def plus_newprice(f):
    for i, (top, bottom, c) in enumerate([(8, 13, RD), (5, 10, RD), (3, 7, RD), (6, 11, BL)]):
        f.rect(1 + i * 3, top, 3 + i * 3, bottom, c, c)
    chart_plus(f)


@face(34203)
def plus_swing(f):
    f.path([(0, 12), (3, 5), (6, 10), (9, 3), (12, 13)], DB); chart_plus(f)


@face(34207)
def plus_linechart(f):
    f.path([(0, 10), (4, 10), (4, 6), (8, 6), (8, 9), (12, 9), (12, 5)], GR); chart_plus(f)


@face(34202)
def plus_pnf(f):
    for y in (12, 9, 6):
        f.line(1, y - 2, 3, y, RD); f.line(3, y - 2, 1, y, RD)
    for y in (7, 10): f.circle(7, y, 1.4, BL)
    for y in (10, 7, 4):
        f.line(10, y - 2, 12, y, RD); f.line(12, y - 2, 10, y, RD)
    chart_plus(f)


@face(34227)
def plus_off(f):
    candles(f, 0, 4, (GY, GY, GY)); f.line(11, 2, 15, 2, GR); f.line(13, 0, 13, 4, GR); cross(f, 9, 6, 15, 12)


@face(34150)
def high_low_points(f):
    f.path([(0, 10), (3, 6), (6, 3), (9, 8), (12, 12), (15, 7)], BL)
    triangle(f, 6, 1, True, RD); triangle(f, 12, 14, False, GR)


@face(34151)
def grid_lines(f):
    for x in (1, 5, 9, 13): f.dashed(x, 1, x, 13, GY)
    for y in (1, 5, 9, 13): f.dashed(1, y, 14, y, GY)
    f.path([(1, 11), (5, 7), (9, 9), (14, 3)], BL)


@face(34152)
def upside_down(f):
    f.path([(0, 4), (4, 8), (8, 5), (11, 11)], BL)
    f.line(14, 1, 14, 13, RD); arrow_head(f, 14, 1, 0, -1, RD); arrow_head(f, 14, 13, 0, 1, RD)


@face(34153)
def change_rate(f):
    percent(f, 1, 4)
    f.line(11, 3, 11, 7, RD); arrow_head(f, 11, 2, 0, -1, RD)
    f.line(14, 8, 14, 12, BL); arrow_head(f, 14, 13, 0, 1, BL)


@face(34154)
def close_label(f):
    f.path([(0, 11), (3, 8), (6, 9), (8, 6)], BL); f.dashed(8, 6, 9, 6, GY)
    f.rect(9, 4, 15, 8, RD, RD); f.line(11, 6, 14, 6, WH)


# Drawing tools.
@face(34099)
def arrow_pointer(f):
    for y in range(1, 12):
        f.put(3, y, K); f.put(3 + (y - 1) * 2 // 3, y, K)
        for x in range(4, 3 + (y - 1) * 2 // 3): f.put(x, y, WH)
    f.line(3, 11, 5, 9, K); f.line(6, 10, 8, 14, K); f.line(7, 9, 9, 13, K); f.put(9, 14, K)
    f.line(7, 9, 10, 9, K)


@face(34123)
def vertical_pointer(f):
    f.dashed(7, 0, 7, 14, BL); f.dashed(0, 7, 14, 7, LB)
    arrow_pointer_small(f, 9, 8)


def arrow_pointer_small(f, x0, y0):
    for i in range(6):
        f.line(x0, y0 + i, x0 + i * 2 // 3, y0 + i, K)


@face(34144)
def zoom_in(f):
    magnifier(f); f.line(4, 6, 8, 6, K); f.line(6, 4, 6, 8, K)


@face(34134)
def zoom_out(f):
    magnifier(f); f.line(4, 6, 8, 6, K)


@face(34097)
def trendline(f):
    f.line(2, 12, 13, 3, BL); f.rect(1, 11, 2, 12, K, K); f.rect(13, 2, 14, 3, K, K)


@face(34177)
def trendline_extended(f):
    f.line(1, 13, 8, 7, BL); f.dashed(8, 7, 15, 1, RD); f.rect(0, 12, 1, 13, K, K); f.rect(7, 7, 8, 8, K, K)


@face(34095)
def horizontal_line(f):
    f.line(0, 7, 15, 7, BL); f.line(0, 8, 15, 8, BL)


@face(34109)
def vertical_line(f):
    f.line(7, 0, 7, 14, BL); f.line(8, 0, 8, 14, BL)


@face(34085)
def crosshair(f):
    f.line(0, 7, 15, 7, K); f.line(7, 0, 7, 14, K); f.circle(7, 7, 3, RD)


@face(34082)
def rectangle(f):
    f.rect(1, 3, 14, 12, BL); f.rect(2, 4, 13, 11, BL)


@face(34106)
def text(f):
    f.line(2, 2, 13, 2, K); f.line(2, 3, 13, 3, K); f.line(7, 2, 7, 13, K); f.line(8, 2, 8, 13, K)
    f.line(5, 13, 10, 13, K)


@face(34096)
def pictogram(f):
    f.circle(7.5, 7, 6, K, YE); f.rect(5, 4, 5, 5, K, K); f.rect(10, 4, 10, 5, K, K)
    f.line(4, 9, 6, 11, K); f.line(6, 11, 9, 11, K); f.line(9, 11, 11, 9, K)


@face(34083)
def price_change(f):
    f.line(0, 2, 15, 2, BL); f.line(0, 12, 15, 12, BL)
    f.line(7, 4, 7, 10, RD); arrow_head(f, 7, 3, 0, -1, RD); arrow_head(f, 7, 11, 0, 1, RD)


@face(34101)
def price_label(f):
    f.line(0, 10, 6, 10, BL)
    f.line(6, 10, 9, 6, K); f.rect(9, 3, 15, 9, K, YE); f.line(11, 6, 13, 6, K)


@face(34087)
def trend_fan(f):
    fan(f, (1, 13), [(14, 1), (14, 5), (14, 9), (14, 13)], [BL, BL, BL, BL])


@face(34081)
def arc_tool(f):
    f.arc(8, 13, 7, BL, 180, 0); f.line(1, 13, 15, 13, GY)


@face(34089)
def fibo_fan(f):
    fan(f, (1, 13), [(14, 1), (14, 5), (14, 8), (14, 11)], [RD, OR, GR, BL])


@face(34088)
def fibo_arc(f):
    for r, c in ((4, RD), (7, GR), (10, BL)): f.arc(1, 13, r, c, 90, 0)
    f.line(1, 13, 14, 13, GY)


@face(34090)
def fibo_retracement(f):
    for y, c in ((1, K), (5, RD), (7, OR), (9, GR), (13, K)): f.line(0, y, 15, y, c)


@face(34091)
def fibo_target(f):
    for y, c in ((2, RD), (6, GR), (12, K)): f.line(5, y, 15, y, c)
    f.line(1, 12, 1, 3, BL); arrow_head(f, 1, 2, 0, -1, BL)


@face(34092)
def fibo_timezone(f):
    for x in (0, 1, 3, 6, 11): f.line(x, 1, x, 13, BL if x < 6 else RD)


@face(34093)
def gann_fan(f):
    fan(f, (1, 13), [(3, 0), (6, 0), (14, 0), (14, 6), (14, 10)], [GR, GR, RD, BL, BL])


@face(34100)
def pitchfork(f):
    f.line(1, 13, 6, 8, K)
    for d in (-4, 0, 4): f.line(6 + d, 8 + d, 14 + d // 2 - 1, 0 + d, BL)


@face(34098)
def linear_regression(f):
    f.line(0, 12, 15, 3, RD)
    for x, y in [(2, 9), (5, 11), (7, 6), (10, 8), (12, 3)]: f.rect(x, y, x + 1, y + 1, K, K)


@face(34103)
def raff_channel(f):
    f.line(0, 9, 15, 0, BL); f.line(0, 14, 15, 5, BL); f.dashed(0, 11, 15, 3, RD)


@face(34104)
def deviation_channel(f):
    f.line(0, 8, 15, 1, GR); f.line(0, 14, 15, 7, GR); f.line(0, 11, 15, 4, RD)


@face(34105)
def error_channel(f):
    f.dashed(0, 8, 15, 1, PU); f.dashed(0, 14, 15, 7, PU); f.line(0, 11, 15, 4, K)


@face(34108)
def tirone_levels(f):
    f.rect(0, 1, 15, 13, GY)
    for y, c in ((4, RD), (7, K), (10, BL)): f.line(1, y, 14, y, c)


@face(34102)
def quadrant_lines(f):
    for y, c in ((1, K), (4, BL), (7, RD), (10, BL), (13, K)): f.line(2, y, 13, y, c)


@face(34107)
def time_cycle(f):
    for cx in (4, 11): f.arc(cx, 12, 3.5, BL, 180, 0)
    f.arc(7.5, 12, 7, RD, 180, 0); f.line(0, 12, 15, 12, K)


@face(34080)
def elliott_wave(f):
    f.path([(0, 13), (3, 8), (5, 10), (9, 2), (11, 6), (15, 1)], BL)
    for x, y in [(3, 8), (5, 10), (9, 2), (11, 6)]: f.put(x, y, RD)


@face(34084)
def autoline(f):
    candle(f, 3, 5, 12, 7, 10, RD); candle(f, 8, 3, 9, 4, 7, BL); candle(f, 13, 1, 6, 2, 4, RD)
    f.line(0, 14, 15, 5, GR)


@face(34086)
def delete_trendlines(f):
    f.line(0, 13, 15, 2, BL); f.line(0, 9, 15, 0, BL); cross(f, 6, 6, 14, 14)


# Tools bar: the screens, import and export, the report, the data window.
@face(33009)
def scanner(f):
    grid(f, 0, 0, 11, 11); magnifier(f, 9, 9, 3)


@face(33164)
def import_(f):
    tray(f); f.line(7, 1, 7, 8, GR); f.line(8, 1, 8, 8, GR); arrow_head(f, 7, 10, 0, 1, GR); arrow_head(f, 8, 10, 0, 1, GR)


@face(33165)
def export(f):
    tray(f); f.line(7, 3, 7, 10, BL); f.line(8, 3, 8, 10, BL); arrow_head(f, 7, 1, 0, -1, BL); arrow_head(f, 8, 1, 0, -1, BL)


@face(34124)
def performance_report(f):
    page(f, 1, 0, 14, 14)
    for x, top in ((4, 9), (7, 5), (10, 7)): f.rect(x, top, x + 1, 12, GR, GR)
    f.line(3, 3, 12, 3, DB)


@face(34148)
def data_window(f):
    window(f, 0, 0, 15, 14, title=DB)
    for y in (4, 7, 10): f.line(2, y, 6, y, GY); f.line(9, y, 13, y, K)


@face(34139)
def series_export(f):
    grid(f, 0, 3, 10, 14); f.line(9, 5, 14, 0, BL); arrow_head(f, 14, 1, 1, 0, BL); arrow_head(f, 13, 0, 0, -1, BL)


# Quote board bar.
@face(35006)
def page_settings(f):
    page(f, 1, 0, 11, 13); f.circle(11.5, 10.5, 3, K, GY); f.put(11, 10, WH); f.put(12, 11, WH)


@face(35005)
def new_page(f):
    page(f, 1, 0, 10, 13); plus(f, 11, 10)


@face(35014)
def clear_board(f):
    grid(f); cross(f, 4, 5, 12, 13)


@face(35013)
def insert_row(f):
    grid(f, 0, 0, 15, 14); f.rect(1, 6, 14, 8, GR, (180, 230, 180))
    arrow_head(f, 3, 7, 1, 0, GR)


@face(35019)
def delete_row(f):
    grid(f, 0, 0, 15, 14); f.rect(1, 6, 14, 8, RD, (240, 190, 180)); f.line(4, 7, 11, 7, RD)


@face(35015)
def template_save(f):
    f.rect(1, 0, 14, 14, K, BL); f.rect(4, 0, 11, 5, K, WH); f.rect(5, 9, 10, 14, K, GY); f.put(9, 2, K)


@face(35017)
def template_apply(f):
    page(f, 1, 0, 10, 13); f.line(8, 10, 10, 12, GR); f.line(10, 12, 15, 6, GR); f.line(8, 11, 10, 13, GR); f.line(10, 13, 15, 7, GR)


@face(35012)
def board_chart(f):
    f.rect(0, 0, 15, 14, K, WH); candles(f, 2, 4)


@face(35008)
def board_export(f):
    grid(f, 0, 3, 10, 14)
    f.line(8, 8, 14, 8, BL); arrow_head(f, 14, 8, 1, 0, BL)


@face(35007)
def symbol_select(f):
    for y, c in ((1, BL), (5, K), (9, K)): f.rect(0, y, 10, y + 2, c, WH if c == K else LB)
    magnifier(f, 10, 9, 3)


@face(35024)
def font_larger(f):
    letter_a(f, 0, 3, 10, 14); triangle(f, 13, 3, True, GR)


@face(35025)
def font_smaller(f):
    letter_a(f, 1, 7, 8, 14); triangle(f, 13, 11, False, RD)


# Browser bar.
@face(36007)
def back(f):
    f.rect(6, 6, 14, 9, GR, GR); arrow_head(f, 2, 7, -1, 0, GR); arrow_head(f, 2, 8, -1, 0, GR)


@face(36010)
def forward(f):
    f.rect(1, 6, 9, 9, GR, GR); arrow_head(f, 13, 7, 1, 0, GR); arrow_head(f, 13, 8, 1, 0, GR)


@face(36015)
def stop(f):
    f.circle(7.5, 7.5, 6.5, RD, RD); f.line(5, 5, 10, 10, WH); f.line(10, 5, 5, 10, WH)
    f.line(6, 5, 10, 9, WH); f.line(9, 5, 5, 9, WH)


@face(36013)
def refresh(f):
    f.arc(7.5, 7.5, 5.5, GR, 60, 330); f.arc(7.5, 7.5, 4.5, GR, 60, 330); arrow_head(f, 11, 3, 1, 0, GR)


@face(36011)
def home(f):
    f.line(1, 7, 7, 1, RD); f.line(8, 1, 14, 7, RD); f.line(2, 7, 7, 2, RD); f.line(8, 2, 13, 7, RD)
    f.rect(3, 7, 12, 14, K, YE); f.rect(6, 10, 8, 14, K, OR)


@face(36014)
def search(f):
    magnifier(f, 6, 6, 5)


@face(36017)
def address_label(f):
    f.circle(7.5, 7.5, 6, DB, LB); f.line(2, 7, 13, 7, DB); f.line(7, 2, 7, 13, DB); f.arc(7.5, 7.5, 3, DB, 90, 270)


@face(36006)
def address_box(f):
    f.rect(0, 3, 15, 11, K, WH); f.circle(4, 7, 2.5, DB, LB); f.line(8, 7, 13, 7, GY)


@face(36009)
def text_size(f):
    letter_a(f, 0, 2, 9, 13); letter_a(f, 9, 7, 15, 13, BL)


# The buttons of each bar in order (separators left out).
BARS = {
    1151: [34141, 34140, 35044, 34129, 34120, 34136, 34133, 34137, 34132, 34135, 34121, 34122, 34116, 34117],
    1152: [34112, 34110, 34119, 34111],
    1153: [34180, 34182, 34185, 34186, 34189, 34204, 34205, 34206, 34203, 34207, 34202, 34227, 34150, 34151, 34152,
           34153, 34154],
    1154: [34099, 34123, 34144, 34134, 34097, 34177, 34095, 34109, 34085, 34082, 34106, 34096, 34083, 34101, 34087,
           34081, 34089, 34088, 34090, 34091, 34092, 34093, 34100, 34098, 34103, 34104, 34105, 34108, 34102, 34107,
           34080, 34084, 34086],
    1155: [33009, 33164, 33165, 34124, 34148, 34139],
    2000: [35006, 35005, 35014, 35013, 35019, 35015, 35017, 35012, 35008, 35007, 35024, 35025],
    3003: [36007, 36010, 36015, 36013, 36011, 36014, 36017, 36006, 36009],
}


# The web browser screen's bar: the library's browser bar without the label.
BROWSER_BAR = [36007, 36010, 36015, 36013, 36011, 36014, 36006, 36009]


def drawn(command):
    f = new_face()
    FACES[command](f)
    for x in range(16): f.p[15][x] = MAGENTA  # the row a 15-row bar does not show
    return f


if __name__ == "__main__":
    for bar, commands in BARS.items():
        write_strip(os.path.join(sys.argv[1], f"toolbar{bar}.bmp"), [drawn(c) for c in commands])
    if len(sys.argv) > 2:
        write_strip(os.path.join(sys.argv[2], "toolbar3003.bmp"), [drawn(c) for c in BROWSER_BAR])
