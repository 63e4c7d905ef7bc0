{ Benchmark strategy: two hundred lines of parameters, variables, loops and orders }
param fastlen = 5, slowlen = 20, lots = 1, band = 1.5, stoppts = 10;
var m0 = 0, m1 = 0, m2 = 0, m3 = 0, m4 = 0, m5 = 0, m6 = 0, m7 = 0, m8 = 0, m9 = 0, m10 = 0, m11 = 0;
var up = false, down = false, cnt = 0, hi = 0, lo = 0, acc = 0;
array hist[20], grid[4, 5] = 0;
cnt = cnt + 1;
m0 = (close + open + high + low) / 4 + m1[1] * 0.5;
if m0 > m1 and close > open then
  acc = acc + squareroot(absvalue(m0 - m1));
elseif m0 < m1 then
  acc = acc - power(m0 - m1, 2) / (1 + cnt);
else
  acc = acc * 0.99;
end
for n0 = 0, 3 do grid[n0, 0] = grid[n0, 0] + m0[n0]; end
hist[0] = acc + avglist(m0, m1, close);
m1 = (close + open + high + low) / 4 + m2[1] * 0.5;
if m1 > m2 and close > open then
  acc = acc + squareroot(absvalue(m1 - m2));
elseif m1 < m2 then
  acc = acc - power(m1 - m2, 2) / (1 + cnt);
else
  acc = acc * 0.99;
end
for n1 = 0, 3 do grid[n1, 1] = grid[n1, 1] + m1[n1]; end
hist[1] = acc + avglist(m1, m2, close);
m2 = (close + open + high + low) / 4 + m3[1] * 0.5;
if m2 > m3 and close > open then
  acc = acc + squareroot(absvalue(m2 - m3));
elseif m2 < m3 then
  acc = acc - power(m2 - m3, 2) / (1 + cnt);
else
  acc = acc * 0.99;
end
for n2 = 0, 3 do grid[n2, 2] = grid[n2, 2] + m2[n2]; end
hist[2] = acc + avglist(m2, m3, close);
m3 = (close + open + high + low) / 4 + m4[1] * 0.5;
if m3 > m4 and close > open then
  acc = acc + squareroot(absvalue(m3 - m4));
elseif m3 < m4 then
  acc = acc - power(m3 - m4, 2) / (1 + cnt);
else
  acc = acc * 0.99;
end
for n3 = 0, 3 do grid[n3, 3] = grid[n3, 3] + m3[n3]; end
hist[3] = acc + avglist(m3, m4, close);
m4 = (close + open + high + low) / 4 + m5[1] * 0.5;
if m4 > m5 and close > open then
  acc = acc + squareroot(absvalue(m4 - m5));
elseif m4 < m5 then
  acc = acc - power(m4 - m5, 2) / (1 + cnt);
else
  acc = acc * 0.99;
end
for n4 = 0, 3 do grid[n4, 4] = grid[n4, 4] + m4[n4]; end
hist[4] = acc + avglist(m4, m5, close);
m5 = (close + open + high + low) / 4 + m6[1] * 0.5;
if m5 > m6 and close > open then
  acc = acc + squareroot(absvalue(m5 - m6));
elseif m5 < m6 then
  acc = acc - power(m5 - m6, 2) / (1 + cnt);
else
  acc = acc * 0.99;
end
for n5 = 0, 3 do grid[n5, 0] = grid[n5, 0] + m5[n5]; end
hist[5] = acc + avglist(m5, m6, close);
m6 = (close + open + high + low) / 4 + m7[1] * 0.5;
if m6 > m7 and close > open then
  acc = acc + squareroot(absvalue(m6 - m7));
elseif m6 < m7 then
  acc = acc - power(m6 - m7, 2) / (1 + cnt);
else
  acc = acc * 0.99;
end
for n6 = 0, 3 do grid[n6, 1] = grid[n6, 1] + m6[n6]; end
hist[6] = acc + avglist(m6, m7, close);
m7 = (close + open + high + low) / 4 + m8[1] * 0.5;
if m7 > m8 and close > open then
  acc = acc + squareroot(absvalue(m7 - m8));
elseif m7 < m8 then
  acc = acc - power(m7 - m8, 2) / (1 + cnt);
else
  acc = acc * 0.99;
end
for n7 = 0, 3 do grid[n7, 2] = grid[n7, 2] + m7[n7]; end
hist[7] = acc + avglist(m7, m8, close);
m8 = (close + open + high + low) / 4 + m9[1] * 0.5;
if m8 > m9 and close > open then
  acc = acc + squareroot(absvalue(m8 - m9));
elseif m8 < m9 then
  acc = acc - power(m8 - m9, 2) / (1 + cnt);
else
  acc = acc * 0.99;
end
for n8 = 0, 3 do grid[n8, 3] = grid[n8, 3] + m8[n8]; end
hist[8] = acc + avglist(m8, m9, close);
m9 = (close + open + high + low) / 4 + m10[1] * 0.5;
if m9 > m10 and close > open then
  acc = acc + squareroot(absvalue(m9 - m10));
elseif m9 < m10 then
  acc = acc - power(m9 - m10, 2) / (1 + cnt);
else
  acc = acc * 0.99;
end
for n9 = 0, 3 do grid[n9, 4] = grid[n9, 4] + m9[n9]; end
hist[9] = acc + avglist(m9, m10, close);
m10 = (close + open + high + low) / 4 + m11[1] * 0.5;
if m10 > m11 and close > open then
  acc = acc + squareroot(absvalue(m10 - m11));
elseif m10 < m11 then
  acc = acc - power(m10 - m11, 2) / (1 + cnt);
else
  acc = acc * 0.99;
end
for n10 = 0, 3 do grid[n10, 0] = grid[n10, 0] + m10[n10]; end
hist[10] = acc + avglist(m10, m11, close);
m11 = (close + open + high + low) / 4 + m0[1] * 0.5;
if m11 > m0 and close > open then
  acc = acc + squareroot(absvalue(m11 - m0));
elseif m11 < m0 then
  acc = acc - power(m11 - m0, 2) / (1 + cnt);
else
  acc = acc * 0.99;
end
for n11 = 0, 3 do grid[n11, 1] = grid[n11, 1] + m11[n11]; end
hist[11] = acc + avglist(m11, m0, close);
m0 = (close + open + high + low) / 4 + m1[1] * 0.5;
if m0 > m1 and close > open then
  acc = acc + squareroot(absvalue(m0 - m1));
elseif m0 < m1 then
  acc = acc - power(m0 - m1, 2) / (1 + cnt);
else
  acc = acc * 0.99;
end
for n12 = 0, 3 do grid[n12, 2] = grid[n12, 2] + m0[n12]; end
hist[12] = acc + avglist(m0, m1, close);
m1 = (close + open + high + low) / 4 + m2[1] * 0.5;
if m1 > m2 and close > open then
  acc = acc + squareroot(absvalue(m1 - m2));
elseif m1 < m2 then
  acc = acc - power(m1 - m2, 2) / (1 + cnt);
else
  acc = acc * 0.99;
end
for n13 = 0, 3 do grid[n13, 3] = grid[n13, 3] + m1[n13]; end
hist[13] = acc + avglist(m1, m2, close);
m2 = (close + open + high + low) / 4 + m3[1] * 0.5;
if m2 > m3 and close > open then
  acc = acc + squareroot(absvalue(m2 - m3));
elseif m2 < m3 then
  acc = acc - power(m2 - m3, 2) / (1 + cnt);
else
  acc = acc * 0.99;
end
for n14 = 0, 3 do grid[n14, 4] = grid[n14, 4] + m2[n14]; end
hist[14] = acc + avglist(m2, m3, close);
m3 = (close + open + high + low) / 4 + m4[1] * 0.5;
if m3 > m4 and close > open then
  acc = acc + squareroot(absvalue(m3 - m4));
elseif m3 < m4 then
  acc = acc - power(m3 - m4, 2) / (1 + cnt);
else
  acc = acc * 0.99;
end
for n15 = 0, 3 do grid[n15, 0] = grid[n15, 0] + m3[n15]; end
hist[15] = acc + avglist(m3, m4, close);
m4 = (close + open + high + low) / 4 + m5[1] * 0.5;
if m4 > m5 and close > open then
  acc = acc + squareroot(absvalue(m4 - m5));
elseif m4 < m5 then
  acc = acc - power(m4 - m5, 2) / (1 + cnt);
else
  acc = acc * 0.99;
end
for n16 = 0, 3 do grid[n16, 1] = grid[n16, 1] + m4[n16]; end
hist[16] = acc + avglist(m4, m5, close);
m5 = (close + open + high + low) / 4 + m6[1] * 0.5;
if m5 > m6 and close > open then
  acc = acc + squareroot(absvalue(m5 - m6));
elseif m5 < m6 then
  acc = acc - power(m5 - m6, 2) / (1 + cnt);
else
  acc = acc * 0.99;
end
for n17 = 0, 3 do grid[n17, 2] = grid[n17, 2] + m5[n17]; end
hist[17] = acc + avglist(m5, m6, close);
hi = maxlist(high, high[1], high[2]);
lo = minlist(low, low[1], low[2]);
up = m0 > m1 and m0[1] <= m1[1];
down = m0 < m1 and m0[1] >= m1[1];
if up then buy ("Up") lots shares next bar market; end
if down then sell ("Down") lots shares next bar market; end
buy ("Break") lots shares next bar hi + band stop;
sell ("Fall") lots shares next bar lo - band stop;
exitlong ("LStop") from entry ("Up") next bar lo - stoppts stop;
exitlong ("LTake") from entry ("Break") next bar hi + 2 * stoppts limit;
exitshort ("SStop") from entry ("Down") next bar hi + stoppts stop;
exitshort ("STake") from entry ("Fall") next bar lo - 2 * stoppts limit;
exitlong ("LTotal") lots shares total next bar market if acc < 0;
exitshort ("STotal") lots shares total next bar market if acc > 0;
