var x = 0;
x = close - open;
print("diff", x);
printfile("out.txt", "close", close, x > 0);
appendfile("out.txt", x);
if close > 0 then deletefile("old.txt"); end
plot1(x, "Diff");
