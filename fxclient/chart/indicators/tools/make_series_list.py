#!/usr/bin/env python3
"""Writes home/Chart/EDI/Indicator.crt, the engine's shipped series list:
one SERIES entry per code the engine serves, with its default definition.
Run from this folder after changing the list below. The names are the
ones the chart shows (the indicator tree, menus, dialogs): the file is
Shift-JIS, as every text the chart library reads."""
import os
import re

COLOURS = ["0x00C00000", "0x000080FF", "0x00008000", "0x00800080", "0x00808000", "0x000000C0"]

def price(default="Close"):
    return ('<VALUE name="Price" alias="Price" default="%s" value="%s" dtype="_KEYVAL"/>' % (default, default))

def method(default):
    return ('<VALUE name="Method" alias="Method" default="%s" value="%s" dtype="_KEYVAL"/>' % (default, default))

def num(name, default, lo, hi):
    return ('<VALUE name="%s" alias="%s" default="%d" value="%d" dtype="_SINT" cvuse="1" cvmin="%d" cvmax="%d"/>'
            % (name, name, default, default, lo, hi))

def lines(names, draw=0, shifts=None, hidden=()):
    """Plot lines; a hidden one is computed but not drawn (a price-level
    helper line in a panel of small values)."""
    out = []
    for i, n in enumerate(names):
        shift = ' shift="%d"' % shifts[i] if shifts and shifts[i] else ''
        show = ' valid-show="1" show="0"' if i in hidden else ''
        shown = len([j for j in range(i) if j not in hidden])
        colour = COLOURS[shown % len(COLOURS)] if i not in hidden else "0x00808080"
        out.append('<SINGLE type="_PLOTLINE" name="%s"%s><PROP draw="%d" style="0" weight="1" clr="%s"%s/></SINGLE>'
                   % (n, shift, draw, colour, show))
    return out

def dbl(name, default, lo, hi):
    return ('<VALUE name="%s" alias="%s" default="%s" value="%s" dtype="_SDBL" cvuse="1" cvmin="%s" cvmax="%s"/>'
            % (name, name, default, default, lo, hi))

def baseline(value):
    return '<BASELINE name="base" value="%s" style="2" weight="1" clr="0x00808080"/>' % value

def series(code, group, name, share, params, single, baselines=(), kind="_INDICATOR", point=None):
    decimals = ' point="%d"' % point if point is not None else ''
    body = ['<SERIES type="%s" extra-id="0x%05X" group-id="%d" name="%s" share="%s"%s>'
            % (kind, code, group, name, share, decimals),
            '<PARAM>'] + ['  ' + p for p in params] + ['</PARAM>'] + list(single) + list(baselines) + ['</SERIES>']
    return '\n'.join('\t' + b for b in body)

OVER = "_LEFT_SHARE"
PANEL = "_BASE_SHARE"
fixed = [num("Period1", 5, 1, 999), num("Period2", 25, 1, 999), num("Period3", 75, 1, 999)]

# Oscillators of a fixed scale (0 to 100, percentages) show decimals of
# their own whatever the pair's prices carry; the others follow the price.
ENTRIES = [
    series(0x10029, 1, "移動平均", OVER,
           [price(), num("Period", 5, 1, 999), method("EXP"), num("Increment", 5, 1, 999)],
           lines(["MA1", "MA2", "MA3"])),
    series(0x1002A, 1, "移動平均（固定）", OVER,
           fixed + [price(), num("Period", 5, 1, 999), method("EXP")], lines(["MA1", "MA2", "MA3"])),
    series(0x1003C, 1, "単純移動平均", OVER,
           fixed + [price(), num("Period", 5, 1, 999), method("SIMPLE")], lines(["SMA1", "SMA2", "SMA3"])),
    series(0x1003D, 1, "指数平滑移動平均", OVER,
           fixed + [price(), num("Period", 5, 1, 999), method("EXP")], lines(["EMA1", "EMA2", "EMA3"])),
    series(0x1003E, 1, "加重移動平均", OVER,
           fixed + [price(), num("Period", 5, 1, 999), method("WEIGHT")], lines(["WMA1", "WMA2", "WMA3"])),
    series(0x10039, 1, "価格と移動平均", PANEL,
           fixed + [price(), num("Period", 5, 1, 999), method("SIMPLE")], lines(["Price", "MA1", "MA2", "MA3"])),
    series(0x10038, 2, "売買代金と移動平均", PANEL,
           fixed + [num("Period", 5, 1, 999), method("SIMPLE")], lines(["Amount", "MA1", "MA2", "MA3"])),
    series(0x10037, 2, "出来高と移動平均", PANEL,
           fixed + [num("Period", 5, 1, 999), method("SIMPLE")], lines(["Volume", "MA1", "MA2", "MA3"])),
    series(0x1000D, 3, "MACD・シグナル", PANEL,
           [price(), num("LongPeriod", 26, 1, 999), num("ShortPeriod", 12, 1, 999), num("Period", 9, 1, 999)],
           lines(["Long EMA", "Short EMA", "MACD", "Signal", "Oscillator"], hidden=(0, 1)), [baseline(0)]),
    series(0x1000E, 3, "MACDオシレーター", PANEL,
           [price(), num("LongPeriod", 26, 1, 999), num("ShortPeriod", 12, 1, 999), num("Period", 9, 1, 999)],
           lines(["Long EMA", "Short EMA", "MACD", "Signal", "Oscillator"], hidden=(0, 1)), [baseline(0)]),
    series(0x1003F, 4, "比較チャート", PANEL, [], lines(["Series1", "Series2", "Series3"]), [baseline(100)]),
    series(0x10036, 1, "一目均衡表", OVER,
           [num("Period1", 9, 1, 999), num("Period2", 26, 1, 999), num("Period3", 52, 1, 999)],
           # The chart reads a positive shift as bars back: the lagging span
           # goes 26 bars into the past, the leading spans and their cloud 26
           # bars ahead.
           lines(["Conversion", "Base", "Span B", "Lagging", "Span A", "Span B cloud"], shifts=[0, 0, -26, 26, -26, -26])
           + ['<SINGLE type="_SIMPLEBAR" name="Cloud" shift="-26"><PROP draw="2" style="0" weight="1" clr="0x00E0C0C0" alpha="40"/></SINGLE>']),
    series(0x10020, 1, "ピボット", OVER, [], lines(["P", "R1", "S1", "R2", "S2"])),
    series(0x1002F, 1, "エンベロープ", OVER,
           [price(), num("Period", 20, 1, 999), method("SIMPLE"), dbl("NRate", "5", "0.01", "100")],
           lines(["MA", "Upper", "Lower"])),
    series(0x10035, 3, "ソナー", PANEL,
           [num("RegPeriod", 12, 1, 999), num("ExpPeriod", 12, 1, 999), num("Period", 12, 1, 999)],
           lines(["Forecast", "Sonar", "Signal"], hidden=(0,)), [baseline(0)], point=3),
    series(0x10017, 1, "パラボリック", OVER, [dbl("Increment", "0.02", "0.001", "1"), dbl("Max-AF", "0.2", "0.001", "1")],
           lines(["SAR"], draw=2)),
    series(0x10027, 1, "ジグザグ", OVER, [dbl("MinimumPercent", "10", "0.01", "100")], lines(["Zigzag"])),
    series(0x10001, 2, "A/Dライン", PANEL, [dbl("Volume Divisor", "100", "0.0001", "1000000000")],
           lines(["A/D"])),
    series(0x10006, 2, "チャイキンオシレーター", PANEL,
           [num("LongPeriod", 10, 1, 999), num("ShortPeriod", 3, 1, 999), method("EXP")],
           lines(["MF Volume", "Long Average", "Short Average", "Chaikin"], hidden=(0, 1, 2)), [baseline(0)]),
    series(0x10007, 2, "チャイキンマネーフロー", PANEL, [num("Period", 21, 1, 999)],
           lines(["MF Volume", "Volume", "CMF"], hidden=(0, 1)), [baseline(0)], point=2),
    series(0x10012, 2, "マネーフロー指数", PANEL, [price("Typical"), num("Period", 14, 1, 999)],
           lines(["Price", "Money Flow", "MFI"], hidden=(0, 1)), [baseline(20), baseline(80)], point=2),
    series(0x10004, 3, "アベレージトゥルーレンジ", PANEL, [num("Period", 14, 1, 999), method("SIMPLE")],
           lines(["True Range", "ATR"])),
    series(0x10005, 1, "ボリンジャーバンド", OVER, [price(), num("Period", 20, 1, 999), num("Multiplier", 2, 1, 10)],
           lines(["MA", "Upper", "Lower"])),
    series(0x1000F, 3, "マスインデックス", PANEL, [num("Period", 9, 1, 999), num("SumPeriod", 25, 1, 999)],
           lines(["Range EMA", "EMA of EMA", "Mass Index"], hidden=(0, 1)), [baseline(2700)]),
    series(0x10019, 1, "プライスチャネル", OVER, [num("Period", 20, 1, 999)], lines(["Highest", "Lowest", "Middle"])),
    series(0x10010, 1, "メディアンプライス", OVER, [], lines(["Median"])),
    series(0x10011, 3, "モメンタム", PANEL, [price(), num("Period", 10, 1, 999)], lines(["Momentum"]), [baseline(0)],
           point=2),
    series(0x1000A, 3, "DPO（トレンド除去）", PANEL, [price(), num("Period", 20, 2, 999)],
           lines(["MA", "DPO"], hidden=(0,)), [baseline(0)], point=2),
    series(0x10032, 3, "移動平均乖離率", PANEL, [price(), num("Period", 25, 1, 999), method("SIMPLE")],
           lines(["MA", "Disparity"], hidden=(0,)), [baseline(100)], point=2),
    series(0x10009, 3, "CCI（商品チャネル指数）", PANEL, [price("Typical"), num("Period", 20, 1, 999)],
           lines(["MA", "CCI"], hidden=(0,)), [baseline(100), baseline(0), baseline(-100)], point=2),
    series(0x10008, 3, "シャンデモメンタム", PANEL, [price(), num("Period", 14, 1, 999)],
           lines(["Change", "CMO"], hidden=(0,)), [baseline(50), baseline(0), baseline(-50)], point=2),
    series(0x10002, 3, "累積スイングインデックス", PANEL, [dbl("Limit", "100", "0.0001", "1000000")],
           lines(["SI", "ASI"], hidden=(0,)), [baseline(0)], point=2),
    series(0x10003, 3, "アルーン", PANEL, [num("Period", 9, 1, 999)], lines(["Aroon Up", "Aroon Down", "Aroon Oscillator"]),
           [baseline(0)], point=2),
    series(0x1000B, 3, "DMI（方向性指数）", PANEL, [num("Period", 14, 1, 999), method("DEFAULT")],
           lines(["+DM", "-DM", "TR", "+DI", "-DI", "DX", "ADX", "ADXR"], hidden=(0, 1, 2)), point=2),
    series(0x1003A, 3, "DMI（回帰ADX）", PANEL,
           [num("Period", 14, 1, 999), num("NTXPeriod", 14, 1, 999), num("NTXEPeriod", 14, 1, 999)],
           lines(["+DM", "-DM", "TR", "+DI", "-DI", "DX", "ADX", "ADXR"], hidden=(0, 1, 2)), point=2),
    series(0x1002B, 3, "DMI（ワイルダー）", PANEL, [num("Period", 14, 1, 999)],
           lines(["+DM", "-DM", "TR", "+DM Total", "-DM Total", "TR Total", "+DI", "-DI", "DX", "ADX", "ADXR"],
                 hidden=(0, 1, 2, 3, 4, 5)), point=2),
    series(0x1001C, 3, "RSI（相対力指数）", PANEL, [price(), num("Period", 14, 1, 999), method("WILDER")],
           lines(["Up", "Down", "RSI"], hidden=(0, 1)), [baseline(70), baseline(30)], point=2),
    series(0x1002C, 3, "RSI（合計方式）", PANEL, [price(), num("Period", 14, 1, 999)],
           lines(["Up", "Down", "RSI"], hidden=(0, 1)), [baseline(70), baseline(30)], point=2),
    series(0x1001D, 3, "ストキャスティクス", PANEL,
           [num("KPeriod", 15, 1, 999), num("DPeriod", 5, 1, 999), num("SPeriod", 3, 1, 999), method("SIMPLE")],
           lines(["%K", "%D", "Slow %D"]), [baseline(80), baseline(20)], point=2),
    series(0x1003B, 3, "ストキャス（合計方式）", PANEL, [num("KPeriod", 5, 1, 999), num("SPeriod", 3, 1, 999)],
           lines(["%K", "Numerator", "Range", "%D", "Slow %D"], hidden=(1, 2)),
           [baseline(80), baseline(20)], point=2),
    series(0x1002D, 3, "ウィリアムズ%R", PANEL, [num("Period", 14, 1, 999)], lines(["%R"]), [baseline(-20), baseline(-80)], point=2),
    series(0x10034, 3, "RCI（順位相関指数）", PANEL,
           [price(), num("Period", 5, 2, 999), num("RankMethod", 0, 0, 2)], lines(["RCI"]),
           [baseline(80), baseline(0), baseline(-80)], point=2),
    series(0x1001B, 3, "ROC（変化率）", PANEL, [num("Period", 10, 2, 999)], lines(["ROC"]), [baseline(0)], point=2),
    series(0x1002E, 3, "サイコロジカルライン", PANEL, [num("Period", 10, 1, 999)], lines(["Psychological"]),
           [baseline(75), baseline(25)], point=2),
    series(0x1001A, 3, "プライスオシレーター", PANEL,
           [price(), num("LongPeriod", 26, 1, 999), num("ShortPeriod", 12, 1, 999), method("SIMPLE")],
           lines(["Long MA", "Short MA", "Oscillator", "Ratio"], hidden=(0, 1)), [baseline(0)], point=3),
    series(0x1001F, 3, "TRIX（トリックス）", PANEL, [price(), num("TrixPeriod", 12, 1, 999), num("TrixSignal", 9, 1, 999)],
           lines(["EMA1", "EMA2", "EMA3", "TRIX", "Signal"], hidden=(0, 1, 2)), [baseline(0)], point=3),
    series(0x10028, 2, "出来高", PANEL, [], lines(["Volume"])),
    series(0x10023, 2, "出来高オシレーター", PANEL,
           [price("Volume"), num("LongPeriod", 20, 1, 999), num("ShortPeriod", 5, 1, 999), method("SIMPLE")],
           lines(["Long MA", "Short MA", "Oscillator"], hidden=(0, 1)), [baseline(0)]),
    series(0x10031, 2, "ボリュームレシオ", PANEL, [num("Period", 7, 1, 999)], lines(["Volume Ratio"]), [baseline(100)]),
    series(0x10030, 2, "騰落レシオ", PANEL, [num("Period", 7, 1, 999), num("RPeriod", 9, 1, 999), method("EXP")],
           lines(["Up/Down Ratio", "Average"]), [baseline(1)], point=2),
    series(0x10033, 3, "強弱レシオ", PANEL, [num("Period", 26, 1, 999)], lines(["A Ratio", "B Ratio"]), [baseline(100)]),
    series(0x1001E, 3, "スイングインデックス", PANEL, [dbl("Limit", "100", "0.0001", "1000000")], lines(["Swing Index"]),
           [baseline(0)], point=2),
    series(0x10016, 2, "オンバランスボリューム", PANEL, [], lines(["OBV"])),
    series(0x10013, 2, "ネガティブボリューム", PANEL, [], lines(["NVI"]), [baseline(100)], point=2),
    series(0x10014, 2, "ポジティブボリューム", PANEL, [], lines(["PVI"]), [baseline(100)], point=2),
    series(0x10015, 2, "価格出来高トレンド", PANEL, [], lines(["PVT"]), [baseline(0)], point=2),
    series(0x10041, 2, "信用残チャート", PANEL, [], lines(["Credit Buy", "Credit Sell", "Volume"])),
    series(0x10040, 4, "スプレッドチャート", PANEL,
           ['<VALUE name="CalcMethod" alias="CalcMethod" default="Number" value="Number" dtype="_KEYVAL"/>',
            num("Reference", 1, 1, 99)],
           lines(["Spread"]), [baseline(0)], point=2),
    series(0x10001, 6, "価格帯別出来高", PANEL,
           [price(), num("Period", 4, 1, 99), method("SIMPLE"), num("Divide", 10, 0, 99)],
           ['<SINGLE type="_SIDEBAR" name="Volume by Price"><PROP draw="1" style="0" weight="1" clr="0x00C00000"/></SINGLE>'],
           kind="_ACCUMVOL"),
    series(0x10001, 5, "かぎ足", OVER,
           ['<VALUE name="RetMethod" alias="RetMethod" default="2" value="2" dtype="_SINT"/>',
            dbl("Return", "0.05", "0.0001", "1000000")],
           ['<SINGLE type="_KAGI" name="Kagi"><PROP draw="0" style="0" weight="2" clr="0x00C00000"/></SINGLE>'],
           kind="_NONTIME"),
    series(0x10003, 5, "ポイント＆フィギュア", OVER,
           ['<VALUE name="RevMethod" alias="RevMethod" default="2" value="2" dtype="_SINT"/>',
            dbl("BoxSize", "0.05", "0.0001", "10000000"), dbl("Reveral", "3", "1", "25")],
           ['<SINGLE type="_PNF" name="Point and Figure"><PROP draw="0" style="0" weight="1" clr="0x00C00000"/></SINGLE>'],
           kind="_NONTIME"),
    series(0x10004, 5, "新値足", OVER, [num("Period", 3, 1, 25)],
           ['<SINGLE type="_TLB" name="Three Line Break"><PROP draw="0" style="0" weight="1" clr="0x00C00000"/></SINGLE>'],
           kind="_NONTIME"),
    series(0x10005, 5, "逆ウォッチ", OVER, [num("Period", 5, 1, 250)],
           ['<SINGLE type="_REVC" name="Reversal Cycle"><PROP draw="0" style="0" weight="1" clr="0x00C00000"/></SINGLE>'],
           kind="_NONTIME"),
]

# The names the series' property dialog shows for the parameters (each
# parameter's alias); the engine reads the parameters by their names.
ALIASES = {
    "Period": "期間", "Period1": "期間1", "Period2": "期間2", "Period3": "期間3",
    "ShortPeriod": "短期", "LongPeriod": "長期", "Price": "価格", "Method": "方式",
    "KPeriod": "%K期間", "DPeriod": "%D期間", "SPeriod": "スロー期間", "SumPeriod": "合計期間",
    "Limit": "制限値幅", "Increment": "増分", "Max-AF": "最大AF", "Volume Divisor": "出来高除数",
    "TrixPeriod": "TRIX期間", "TrixSignal": "シグナル期間", "RegPeriod": "回帰期間", "ExpPeriod": "平滑期間",
    "Reference": "基準", "RankMethod": "順位方式", "RPeriod": "平均期間", "NTXPeriod": "ADX期間",
    "NTXEPeriod": "ADX平滑期間", "NRate": "乖離率(%)", "Multiplier": "倍率", "MinimumPercent": "最小変化率(%)",
    "Divide": "分割数", "CalcMethod": "計算方式", "RetMethod": "転換方式", "Return": "転換幅",
    "RevMethod": "枠幅方式", "BoxSize": "枠幅", "Reveral": "反転枠数",
}

# The names the chart shows for the plotted lines (the data window, the
# tips, the dialog's line styles); abbreviations that Japanese charts write
# in Latin letters (MA1, %K, +DI, ADX, SAR, R1 ...) stay as they are.
PLOTS = {
    "MA": "移動平均", "Volume": "出来高", "Signal": "シグナル", "Oscillator": "オシレーター",
    "Upper": "上限", "Lower": "下限", "Up": "上昇幅", "Down": "下落幅", "Slow %D": "スロー%D",
    "Short MA": "短期移動平均", "Long MA": "長期移動平均", "Short EMA": "短期EMA", "Long EMA": "長期EMA",
    "Price": "価格", "MF Volume": "MF出来高", "Zigzag": "ジグザグ", "Volume by Price": "価格帯別出来高",
    "Volume Ratio": "ボリュームレシオ", "Up/Down Ratio": "騰落レシオ", "True Range": "トゥルーレンジ",
    "Three Line Break": "新値足", "TR Total": "TR合計", "Swing Index": "スイングインデックス",
    "Spread": "スプレッド", "Span B cloud": "先行スパン2（雲）", "Span B": "先行スパン2", "Span A": "先行スパン1",
    "Sonar": "ソナー", "Short Average": "短期平均", "Series1": "系列1", "Series2": "系列2", "Series3": "系列3",
    "Reversal Cycle": "逆ウォッチ", "Ratio": "比率", "Range EMA": "値幅EMA", "Range": "値幅",
    "Psychological": "サイコロジカル", "Point and Figure": "ポイント＆フィギュア", "Numerator": "分子",
    "Money Flow": "マネーフロー", "Momentum": "モメンタム", "Middle": "中心線", "Median": "メディアン",
    "Mass Index": "マスインデックス", "Lowest": "最安値", "Long Average": "長期平均", "Lagging": "遅行スパン",
    "Kagi": "かぎ足", "Highest": "最高値", "Forecast": "予測値", "EMA of EMA": "EMAのEMA", "Disparity": "乖離率",
    "Credit Sell": "信用売残", "Credit Buy": "信用買残", "Conversion": "転換線", "Cloud": "雲", "Change": "変化幅",
    "Chaikin": "チャイキン", "Base": "基準線", "B Ratio": "B比率", "A Ratio": "A比率", "Average": "平均",
    "Aroon Up": "アルーンアップ", "Aroon Down": "アルーンダウン", "Aroon Oscillator": "アルーンオシレーター",
    "Amount": "売買代金", "-DM Total": "-DM合計", "+DM Total": "+DM合計",
}

def japanese_aliases(text):
    text = re.sub(r'alias="([^"]*)"', lambda m: 'alias="%s"' % ALIASES[m.group(1)], text)
    return re.sub(r'(<SINGLE type="[^"]*" name=")([^"]*)"', lambda m: '%s%s"' % (m.group(1), PLOTS.get(m.group(2), m.group(2))), text)

here = os.path.dirname(os.path.abspath(__file__))
path = os.path.join(here, "..", "home", "Chart", "EDI", "Indicator.crt")
with open(path, "w", encoding="cp932", newline="\n") as f:
    f.write(japanese_aliases("<INDICATORS>\n" + "\n".join(ENTRIES) + "\n</INDICATORS>\n"))
