#BeginCmtry
Where the close stands in the bar, as a ratio of its range.
#End;
Vars: Range(0);
Range = High - Low;
If Close > Open and Range > 0 Then
    Value1 = (Close - Open) / Range
Else If Close < Open Then
    Value1 = -1
Else
    Value1 = 0;
Condition1 = Close > Close of 1 bar ago;
If Condition1 Then Plot1(Value1, "Ratio") Else Plot1(0, "Ratio");
