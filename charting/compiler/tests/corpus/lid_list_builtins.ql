var aa = 0, bb = 0;
aa = avglist(open, high, low, close);
bb = maxlist(open, close) - minlist(open, close) + sumlist(1, 2, 3);
plot1(aa, "Avg");
plot2(bb, "Spread");
