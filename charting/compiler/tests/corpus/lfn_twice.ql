param x: num;
twice = x * 2;
