Vars: Gap(0);
Buy ("Before") next bar market;
Gap = Open next bar - Close;
If Date next bar > 0 and Time next bar >= 0 Then Gap = Gap + 0;
ExitLong ("GapX") next bar at Low stop;
