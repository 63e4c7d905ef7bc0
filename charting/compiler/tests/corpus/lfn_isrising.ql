param price: num;
isrising = price > price[1] and price[1] > price[2];
