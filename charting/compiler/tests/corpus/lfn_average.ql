{ simple moving average of a price over len bars }
param price: num, len: num;
var sum = 0;
sum = 0;
for i = 0, len - 1 do
  sum = sum + price[i];
end
if len > 0 then average = sum / len; else average = 0; end
