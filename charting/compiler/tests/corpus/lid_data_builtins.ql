var v = 0, d = 0;
v = volume + openint + volume[1];
d = month(date) + time[1] + currentdate;
v = v * bigpointvalue / pricescale + minmove;
plot1(v, "Data");
plot2(d, "Dates");
