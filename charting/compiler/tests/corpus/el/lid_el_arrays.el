Inputs: Len(14);
Arrays: Gains[20](0);
Vars: Cnt(0), Sum2(0), Up(0);

For Cnt = 0 To 19 Begin
    Gains[Cnt] = MaxList(Close[Cnt] - Close[Cnt + 1], 0);
End;
Sum2 = 0;
For Cnt = 0 To Len - 1
    Sum2 = Sum2 + Gains[Cnt];
Up = AbsValue(Sum2) / Len;
Value2 = SquareRoot(Up);
Plot1(Up, "Up");
Plot2[1](Value2, "Root", Green);
If Plot1 > Plot2 then Value3 = Plot1[1];
