var gap = 0;
buy ("Before") next bar market;
gap = opennextbar - close;
if datenextbar > 0 and timenextbar >= 0 then gap = gap + 0; end
buy ("Gap") next bar market if gap > 0;
exitlong ("GapX") next bar low stop;
