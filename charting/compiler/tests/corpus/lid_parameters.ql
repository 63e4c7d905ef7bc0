param len = 20, ratio = 1.5 * 2, src = close, name = "avg" + "x", isup = close > 1 and open > 2, nope = not true;
var x = 0;
x = average(src, len) * ratio;
if isup then x = x + 1; end
plottext2(name, "Name");
plot1(x, "Value");
