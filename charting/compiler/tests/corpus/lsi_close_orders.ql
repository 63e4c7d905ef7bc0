buy;
sell this bar close;
exitlong this bar on close;
exitshort close;
buy ("N") next bar close;
sell ("C") close stop;
