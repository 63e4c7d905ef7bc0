param len = 14, fast = 5;
var slow = 0, quick = 0;
slow = average(close, len);
quick = average(close, fast);
plot1(slow, "Slow", darkblue);
plot2(quick, "Fast", darkred);
