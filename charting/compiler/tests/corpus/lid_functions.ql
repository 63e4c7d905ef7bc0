var aa = 0, bb = 0, up = false;
aa = twice(close) + highestof(high, 5) + twice(aa)[1];
up = isrising(close);
if up then bb = 1; end
plot1(aa, "Funcs");
plot2(bb, "Rising");
