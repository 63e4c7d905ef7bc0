-- The system formula database: built-in texts, functions and the
-- translator's word map (the default installation has no word map).
create table text(key text, value text);
create table bfunction(id text, prototype text);
create table el2ql_map(elword text, qlword text, class text);
create table funcdict(category text, name text, info text);

-- Display properties the verification gives new plots: line plots take the
-- line texts in turn (kind, style, width, colour after the plot's name).
insert into text values('DefaultLineProperty', '1,1,1,#ff0000
1,1,1,#0000ff
1,1,1,#008000
1,1,1,#ff00ff
1,1,1,#ff8000
1,1,1,#008080');

-- The built-in words of the formula language: "name=call form, result,
-- parameter types". Each is a function of the runtime's C interface named
-- "q2_" and the word.
insert into bfunction values
  ('close', 'close=4, 1'), ('open', 'open=4, 1'), ('high', 'high=4, 1'), ('low', 'low=4, 1'),
  ('volume', 'volume=4, 1'), ('openint', 'openint=4, 1'), ('date', 'date=4, 1'), ('time', 'time=4, 1'),
  ('bigpointvalue', 'bigpointvalue=1, 1'), ('pricescale', 'pricescale=1, 1'), ('minmove', 'minmove=1, 7'),
  ('currentbar', 'currentbar=1, 7'),
  ('avglist', 'avglist=2, 1, 8'), ('maxlist', 'maxlist=2, 1, 8'), ('minlist', 'minlist=2, 1, 8'),
  ('sumlist', 'sumlist=2, 1, 8'),
  ('absvalue', 'absvalue=3, 1, 1'), ('squareroot', 'squareroot=3, 1, 1'), ('square', 'square=3, 1, 1'),
  ('power', 'power=3, 1, 1, 1'), ('mod', 'mod=3, 1, 1, 1'), ('round', 'round=3, 1, 1, 1'),
  ('floor', 'floor=3, 1, 1'), ('ceil', 'ceil=3, 1, 1'), ('intportion', 'intportion=3, 1, 1'),
  ('fracportion', 'fracportion=3, 1, 1'), ('log', 'log=3, 1, 1'), ('expvalue', 'expvalue=3, 1, 1'),
  ('sign', 'sign=3, 1, 1'), ('sin', 'sin=3, 1, 1'), ('cos', 'cos=3, 1, 1'), ('tan', 'tan=3, 1, 1'),
  ('arctan', 'arctan=3, 1, 1'),
  ('month', 'month=3, 1, 1'), ('year', 'year=3, 1, 1'), ('currentdate', 'currentdate=3, 1'),
  ('currenttime', 'currenttime=3, 1'),
  ('alert', 'alert=3, 9, 3'), ('numtostr', 'numtostr=3, 3, 1, 1'), ('strlen', 'strlen=3, 1, 3'),
  ('leftstr', 'leftstr=3, 3, 3, 1'), ('rightstr', 'rightstr=3, 3, 3, 1'), ('upperstr', 'upperstr=3, 3, 3'),
  ('lowerstr', 'lowerstr=3, 3, 3'), ('instr', 'instr=3, 1, 3, 3'),
  ('currentcontracts', 'currentcontracts=5, 1'), ('netprofit', 'netprofit=5, 1'),
  ('openpositionprofit', 'openpositionprofit=5, 1'), ('totaltrades', 'totaltrades=5, 1'),
  ('print', 'print=6, 9, 8'),
  ('marketposition', 'marketposition=7, 1, 1'), ('entryprice', 'entryprice=7, 1, 1'),
  ('exitprice', 'exitprice=7, 1, 1'), ('barsfromentry', 'barsfromentry=7, 1, 1'),
  ('setstoploss', 'setstoploss=8, 9, 1, 1'), ('setprofittarget', 'setprofittarget=8, 9, 1, 1'),
  ('setexitonclose', 'setexitonclose=8, 9, 1'),
  ('setstoplosslx', 'setstoplosslx=10, 9, 1'), ('setstoplosssx', 'setstoplosssx=10, 9, 1'),
  ('setstoplosspercentlx', 'setstoplosspercentlx=10, 9, 1'), ('setstoplosspercentsx', 'setstoplosspercentsx=10, 9, 1'),
  ('setprofittargetpercentlx', 'setprofittargetpercentlx=10, 9, 1'),
  ('setprofittargetpercentsx', 'setprofittargetpercentsx=10, 9, 1'),
  ('setprofittargetlx', 'setprofittargetlx=10, 9, 1'), ('setprofittargetsx', 'setprofittargetsx=10, 9, 1'),
  ('setexitoncloselx', 'setexitoncloselx=10, 9'), ('setexitonclosesx', 'setexitonclosesx=10, 9');
