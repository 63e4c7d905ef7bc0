// The built-in formulas inside real indicators: registration keys, set-up
// from the parameters named by message texts, and runs over a series.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "BuiltinFormulas.h"
#include "Indicator.h"
#include "QNLog.h"
#include "SeriesFixture.h"

namespace QN2 {
namespace {

using test::ExpectSeries;
using test::FillSeries;
constexpr double NV = NO_VALUE;

// A message database naming the five Ichimoku parameters, in a folder of
// this process.
class BuiltinFormulas : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id in the name keeps two test processes running at the same time from sharing,
    // or deleting, each other's folder.
    folder_ = std::filesystem::temp_directory_path() / ("strevo2_func_" + std::to_string(getpid()));
    // SQLite creates a missing database file but not a missing folder, so the folder has to come
    // first.
    std::filesystem::create_directories(folder_);
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open((folder_ / "msgdata2.db").c_str(), &db));
    const char* sql =
        "create table message(key text, value text);"
        "insert into message values('MCTT_LONGTERM','Standard');"
        "insert into message values('MCTT_SHORTTERM','Turning');"
        "insert into message values('MCTT_PRECEDING1TERM','Span 1');"
        "insert into message values('MCTT_PRECEDING2TERM','Span 2');"
        "insert into message values('MCTT_DELAYEDTERM','Delay');";
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
    sqlite3_close(db);
    FInitMsgDb(folder_.string());
    RegisterFormula("OHLC", "bid", NewOHLCFormula);
    RegisterFormula("TradeVolume", "bid", NewTradeVolumeFormula);
    RegisterFormula("ILMOK", "bid", NewIchimokuFormula);
  }
  static void TearDownTestSuite() {
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the suite.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  static std::filesystem::path folder_;
};
std::filesystem::path BuiltinFormulas::folder_;

TEST_F(BuiltinFormulas, FactoriesMakeTheirKinds) {
  std::unique_ptr<Formula> ohlc(NewOHLCFormula()), volume(NewTradeVolumeFormula()), ichimoku(NewIchimokuFormula());
  EXPECT_NE(nullptr, dynamic_cast<OHLCFormula*>(ohlc.get()));
  EXPECT_NE(nullptr, dynamic_cast<TradeVolumeFormula*>(volume.get()));
  EXPECT_NE(nullptr, dynamic_cast<IchimokuFormula*>(ichimoku.get()));
  EXPECT_TRUE(ichimoku->GetTradeLogs().empty()) << "other slots keep the base defaults";
}

TEST_F(BuiltinFormulas, IchimokuReadsNamedParameters) {
  Indicator ind;
  // The blank in " 9" and the letters in "26days" are deliberate: the terms must still come out as
  // 9 and 26.
  const Indicator::TextMap params = {
      {"Standard", "26"}, {"Turning", " 9"}, {"Span 1", "26"}, {"Span 2", "52"}, {"Delay", "26days"}};
  ind.SetupAsFunc("ILMOK", "bid", params);
  ind.SetPlotSize(5);  // the formula row brings five lines
  ind.GetFormula()->OnSetupAsFunc(&ind);
  auto* f = dynamic_cast<IchimokuFormula*>(ind.GetFormula());
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(26, f->standardTerm);
  EXPECT_EQ(9, f->turningTerm);
  EXPECT_EQ(26, f->preceding1Term);
  EXPECT_EQ(52, f->preceding2Term);
  EXPECT_EQ(26, f->delayedTerm);
  EXPECT_EQ("DelaytedLine(26)", ind.LineProp(4).legend);
  // The second span begins at its term plus the shift of 26 - 1 bars: 52 + 25 = 77.
  EXPECT_EQ(77, ind.LineProp(3).beginBar);

  OHLCData s;
  std::vector<test::BarRow> rows;
  for (int i = 0; i < 100; ++i) rows.push_back({10.0 + i, 11.0 + i, 9.0 + i, 10.5 + i});
  // The 25 empty bars give the shifted spans room, so the length becomes 100 + 25.
  FillSeries(s, rows, Minute, 25);
  ind.ExecScript(s);
  EXPECT_FALSE(ind.IsFailed());
  EXPECT_EQ(125, ind.GetLength());
  // The window ending at bar 99 starts at bar 74. Prices rise by 1 a bar, so its high is 110, its
  // low 83 and the middle 96.5.
  EXPECT_EQ((11.0 + 99 + 9.0 + 74) / 2, ind.Line(0)[99]) << "standard line over 26 bars";
  EXPECT_EQ(NV, ind.Line(2)[24]);
  EXPECT_EQ(10.5 + 25, ind.Line(4)[0]);
  // Bar 75 would need the close of bar 100, which is the first empty bar.
  EXPECT_EQ(NV, ind.Line(4)[75]);
}

TEST_F(BuiltinFormulas, OhlcFollowsTheSeries) {
  Indicator ind;
  ind.SetupAsFunc("OHLC", "bid", {});
  EXPECT_EQ(4, ind.Dimension());
  OHLCData s;
  FillSeries(s, {{1, 3, 0.5, 2}, {2, 4, 1.5, 3}});
  ind.ExecScript(s);
  // The same series object is refilled with one more bar and an empty slot, so the second run has
  // to extend the lines of the first.
  FillSeries(s, {{1, 3, 0.5, 2}, {2, 4, 1.5, 3}, {3, 5, 2.5, 4}}, Minute, 1);
  ind.ExecScript(s);
  ExpectSeries({1, 2, 3, NV}, ind.Line(0).ResultVector(), "open");
  ExpectSeries({2, 3, 4, NV}, ind.Line(3).ResultVector(), "close");
}

TEST_F(BuiltinFormulas, TradeVolumeStartsAtTheFirstBar) {
  Indicator ind;
  ind.SetupAsFunc("TradeVolume", "bid", {});
  ind.SetPlotSize(1);
  // A value other than 0 shows that the set-up itself resets the first bar.
  ind.LineProp(0).beginBar = 5;
  ind.GetFormula()->OnSetupAsFunc(&ind);
  EXPECT_EQ(0, ind.LineProp(0).beginBar);
  OHLCData s;
  FillSeries(s, {{1, 1, 1, 1, 7}, {1, 1, 1, 1, 8}}, Minute, 1);
  ind.ExecScript(s);
  ExpectSeries({7, 8, NV}, ind.Line(0).ResultVector(), "volume");
}

}  // namespace
}  // namespace QN2
