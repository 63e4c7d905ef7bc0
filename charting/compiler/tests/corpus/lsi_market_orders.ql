param lots = 100;
buy ("Long") lots shares next bar market;
sell ("Short") 2 contracts next bar at market;
exitlong ("LX") next bar market;
exitshort market;
