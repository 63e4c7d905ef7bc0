// The feed's master questions: kinds, validity, names, master fields,
// price rates, symbol information and exchanges.
#include "MasterFixture.h"

#include <algorithm>
#include <cstdio>

#include "FeedSupport.h"

// A bare code resolves to a month by its continuous flag: NK (flag 1) takes the nearest, 202403,
// giving NK24H, and CL (flag 9) takes the farthest, 202405, giving CL24K. Surrounding blanks are
// dropped and lower case is raised. NK:2 is the second current month; NK:3 fails because 202409
// has not started by the fixture's date.
TEST_F(MasterTest, SymbolKinds) {
  LoadFixture();
  struct Case {
    const char* symbol;
    int kind;
    const char* resolved;
  } cases[] = {
      {"NK", 5, "NK24H"},        {" nk \t", 5, "NK24H"},   {"CL", 5, "CL24K"},       {"NK24H", 0, "NK24H"},
      {"nk24m ", 0, "NK24M"},    {"SPX", 0, "SPX"},        {"NK:2", 1, "NK24M"},     {"NK:3", -1, "NK:3"},
      {"NK50Z", 0, "NK50Z"},     {"NK50F", 0, "NK50F"},    {"NK23Z", -1, "NK23Z"},   {"EE", 0, "EE"},
      {"NK24H+SPX", 4, "NK24H+SPX"}, {"NK24H+XX", -1, "NK24H+XX"}, {"", -1, "keep"},
  };
  for (const Case& c : cases) {
    // Resetting the text for each case shows what a failure does to it: NK:3 is still written out
    // with kind -1, but an empty symbol leaves "keep" in place.
    std::string resolved = "keep";
    EXPECT_EQ(db_.GetSymbolKind(c.symbol, resolved), c.kind) << c.symbol;
    EXPECT_EQ(resolved, c.resolved) << c.symbol;
    EXPECT_EQ(db_.GetSymbolKindOnly(c.symbol), c.kind) << c.symbol;
  }
}

TEST_F(MasterTest, ExpiredContractKind) {
  LoadFixture();
  // The code's own date takes precedence over the default of 1 March. Contract 202403 has its last
  // day on 8 March, so on 11 March the same symbol changes from kind 0 to kind 6.
  db_.SetCurrentDate("NK0001", Day("20240311"));
  std::string resolved;
  EXPECT_EQ(db_.GetSymbolKind("NK24H", resolved), 6);
}

TEST_F(MasterTest, ContinuousFlagChoosesTheMonth) {
  LoadFixture();
  struct Case {
    int flag;
    bool resolved;
    const char* symbol;
  } cases[] = {{1, true, "NK24H"}, {9, true, "NK24M"}, {0, false, "NK"}};
  for (const Case& c : cases) {
    // With clear false, the record replaces the row that has the same code. The symbol table must
    // then be rebuilt, since the rows are copied into memory.
    Records r = {StampLast(RefRecord("NK0001", "NK", 1, c.flag, "Nikkei", "2", "084500", "OSE"), 24)};
    db_.LoadTable("refcode", r, false);
    db_.LoadSymbolTable();
    std::string s = "NK";
    EXPECT_EQ(db_.ResolveContinuousSymbol(s), c.resolved) << c.flag;
    EXPECT_EQ(s, c.symbol) << c.flag;
    EXPECT_EQ(db_.NormaliseSymbol("NK"), c.symbol) << c.flag;
  }
  // The loop ends with flag 0, so a numbered position resolves even for a code without a
  // continuous month.
  EXPECT_EQ(db_.NormaliseSymbol("NK:2"), "NK24M");
  EXPECT_EQ(db_.NormaliseSymbol(""), "");
}

// Validity is a looser question than kind: UNKNOWN passes, and so does NK23Z, which GetSymbolKind
// answers with -1. EE24Z passes although only 202406 is loaded for that code. NK24U fails because
// its row exists but starts on 11 March, after the fixture's date.
TEST_F(MasterTest, Validity) {
  LoadFixture();
  struct Case {
    const char* symbol;
    bool valid;
  } cases[] = {{"UNKNOWN", true}, {"NK", true},      {"SPX", true},    {"NK50F", true}, {"NK50G", true},
               {"NK24H", true},   {"NK24M", true},   {"NK23Z", true},  {"NK24U", false}, {"NK50Z", false},
               {"EE24Z", true}};
  for (const Case& c : cases) EXPECT_EQ(db_.IsValidSymbol(c.symbol), c.valid) << c.symbol;
}

TEST_F(MasterTest, ThirteenthCurrentMonthIsInvalid) {
  LoadFixture();
  Records months;
  for (int m = 0; m < 13; ++m) {
    char month[8];
    // The loop runs from 202501 (m = 0) through 202512 (m = 11) to 202601 (m = 12).
    std::snprintf(month, sizeof month, "%04d%02d", 2025 + m / 12, m % 12 + 1);
    months.push_back({"CL0001", month, "20230101", "20301231", "1", "", "", "", "3"});
  }
  // Clearing first matters: the fixture's own CL0001 months would otherwise take the first two
  // places and move the limit. All the new rows cover the fixture's date, so only their count
  // decides.
  db_.LoadTable("delmonth", months, true);
  EXPECT_TRUE(db_.IsValidSymbol("CL25Z"));   // twelfth
  EXPECT_FALSE(db_.IsValidSymbol("CL26F"));  // thirteenth
}

// HD0001 gives empty text although its exchange has attribute "1", because that exchange's access
// flag is "N".
TEST_F(MasterTest, DataAttributeFlags) {
  LoadFixture();
  EXPECT_EQ(db_.GetDataAttributeFlag("EE0001"), "E");
  EXPECT_EQ(db_.GetDataAttributeFlag("NK0001"), "1");
  EXPECT_EQ(db_.GetDataAttributeFlag("HD0001"), "");
}

// A name followed by a month must match a current month, so 202409 finds nothing. The positional
// form counts current months from 1, which makes 202406 "NK:2"; a name without a month has no
// positional form. Names must match whole, so "Nikke" fails.
TEST_F(MasterTest, NamesToSymbols) {
  LoadFixture();
  struct Case {
    const char* name;
    const char* symbol;
    const char* positional;
  } cases[] = {
      {"Nikkei", "NK", ""},           {"  Nikkei ", "NK", ""},         {"Nikkei 202406", "NK24M", "NK:2"},
      {"Nikkei 202403", "NK24H", "NK:1"}, {"Nikkei 202409", "", ""},   {"NikkeiTVL", "NK00F", ""},
      {"Nikkei TOI", "NK00G", ""},    {"Unknown 202403", "", ""},      {"Nikke", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(db_.QuerySymbolWithName(c.name), c.symbol) << c.name;
    EXPECT_EQ(db_.QueryBankiriSymbolWithName(c.name), c.positional) << c.name;
  }
}

// Some answers depend on the month in the symbol: index 2 adds it to the name and index 5 gives
// its last day, so plain NK gets the bare name and empty text. Index 24 is the month's rate after
// scaling, 2.5 / 1000 = 0.0025, and is empty for NK24U, whose month is not yet current.
TEST_F(MasterTest, MasterFields) {
  LoadFixture();
  db_.SetCurrentDate("NK0001", Day("20240301"));
  struct Case {
    const char* symbol;
    int index;
    const char* value;
  } cases[] = {
      {"NK24H", 0, "NK"},       {"NK24H", 1, "NK"},         {"NK24H", 25, "NK"},     {"NK24H", 2, "Nikkei 202403"},
      {"NK", 2, "Nikkei"},      {"NK24H", 3, "Nikkei"},     {"NK24H", 13, "Nikkei"}, {"NK24H", 4, "2"},
      {"NK24H", 5, "20240308"}, {"NK", 5, ""},              {"NK24H", 6, "NK0001"},  {"NK24H", 9, "NK0001"},
      {"NK24H", 7, "1"},        {"NK24H", 8, "202403"},     {"NK24H", 10, ""},       {"NK24H", 11, ""},
      {"NK24H", 12, "BP1"},     {"NK24H", 14, "5"},         {"NK24H", 15, "1"},      {"NK24H", 16, "1"},
      {"NK24H", 17, "1"},       {"NK24H", 18, "0"},         {"NK24H", 19, "1"},      {"NK24H", 20, "084500"},
      {"NK24H", 21, "151500"},  {"NK24H", 22, "163000"},    {"NK24H", 23, "055500"}, {"SPX", 22, "000000"},
      {"SPX", 23, "000000"},    {"NK24H", 24, "0.0025"},    {"NK24U", 24, ""},       {"NK24H", 26, "CTNK0001"},
      {"NK24H", 27, ""},        {"NK24H", 99, ""},          {"UNKNOWN", 0, ""},      {"NK24H+SPX", 18, "0"},
      {"NK24H+NK24M", 17, "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(db_.QueryMasterField(c.symbol, c.index), c.value) << c.symbol << " " << c.index;
}

TEST_F(MasterTest, MasterFieldsOfQueryCodes) {
  LoadFixture();
  EXPECT_EQ(db_.GetMasterFieldOfQueryCode("XX0001000000", 20), "000000");
  // A query code is the six-character reference code followed by a six-digit month. 202412 has no
  // row, so the rate falls back to 1, printed with four decimals.
  EXPECT_EQ(db_.GetMasterFieldOfQueryCode("NK0001202412", 24), "1.0000");
  db_.SetDefaultCurrentDate(0);
  EXPECT_EQ(db_.GetMasterFieldOfQueryCode("SP0001", 24), "1");
  EXPECT_EQ(MasterIndexToColumn(10), "StkPriceScale");
  EXPECT_EQ(MasterIndexToColumn(5), "");
}

// The scale field moves the decimal point of the month's rate: "2" divides by 1000 (2.5 to
// 0.0025), "1" divides by 10 (3 to 0.3), "A" multiplies by 10 (2.5 to 25), and "9" leaves it
// alone. A month without a row gives 1. Month "000000" picks a row covering the date: the nearest
// for type 0, the farthest for type 9.
TEST_F(MasterTest, PriceRates) {
  LoadFixture();
  struct Case {
    const char* scale;
    const char* month;
    int type;
    double rate;
  } cases[] = {
      {"2", "202403", 0, 0.0025}, {"9", "202403", 0, 2.5},  {"", "202403", 0, 2.5},   {"1", "202406", 0, 0.3},
      {"A", "202403", 0, 25},     {"", "", 0, 1},           {"", "202412", 0, 1},     {"", "000000", 0, 2.5},
      {"", "000000", 9, 1},  // the farthest row covering the day is "999999"
  };
  for (const Case& c : cases) {
    Records r = {StampLast(RefRecord("NK0001", "NK", 1, 1, "Nikkei", c.scale, "084500", "OSE"), 24)};
    db_.LoadTable("refcode", r, false);
    db_.LoadSymbolTable();
    EXPECT_DOUBLE_EQ(db_.GetPriceRate("NK0001", c.month, "20240301", c.type), c.rate) << c.scale << c.month;
  }
  // A stored rate of zero is answered as 1. The symbol table is not rebuilt here, because the rate
  // is read from delmonth.
  Records zero = {{"NK0001", "202403", "20230911", "20240308", "0", "", "", "", "9"}};
  db_.LoadTable("delmonth", zero, false);
  EXPECT_DOUBLE_EQ(db_.GetPriceRate("NK0001", "202403", "20240301", 0), 1);
}

TEST_F(MasterTest, ListsWithFilters) {
  LoadFixture();
  std::vector<std::string> list = {"kept"};
  // Index 5 has no column, so the list comes back untouched; the later calls replace its contents
  // instead of appending.
  db_.QueryMasterListWithFilter(5, 7, "1", list);
  EXPECT_EQ(list, (std::vector<std::string>{"kept"}));
  db_.QueryMasterListWithFilter(6, 7, "1", list);
  EXPECT_EQ(list, (std::vector<std::string>{"EE0001", "HD0001", "NK0001"}));
  db_.QueryMasterListWithFilter(0, 6, "CL0001", list);
  EXPECT_EQ(list, (std::vector<std::string>{"CL"}));
  db_.QueryMasterListWithFilter(8, 0, "NK0001", list);
  // The month list leaves out 202409, not yet started, and also 900001 and 999999, although their
  // dates cover the day.
  EXPECT_EQ(list, (std::vector<std::string>{"202403", "202406"}));
  // The quotes are compared as plain text and match no code, and the previous result is still
  // removed from the list.
  db_.QueryMasterListWithFilter(0, 6, "x' or '1'='1", list);
  EXPECT_TRUE(list.empty());
}

TEST_F(MasterTest, RefcodeNamesInLoadOrder) {
  EXPECT_EQ(db_.GetRefcodesMasterField(), "");
  LoadFixture();
  std::string names = db_.GetRefcodesMasterField();
  EXPECT_EQ(names.back(), ',');
  // Each name is followed by a comma, so five commas mean that five of the seven loaded codes are
  // listed.
  EXPECT_EQ(std::count(names.begin(), names.end(), ','), 5);
  EXPECT_NE(names.find("Nikkei,"), std::string::npos);
}

TEST_F(MasterTest, SymbolInformation) {
  LoadFixture();
  QN2::SymbolInfo info;
  info.type = "before";
  db_.FillSymbolInfo("UNKNOWN", Day("20240301"), info);
  // An unknown symbol must leave the caller's structure as it was.
  EXPECT_EQ(info.type, "before");
  db_.FillSymbolInfo("NK24H", Day("20240301"), info);
  EXPECT_EQ(info.type, "ITAYOSE");
  EXPECT_EQ(info.tradeDate, Day("20240301"));
  EXPECT_EQ(info.decimals, 2);
  EXPECT_DOUBLE_EQ(info.priceScale, 100);
  EXPECT_EQ(info.minMove, 5);
  EXPECT_DOUBLE_EQ(info.bigPointValue, 0.0025);
  EXPECT_DOUBLE_EQ(info.defaultBigPointValue, 0.0025);
  EXPECT_EQ(info.tradeUnit, 100);
  EXPECT_EQ(info.contractMonth, "202403");
  EXPECT_EQ(info.expirationTime, JstDateTimeToTime("20240308", "000000"));
  // Times become plain integers, so 055500 turns into 55500. An end smaller than its start means
  // that the session runs past midnight.
  EXPECT_EQ(info.sessions, (std::vector<std::pair<int32_t, int32_t>>{{84500, 151500}, {163000, 55500}}));
  EXPECT_EQ(info.dayCutoffTime, 84500);
  EXPECT_EQ(info.dayCutoffRule, "N");
  EXPECT_EQ(info.symbolGmtHours, 9);
  db_.FillSymbolInfo("CL", Day("20240301"), info);
  EXPECT_EQ(info.type, "ZARABA");
  // The bare continuous code names no single contract, so it has the placeholder month and no
  // expiration.
  EXPECT_EQ(info.contractMonth, "000000");
  EXPECT_EQ(info.expirationTime, 0);
  EXPECT_EQ(info.useDaylightSaving, 1);
  // Of the two CME daylight rows, the one whose end is "0" is left out.
  EXPECT_EQ(info.daylightRanges, (std::vector<std::pair<int32_t, int32_t>>{{20240310, 20241103}}));
}

TEST_F(MasterTest, ExchangeList) {
  LoadFixture();
  std::vector<std::vector<std::string>> rows = {{"first"}};
  db_.GetExchangeList(rows);
  // One row was there already and four are appended, so HID is listed despite its access flag "N".
  // They follow the display order, which puts CME first.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"CME market", "1", "Y"}));
  EXPECT_EQ(rows[4], (std::vector<std::string>{"EEX market", "E", "Y"}));
  db_.Close();
  EXPECT_THROW(db_.GetExchangeList(rows), std::exception);
}
