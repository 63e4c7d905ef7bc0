buy ("L") next bar market;
sell ("S") next bar market;
exitlong ("LA") from entry ("L") next bar atref low - 1 stop;
exitshort ("SA") from entry ("S") next bar atref high + 1 stop;
exitlong ("LB") from entry ("L") atref close + 2 limit;
