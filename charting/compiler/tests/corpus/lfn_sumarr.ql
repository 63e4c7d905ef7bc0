param ax[n]: num, len: num;
var acc = 0;
acc = 0;
for i = 0, len - 1 do acc = acc + ax[i]; end
sumarr = acc;
