{ The range of the last Len bars }
Inputs: Len(NumericSimple);
Vars: Hi(0), Lo(0), Cnt(0);
Hi = High;
Lo = Low;
For Cnt = 1 To Len - 1 Begin
    If High[Cnt] > Hi Then Hi = High[Cnt];
    If Low[Cnt] < Lo Then Lo = Low[Cnt];
End;
elrange = Hi - Lo;
