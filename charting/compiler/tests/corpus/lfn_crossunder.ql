param p1: num, p2: num;
crossunder = p1 < p2 and p1[1] >= p2[1];
