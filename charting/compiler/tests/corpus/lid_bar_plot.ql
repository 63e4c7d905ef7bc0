plot1(open, "Open");
plot2(high, "High");
plot3(low, "Low");
plot4(close, "Close");
makeplotbar(1, 2, 3, 4);
plot5(high, "Range high");
plot6(low, "Range low");
makeplotbar(5, 6);
