// Query codes both ways, positional symbols, months and session dates.
#include "MasterFixture.h"

TEST_F(MasterTest, SymbolCodesToQueryCodes) {
  LoadFixture();
  struct Case {
    const char* symbol;
    const char* query;
  } cases[] = {
      {"NK", "NK0001000000"},   {"NK24H", "NK0001202403"}, {"NK50Z", "NK0001999999"}, {"NK50F", "NK0001900001"},
      {"NK50G", "NK0001900002"}, {"NK50H", "NK0001195003"}, {"NK99M", "NK0001199906"}, {"NK49Z", "NK0001204912"},
      {"SPX", "SP0001"},         {"XX24H", ""},             {"NK24I", ""},             {"nk24h", ""},
      {"CNK24H18000", "8K000120240" "3C18000"},            {"PNK24M250XY", "8K0001202406P250"},
      {"CNK24H", ""},            {"NK:1", "NK0001202403"},  {"NK:2", "NK0001202406"},  {"NK:3", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(db_.MakeQueryCode(c.symbol), c.query) << c.symbol;
}

TEST_F(MasterTest, PositionalSymbols) {
  LoadFixture();
  struct Case {
    const char* symbol;
    bool resolved;
    const char* result;
  } cases[] = {
      {"NK:1", true, "NK24H"}, {"NK:2", true, "NK24M"},  {"NK:3", false, "NK:3"}, {"NK:0", false, "NK:0"},
      {"NK:02", false, "NK:02"}, {"NK:-1", false, "NK:-1"}, {"NK:+1", false, "NK:+1"}, {"NK:1x", false, "NK:1x"},
      {"NK", false, "NK"},     {"XX:1", false, "XX:1"},
  };
  for (const Case& c : cases) {
    std::string s = c.symbol;
    EXPECT_EQ(db_.ResolvePositionalSymbol(s), c.resolved) << c.symbol;
    EXPECT_EQ(s, c.result) << c.symbol;
  }
}

TEST_F(MasterTest, QueryCodesToSymbolCodes) {
  LoadFixture();
  struct Case {
    const char* query;
    const char* symbol;
  } cases[] = {
      {"SP0001", "SPX"},        {"NK0001000000", "NK"},     {"NK0001999999", "NK50Z"},  {"NK0001900001", "NK50F"},
      {"NK0001900002", "NK50G"}, {"NK0001202403", "NK24H"}, {"8K0001202403C18000", "C24H18000"},
      {"NK000120240", ""},       {"NK0001202403C", ""},     {"NK0001202403C1", ""},     {"", ""},
      {"XX0001", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(db_.QueryCodeToSymbolCode(c.query), c.symbol) << c.query;
}

TEST_F(MasterTest, CurrentDeliveryMonths) {
  LoadFixture();
  struct Case {
    const char* day;
    std::vector<std::string> months;
  } cases[] = {
      {"20240301", {"202403", "202406"}},
      {"20240308", {"202403", "202406"}},
      {"20240311", {"202406", "202409"}},
      {"20230101", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> months = {"stale"};
    db_.GetCurrentDeliveryMonths("NK0001", Day(c.day), months);
    EXPECT_EQ(months, c.months) << c.day;
  }
}

TEST_F(MasterTest, SessionDatesAndExpiry) {
  LoadFixture();
  EXPECT_EQ(DateToText(db_.GetLastSessionDate("NK0001202403")), "20240308");
  EXPECT_EQ(DateToText(db_.GetFirstSessionDate("NK0001202403")), "20230911");
  EXPECT_FALSE(db_.GetLastSessionDate("NK0001202412").is_valid());
  struct Case {
    const char* symbol;
    const char* day;
    bool expired;
  } cases[] = {{"NK24H", "20240308", false}, {"NK24H", "20240309", true}, {"NK", "20990101", false},
               {"XX24H", "20990101", false}, {"NK24Z", "20990101", false}};
  for (const Case& c : cases) EXPECT_EQ(db_.IsContractExpired(c.symbol, Day(c.day)), c.expired) << c.symbol << c.day;
}

TEST_F(MasterTest, TradingOnDate) {
  LoadFixture();
  struct Case {
    const char* query;
    const char* day;
    bool trading;
  } cases[] = {{"NK0001000000", "19990101", true}, {"NK0001900001", "19990101", true},
               {"NK0001900002", "19990101", true}, {"NK0001999999", "20240301", true},
               {"CL0001999999", "20240301", false}, {"NK0001202403", "20240308", true},
               {"NK0001202403", "20240309", false}, {"NK0001202403", "20230910", false}};
  for (const Case& c : cases) EXPECT_EQ(db_.IsTradingOnDate(c.query, Day(c.day)), c.trading) << c.query << c.day;
}

TEST_F(MasterTest, SessionDateCacheIsEmptiedByALoad) {
  LoadFixture();
  EXPECT_EQ(DateToText(db_.GetLastSessionDate("NK0001202403")), "20240308");
  Records months = {{"NK0001", "202403", "20230911", "20240315", "2.5", "", "", "", "2"}};
  db_.LoadTable("delmonth", months, false);
  EXPECT_EQ(DateToText(db_.GetLastSessionDate("NK0001202403")), "20240308");
  db_.LoadSymbolTable();
  EXPECT_EQ(DateToText(db_.GetLastSessionDate("NK0001202403")), "20240315");
}

TEST_F(MasterTest, TradeTypeOne) {
  LoadFixture();
  EXPECT_TRUE(db_.IsTradeTypeOne("NK0001"));
  EXPECT_FALSE(db_.IsTradeTypeOne("CL0001"));
  EXPECT_FALSE(db_.IsTradeTypeOne("XX0001"));
}
