#!/usr/bin/env python3
"""Writes home/Chart/EDI/Indicator.crt, the engine's shipped series list:
one SERIES entry per code the engine serves, with its default definition.
Run from this folder after changing the list below."""
import os

COLOURS = ["0x00C00000", "0x000080FF", "0x00008000", "0x00800080", "0x00808000", "0x000000C0"]

def price(default="Close"):
    return ('<VALUE name="Price" alias="Price" default="%s" value="%s" dtype="_KEYVAL"/>' % (default, default))

def method(default):
    return ('<VALUE name="Method" alias="Method" default="%s" value="%s" dtype="_KEYVAL"/>' % (default, default))

def num(name, default, lo, hi):
    return ('<VALUE name="%s" alias="%s" default="%d" value="%d" dtype="_SINT" cvuse="1" cvmin="%d" cvmax="%d"/>'
            % (name, name, default, default, lo, hi))

def lines(names):
    out = []
    for i, n in enumerate(names):
        out.append('<SINGLE type="_PLOTLINE" name="%s"><PROP draw="0" style="0" weight="1" clr="%s"/></SINGLE>'
                   % (n, COLOURS[i % len(COLOURS)]))
    return out

def series(code, group, name, share, params, single, baselines=()):
    body = ['<SERIES type="_INDICATOR" extra-id="0x%05X" group-id="%d" name="%s" share="%s">' % (code, group, name, share),
            '<PARAM>'] + ['  ' + p for p in params] + ['</PARAM>'] + list(single) + list(baselines) + ['</SERIES>']
    return '\n'.join('\t' + b for b in body)

OVER = "_LEFT_SHARE"
PANEL = "_BASE_SHARE"
fixed = [num("Period1", 5, 1, 999), num("Period2", 25, 1, 999), num("Period3", 75, 1, 999)]

ENTRIES = [
    series(0x10029, 1, "Moving Average", OVER,
           [price(), num("Period", 5, 1, 999), method("EXP"), num("Increment", 5, 1, 999)],
           lines(["MA1", "MA2", "MA3"])),
    series(0x1002A, 1, "Moving Average (Fixed)", OVER,
           fixed + [price(), num("Period", 5, 1, 999), method("EXP")], lines(["MA1", "MA2", "MA3"])),
    series(0x1003C, 1, "Simple Moving Average", OVER,
           fixed + [price(), num("Period", 5, 1, 999), method("SIMPLE")], lines(["SMA1", "SMA2", "SMA3"])),
    series(0x1003D, 1, "Exponential Moving Average", OVER,
           fixed + [price(), num("Period", 5, 1, 999), method("EXP")], lines(["EMA1", "EMA2", "EMA3"])),
    series(0x1003E, 1, "Weighted Moving Average", OVER,
           fixed + [price(), num("Period", 5, 1, 999), method("WEIGHT")], lines(["WMA1", "WMA2", "WMA3"])),
    series(0x10039, 1, "Price and Moving Average", PANEL,
           fixed + [price(), num("Period", 5, 1, 999), method("SIMPLE")], lines(["Price", "MA1", "MA2", "MA3"])),
    series(0x10038, 2, "Amount and Moving Average", PANEL,
           fixed + [num("Period", 5, 1, 999), method("SIMPLE")], lines(["Amount", "MA1", "MA2", "MA3"])),
    series(0x10037, 2, "Volume and Moving Average", PANEL,
           fixed + [num("Period", 5, 1, 999), method("SIMPLE")], lines(["Volume", "MA1", "MA2", "MA3"])),
]

here = os.path.dirname(os.path.abspath(__file__))
path = os.path.join(here, "..", "home", "Chart", "EDI", "Indicator.crt")
with open(path, "w") as f:
    f.write("<INDICATORS>\n" + "\n".join(ENTRIES) + "\n</INDICATORS>\n")
