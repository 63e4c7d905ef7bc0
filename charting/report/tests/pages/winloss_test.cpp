// The win/loss page: winning beside losing trades, the draw-down figures,
// the run tables by length in both views, and the not-available texts.
#include "PageFixture.h"

#include "ReportCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using rpttest::HandRun;
using rpttest::kWeek;
using rpttest::PageTest;
using rpttest::Probe;
using rpttest::Text;
using rpttest::Trade;

const std::string kNA = "MSRD_REPORTMSG_0465#";

// Adds every figure as a pair of value and colour, so a colour can be checked under the same
// suffix as its text.
std::vector<std::string> WinLossNames() {
  std::vector<std::string> names = {"$REPORT_TITLE", "$TITLE_21", "$REPORT_ROWTITLE_4", "$TITLE_4_4"};
  for (const char* n : {"1", "2_1", "2_2", "3", "4_1", "4_2", "5", "6", "7", "8", "9", "10", "11", "12_1", "13",
                        "14", "15", "16", "17", "18", "19"}) {
    names.push_back(std::string("$VALUE_") + n);
    names.push_back(std::string("$$COLOR_") + n);
  }
  return names;
}

const std::vector<std::string> kRunRow = {"$VALUE_L1", "$VALUE_L2", "$VALUE_L3", "$VALUE_L4", "$$COLOR_L3",
                                          "$$LOOP_BGCOLOR"};

// Formats the magnitude and adds the minus separately. The sign comes from DblIsNegative and not
// from a plain comparison with 0.
std::string Number(double v, int decimals) {
  CString t;
  GetReportEnv()->FormatDecimal(t, std::abs(v), decimals);
  return (DblIsNegative(v) ? "-" : "") + t.str();
}

class WinLossPage : public PageTest {
 protected:
  // The probe template has to be in place before the page is shown. Both loops use the same row
  // names and differ only in order: loop 0 is the winning runs, loop 1 the losing ones.
  Probe Show(HandRun& h) {
    Host(h);
    UseProbe("tmpl_winloss.htm", WinLossNames(), {kRunRow, kRunRow});
    return ShowProbe("MSRD_REPORTMSG_1008", CReportPage::kWinLossHtml);
  }
};

TEST_F(WinLossPage, WinsBesideLossesAndTheRunTables) {
  HandRun h(kWeek);
  // Win, win, loss, win, loss: winning runs of 2 and 1, losing runs of 1.
  h.run.tradeLogs = {Trade(0, 1, 100, "20240108", 0, 102, "20240109", 0, 2, 1),
                     Trade(0, 1, 100, "20240109", 0, 104, "20240110", 0, 4, 3),
                     Trade(0, 1, 100, "20240110", 0, 99, "20240111", 0, -1, 5),
                     Trade(0, 1, 100, "20240111", 0, 103, "20240112", 0, 3, 7),
                     Trade(0, 1, 100, "20240112", 0, 97, "20240115", 0, -3, 9)};
  // The 14 is the draw-down that the formula below takes as -14.
  h.run.equities[kSideAll] = {{0, {0, 14, 0, 5}}};
  const Probe p = Show(h);
  const auto& v = p.values;
  EXPECT_EQ(v.at("REPORT_TITLE"), Text("MSRD_REPORTMSG_0543"));
  EXPECT_EQ(v.at("TITLE_4_4"), Text("MSRD_REPORTMSG_0567"));
  // The wins are 2, 4 and 3, the losses -1 and -3. Averages: 9 / 3 = 3.00 and -4 / 2 = -2.00. The
  // best run is 2 + 4 = 6.00. Shares: 4 / 9 = 44.44 % for the largest win, 6 / 9 = 66.67 % for the
  // best run and -3 / 4 = -75.00 % for the largest loss, which is also the worst run.
  const struct {
    const char* value;
    std::string text;
  } figures[] = {
      {"1", "3"},      {"11", "2"},      {"3", "3.00"},      {"13", "-2.00"},    {"7", "4.00"},
      {"16", "-3.00"}, {"8", "6.00"},    {"17", "-3.00"},    {"9", "44.44 %"},   {"10", "66.67 %"},
      {"18", "-75.00 %"}, {"19", "-75.00 %"},
  };
  for (const auto& f : figures) EXPECT_EQ(v.at(std::string("VALUE_") + f.value), f.text) << f.value;
  EXPECT_EQ(v.at("COLOR_18"), "red");
  EXPECT_EQ(v.at("COLOR_14"), "black") << "the loss variation comes out positive";
  // D1 = draw-down / (p x average win - (1 - p) x average loss + 1) with p
  // the long win ratio; D2 scales it by the time held per trade and the
  // share of the test the first trade's entry leaves.
  const double d1 = -14 / (0.6 * 3 - 0.4 * -2 + 1);
  EXPECT_EQ(v.at("VALUE_2_1"), Number(d1, 2));
  EXPECT_EQ(v.at("COLOR_2_1"), "red");
  // All three are in minutes. Four trades are held for one day and the last for three, over the
  // weekend, which makes 7 days or 2016 minutes per trade. The result is about -0.0018, so at two
  // decimals little more than the sign is left.
  const double elapsed = 7 * 1440 + 930, span = 7 * 1440 + 360, holding = 7 * 1440;
  EXPECT_EQ(v.at("VALUE_2_2"), Number(d1 / (holding / 5) / (elapsed / span), 2));
  ASSERT_EQ(p.loops.size(), 2u);
  const auto& wins = p.loops[0];
  // The first column is the run length, the second how many such runs there were and the third
  // their average result. The run of two wins gives 6.00, and the two single losses share one row
  // with (-1 - 3) / 2 = -2.00.
  ASSERT_EQ(wins.size(), 2u) << "lengths 1 and 2";
  EXPECT_EQ(wins[0].at("VALUE_L1"), "1");
  EXPECT_EQ(wins[0].at("VALUE_L2"), "1");
  EXPECT_EQ(wins[0].at("VALUE_L3"), "3.00");
  EXPECT_EQ(wins[1].at("VALUE_L1"), "2");
  EXPECT_EQ(wins[1].at("VALUE_L3"), "6.00");
  EXPECT_EQ(wins[1].at("LOOP_BGCOLOR"), "#FFFFFF");
  const auto& losses = p.loops[1];
  ASSERT_EQ(losses.size(), 1u);
  EXPECT_EQ(losses[0].at("VALUE_L2"), "2");
  EXPECT_EQ(losses[0].at("VALUE_L3"), "-2.00");
  EXPECT_EQ(losses[0].at("COLOR_L3"), "red");
}

TEST_F(WinLossPage, ARunWithoutTradesLeavesNotAvailableTextsAndNoRunRows) {
  HandRun h(kWeek);
  const Probe p = Show(h);
  const auto& v = p.values;
  EXPECT_EQ(v.at("VALUE_1"), "0");
  EXPECT_EQ(v.at("VALUE_11"), "0");
  // These figures divide by a number of trades or a total that is missing here. Those in the next
  // loop are amounts and extremes, which stay at zero.
  for (const char* n : {"3", "6", "9", "10", "13", "14", "18", "19", "2_1", "2_2"}) {
    EXPECT_EQ(v.at(std::string("VALUE_") + n), kNA) << n;
  }
  for (const char* n : {"4_1", "4_2", "5", "7", "8", "12_1", "15", "16", "17"}) {
    // Comparing four characters accepts a "0.00" with or without something after it, such as a
    // percent sign.
    EXPECT_EQ(v.at(std::string("VALUE_") + n).substr(0, 4), "0.00") << n;
  }
  ASSERT_EQ(p.loops.size(), 2u);
  EXPECT_TRUE(p.loops[0].empty());
  EXPECT_TRUE(p.loops[1].empty());
  ASSERT_EQ(host_->BuildSheet(Text("MSRD_REPORTMSG_1008").c_str()), 1);
  // 29 rows are the fixed part of the sheet; the run tables add nothing without runs.
  EXPECT_EQ(sheet_.GetMaxRows(), 29);
}

TEST_F(WinLossPage, OnlyShortTradesGiveNoDrawDownFigures) {
  HandRun h(kWeek);
  // A short trade that gains 2 by falling from 100 to 98. Both draw-down figures need the long win
  // ratio, so without long trades they are not available even though there is a win.
  h.run.tradeLogs = {Trade(2, 1, 100, "20240108", 0, 98, "20240109", 0, 2, 1)};
  const Probe p = Show(h);
  EXPECT_EQ(p.values.at("VALUE_2_1"), kNA);
  EXPECT_EQ(p.values.at("VALUE_2_2"), kNA);
  EXPECT_EQ(p.values.at("VALUE_13"), kNA) << "no loss";
}

TEST_F(WinLossPage, SheetSideBySide) {
  HandRun h(kWeek);
  h.run.tradeLogs = {Trade(0, 1, 100, "20240108", 0, 102, "20240109", 0, 2, 1),
                     Trade(0, 1, 100, "20240109", 0, 99, "20240110", 0, -1, 3)};
  CReportPage& host = Host(h);
  ASSERT_EQ(host.BuildSheet(Text("MSRD_REPORTMSG_1008").c_str()), 1);
  const auto& st = host.GetStatistics();
  // The vectors are indexed by run length and slot 0 stands for no run, so the longest run is the
  // size less one. The cast comes before the subtraction, so an empty vector would give -1 and not
  // a huge unsigned number.
  const int w = static_cast<int>(st.m_winRuns.size()) - 1, l = static_cast<int>(st.m_lossRuns.size()) - 1;
  ASSERT_EQ(w, 1);
  ASSERT_EQ(l, 1);
  // One row for each winning and each losing run length, on top of the 29 fixed rows.
  EXPECT_EQ(sheet_.GetMaxRows(), 1 + 1 + 29);
  // Winning trades are in column 3 and losing ones in column 4. The losing run table stands below
  // the winning one, so rows 26 and 27 hold only for a longest winning run of 1, which is asserted
  // above.
  const struct {
    long col, row;
    std::string text;
  } cells[] = {
      {1, 1, Text("MSRD_REPORTMSG_0543")}, {1, 4, Text("MSRD_REPORTMSG_0631")}, {3, 5, Text("MSRD_REPORTMSG_0616")},
      {3, 6, "1"},                         {4, 6, "1"},                          {3, 7, "2.00"},
      {4, 7, "-1.00"},                     {3, 14, "100.00%"},                   {4, 14, "-100.00%"},
      {1, 22, Text("MSRD_REPORTMSG_0630")}, {5, 23, Text("MSRD_REPORTMSG_0555")}, {2, 24, "1"},
      {3, 24, "1"},                        {4, 24, "2.00"},                      {2, 26, Text("MSRD_REPORTMSG_0564")},
      {2, 27, "1"},                        {4, 27, "-1.00"},
  };
  for (const auto& c : cells) EXPECT_EQ(Cell(c.col, c.row), c.text) << c.col << "," << c.row;
}

}  // namespace
