param fast = 5, slow = 20, size = 1;
var f = 0, s = 0;
f = average(close, fast);
s = average(close, slow);
if f cross over s then buy ("Up") size shares next bar market; end
if f cross under s then sell ("Dn") size shares next bar market; end
exitlong ("Stop") from entry ("Up") next bar s stop;
exitshort ("Cover") from entry ("Dn") next bar s stop;
