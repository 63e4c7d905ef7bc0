var up = false;
up = close > close[1];
if up then
  plot1(t_all, "Trend", green, t_top);
else
  plot1(t_selectarea, "Trend", red, t_bottom);
end
setplottrend(1);
