
--------------------------------------------------------
var RSI1
, Momentum2, Momentum2_1
, RSI3
;
RSI1 = RSI(c, 14);
Momentum2 = Momentum(c, 10);
Momentum2_1 = Momentum(c, 20);
RSI3 = RSI(c, 14);

-- buy -------------------------------------------

-- exitLong -------------------------------------
if  ((CountIF((RSI1 > RSI1[1]),1)==1)AND ((CountIF((Momentum2 Cross Over Momentum2_1),1)>0)
OR(CountIF((RSI3 >= RSI3[1]),2)==2))
)
 then
    exitLong Next bar at Market
end;

-- sell -----------------------------------------

-- exitshort ------------------------------------

-- exitlong time/money management ---------------

-- exitshort time/money management --------------
