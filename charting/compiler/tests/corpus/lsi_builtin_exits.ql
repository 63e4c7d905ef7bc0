setstoploss(100, 1);
setprofittarget(200);
setexitonclose;
setstoplosslx(50);
setprofittargetsx(70);
setexitoncloselx;
buy next bar market;
