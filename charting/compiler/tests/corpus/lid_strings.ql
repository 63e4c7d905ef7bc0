var name = "abc", other = "", n = 0;
other = upperstr(name) + "-" + leftstr(name, 2) + rightstr(name, 1);
n = strlen(other) + instr(other, "B");
if name < other then n = n + 1; end
if name == "abc" and other <> name then n = n * 2; end
plottext1(bang(other), "Text");
plot2(n, "Length");
