
--------------------------------------------------------
var RSI1
, RSI2
, RSI3
, RSI4
;
RSI1 = RSI(c, 14);
RSI2 = RSI(c, 14);
RSI3 = RSI(c, 14);
RSI4 = RSI(c, 14);

-- buy -------------------------------------------
if  ((CountIF((RSI1 > RSI1[1]),1)==1))
 then
    Buy Next bar at Market
end;

-- exitLong -------------------------------------
if  ((CountIF((RSI2 > RSI2[1]),1)==1))
 then
    exitLong Next bar at Market
end;

-- sell -----------------------------------------
if  ((CountIF((RSI3 > RSI3[1]),1)==1))
 then
    Sell Next bar at Market
end;

-- exitshort ------------------------------------
if  ((CountIF((RSI4 > RSI4[1]),1)==1))
 then
    exitShort Next bar at Market
end;

-- exitlong time/money management ---------------

-- StopLoss Dollar --
SetStopLossLX(30000); 

-- Exit EOD --
SetExitOnCloseLX();


-- exitshort time/money management --------------

-- ATR trailing stop --
if MarketPosition == -1 then 
  ExitShort Next bar Lowest(L, BarsFromEntry + 1) + ATR(10)*3 stop; 
end;

