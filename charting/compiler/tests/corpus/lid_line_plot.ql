plot1(close, "Close", red);
plot2(open, "Open", blue, 2);
plot3[1](high, "High", 4, -1, yellow);
