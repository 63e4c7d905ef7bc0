var x = 0, ok = false;
ok = close > open or close > close[1];
if ok then x = 1; elseif close == open then x = 0; else x = -1; end
if not ok then alert("down bar"); end
do x = x * 2; end
plot1(x, "Cond", Red, 1, White);
