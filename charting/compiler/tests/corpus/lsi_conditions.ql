var up = false, n = 0;
up = close > open;
buy next bar market if up;
sell next bar market if not up and close < close[1];
exitlong if true;
exitshort if close > high[1];
n = 0;
while n < 2 do
  if up then exitlong ("Loop") next bar market; end
  n = n + 1;
end
condition1 = up;
value1 = close;
