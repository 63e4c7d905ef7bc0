-- Tables of the symbol master database "zurerore.db". Rows are inserted by
-- position from the downloaded records (the update stamp taken out), so the
-- column order is the record's field order. The unique keys make the loads'
-- REPLACE overwrite a changed row: one row per reference code, per code and
-- delivery month, per key of the control records.
CREATE TABLE refcode (
  RefCode TEXT PRIMARY KEY, OVSymbolCode TEXT, TradeType TEXT, PriceScale TEXT, TickFlag TEXT,
  ContDataFlag TEXT, NameJP TEXT, NameEN TEXT, MinMove TEXT, RateScale TEXT, DailyStartTime TEXT,
  exchangecode TEXT, CommodityType TEXT, StkPriceScale TEXT, StkMinMove TEXT, BasetsuPattern TEXT,
  MinuteFlag TEXT, DailyFlag TEXT, WeeklyFlag TEXT, MonthlyFlag TEXT, categorycode1 TEXT,
  categorycode2 TEXT, DisplyNumber TEXT, Reserve1 TEXT, Reserve2 TEXT, Reserve3 TEXT);
CREATE TABLE exchange (
  exchangecode TEXT PRIMARY KEY, NameJP TEXT, DataAttributeFlag TEXT, UserAccessFlag TEXT,
  DisplyNumber TEXT, SlideDateFlag TEXT, DiffGMT TEXT, DaylightSavingFlag TEXT, Reserve1 TEXT,
  Reserve2 TEXT, Reserve3 TEXT);
CREATE TABLE session (
  refcode TEXT PRIMARY KEY, starttime1 TEXT, endtime1 TEXT, starttime2 TEXT, endtime2 TEXT);
CREATE TABLE delmonth (
  refcode TEXT, deliverymonth TEXT, firstsessiondate TEXT, lastsessiondate TEXT, pricerate TEXT,
  Reserve1 TEXT, Reserve2 TEXT, Reserve3 TEXT, PRIMARY KEY (refcode, deliverymonth));
CREATE TABLE calendar (
  refcode TEXT, calendardate TEXT, dayflag TEXT, Reserve1 TEXT, PRIMARY KEY (refcode, calendardate));
CREATE TABLE daylighttime (
  exchangecode TEXT, DaylightStartDate TEXT, DaylightEndDate TEXT, Reserve1 TEXT,
  PRIMARY KEY (exchangecode, DaylightStartDate));
CREATE TABLE category (
  category TEXT, item TEXT, itemNameJP TEXT, Reserve1 TEXT, PRIMARY KEY (category, item));
CREATE TABLE cmtype (cmtype TEXT PRIMARY KEY, NameJP TEXT, Reserve1 TEXT);
CREATE TABLE StkPriceInfo (
  refcode TEXT, deliverymonth TEXT, strikeprice TEXT, Reserve1 TEXT,
  PRIMARY KEY (refcode, deliverymonth, strikeprice));
CREATE TABLE controlfile (key TEXT PRIMARY KEY, value TEXT);
