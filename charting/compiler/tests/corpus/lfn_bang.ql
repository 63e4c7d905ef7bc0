param s0: str;
var t = "";
t = s0 + "!";
bang = t;
