var acc = 0, n = 0, k = 0;
acc = 0;
for i = 0, 9 do acc = acc + close[i]; end
for j = 10, 0, -2 do acc = acc - low[j]; end
n = 0;
while n < 5 do n = n + 1; end
k = 0;
repeat k = k + 2 until k >= 10
plot1(acc + n + k, "Loops");
