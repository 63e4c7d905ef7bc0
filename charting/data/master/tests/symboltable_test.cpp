// The symbol table in memory and its lookups.
#include "MasterFixture.h"

TEST_F(MasterTest, TableHoldsTradableCodesOnly) {
  LoadFixture();
  std::string symbol;
  for (const char* code : {"NK0001", "SP0001", "CL0001", "EE0001", "4GTS01"})
    EXPECT_TRUE(db_.GetSymbolCodeOfRefcode(code, symbol)) << code;
  for (const char* code : {"HD0001", "8K0001"}) EXPECT_FALSE(db_.GetSymbolCodeOfRefcode(code, symbol)) << code;
}

TEST_F(MasterTest, RecordFieldsComeFromTheirTables) {
  LoadFixture();
  const SymbolRecord& nk = db_.GetSymbolRecord("NK0001");
  EXPECT_EQ(nk.symbolCode, "NK");
  EXPECT_EQ(nk.tradeType, 1);
  EXPECT_EQ(nk.priceScale, 2);
  EXPECT_EQ(nk.contDataFlag, 1);
  EXPECT_EQ(nk.minMove, 5);
  EXPECT_EQ(nk.name, "Nikkei");
  EXPECT_EQ(nk.sessions, (std::vector<std::pair<int, int>>{{84500, 151500}, {163000, 55500}}));
  EXPECT_EQ(nk.dailyStartTime, 84500);
  EXPECT_EQ(nk.slideDateFlag, "N");
  EXPECT_EQ(nk.gmtOffset, 9);
  EXPECT_EQ(nk.daylightSavingFlag, 0);
  const SymbolRecord& cl = db_.GetSymbolRecord("CL0001");
  EXPECT_EQ(cl.gmtOffset, -5);
  EXPECT_EQ(cl.daylightPeriods, (std::vector<std::pair<long, long>>{{20240310, 20241103}}));
  EXPECT_EQ(cl.sessions, (std::vector<std::pair<int, int>>{{80000, 70000}}));
  EXPECT_EQ(db_.GetSymbolRecord("SP0001").sessions, (std::vector<std::pair<int, int>>{{90000, 150000}}));
}

TEST_F(MasterTest, NamesComeFromTheOwnersLanguage) {
  LoadFixture();
  ZuReroreDb english(ZuReroreDb::Names::English);
  english.Open(path_.c_str());
  english.LoadSymbolTable();
  std::string ref, symbol;
  EXPECT_TRUE(english.FindByName("Nikkei EN", ref, symbol));
  EXPECT_EQ(symbol, "NK");
  EXPECT_FALSE(english.FindByName("Nikkei", ref, symbol));
}

TEST_F(MasterTest, UnknownCodesGetTheDefaultRecord) {
  EXPECT_EQ(db_.GetTradeType("NK0001"), 0);  // never loaded: an empty record
  LoadFixture();
  EXPECT_EQ(db_.GetPriceScale("XX0001"), 2);
  EXPECT_EQ(db_.GetTradeType("XX0001"), 3);
  EXPECT_EQ(db_.GetDailyStartTime("XX0001"), 0);
  EXPECT_EQ(db_.GetSymbolRecordBySymbolCode("NOPE").tradeType, 3);
  EXPECT_EQ(db_.GetSymbolRecordBySymbolCode("CL").refCode, "CL0001");
  std::string ref = "keep";
  EXPECT_FALSE(db_.GetRefcodeOfSymbol("NOPE", ref));
  EXPECT_EQ(ref, "keep");
}

TEST_F(MasterTest, RateScaleFactors) {
  LoadFixture();
  struct Case {
    const char* scale;
    int factor;
  } cases[] = {{"", 0}, {"1", 10}, {"3", 1000}, {"8", 100000000}, {"0", 1}, {"9", 1}, {"A", 1}};
  for (const Case& c : cases) {
    Records r = {StampLast(RefRecord("NK0001", "NK", 1, 1, "Nikkei", c.scale, "084500", "OSE"), 24)};
    db_.LoadTable("refcode", r, false);
    db_.LoadSymbolTable();
    EXPECT_EQ(db_.GetRateScaleFactor("NK0001"), c.factor) << c.scale;
  }
}

TEST_F(MasterTest, FirstLoadedWinsNamesAndSymbolCodesStay) {
  LoadFixture();
  Records twin = {StampLast(RefRecord("NK0002", "NKB", 1, 0, "Nikkei", "", "084500", "OSE"), 24)};
  db_.LoadTable("refcode", twin, false);
  Records session = {{"NK0002", "090000", "150000", "000000", "000000", "2"}};
  db_.LoadTable("session", session, false);
  Records renamed = {StampLast(RefRecord("CL0001", "CLX", 2, 9, "Crude", "", "080000", "CME"), 24)};
  db_.LoadTable("refcode", renamed, false);
  db_.LoadSymbolTable();
  std::string ref, symbol;
  ASSERT_TRUE(db_.FindByName("Nikkei", ref, symbol));
  EXPECT_EQ(ref, "NK0001");
  ASSERT_TRUE(db_.GetRefcodeOfSymbol("CL", ref));
  EXPECT_EQ(ref, "CL0001");
  ASSERT_TRUE(db_.GetRefcodeOfSymbol("CLX", ref));
  EXPECT_EQ(ref, "CL0001");
  EXPECT_EQ(db_.GetSymbolRecord("CL0001").symbolCode, "CLX");
}

TEST_F(MasterTest, CurrentDates) {
  LoadFixture();
  EXPECT_EQ(db_.GetCurrentDate("NK0001"), Day("20240301"));
  db_.SetCurrentDate("NK0001", Day("20240305"));
  EXPECT_EQ(db_.GetCurrentDate("NK0001"), Day("20240305"));
  EXPECT_EQ(db_.GetSymbolCurrentDate("NK24H"), Day("20240305"));
  EXPECT_EQ(db_.GetSymbolCurrentDate("SPX"), Day("20240301"));
  db_.SetCurrentDate("SP0001", 0);
  EXPECT_EQ(db_.GetSymbolCurrentDate("SPX"), Day("20240301"));
  EXPECT_EQ(db_.GetSymbolCurrentDate("UNKNOWN"), Day("20240301"));
}

TEST_F(MasterTest, SessionEndsBeforeALoneStart) {
  LoadFixture();
  struct Case {
    const char* start;
    int end;
  } cases[] = {{"083000", 82800}, {"000100", 235900}, {"000000", 0}};
  for (const Case& c : cases) {
    Records s = {{"SP0001", c.start, "000000", "000000", "000000", "9"}};
    db_.LoadTable("session", s, false);
    db_.LoadSymbolTable();
    const auto& sessions = db_.GetSymbolRecord("SP0001").sessions;
    if (c.end == 0) {
      EXPECT_TRUE(sessions.empty()) << c.start;
    } else {
      ASSERT_EQ(sessions.size(), 1u) << c.start;
      EXPECT_EQ(sessions[0].second, c.end) << c.start;
    }
    std::vector<int> times = db_.GetSessionTimes("SP0001");
    ASSERT_EQ(times.size(), 4u);
    EXPECT_EQ(times[1], c.end) << c.start;
  }
  EXPECT_TRUE(db_.GetSessionTimes("XX0001").empty());
}

TEST_F(MasterTest, SecondSessionNeedsAStart) {
  LoadFixture();
  Records s = {{"SP0001", "090000", "150000", "000000", "170000", "9"}};
  db_.LoadTable("session", s, false);
  db_.LoadSymbolTable();
  EXPECT_EQ(db_.GetSymbolRecord("SP0001").sessions, (std::vector<std::pair<int, int>>{{90000, 150000}}));
}
