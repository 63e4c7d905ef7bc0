// Sums over the last bars with both loop directions and a while loop
Inputs: Length(10);
Vars: Sum(0), Cnt(0), Mean(0);

Sum = 0;
For Cnt = 0 To Length - 1 Begin
    Sum = Sum + Close[Cnt];
End;
Mean = Sum / Length;
Cnt = 0;
While Cnt < 3 Begin
    Cnt = Cnt + 1;
End;
Value1 = 0;
For Cnt = 5 DownTo 1
    Value1 = Value1 + Cnt;
Plot1(Mean, "Mean");
Plot2(Value1, "Count");
