var label = "";
if close > open then label = "up"; else label = "down"; end
plottext1(label, "Direction", green, TEXT_BOLD);
plottext2("bar " + numtostr(close, 2), "Close text", 8, 0, black);
