plot1(high + 1, "Mark", magenta);
plot2(low - 1, "Floor", cyan);
setplotpoint(1, 2);
