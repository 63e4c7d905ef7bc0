param len = 10;
var avg = 0, hits = 0;
avg = average(close, len);
if close cross above avg then hits = hits + 1; end
if close crosses below avg then hits = hits - 1; end
plot1(hits, "Crossings");
