array closes[10], grid[3, 4] = 1;
var s = 0;
for i = 0, 9 do closes[i] = close[i]; end
grid[1, 2] = closes[0] + closes[9];
s = grid[1, 2] + grid[0, 0];
plot1(s, "Arrays");
