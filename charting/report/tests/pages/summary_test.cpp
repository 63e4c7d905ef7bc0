// The performance summary page: the 24 figures of all, long and short
// trades in both views, the not-available texts, reuse of the held page.
#include "PageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rpttest::HandRun;
using rpttest::kWeek;
using rpttest::PageTest;
using rpttest::Probe;
using rpttest::Text;

// Placeholders are written here with their dollar signs, but a probe's values are looked up
// without them: "$VALUE_1" is read as "VALUE_1" and "$$COLOR_1" as "COLOR_1".
const std::vector<std::string> kRow = {"$TITLE_1", "$VALUE_1", "$VALUE_2", "$VALUE_3",
                                       "$$COLOR_1", "$$COLOR_2", "$$COLOR_3", "$$LOOP_BGCOLOR"};
// The HTML view is compared with this literal, while the sheet tests compare with Text() of the
// same key.
const std::string kNA = "MSRD_REPORTMSG_0465#";

// The shown figures of a row: all trades, long, short (the HTML view).
struct Figures {
  int row;  // from 1
  std::string all, lng, sht;
};

// An alias of the page fixture, so that these tests run under their own suite name.
class Summary : public PageTest {};

TEST_F(Summary, FiguresOfAllLongAndShortTrades) {
  HandRun h(kWeek);
  rpttest::MixedTrades(h);
  CReportPage& host = Host(h);
  UseProbe("tmpl_summary.htm",
           {"$REPORT_TITLE", "$TITLE_SUB_1", "$TITLE_SUB_2", "$REPORT_ROWTITLE_4", "$REPORT_ROWTITLE",
            "$REPORT_ROWTITLE_1", "$REPORT_ROWTITLE_2", "$REPORT_ROWTITLE_3", "$$COLOR_ROWTITLE", "$REPORT_IMAGE_1"},
           {kRow});
  const Probe p = ShowProbe("MSRD_REPORTMSG_1006", CReportPage::kSummaryHtml);
  const auto& v = p.values;
  EXPECT_EQ(v.at("REPORT_TITLE"), Text("MSRD_TITLE_PAGE_PERFORMANCE_SUMMARY"));
  CString period;
  h.Input().GetPeriodText(period);
  EXPECT_EQ(v.at("TITLE_SUB_1"), "TEST:Test " + Text("MCTT_ASK") + " - " + period.str());
  CString sub;
  FormatPeriodSubtitle(sub, h.Input().GetFirstDateTime(), h.Input().GetLastDateTime());
  EXPECT_EQ(v.at("TITLE_SUB_2"), sub.str());
  EXPECT_EQ(v.at("REPORT_ROWTITLE_2"), Text("MSRD_REPORTMSG_0628"));
  EXPECT_EQ(v.at("COLOR_ROWTITLE"), "blue") << "the last legend line's pair";
  EXPECT_EQ(v.at("REPORT_IMAGE_1"), Text("MSRD_REPORTMSG_1230"));
  ASSERT_EQ(p.loops.size(), 1u);
  const auto& rows = p.loops[0];
  ASSERT_EQ(rows.size(), 24u);
  // The long side holds two closed trades, +10 and -2, and the short side one open trade at -3. So
  // row 1 is 10 - 2 = 8.00, row 4 is 8 / 2 trades = 4.00 and row 9 is 1 win of 2 = 50.00 %. With
  // no closed short trade, the short averages have nothing to divide by and show the not-available
  // text. Rows 7 and 8 are not compared; they count only towards the 24.
  const Figures figures[] = {
      {1, "8.00", "8.00", "0.00"},      {2, "-3.00", "0.00", "-3.00"},  {3, "2", "2", "0"},
      {4, "4.00", "4.00", kNA},         {5, "1", "1", "0"},             {6, "1", "1", "0"},
      {9, "50.00 %", "50.00 %", "0.00"}, {10, "10.00", "10.00", "0.00"}, {11, "-2.00", "-2.00", "0.00"},
      {12, "5.00", "5.00", kNA},        {13, "10.00", "10.00", "0.00"}, {14, "-2.00", "-2.00", "0.00"},
      {15, "10.00", "10.00", kNA},      {16, "-2.00", "-2.00", kNA},    {17, "5.00", "5.00", kNA},
      {18, "0.00", "0.00", "0.00"},     {19, "0.00", "0.00", "0.00"},   {20, "2", "2", "1"},
      {21, kNA, kNA, kNA},              {22, "3.00", "3.00", kNA},      {23, "2.00", "2.00", kNA},
      {24, "2.50", "2.50", kNA},
  };
  for (const Figures& f : figures) {
    // The table counts rows from 1 and the probe's vector from 0.
    const auto& r = rows[f.row - 1];
    EXPECT_EQ(r.at("VALUE_1"), f.all) << f.row;
    EXPECT_EQ(r.at("VALUE_2"), f.lng) << f.row;
    EXPECT_EQ(r.at("VALUE_3"), f.sht) << f.row;
    // The expected colour follows from the first character of the expected text: "-3.00" is red,
    // while "0.00" and the not-available text, which starts with a letter, are black.
    EXPECT_EQ(r.at("COLOR_1"), f.all[0] == '-' ? "red" : "black") << f.row;
    EXPECT_EQ(r.at("COLOR_3"), f.sht[0] == '-' ? "red" : "black") << f.row;
    EXPECT_EQ(r.at("LOOP_BGCOLOR"), "#FFFFFF");
  }
  EXPECT_EQ(rows[0].at("TITLE_1"), Text("MSRD_REPORTMSG_0454"));
  EXPECT_EQ(rows[23].at("TITLE_1"), Text("MSRD_REPORTMSG_0615"));
  EXPECT_EQ(host.GetStatistics().m_bComputed, 1);
}

TEST_F(Summary, ADrawDownOrAMarginGivesTheCapitalReturn) {
  HandRun h(kWeek);
  rpttest::MixedTrades(h);
  // The margin supplies the divisor that row 21 lacks in the test above, where the same trades
  // without it give the not-available text. Index 20 below is that row 21.
  h.run.prop.marginAmount = 100;
  Host(h);
  UseProbe("tmpl_summary.htm", {}, {kRow});
  const Probe p = ShowProbe("MSRD_REPORTMSG_1006", CReportPage::kSummaryHtml);
  EXPECT_EQ(p.loops[0][20].at("VALUE_1"), "4.00 %") << "8 / (0 + 100 x 2)";
  EXPECT_EQ(p.loops[0][20].at("VALUE_3"), "0.00 %");
}

TEST_F(Summary, ARunWithoutTradesShowsZerosAndNotAvailableTexts) {
  HandRun h(kWeek);
  CReportPage& host = Host(h);
  UseProbe("tmpl_summary.htm", {}, {kRow});
  const Probe p = ShowProbe("MSRD_REPORTMSG_1006", CReportPage::kSummaryHtml);
  const auto& rows = p.loops[0];
  // These rows are averages and ratios whose divisor is missing without trades. The rows of the
  // next loop are amounts, which fall back to a plain zero instead.
  for (int row : {4, 12, 15, 16, 17, 21, 22, 23, 24}) EXPECT_EQ(rows[row - 1].at("VALUE_1"), kNA) << row;
  for (int row : {1, 2, 10, 11, 13, 14}) EXPECT_EQ(rows[row - 1].at("VALUE_1"), "0.00") << row;
  // A zero ratio carries no percent sign, unlike the "50.00 %" of a run with trades, so the text
  // must be exactly "0.00".
  EXPECT_EQ(rows[8].at("VALUE_1"), "0.00") << "the win ratio is the number 0";
  // The sheet of the same run.
  ASSERT_EQ(host.BuildSheet(Text("MSRD_REPORTMSG_1006").c_str()), 1);
  // Cell takes the column first, then the row. Figure row n stands on sheet row n + 6, so the
  // trade count of row 3 is on row 9 and the win ratio of row 9 on row 15.
  EXPECT_EQ(Cell(3, 9), "0") << "trade count";
  EXPECT_EQ(Cell(3, 10), Text("MSRD_REPORTMSG_0465")) << "average trade";
  EXPECT_EQ(Cell(3, 15), "0.00") << "win ratio";
  EXPECT_EQ(Cell(3, 18), Text("MSRD_REPORTMSG_0465"));
  EXPECT_EQ(sheet_.Grid()->FormatAt(3, 18).hAlign, 0);
}

TEST_F(Summary, SheetCells) {
  HandRun h(kWeek);
  rpttest::MixedTrades(h);
  CReportPage& host = Host(h);
  ASSERT_EQ(host.BuildSheet(Text("MSRD_REPORTMSG_1006").c_str()), 1);
  EXPECT_EQ(sheet_.GetMaxRows(), 40);
  EXPECT_EQ(sheet_.GetMaxCols(), 6);
  CString period;
  h.Input().GetPeriodText(period);
  // Columns 3, 4 and 5 hold the figures of all, long and short trades. The sheet writes "50.00%"
  // without the space that the HTML view puts before the percent sign, so the two views can't
  // share expected texts.
  const struct {
    long col, row;
    std::string text;
  } cells[] = {
      {1, 1, Text("MSRD_TITLE_PAGE_PERFORMANCE_SUMMARY")}, {1, 2, "TEST:Test " + Text("MCTT_ASK") + " - " + period.str()},
      {1, 4, Text("MSRD_REPORTMSG_0614")},                  {3, 6, Text("MSRD_REPORTMSG_0627")},
      {5, 6, Text("MSRD_REPORTMSG_0629")},                  {2, 7, Text("MSRD_REPORTMSG_0454")},
      {3, 7, "8.00"},                                       {5, 8, "-3.00"},
      {3, 9, "2"},                                          {5, 10, Text("MSRD_REPORTMSG_0465")},
      {3, 15, "50.00%"},                                    {5, 15, "0.00"},
      {4, 26, "2"},                                         {3, 30, "2.50"},
  };
  for (const auto& c : cells) EXPECT_EQ(Cell(c.col, c.row), c.text) << c.col << "," << c.row;
  const auto& styles = host.GetRowStyles();
  ASSERT_EQ(styles.size(), 3u);
  // The second style covers the subtitle on row 2, whose blue text is checked through the grid's
  // own format on the next lines.
  EXPECT_EQ(styles[1].kind, 1);
  EXPECT_EQ(styles[1].firstRow, 2);
  EXPECT_EQ(sheet_.Grid()->FormatAt(1, 2).fore.value_or(0), RGB(0, 0, 255));
  // One ratio for each of the six columns; the outer two are narrow margins around the title
  // column and the three figure columns.
  EXPECT_EQ(host.GetColumnWidthRatios(), (std::vector<double>{1, 13, 9, 9, 9, 1}));
}

TEST_F(Summary, TheHeldPageIsShownAgainWithoutComputing) {
  HandRun h(kWeek);
  rpttest::MixedTrades(h);
  CReportPage& host = Host(h);
  ASSERT_EQ(host.ShowPage(Text("MSRD_REPORTMSG_1006").c_str()), 1);
  const std::string first = Html(CReportPage::kSummaryHtml);
  // The held statistics are changed behind the page's back. A page built again from them would
  // show other figures, so equal HTML after the second ShowPage means that the first page was
  // kept. The cast is valid because it writes to a member of a host that is not const.
  const_cast<CReportStatistics&>(host.GetStatistics()).m_stats[StatsAll].m_dGrossProfit = 1000;
  ASSERT_EQ(host.ShowPage(Text("MSRD_REPORTMSG_1006").c_str()), 1);
  EXPECT_EQ(Html(CReportPage::kSummaryHtml), first);
}

}  // namespace
