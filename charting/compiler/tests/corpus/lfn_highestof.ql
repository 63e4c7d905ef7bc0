param price: num, len: num;
var k = 0, best = 0;
best = price;
k = 1;
while k < len do
  if price[k] > best then best = price[k]; end
  k = k + 1;
end
highestof = best;
