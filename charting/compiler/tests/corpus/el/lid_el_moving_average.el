{ Two moving averages of a price and the gap between them }
Inputs: Price(Close), FastLen(5), SlowLen(20);
Vars: Fast(0), Slow(0);

Fast = Average(Price, FastLen);
Slow = Average(Price, SlowLen);
Plot1(Fast, "Fast", Red);
Plot2(Slow, "Slow", Blue, Yellow, 2);
Plot3(Fast - Slow, "Gap", tool_red, White);
