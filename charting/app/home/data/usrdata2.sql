-- The user formula database of the default installation: two strategies
-- (the FX client sees them in its strategy list), six standard indicators,
-- four candle patterns (attribute bit 0x200: the candle-pattern screen's list),
-- the price chart every chart screen draws its series with and the Ichimoku
-- chart's lines. Each
-- formula row holds what the verification writes for its source: the
-- source with "$input$" where its inputs' defaults stand, the inputs as
-- name=value lines and the attribute bits of its order kinds; indicators
-- keep their plots' display properties ("DRAW_REGION=1": over the prices).
create table files(id text, cls text, title text, date text, prototype text, property text, parameter text,
                   desc text, titlemap text, etc text, password text, verified text, readonly text,
                   attrset integer, expr text, unique(id, cls));
create table files_def(id text, cls text, title text, date text, prototype text, property text, parameter text,
                       desc text, titlemap text, etc text, password text, verified text, readonly text,
                       attrset integer, expr text, unique(id, cls));
create table indigroup(key text, date text, desc text, value text);
create table inifile(category text, name text, value text);
create table controlfile(key text, value text);
insert into files values
  ('GoldenCross', 'msi', 'GoldenCross', '', '', '', 'fast=5
slow=25', '短期移動平均が長期移動平均を上に抜けると買い（ゴールデンクロス）、下に抜けると売り（デッドクロス）。どちらも次の足の始値で途転します。', '', '', '', '1', '0', 160, '{ A golden cross of two simple moving averages of the close buys, a dead
  cross sells; both reverse the position at the next bar''s open. }
param fast = $fast$, slow = $slow$;
var fastavg = 0, slowavg = 0;
fastavg = 0;
for i = 0, fast - 1 do fastavg = fastavg + close[i]; end
fastavg = fastavg / fast;
slowavg = 0;
for i = 0, slow - 1 do slowavg = slowavg + close[i]; end
slowavg = slowavg / slow;
if fastavg cross above slowavg then buy ("Golden") next bar market; end
if fastavg cross below slowavg then sell ("Dead") next bar market; end
'),
  ('Breakout', 'msi', 'Breakout', '', '', '', 'length=20', '終値が直前の期間の高値を上に抜けると買い、安値を下に抜けると売り。どちらも次の足の始値で途転します。', '', '', '', '1', '0', 160, '{ A close above the highest high of the length bars before it buys, a close
  below their lowest low sells; both reverse the position at the next bar''s
  open. }
param length = $length$;
var top = 0, bottom = 0;
top = high[1];
bottom = low[1];
for i = 2, length do
  if high[i] > top then top = high[i]; end
  if low[i] < bottom then bottom = low[i]; end
end
if close > top then buy ("HighBreak") next bar market; end
if close < bottom then sell ("LowBreak") next bar market; end
'),
  ('SMA', 'lid', 'SMA', '', 'length:Num', 'LINE_01=SMA,1,1,1,#ff0000
DRAW_REGION=1', 'length=25', '終値の単純移動平均。', '', '', '', '1', '0', 1, '{ Simple moving average of the close over length bars. }
param length = $length$;
var sum = 0;
sum = 0;
for i = 0, length - 1 do sum = sum + close[i]; end
plot1(sum / length, "SMA");
'),
  ('EMA', 'lid', 'EMA', '', 'length:Num', 'LINE_01=EMA,1,1,1,#ff0000
DRAW_REGION=1', 'length=25', '終値の指数平滑移動平均（平滑化係数 2 / (期間 + 1)、最初の足の終値から始まります）。', '', '', '', '1', '0', 1, '{ Exponential moving average of the close: smoothing 2 / (length + 1),
  starting from the first bar''s close. }
param length = $length$;
var ema = 0, count = 0;
count = count + 1;
if count == 1 then
  ema = close;
else
  ema = ema + (close - ema) * 2 / (length + 1);
end
plot1(ema, "EMA");
'),
  ('RSI', 'lid', 'RSI', '', 'length:Num', 'LINE_01=RSI,1,1,1,#ff0000', 'length=14', '相対力指数（ワイルダーの平滑化）。', '', '', '', '1', '0', 1, '{ Relative strength index with Wilder''s smoothing: the first average is
  the mean of length changes, each later one takes 1 / length of the new
  change. }
param length = $length$;
var change = 0, gain = 0, loss = 0, avggain = 0, avgloss = 0, count = 0;
change = close - close[1];
gain = 0;
loss = 0;
if change > 0 then gain = change; else loss = 0 - change; end
count = count + 1;
if count <= length then
  avggain = avggain + gain / length;
  avgloss = avgloss + loss / length;
else
  avggain = (avggain * (length - 1) + gain) / length;
  avgloss = (avgloss * (length - 1) + loss) / length;
end
if count >= length then
  if avggain + avgloss > 0 then
    plot1(100 * avggain / (avggain + avgloss), "RSI");
  else
    plot1(50, "RSI");
  end
end
'),
  ('MACD', 'lid', 'MACD', '', 'fastlength:Num,slowlength:Num,signallength:Num', 'LINE_01=MACD,1,1,1,#ff0000
LINE_02=Signal,1,1,1,#0000ff
LINE_03=Histogram,1,8,1,#008000', 'fastlength=12
slowlength=26
signallength=9', 'MACD（短期と長期の指数平滑移動平均の差）、そのシグナル線とヒストグラム。', '', '', '', '1', '0', 1, '{ Moving average convergence divergence: the fast exponential average of
  the close less the slow one, its own exponential average as the signal
  line, and their difference. }
param fastlength = $fastlength$, slowlength = $slowlength$, signallength = $signallength$;
var fastema = 0, slowema = 0, macdvalue = 0, signalline = 0, count = 0;
count = count + 1;
if count == 1 then
  fastema = close;
  slowema = close;
else
  fastema = fastema + (close - fastema) * 2 / (fastlength + 1);
  slowema = slowema + (close - slowema) * 2 / (slowlength + 1);
end
macdvalue = fastema - slowema;
if count == 1 then
  signalline = macdvalue;
else
  signalline = signalline + (macdvalue - signalline) * 2 / (signallength + 1);
end
plot1(macdvalue, "MACD");
plot2(signalline, "Signal");
plot3(macdvalue - signalline, "Histogram");
'),
  ('Bollinger', 'lid', 'Bollinger', '', 'length:Num,width:Num', 'LINE_01=Middle,1,1,1,#ff0000
LINE_02=Upper,1,1,1,#0000ff
LINE_03=Lower,1,1,1,#008000
DRAW_REGION=1', 'length=20
width=2', 'ボリンジャーバンド（移動平均と、その上下に標準偏差の倍数の幅）。', '', '', '', '1', '0', 1, '{ Bollinger bands: the simple moving average of the close and the bands
  width standard deviations above and below it. }
param length = $length$, width = $width$;
var middle = 0, deviation = 0;
middle = 0;
for i = 0, length - 1 do middle = middle + close[i]; end
middle = middle / length;
deviation = 0;
for i = 0, length - 1 do deviation = deviation + (close[i] - middle) * (close[i] - middle); end
deviation = squareroot(deviation / length);
plot1(middle, "Middle");
plot2(middle + width * deviation, "Upper");
plot3(middle - width * deviation, "Lower");
'),
  ('Stochastic', 'lid', 'Stochastic', '', 'length:Num,smooth:Num', 'LINE_01=K,1,1,1,#ff0000
LINE_02=D,1,1,1,#0000ff', 'length=14
smooth=3', 'ストキャスティクス（K 線と、その単純移動平均の D 線）。', '', '', '', '1', '0', 1, '{ Stochastics: the K line places the close in the range of the last length
  bars, the D line is its simple moving average over smooth bars. }
param length = $length$, smooth = $smooth$;
var top = 0, bottom = 0, k = 0, d = 0, count = 0;
top = high;
bottom = low;
for i = 1, length - 1 do
  if high[i] > top then top = high[i]; end
  if low[i] < bottom then bottom = low[i]; end
end
if top > bottom then k = 100 * (close - bottom) / (top - bottom); else k = 50; end
count = count + 1;
plot1(k, "K");
if count >= smooth then
  d = 0;
  for j = 0, smooth - 1 do d = d + k[j]; end
  plot2(d / smooth, "D");
end
'),
  ('BullishEngulfing', 'lid', 'BullishEngulfing', '', '', 'LINE_01=陽の包み足,1,20,2,#ffff00
DRAW_REGION=1', '', '陽の包み足：陰線の実体を次の陽線の実体が包む足に、安値の位置で上向きの三角を付けます。', '', '', '', '1', '0', 513, '{ Bullish engulfing: a rising candle whose body covers the whole body of
  the falling candle before it; marked at its low. }
if close[1] < open[1] and close > open and open <= close[1] and close >= open[1] then
  plot1(low, "陽の包み足");
end
'),
  ('BearishEngulfing', 'lid', 'BearishEngulfing', '', '', 'LINE_01=陰の包み足,1,21,2,#00ffff
DRAW_REGION=1', '', '陰の包み足：陽線の実体を次の陰線の実体が包む足に、高値の位置で下向きの三角を付けます。', '', '', '', '1', '0', 513, '{ Bearish engulfing: a falling candle whose body covers the whole body of
  the rising candle before it; marked at its high. }
if close[1] > open[1] and close < open and open >= close[1] and close <= open[1] then
  plot1(high, "陰の包み足");
end
'),
  ('BullishHarami', 'lid', 'BullishHarami', '', '', 'LINE_01=陽のはらみ足,1,20,2,#ffff00
DRAW_REGION=1', '', '陽のはらみ足：大きな陰線の実体の中に次の陽線の実体が収まる足に、安値の位置で上向きの三角を付けます。', '', '', '', '1', '0', 513, '{ Bullish harami: a rising candle whose body lies inside the body of the
  falling candle before it; marked at its low. }
if close[1] < open[1] and close > open and open > close[1] and close < open[1] then
  plot1(low, "陽のはらみ足");
end
'),
  ('BearishHarami', 'lid', 'BearishHarami', '', '', 'LINE_01=陰のはらみ足,1,21,2,#00ffff
DRAW_REGION=1', '', '陰のはらみ足：大きな陽線の実体の中に次の陰線の実体が収まる足に、高値の位置で下向きの三角を付けます。', '', '', '', '1', '0', 513, '{ Bearish harami: a falling candle whose body lies inside the body of the
  rising candle before it; marked at its high. }
if close[1] > open[1] and close < open and open < close[1] and close > open[1] then
  plot1(high, "陰のはらみ足");
end
'),
  ('crossover', 'lfn', 'crossover', '', 'crossover=5, 1, 1', '', 'series1:Num,series2:Num', '一つ目の値が二つ目の値を下から上に抜けた足で真（「cross above」「cross over」が呼びます）。', '', '', '', '1', '0', 0, '{ True on the bar where the first value moves above the second: the
  formula language''s "cross above" and "cross over" call it. }
param series1: num, series2: num;
crossover = series1 > series2 and series1[1] <= series2[1];
'),
  ('crossunder', 'lfn', 'crossunder', '', 'crossunder=5, 1, 1', '', 'series1:Num,series2:Num', '一つ目の値が二つ目の値を上から下に抜けた足で真（「cross below」「cross under」が呼びます）。', '', '', '', '1', '0', 0, '{ True on the bar where the first value moves below the second: the
  formula language''s "cross below" and "cross under" call it. }
param series1: num, series2: num;
crossunder = series1 < series2 and series1[1] >= series2[1];
'),
  ('OHLC', 'bid', 'OHLC', '', '', '', '', '', '', '', '', '1', '1', 0, ''),
  ('ILMOK', 'bid', 'ILMOK', '', '', 'LINE_01=基準線,1,1,1,#0000ff
LINE_02=転換線,1,1,1,#ff0000
LINE_03=先行スパン1,1,1,1,#008000,,,#003c00,,,,1
LINE_04=先行スパン2,1,1,1,#ff8000,,,#4c2600,,,,2
LINE_05=遅行スパン,1,1,1,#800080
DRAW_REGION=1', '基準線=26
転換線=9
先行スパン1=26
先行スパン2=52
遅行スパン=26', '一目均衡表（基準線、転換線、二本の先行スパンと遅行スパン）。', '', '', '', '1', '1', 0, '');
