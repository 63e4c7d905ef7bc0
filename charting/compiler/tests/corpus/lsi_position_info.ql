var pos = 0, p = 0;
pos = marketposition;
p = entryprice + barsfromentry(1) + currentcontracts + netprofit + openpositionprofit;
if pos == 0 then buy next bar market; end
if pos > 0 and p > 0 then exitlong next bar market; end
