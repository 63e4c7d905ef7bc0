-- The user formula database of the default installation, with two
-- strategies the FX client sees in its strategy list and the price chart
-- every chart screen draws its series with.
create table files(id text, cls text, title text, date text, prototype text, property text, parameter text,
                   desc text, titlemap text, etc text, password text, verified text, readonly text,
                   attrset integer, expr text, unique(id, cls));
create table files_def(id text, cls text, title text, date text, prototype text, property text, parameter text,
                       desc text, titlemap text, etc text, password text, verified text, readonly text,
                       attrset integer, expr text, unique(id, cls));
create table indigroup(key text, date text, desc text, value text);
create table inifile(category text, name text, value text);
create table controlfile(key text, value text);
insert into files(id, cls, title, verified, readonly, attrset) values
  ('Breakout', 'msi', 'Breakout', '0', '0', 3),
  ('GoldenCross', 'msi', 'GoldenCross', '0', '0', 3),
  ('OHLC', 'bid', 'OHLC', '1', '1', 0);
