-- The user functions the strategy wizard's formulas call: averages,
-- oscillators, bands, swings, counts and candle patterns, each written in
-- the formula language as its verification stores it (prototype and
-- parameter types as the verification writes them).
insert into files values
  ('avg', 'lfn', 'avg', '', 'avg=1, 1, 1', '', 'price:Num,length:Num', '単純移動平均（直近 length 本の平均）。', '', '', '', '1', '0', 0, '{ Simple moving average: the mean of the last length values. }
param price: num, length: num;
var amount = 0;
amount = 0;
for i = 0, length - 1 do amount = amount + price[i]; end
avg = amount / length;
'),
  ('xavg', 'lfn', 'xavg', '', 'xavg=1, 1, 1', '', 'price:Num,length:Num', '指数平滑移動平均（最初の値から始め、新しい値に 2 / (length + 1) の重み）。', '', '', '', '1', '0', 0, '{ Exponential moving average: starts at the first value, each later value
  moves it by 2 / (length + 1) of the difference. }
param price: num, length: num;
var ema = 0, count = 0;
count = count + 1;
if count == 1 then ema = price; else ema = ema + (price - ema) * 2 / (length + 1); end
xavg = ema;
'),
  ('highest', 'lfn', 'highest', '', 'highest=1, 1, 1', '', 'price:Num,length:Num', '直近 length 本の最高値。', '', '', '', '1', '0', 0, '{ The highest of the last length values. }
param price: num, length: num;
var top = 0;
top = price;
for i = 1, length - 1 do if price[i] > top then top = price[i]; end end
highest = top;
'),
  ('lowest', 'lfn', 'lowest', '', 'lowest=1, 1, 1', '', 'price:Num,length:Num', '直近 length 本の最安値。', '', '', '', '1', '0', 0, '{ The lowest of the last length values. }
param price: num, length: num;
var bottom = 0;
bottom = price;
for i = 1, length - 1 do if price[i] < bottom then bottom = price[i]; end end
lowest = bottom;
'),
  ('rsi', 'lfn', 'rsi', '', 'rsi=1, 1, 1', '', 'price:Num,length:Num', '相対力指数（ワイルダーの平滑化）。length 本そろうまでは 50。', '', '', '', '1', '0', 0, '{ Relative strength index with Wilder''s smoothing: the first average is
  the mean of length changes, each later one takes 1 / length of the new
  change; 50 until length changes are in. }
param price: num, length: num;
var change = 0, gain = 0, loss = 0, avggain = 0, avgloss = 0, count = 0;
change = price - price[1];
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
rsi = 50;
if count >= length and avggain + avgloss > 0 then rsi = 100 * avggain / (avggain + avgloss); end
'),
  ('macd', 'lfn', 'macd', '', 'macd=1, 1, 1, 1', '', 'price:Num,fastlength:Num,slowlength:Num', 'MACD（短期と長期の指数平滑移動平均の差）。', '', '', '', '1', '0', 0, '{ Moving average convergence divergence: the fast exponential average less
  the slow one. }
param price: num, fastlength: num, slowlength: num;
macd = xavg(price, fastlength) - xavg(price, slowlength);
'),
  ('momentum', 'lfn', 'momentum', '', 'momentum=1, 1, 1', '', 'price:Num,length:Num', 'モメンタム（length 本前との差）。', '', '', '', '1', '0', 0, '{ Momentum: the value less the value length bars ago. }
param price: num, length: num;
momentum = price - price[length];
'),
  ('rateofchange', 'lfn', 'rateofchange', '', 'rateofchange=1, 1, 1', '', 'price:Num,length:Num', '変化率（length 本前からの変化の百分率）。', '', '', '', '1', '0', 0, '{ Rate of change: the change from length bars ago in percent of that value;
  0 where that value is 0. }
param price: num, length: num;
rateofchange = 0;
if price[length] <> 0 then rateofchange = 100 * (price / price[length] - 1); end
'),
  ('atr', 'lfn', 'atr', '', 'atr=1, 1', '', 'length:Num', '平均真の値幅（直近 length 本の真の値幅の単純平均）。', '', '', '', '1', '0', 0, '{ Average true range: the simple average of the last length true ranges
  (from the lower of the low and the close before to the higher of the high
  and the close before). }
param length: num;
var amount = 0;
amount = 0;
for i = 0, length - 1 do amount = amount + maxlist(high[i], close[i + 1]) - minlist(low[i], close[i + 1]); end
atr = amount / length;
'),
  ('bollingerband', 'lfn', 'bollingerband', '', 'bollingerband=1, 1, 1, 1', '', 'price:Num,length:Num,width:Num', 'ボリンジャーバンド（移動平均に標準偏差の width 倍を足した値、負の width で下のバンド）。', '', '', '', '1', '0', 0, '{ Bollinger band: the simple average plus width standard deviations of the
  last length values (a negative width gives the lower band). }
param price: num, length: num, width: num;
var middle = 0, deviation = 0;
middle = avg(price, length);
deviation = 0;
for i = 0, length - 1 do deviation = deviation + (price[i] - middle) * (price[i] - middle); end
bollingerband = middle + width * squareroot(deviation / length);
'),
  ('keltnerchannel', 'lfn', 'keltnerchannel', '', 'keltnerchannel=1, 1, 1, 1', '', 'price:Num,length:Num,width:Num', 'ケルトナーチャネル（移動平均に平均真の値幅の width 倍を足した値、負の width で下のバンド）。', '', '', '', '1', '0', 0, '{ Keltner channel: the simple average plus width average true ranges over
  length bars (a negative width gives the lower band). }
param price: num, length: num, width: num;
keltnerchannel = avg(price, length) + width * atr(length);
'),
  ('countif', 'lfn', 'countif', '', 'countif=1, 5, 1', '', 'test:Bool,length:Num', '直近 length 本で条件が真だった本数。', '', '', '', '1', '0', 0, '{ How many of the last length bars the condition held on. }
param test: bool, length: num;
var hits = 0;
hits = 0;
for i = 0, length - 1 do if test[i] then hits = hits + 1; end end
countif = hits;
'),
  ('fastk', 'lfn', 'fastk', '', 'fastk=1, 1', '', 'length:Num', 'ストキャスティクスのファスト %K（直近 length 本の値幅の中の終値の位置、値幅がなければ 50）。', '', '', '', '1', '0', 0, '{ Fast stochastic K: where the close stands in the range of the last length
  bars, in percent; 50 when the range is empty. }
param length: num;
var top = 0, bottom = 0;
top = highest(high, length);
bottom = lowest(low, length);
fastk = 50;
if top > bottom then fastk = 100 * (close - bottom) / (top - bottom); end
'),
  ('fastd', 'lfn', 'fastd', '', 'fastd=1, 1, 1', '', 'length:Num,smooth:Num', 'ストキャスティクスのファスト %D（ファスト %K の smooth 本の単純平均）。', '', '', '', '1', '0', 0, '{ Fast stochastic D: the simple average of fast K over smooth bars. }
param length: num, smooth: num;
var k = 0;
k = fastk(length);
fastd = avg(k, smooth);
'),
  ('slowk', 'lfn', 'slowk', '', 'slowk=1, 1, 1', '', 'length:Num,smooth:Num', 'ストキャスティクスのスロー %K（ファスト %D と同じ）。', '', '', '', '1', '0', 0, '{ Slow stochastic K: the simple average of fast K over smooth bars. }
param length: num, smooth: num;
var k = 0;
k = fastk(length);
slowk = avg(k, smooth);
'),
  ('slowd', 'lfn', 'slowd', '', 'slowd=1, 1, 1, 1', '', 'length:Num,smooth:Num,dlength:Num', 'ストキャスティクスのスロー %D（スロー %K の dlength 本の単純平均）。', '', '', '', '1', '0', 0, '{ Slow stochastic D: the simple average of slow K over dlength bars. }
param length: num, smooth: num, dlength: num;
var k = 0;
k = slowk(length, smooth);
slowd = avg(k, dlength);
'),
  ('percentr', 'lfn', 'percentr', '', 'percentr=1, 1', '', 'length:Num', 'ウィリアムズ %R（直近 length 本の高値から終値までを値幅の百分率で負に、0 から -100）。', '', '', '', '1', '0', 0, '{ Williams %R: how far the close is below the highest high of the last
  length bars, in percent of their range, from 0 down to -100; -50 when
  the range is empty. }
param length: num;
var top = 0, bottom = 0;
top = highest(high, length);
bottom = lowest(low, length);
percentr = 0 - 50;
if top > bottom then percentr = 0 - 100 * (top - close) / (top - bottom); end
'),
  ('cci', 'lfn', 'cci', '', 'cci=1, 1', '', 'length:Num', '商品チャネル指数（典型価格とその平均の差を平均偏差の 0.015 倍で割った値）。', '', '', '', '1', '0', 0, '{ Commodity channel index: the typical price (high + low + close) / 3 less
  its simple average over length bars, over 0.015 times their mean
  deviation; 0 when the deviation is 0. }
param length: num;
var mean = 0, deviation = 0;
mean = 0;
for i = 0, length - 1 do mean = mean + (high[i] + low[i] + close[i]) / 3; end
mean = mean / length;
deviation = 0;
for i = 0, length - 1 do deviation = deviation + absvalue((high[i] + low[i] + close[i]) / 3 - mean); end
deviation = deviation / length;
cci = 0;
if deviation > 0 then cci = ((high + low + close) / 3 - mean) / (0.015 * deviation); end
'),
  ('trix', 'lfn', 'trix', '', 'trix=1, 1, 1', '', 'price:Num,length:Num', 'TRIX（三重指数平滑移動平均の 1 本の変化率）。', '', '', '', '1', '0', 0, '{ TRIX: the one-bar rate of change, in percent, of the triple exponential
  average; 0 on the first bar. }
param price: num, length: num;
var one = 0, two = 0, three = 0;
one = xavg(price, length);
two = xavg(one, length);
three = xavg(two, length);
trix = 0;
if three[1] <> 0 then trix = 100 * (three / three[1] - 1); end
'),
  ('linearregvalue', 'lfn', 'linearregvalue', '', 'linearregvalue=1, 1, 1, 1', '', 'price:Num,length:Num,ahead:Num', '線形回帰（直近 length 本の最小二乗直線の、ahead 本先の値）。', '', '', '', '1', '0', 0, '{ Linear regression: the value ahead bars after the current one on the
  least squares line through the last length values. }
param price: num, length: num, ahead: num;
var sumx = 0, sumy = 0, sumxy = 0, sumxx = 0, slope = 0;
sumx = 0;
sumy = 0;
sumxy = 0;
sumxx = 0;
for i = 0, length - 1 do
  sumx = sumx + i;
  sumy = sumy + price[i];
  sumxy = sumxy + i * price[i];
  sumxx = sumxx + i * i;
end
slope = 0;
if length * sumxx - sumx * sumx <> 0 then slope = (length * sumxy - sumx * sumy) / (length * sumxx - sumx * sumx); end
linearregvalue = (sumy - slope * sumx) / length - slope * ahead;
'),
  ('dmiplus', 'lfn', 'dmiplus', '', 'dmiplus=1, 1', '', 'length:Num', '方向性指数 +DI（上昇の方向性の動きと真の値幅のワイルダー平滑の比、百分率）。', '', '', '', '1', '0', 0, '{ Plus directional indicator: Wilder''s averages over length bars of the
  upward directional movement and of the true range, their ratio in
  percent. }
param length: num;
var move = 0, against = 0, span = 0, avgmove = 0, avgspan = 0, count = 0;
move = high - high[1];
against = low[1] - low;
if move < 0 or move <= against then move = 0; end
span = maxlist(high, close[1]) - minlist(low, close[1]);
count = count + 1;
if count <= length then
  avgmove = avgmove + move / length;
  avgspan = avgspan + span / length;
else
  avgmove = (avgmove * (length - 1) + move) / length;
  avgspan = (avgspan * (length - 1) + span) / length;
end
dmiplus = 0;
if avgspan > 0 then dmiplus = 100 * avgmove / avgspan; end
'),
  ('dmiminus', 'lfn', 'dmiminus', '', 'dmiminus=1, 1', '', 'length:Num', '方向性指数 -DI（下降の方向性の動きと真の値幅のワイルダー平滑の比、百分率）。', '', '', '', '1', '0', 0, '{ Minus directional indicator: Wilder''s averages over length bars of the
  downward directional movement and of the true range, their ratio in
  percent. }
param length: num;
var move = 0, against = 0, span = 0, avgmove = 0, avgspan = 0, count = 0;
move = low[1] - low;
against = high - high[1];
if move < 0 or move <= against then move = 0; end
span = maxlist(high, close[1]) - minlist(low, close[1]);
count = count + 1;
if count <= length then
  avgmove = avgmove + move / length;
  avgspan = avgspan + span / length;
else
  avgmove = (avgmove * (length - 1) + move) / length;
  avgspan = (avgspan * (length - 1) + span) / length;
end
dmiminus = 0;
if avgspan > 0 then dmiminus = 100 * avgmove / avgspan; end
'),
  ('psychological', 'lfn', 'psychological', '', 'psychological=1, 1, 1', '', 'length:Num,base:Num', 'サイコロジカルライン（直近 length 本の上昇した足の数の、base 本に対する百分率）。', '', '', '', '1', '0', 0, '{ Psychological line: the bars of the last length whose close rose, in
  percent of base bars. }
param length: num, base: num;
var ups = 0;
ups = 0;
for i = 0, length - 1 do if close[i] > close[i + 1] then ups = ups + 1; end end
psychological = 100 * ups / base;
'),
  ('obv', 'lfn', 'obv', '', 'obv=1', '', '', 'オン・バランス・ボリューム（終値が上がった足の出来高を足し、下がった足の出来高を引いた累計）。', '', '', '', '1', '0', 0, '{ On balance volume: the running total of the volume of rising bars less
  that of falling bars. }
var amount = 0;
if close > close[1] then amount = amount + volume; end
if close < close[1] then amount = amount - volume; end
obv = amount;
'),
  ('moneyflow', 'lfn', 'moneyflow', '', 'moneyflow=1, 1', '', 'length:Num', 'マネーフロー指数（直近 length 本の上昇した典型価格の資金量の、全体に対する百分率）。', '', '', '', '1', '0', 0, '{ Money flow index: of the last length bars, the money flow (typical price
  times volume) of the bars whose typical price rose, in percent of that of
  the bars whose typical price rose or fell; 50 when none moved. }
param length: num;
var up = 0, down = 0, typical = 0, before = 0;
up = 0;
down = 0;
for i = 0, length - 1 do
  typical = (high[i] + low[i] + close[i]) / 3;
  before = (high[i + 1] + low[i + 1] + close[i + 1]) / 3;
  if typical > before then up = up + typical * volume[i]; end
  if typical < before then down = down + typical * volume[i]; end
end
moneyflow = 50;
if up + down > 0 then moneyflow = 100 * up / (up + down); end
'),
  ('swinghighbar', 'lfn', 'swinghighbar', '', 'swinghighbar=1, 1, 1, 1, 1', '', 'instance:Num,price:Num,strength:Num,length:Num', 'スイング高値（直近 length 本の中で前後 strength 本より高い instance 番目の足が何本前か、なければ -1）。', '', '', '', '1', '0', 0, '{ Swing high bar: how many bars ago the instance-th bar, newest first, among
  the last length bars is that is higher than the strength bars after it and at
  least as high as the strength bars before it; -1 when there is none. }
param instance: num, price: num, strength: num, length: num;
var found = 0, result = 0, pivot = 0;
found = 0;
result = 0 - 1;
for j = strength, length - 1 do
  if result == 0 - 1 then
    pivot = 1;
    for k = 1, strength do
      if price[j - k] >= price[j] or price[j + k] > price[j] then pivot = 0; end
    end
    if pivot == 1 then
      found = found + 1;
      if found == instance then result = j; end
    end
  end
end
swinghighbar = result;
'),
  ('swinglowbar', 'lfn', 'swinglowbar', '', 'swinglowbar=1, 1, 1, 1, 1', '', 'instance:Num,price:Num,strength:Num,length:Num', 'スイング安値（直近 length 本の中で前後 strength 本より安い instance 番目の足が何本前か、なければ -1）。', '', '', '', '1', '0', 0, '{ Swing low bar: how many bars ago the instance-th bar, newest first, among
  the last length bars is that is lower than the strength bars after it and at
  least as low as the strength bars before it; -1 when there is none. }
param instance: num, price: num, strength: num, length: num;
var found = 0, result = 0, pivot = 0;
found = 0;
result = 0 - 1;
for j = strength, length - 1 do
  if result == 0 - 1 then
    pivot = 1;
    for k = 1, strength do
      if price[j - k] <= price[j] or price[j + k] < price[j] then pivot = 0; end
    end
    if pivot == 1 then
      found = found + 1;
      if found == instance then result = j; end
    end
  end
end
swinglowbar = result;
'),
  ('swinghigh', 'lfn', 'swinghigh', '', 'swinghigh=1, 1, 1, 1, 1', '', 'instance:Num,price:Num,strength:Num,length:Num', 'スイング高値（swinghighbar の足の値、なければ -1）。', '', '', '', '1', '0', 0, '{ Swing high: the value of the bar swinghighbar finds; -1 when there is none. }
param instance: num, price: num, strength: num, length: num;
var back = 0;
back = swinghighbar(instance, price, strength, length);
swinghigh = 0 - 1;
if back >= 0 then swinghigh = price[back]; end
'),
  ('swinglow', 'lfn', 'swinglow', '', 'swinglow=1, 1, 1, 1, 1', '', 'instance:Num,price:Num,strength:Num,length:Num', 'スイング安値（swinglowbar の足の値、なければ -1）。', '', '', '', '1', '0', 0, '{ Swing low: the value of the bar swinglowbar finds; -1 when there is none. }
param instance: num, price: num, strength: num, length: num;
var back = 0;
back = swinglowbar(instance, price, strength, length);
swinglow = 0 - 1;
if back >= 0 then swinglow = price[back]; end
'),
  ('swingindex', 'lfn', 'swingindex', '', 'swingindex=1, 1', '', 'limitmove:Num', 'ワイルダーのスイング指数（limitmove は値幅の上限）。', '', '', '', '1', '0', 0, '{ Wilder''s swing index with the limit move limitmove; 0 where the range
  term or the limit move is 0. }
param limitmove: num;
var up = 0, down = 0, span = 0, ratio = 0;
up = absvalue(high - close[1]);
down = absvalue(low - close[1]);
span = high - low;
ratio = span + 0.25 * absvalue(close[1] - open[1]);
if up >= down and up >= span then ratio = up - 0.5 * down + 0.25 * absvalue(close[1] - open[1]); end
if down > up and down >= span then ratio = down - 0.5 * up + 0.25 * absvalue(close[1] - open[1]); end
swingindex = 0;
if ratio > 0 and limitmove > 0 then
  swingindex = 50 * (close - close[1] + 0.5 * (close - open) + 0.25 * (close[1] - open[1])) / ratio * maxlist(up, down) / limitmove;
end
'),
  ('c_hammer', 'lfn', 'c_hammer', '', 'c_hammer=5, 1', '', 'length:Num', 'ローソク足の「カラカサ（ハンマー）」：下ヒゲが実体の 2 倍以上、上ヒゲが実体以下で、終値が length 本の平均より下。', '', '', '', '1', '0', 0, '{ Hammer: a lower shadow of at least twice the body, an upper shadow no
  longer than the body, after a fall (the close below its length-bar
  average). }
param length: num;
var body = 0;
body = absvalue(close - open);
c_hammer = high > low and minlist(open, close) - low >= 2 * body and high - maxlist(open, close) <= body and close < avg(close, length);
'),
  ('c_hangingman', 'lfn', 'c_hangingman', '', 'c_hangingman=5, 1', '', 'length:Num', 'ローソク足の「首吊り線」：下ヒゲが実体の 2 倍以上、上ヒゲが実体以下で、終値が length 本の平均より上。', '', '', '', '1', '0', 0, '{ Hanging man: a lower shadow of at least twice the body, an upper shadow
  no longer than the body, after a rise (the close above its length-bar
  average). }
param length: num;
var body = 0;
body = absvalue(close - open);
c_hangingman = high > low and minlist(open, close) - low >= 2 * body and high - maxlist(open, close) <= body and close > avg(close, length);
'),
  ('c_bullengulfing', 'lfn', 'c_bullengulfing', '', 'c_bullengulfing=5, 1', '', 'length:Num', 'ローソク足の「強気の包み線」：下落中の陰線の実体を次の陽線の実体が包む。', '', '', '', '1', '0', 0, '{ Bullish engulfing: after a fall (the close before below its length-bar
  average) a white body covers the black body before it. }
param length: num;
var trend = 0;
trend = avg(close, length);
c_bullengulfing = close[1] < open[1] and close > open and open <= close[1] and close >= open[1] and close[1] < trend[1];
'),
  ('c_bearengulfing', 'lfn', 'c_bearengulfing', '', 'c_bearengulfing=5, 1', '', 'length:Num', 'ローソク足の「弱気の包み線」：上昇中の陽線の実体を次の陰線の実体が包む。', '', '', '', '1', '0', 0, '{ Bearish engulfing: after a rise (the close before above its length-bar
  average) a black body covers the white body before it. }
param length: num;
var trend = 0;
trend = avg(close, length);
c_bearengulfing = close[1] > open[1] and close < open and open >= close[1] and close <= open[1] and close[1] > trend[1];
'),
  ('c_morningstar', 'lfn', 'c_morningstar', '', 'c_morningstar=5, 1', '', 'length:Num', 'ローソク足の「明けの明星」：長い陰線、その下に小さな実体、前々日の実体の中ほどを超える陽線。', '', '', '', '1', '0', 0, '{ Morning star: a long black body (longer than the length-bar average
  body), a short body below its close, then a white body closing above the
  middle of the first. }
param length: num;
var body = 0, meanbody = 0;
body = absvalue(close - open);
meanbody = avg(body, length);
c_morningstar = close[2] < open[2] and body[2] > meanbody[2] and maxlist(open[1], close[1]) < close[2] and body[1] < meanbody[1] and close > open and close > (open[2] + close[2]) / 2;
'),
  ('c_eveningstar', 'lfn', 'c_eveningstar', '', 'c_eveningstar=5, 1', '', 'length:Num', 'ローソク足の「宵の明星」：長い陽線、その上に小さな実体、前々日の実体の中ほどを下回る陰線。', '', '', '', '1', '0', 0, '{ Evening star: a long white body (longer than the length-bar average
  body), a short body above its close, then a black body closing below the
  middle of the first. }
param length: num;
var body = 0, meanbody = 0;
body = absvalue(close - open);
meanbody = avg(body, length);
c_eveningstar = close[2] > open[2] and body[2] > meanbody[2] and minlist(open[1], close[1]) > close[2] and body[1] < meanbody[1] and close < open and close < (open[2] + close[2]) / 2;
'),
  ('c_doji', 'lfn', 'c_doji', '', 'c_doji=5, 1', '', 'percent:Num', 'ローソク足の「十字線」：実体が値幅の percent % 以下。', '', '', '', '1', '0', 0, '{ Doji: a body no longer than percent percent of the bar''s range. }
param percent: num;
c_doji = high > low and absvalue(close - open) <= (high - low) * percent / 100;
'),
  ('c', 'lfn', 'c', '', 'c=1', '', '', '終値（close の短い形）。', '', '', '', '1', '0', 0, '{ The close price: the short form of close. }
c = close;
'),
  ('o', 'lfn', 'o', '', 'o=1', '', '', '始値（open の短い形）。', '', '', '', '1', '0', 0, '{ The open price: the short form of open. }
o = open;
'),
  ('h', 'lfn', 'h', '', 'h=1', '', '', '高値（high の短い形）。', '', '', '', '1', '0', 0, '{ The high price: the short form of high. }
h = high;
'),
  ('l', 'lfn', 'l', '', 'l=1', '', '', '安値（low の短い形）。', '', '', '', '1', '0', 0, '{ The low price: the short form of low. }
l = low;
');
