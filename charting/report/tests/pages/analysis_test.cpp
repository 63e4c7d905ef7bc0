// The trade analysis page: the figures of a mixed run, the not-available
// texts of a run without trades, the run-up and draw-down bands, and the
// sheet with its own row of quotients.
#include "PageFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using rpttest::HandRun;
using rpttest::kWeek;
using rpttest::PageTest;
using rpttest::Probe;
using rpttest::Text;

// Compared as it stands with both page and sheet, not passed through Text like the other message
// keys.
const std::string kNA = "MSRD_REPORTMSG_0465#";

// The placeholders the probe asks for. A test can only look up names listed here; at() throws for
// others.
std::vector<std::string> AnalysisNames() {
  std::vector<std::string> names = {"$REPORT_TITLE", "$TITLE_SUB_1", "$$COLOR_ROWTITLE_2_1", "$REPORT_ROWTITLE_2_2",
                                    "$TITLE_32_2", "$TITLE_66_3"};
  for (const char* n : {"1",    "2",    "3",    "5",    "7",    "8",    "9",    "10",   "11",   "13",   "15",
                        "17",   "18",   "19",   "21",   "22",   "27",   "28",   "29_1", "30",   "32",   "33",
                        "34",   "35_1", "35_2", "37",   "38",   "39",   "40",   "41_1", "41_2", "43",   "44",
                        "45",   "48",   "52",   "53",   "54",   "55_1", "57",   "58",   "61",   "62",   "65",
                        "66",   "67",   "68",   "69",   "70",   "71"}) {
    // Each number yields a figure and its colour: "8" is read back as VALUE_8 and COLOR_8.
    names.push_back(std::string("$VALUE_") + n);
    names.push_back(std::string("$$COLOR_") + n);
  }
  return names;
}

class Analysis : public PageTest {
 protected:
  // Host comes first because ShowProbe works on the host it makes, and the probe must be written
  // before the page is shown. The empty list means a template without loops.
  Probe Show(HandRun& h) {
    Host(h);
    UseProbe("tmpl_analysis.htm", AnalysisNames(), {});
    return ShowProbe("MSRD_REPORTMSG_1007", CReportPage::kAnalysisHtml);
  }
};

TEST_F(Analysis, FiguresOfAMixedRun) {
  HandRun h(kWeek);
  rpttest::MixedTrades(h);
  h.run.equities[kSideAll] = {{0, {0, 14, 0, 5}}};  // a fall of 14 from the peak
  const Probe p = Show(h);
  EXPECT_EQ(host_->GetTemplateName(), "tmpl_analysis.htm");
  const auto& v = p.values;
  EXPECT_EQ(v.at("REPORT_TITLE"), Text("MSRD_TITLE_PAGE_TOTAL_ANALYSIS"));
  EXPECT_EQ(v.at("COLOR_ROWTITLE_2_1"), "red");
  EXPECT_EQ(v.at("REPORT_ROWTITLE_2_2"), Text("MSRD_REPORTMSG_0515"));
  EXPECT_EQ(v.at("TITLE_32_2"), Text("MSRD_REPORTMSG_0515")) << "one key, two places";
  // Several figures can be checked by hand from the closed results 10 and -2. Figure 7 is one win
  // in two trades, 28 is 8 / 2 = 4, and 30 is the sample deviation: both lie 6 from the mean 4, so
  // the root of 72 / 1 is 8.49. Figure 15 is 8 / 14 = 57.14 %, with the fall set above, and 68 is
  // -3 / 4 = -75 %. Negative figures are red; zero is black.
  const struct {
    const char* value;
    std::string text;
    const char* colour;
  } figures[] = {
      {"1", "8.00", "black"},     {"2", "-3.00", "red"},     {"3", "10.00", "black"},  {"5", "-2.00", "red"},
      {"7", "50.00 %", "black"},  {"8", "5.00", "black"},    {"9", "5.00", "black"},   {"10", "0.00", "black"},
      {"13", "0.80 %", "black"},  {"15", "57.14 %", "black"}, {"17", "8.00 %", "black"}, {"19", "2.50 %", "black"},
      {"21", "-4.00", "red"},     {"22", "8.00", "black"},   {"27", "2", "black"},     {"28", "4.00", "black"},
      {"30", "8.49", "black"},    {"44", "4.00", "black"},   {"48", "0", "black"},     {"52", "0", "black"},
      {"66", "-3.00", "red"},     {"67", "4.00", "black"},   {"68", "-75.00 %", "red"}, {"69", "0.00", "black"},
      {"70", "1.50", "black"},    {"71", "0.00 %", "black"},
  };
  for (const auto& f : figures) {
    EXPECT_EQ(v.at(std::string("VALUE_") + f.value), f.text) << f.value;
    EXPECT_EQ(v.at(std::string("COLOR_") + f.value), f.colour) << f.value;
  }
  char held[32];
  // 4320 minutes are the three days of the closed trades: 8 to 10 January is 2880 and 11 to 12
  // January is 1440. The open trade adds nothing. The divisor is seven days and 390 minutes, 10470
  // in all, which gives 41.26 %.
  std::snprintf(held, sizeof held, "%.2f %%", 4320.0 / (7 * 1440 + 390) * 100);
  EXPECT_EQ(v.at("VALUE_18"), held) << "minutes held over the minutes of the test";
  EXPECT_NE(v.at("VALUE_33"), kNA) << "the date of the largest run-up";
  EXPECT_NE(v.at("VALUE_39"), kNA);
  EXPECT_EQ(v.at("VALUE_11"), "62.37") << "((8 / 1000 + 1) ^ (365 / 6 bars) - 1) x 100";
}

TEST_F(Analysis, ARunWithoutTradesShowsNotAvailableWhereADivisorIsZero) {
  HandRun h(kWeek);
  const Probe p = Show(h);
  const auto& v = p.values;
  // This zero has no percent sign, unlike the "50.00 %" of the mixed run.
  EXPECT_EQ(v.at("VALUE_7"), "0.00") << "the win ratio is the number 0";
  EXPECT_EQ(v.at("VALUE_27"), "0");
  for (const char* n : {"8", "9", "10", "17", "19", "28", "32", "33", "34", "35_1", "35_2", "37", "38", "39", "40",
                        "41_1", "41_2", "43", "54", "55_1", "57", "58", "61", "62", "65", "67", "68", "70", "71"}) {
    // Not available is told apart from a real zero: these must show the message text, and in
    // black.
    EXPECT_EQ(v.at(std::string("VALUE_") + n), kNA) << n;
    EXPECT_EQ(v.at(std::string("COLOR_") + n), "black") << n;
  }
  // Figures that are not quotients stay numbers: 66 is 0.00 here while 67 and 68 are not
  // available.
  EXPECT_EQ(v.at("VALUE_2"), "0.00");
  EXPECT_EQ(v.at("VALUE_66"), "0.00");
}

// Checks the second output of the same host: BuildSheet fills the grid directly, so no probe
// template is needed. Percentages have no space here, "50.00%" against "50.00 %" on the page.
TEST_F(Analysis, SheetCellsAndHeadingRows) {
  HandRun h(kWeek);
  rpttest::MixedTrades(h);
  CReportPage& host = Host(h);
  // Stops the test on failure, since the cell checks below would only repeat it. The sheet is
  // chosen by the translated text of the page's key, as in ShowProbe.
  ASSERT_EQ(host.BuildSheet(Text("MSRD_REPORTMSG_1007").c_str()), 1);
  EXPECT_EQ(sheet_.GetMaxRows(), 300);
  EXPECT_EQ(sheet_.GetMaxCols(), 6);
  const struct {
    long col, row;
    std::string text;
  } cells[] = {
      {1, 1, Text("MSRD_TITLE_PAGE_TOTAL_ANALYSIS")},
      {3, 6, Text("MSRD_REPORTMSG_0632")},
      {2, 7, Text("MSRD_REPORTMSG_0479")},
      {3, 7, "8.00"},
      {4, 7, "-4.00"},
      {5, 7, "8.00"},
      {4, 10, "0.00"},
      {3, 14, "50.00%"},
      {3, 22, kNA},
      {3, 31, "2"},
      {2, 38, Text("MSRD_REPORTMSG_0636")},
      {4, 39, Text("MSRD_REPORTMSG_0515")},
      {3, 55, "0"},
      {2, 71, Text("MSRD_REPORTMSG_0540")},
      {3, 71, "-75.00%"},
  };
  for (const auto& c : cells) EXPECT_EQ(Cell(c.col, c.row), c.text) << c.col << "," << c.row;
  EXPECT_EQ(sheet_.Grid()->FormatAt(3, 22).hAlign, 0) << "not available as a text cell";
  // Colours keep red in the lowest byte, so 255 is pure red. The value_or defaults differ from the
  // expected colour, 0 here and 1 for black below, so a cell with no colour set fails the check.
  EXPECT_EQ(sheet_.Grid()->FormatAt(2, 38).fore.value_or(0), 255u) << "red heading";
  EXPECT_EQ(sheet_.Grid()->FormatAt(1, 29).fore.value_or(1), 0u);
  int headings = 0;
  // The comparison adds 1 for each row style of kind 2, so the sum is the number of such rows.
  for (const auto& s : host.GetRowStyles()) headings += s.kind == 2;
  EXPECT_EQ(headings, 7);
}

}  // namespace
