
--------------------------------------------------------
var RSI1
, RSI2
, Momentum3, Momentum3_1
;
RSI1 = RSI(c, 14);
RSI2 = RSI(c, 14);
Momentum3 = Momentum(c, 10);
Momentum3_1 = Momentum(c, 20);

-- buy -------------------------------------------

-- exitLong -------------------------------------

-- sell -----------------------------------------
if  ((CountIF((RSI1 > RSI1[1]),1)==1)
OR(CountIF((RSI2 < RSI2[2]),1)==1)
OR(CountIF((Momentum3 Cross Over Momentum3_1),1)>0))
 then
    Sell Next bar at Market
end;

-- exitshort ------------------------------------

-- exitlong time/money management ---------------

-- exitshort time/money management --------------
