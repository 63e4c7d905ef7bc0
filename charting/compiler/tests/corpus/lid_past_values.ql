var x = 0, d = 0;
plot1(close, "Close");
x = plot1[2] + (close - open)[1];
d = (high - low) points;
if (close > open)[1] then x = x + 1; end
plot2(x + d, "Past");
