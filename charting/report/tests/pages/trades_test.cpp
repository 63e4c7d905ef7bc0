// The trade list page: entry and exit lines of closed and open trades in
// the HTML view and the sheet, colours, escaping, the empty run.
#include "PageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>

#include <algorithm>

#include "ReportTemplate.h"
#include "platform/sjis.h"

namespace {

using rpttest::HandRun;
using rpttest::kWeek;
using rpttest::PageTest;
using rpttest::Probe;
using rpttest::Text;

// Builds numbered placeholder names: the prefix "$VALUE_" with {1, 2} gives "$VALUE_1" and
// "$VALUE_2".
std::vector<std::string> Names(const char* prefix, std::initializer_list<int> numbers) {
  std::vector<std::string> out;
  for (int n : numbers) out.push_back(prefix + std::to_string(n));
  return out;
}

// One loop row holds both lines of a trade: numbers up to 9 belong to the entry line and 11 to 20
// to the exit line. Number 10 is left out, as its column has no title in the first line either.
// Colours are probed for the numeric columns.
std::vector<std::string> TradeRow() {
  std::vector<std::string> row = Names("$VALUE_", {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
  for (const auto& c : Names("$$COLOR_", {5, 6, 7, 8, 9, 15, 16, 17, 18, 19, 20})) row.push_back(c);
  row.push_back("$$LOOP_BGCOLOR");
  return row;
}

// Takes a ratio and sets the sign itself around the formatted magnitude, so -0.05 gives "-5.00 %".
std::string Percent(double ratio) {
  CString text;
  GetReportEnv()->FormatDecimal(text, std::fabs(ratio) * 100, 2);
  return (ratio < 0 ? "-" : "") + text.str() + " %";
}

// The date goes through the report environment, so the expected text follows its date format; the
// sheet test spells the dates out instead.
std::string Date(const char* date) {
  CString text;
  GetReportEnv()->FormatDateText(text, date);
  return text.str();
}

class TradeList : public PageTest {};

TEST_F(TradeList, EntryAndExitLinesOfEachTrade) {
  HandRun h(kWeek);
  rpttest::MixedTrades(h);
  // The angle brackets must reach the page as entities. The name is changed before the run is
  // handed to the host.
  h.run.tradeLogs[0].entry.orderName = "Buy <1>";
  CReportPage& host = Host(h);
  std::vector<std::string> values = Names("$TITLE", {1, 10, 11, 20});
  values.push_back("$REPORT_TITLE");
  UseProbe("tmpl_trade.htm", values, {TradeRow()});
  const Probe p = ShowProbe("MSRD_REPORTMSG_1001", CReportPage::kTradeListHtml);
  EXPECT_EQ(host.GetTemplateName(), "tmpl_trade.htm");
  EXPECT_EQ(p.values.at("REPORT_TITLE"), Text("MSRD_REPORTMSG_1233"));
  EXPECT_EQ(p.values.at("TITLE1"), Text("MSRD_REPORTMSG_0419"));
  EXPECT_EQ(p.values.at("TITLE10"), "") << "the tenth title of the first row is empty";
  EXPECT_EQ(p.values.at("TITLE11"), Text("MSRD_REPORTMSG_0427"));
  EXPECT_EQ(p.values.at("TITLE20"), Text("MSRD_REPORTMSG_0435"));
  ASSERT_EQ(p.loops.size(), 1u);
  ASSERT_EQ(p.loops[0].size(), 3u);
  const auto& trades = model_->GetTrades();
  // The net profit checked below is (105 - 100) x 2 = 10.00.
  const auto& win = p.loops[0][0];
  EXPECT_EQ(win.at("VALUE_1"), "1");
  EXPECT_EQ(win.at("VALUE_2"), Date("20240108"));
  EXPECT_EQ(win.at("VALUE_4"), "s1(Buy &lt;1&gt;)") << "order texts are escaped";
  EXPECT_EQ(win.at("VALUE_5"), "100.00");
  EXPECT_EQ(win.at("VALUE_6"), "2");
  EXPECT_EQ(win.at("VALUE_7"), Percent(trades[0]->returnRatio));
  EXPECT_EQ(win.at("VALUE_11"), Text("MSRD_TITLE_CELL_BUY"));
  EXPECT_EQ(win.at("VALUE_12"), Date("20240110"));
  EXPECT_EQ(win.at("VALUE_15"), "105.00");
  EXPECT_EQ(win.at("VALUE_16"), "10.00");
  EXPECT_EQ(win.at("COLOR_16"), "black");
  EXPECT_EQ(win.at("LOOP_BGCOLOR"), "#F6EDEE");
  // The open short trade: side text, "Open" and the draw-down only.
  const auto& open = p.loops[0][1];
  EXPECT_EQ(open.at("VALUE_11"), Text("MSRD_TITLE_CELL_SELL"));
  EXPECT_EQ(open.at("VALUE_12"), "Open");
  // These fields depend on an exit, which an open trade lacks, so they must be empty texts rather
  // than zeros.
  for (const char* unset : {"VALUE_7", "VALUE_9", "VALUE_13", "VALUE_14", "VALUE_15", "VALUE_16", "VALUE_17",
                            "VALUE_19", "VALUE_20"}) {
    EXPECT_EQ(open.at(unset), "") << unset;
  }
  EXPECT_EQ(open.at("COLOR_16"), "black");
  EXPECT_NE(open.at("VALUE_18"), "");
  EXPECT_EQ(open.at("LOOP_BGCOLOR"), "#FFFFFF");
  // The losing trade: red net profit, never a red quantity.
  const auto& loss = p.loops[0][2];
  EXPECT_EQ(loss.at("VALUE_16"), "-2.00");
  EXPECT_EQ(loss.at("COLOR_16"), "red");
  // The running total is 10.00 - 2.00 = 8.00; the open trade between the two adds nothing to it.
  EXPECT_EQ(loss.at("VALUE_17"), "8.00");
  EXPECT_EQ(loss.at("COLOR_6"), "black");
  EXPECT_EQ(loss.at("LOOP_BGCOLOR"), "#F6EDEE");
}

TEST_F(TradeList, SheetHoldsTwoTitleRowsAndTwoRowsPerTrade) {
  HandRun h(kWeek);
  rpttest::MixedTrades(h);
  CReportPage& host = Host(h);
  ASSERT_EQ(host.BuildSheet(Text("MSRD_REPORTMSG_1001").c_str()), 1);
  // Two title rows and three trades of two rows each make 8. Trade n has its entry on row 2n + 1
  // and its exit on row 2n + 2, so the open trade's "Open" is on row 6.
  EXPECT_EQ(sheet_.GetMaxRows(), 8);
  EXPECT_EQ(sheet_.GetMaxCols(), 10);
  EXPECT_EQ(Cell(1, 1), Text("MSRD_REPORTMSG_0419"));
  EXPECT_EQ(Cell(10, 1), "");
  EXPECT_EQ(Cell(10, 2), Text("MSRD_REPORTMSG_0435"));
  const auto* grid = sheet_.Grid();
  EXPECT_EQ(grid->FormatAt(3, 1).type, 5) << "title rows are static text";
  EXPECT_EQ(grid->FormatAt(3, 1).hAlign, 2);
  const struct {
    long col, row;
    const char* text;
  } cells[] = {
      {1, 3, "1"},          {2, 3, "2024/01/08"}, {3, 3, "00:00:00"}, {4, 3, "s1(o1)"},  {5, 3, "100.00"},
      {6, 3, "2"},          {1, 4, ""},           {2, 4, "2024/01/10"}, {5, 4, "105.00"}, {6, 4, "10.00"},
      {7, 4, "10.00"},      {2, 6, "Open"},       {6, 6, ""},         {7, 5, ""},        {6, 8, "-2.00"},
      {7, 8, "8.00"},
  };
  for (const auto& c : cells) {
    // The table holds plain literals, but the side text is looked up at run time. Its entry is
    // therefore only a marker, and the cell is compared here.
    if (c.col == 1 && c.row == 4) {
      EXPECT_EQ(Cell(1, 4), Text("MSRD_TITLE_CELL_BUY"));
      continue;
    }
    EXPECT_EQ(Cell(c.col, c.row), c.text) << c.col << "," << c.row;
  }
  const auto& first = *model_->GetTrades()[0];
  char percent[32];
  // The sheet has no space before the percent sign, so the Percent helper of the HTML view does
  // not fit here.
  std::snprintf(percent, sizeof percent, "%.2f%%", first.returnRatio * 100);
  EXPECT_EQ(Cell(7, 3), percent) << "percent cells show the ratio as a percentage";
  EXPECT_EQ(grid->FormatAt(5, 3).hAlign, 1);
  EXPECT_EQ(host.GetColumnWidthRatios(), (std::vector<double>{3, 5, 5, 4, 5, 8, 8, 8, 5, 4}));
}

// Printed or saved, each column of the trade list is as wide as its widest
// text, title or cell, in the sheet's font at the print's scale: no text
// is cut by its column, and no column is wider than its texts need.
TEST_F(TradeList, TheSheetsColumnsAreAsWideAsTheirWidestTexts) {
  constexpr const char* kFont = "DejaVu Sans";
  // Qt silently substitutes another family when a font is not installed. The measured widths would
  // then belong to that font, so the test stops here.
  ASSERT_EQ(QFontInfo(QFont(kFont)).family(), kFont) << "the font the sheet is measured with";
  HandRun h(kWeek);
  rpttest::MixedTrades(h);
  CReportPage& host = Host(h);
  platform::activex::GridFont font;
  font.name = kFont;
  // The font is set before the sheet is built, so that the column widths are worked out from it.
  sheet_.Grid()->SetSheetFont(font);
  ASSERT_EQ(host.BuildSheet(Text("MSRD_REPORTMSG_1001").c_str()), 1);
  const auto* grid = sheet_.Grid();
  QFont printed(kFont);
  // A point is 1/72 inch: 9 / 72 x 96 = 12 pixels.
  printed.setPixelSize(12);  // 9 points on a page of 96 pixels per inch
  const QFontMetricsF metrics(printed);
  for (LONG c = 1; c <= 10; ++c) {
    double widest = 0;
    // Title rows are included, since a title can be wider than the cells under it. Cell texts are
    // Shift-JIS and QString::fromStdString expects UTF-8, so without the conversion Japanese texts
    // would be measured as the wrong characters.
    for (LONG r = 1; r <= grid->GetMaxRows(); ++r)
      widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(platform::SjisToUtf8(grid->CellText(c, r)))));
    ASSERT_GT(widest, 0) << "column " << c;
    // The print keeps 4 pixels on either side of a text.
    const double pixels = grid->GetColWidth(c) * platform::activex::kColUnitPixels;
    EXPECT_GE(pixels, widest + 8) << "column " << c;
    EXPECT_LE(pixels, widest + 8 + 1) << "column " << c;
  }
}

TEST_F(TradeList, ARunWithoutTradesKeepsOnlyTheTitles) {
  HandRun h(kWeek);
  CReportPage& host = Host(h);
  UseProbe("tmpl_trade.htm", {"$REPORT_TITLE"}, {TradeRow()});
  const Probe p = ShowProbe("MSRD_REPORTMSG_1001", CReportPage::kTradeListHtml);
  ASSERT_EQ(p.loops.size(), 1u);
  // The loop is still in the template and expands to no rows, which differs from a missing loop.
  EXPECT_TRUE(p.loops[0].empty());
  ASSERT_EQ(host.BuildSheet(Text("MSRD_REPORTMSG_1001").c_str()), 1);
  EXPECT_EQ(sheet_.GetMaxRows(), 2);
  // Row 3 lies beyond the last row and reads as an empty text.
  EXPECT_EQ(Cell(1, 3), "");
}

TEST_F(TradeList, ASideOfNoKindShowsItsOwnText) {
  HandRun h(kWeek);
  rpttest::MixedTrades(h);
  Host(h);
  // The side is changed in the model's own record, after Host has built the trades and before the
  // page is shown from them.
  const_cast<CTradeRecord&>(*model_->GetTrades()[0]).side = 0;
  UseProbe("tmpl_trade.htm", {}, {TradeRow()});
  const Probe p = ShowProbe("MSRD_REPORTMSG_1001", CReportPage::kTradeListHtml);
  EXPECT_EQ(p.loops[0][0].at("VALUE_11"), Text("MSRD_TITLE_CELL_NONE"));
}

}  // namespace
