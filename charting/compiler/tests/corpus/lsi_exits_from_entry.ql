buy ("Entry") 10 shares next bar market;
exitlong ("Half") from entry ("Entry") 5 shares total next bar market;
exitlong from entry ("Entry") next bar low - 2 stop;
sell ("Short") next bar market;
exitshort from entry ("Short") 1 contract total this bar close;
