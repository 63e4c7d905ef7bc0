var x = 0;
x = squareroot(absvalue(close - open)) + power(2, 3) + mod(10, 3);
x = x + round(close / 3, 2) + floor(high) - intportion(low);
plot1(x, "Math");
