{ A moving average crossover:
  long above, short below }
Inputs: FastLen(5), SlowLen(20), Size(1);
Vars: Fast(0), Slow(0);
Fast = Average(Close, FastLen);
Slow = Average(Close, SlowLen);
If Fast crosses above Slow Then Buy ("Up") Size shares next bar at market;
If Fast crosses below Slow Then Sell ("Dn") Size contracts next bar at market;
ExitLong ("Stop") from entry ("Up") next bar at Slow stop;
ExitShort ("Cover") from entry ("Dn") next bar at Slow stop;
