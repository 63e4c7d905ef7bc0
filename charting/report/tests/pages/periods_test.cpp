// The periodic pages: annual, monthly, weekly and daily tables with their
// labels, the cumulative first-row rule, the last-twelve-months row and the
// sheet layout.
#include "PageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using rpttest::HandRun;
using rpttest::PageTest;
using rpttest::Probe;
using rpttest::Text;
using rpttest::Trade;

// Names are given to the probe with their dollar signs, one for a text and two for a colour, but
// its results are looked up without them: "$$COLOR_2" is read back as "COLOR_2".
const std::vector<std::string> kTitles = {"$REPORT_TITLE", "$REPORT_SUBTITLE_1", "$REPORT_LOOPTITLE_1",
                                          "$REPORT_LOOPTITLE_2", "$REPORT_LOOPTITLE_3", "$TITLE1", "$TITLE6"};
const std::vector<std::string> kRow = {"$VALUE_1", "$VALUE_2", "$VALUE_3", "$VALUE_4", "$VALUE_5",
                                       "$VALUE_6", "$$COLOR_2", "$$LOOP_BGCOLOR"};

// The amount as the pages write it. The absolute value is formatted and the minus put in front by
// hand, so -10 with two decimals gives "-10.00". The small threshold keeps rounding noise such as
// -1e-12 from showing as "-0.00".
std::string Number(double v, int decimals) {
  CString t;
  GetReportEnv()->FormatDecimal(t, std::abs(v), decimals);
  return (v < -1e-9 ? "-" : "") + t.str();
}

// Takes a period label of eight digits, yyyymmdd, through the report's own date format, so the
// expectations follow that format instead of spelling it out.
std::string ShortDate(const char* label) {
  CString t;
  GetReportEnv()->FormatDateText(t, label);
  return t.str();
}

class Periods : public PageTest {
 protected:
  // Fourteen months of weekdays from 2 January 2023 with a winning trade
  // in 2023 and a losing one in 2024.
  void SetUp() override {
    PageTest::SetUp();
    // 300 weekdays are 60 weeks, so the bars run to 23 February 2024. That gives two calendar
    // years for the annual table and more than the twelve months its last-twelve-months row needs.
    run_ = std::make_unique<HandRun>(rpttest::Weekdays("20230102", 300, {{"20230301", 110}, {"20240110", 90}}));
    // The four fills are the entries and exits of the two trades below, at the same dates and
    // prices: 100 to 110 gains 10, 100 to 90 loses 10. The winner opens in February and closes in
    // March, the loser stays inside January 2024.
    run_->run.systemSignals = {rpttest::Fill(0, 1, 100, "20230227", 8, 1), rpttest::Fill(1, 1, 110, "20230301", 8, 2),
                               rpttest::Fill(0, 1, 100, "20240108", 8, 3), rpttest::Fill(1, 1, 90, "20240110", 8, 4)};
    run_->run.tradeLogs = {Trade(0, 1, 100, "20230227", 0, 110, "20230301", 0, 10, 1),
                           Trade(0, 1, 100, "20240108", 0, 90, "20240110", 0, -10, 3)};
    Host(*run_);
  }
  // Kept as a member because the host made in SetUp goes on using the run's data when a test shows
  // a page later.
  std::unique_ptr<HandRun> run_;
};

// The first loop is the annual list with one row slipped in: year to date, then the last twelve
// months, then the older years. Two years therefore make three rows, and the second year stands at
// index 2.
TEST_F(Periods, AnnualTablesWithTheYearToDateAndTheLastTwelveMonths) {
  UseProbe("tmpl_annual.htm", kTitles, {kRow, kRow});
  const Probe p = ShowProbe("MSRD_REPORTMSG_1002", CReportPage::kAnnualHtml);
  EXPECT_EQ(p.values.at("REPORT_TITLE"), Text("MSRD_TITLE_PAGE_PERIODICAL_REPORT"));
  EXPECT_EQ(p.values.at("REPORT_SUBTITLE_1"), Text("MSRD_REPORTMSG_0436"));
  EXPECT_EQ(p.values.at("REPORT_LOOPTITLE_1"), Text("MSRD_REPORTMSG_0437"));
  EXPECT_EQ(p.values.at("REPORT_LOOPTITLE_2"), Text("MSRD_REPORTMSG_0438"));
  EXPECT_EQ(p.values.at("TITLE1"), Text("MSRD_REPORTMSG_0411"));
  EXPECT_EQ(p.values.at("TITLE6"), Text("MSRD_REPORTMSG_0416"));
  ASSERT_EQ(p.loops.size(), 2u);
  const auto& annual = model_->GetSummaryList(kPeriodAnnual);
  ASSERT_EQ(annual.size(), 2u);
  const auto& rows = p.loops[0];
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].at("VALUE_1"), Text("MSRD_TITLE_CELL_YTD"));
  // The annual list runs from the newest year back, so entry 0 is the year to date. The monthly
  // summary list runs the other way, oldest first.
  EXPECT_EQ(rows[0].at("VALUE_2"), Number(annual[0]->net, 2));
  EXPECT_EQ(rows[1].at("VALUE_1"), Text("MSRD_TITLE_CELL_12MONTH"));
  const auto& months = model_->GetCumulativeList(kPeriodMonthly);
  ASSERT_GT(months.size(), 12u);
  // Cumulative row i reaches i periods further back from the newest one, so the row at index 11
  // covers twelve months.
  EXPECT_EQ(rows[1].at("VALUE_2"), Number(months[11]->net, 2)) << "the twelfth monthly cumulative row";
  EXPECT_EQ(rows[2].at("VALUE_1"), std::string(annual[1]->label, 4));
  EXPECT_EQ(rows[2].at("VALUE_5"), std::to_string(annual[1]->tradeCount));
  const auto& cumulative = p.loops[1];
  ASSERT_EQ(cumulative.size(), 2u);
  const std::string first(model_->GetCumulativeList(kPeriodAnnual)[0]->label, 4);
  EXPECT_EQ(cumulative[0].at("VALUE_1"), first);
  // The first cumulative row carries its own label only. Later rows show a span from their own
  // period up to the newest, here "2023~2024".
  EXPECT_EQ(cumulative[1].at("VALUE_1"), std::string(model_->GetCumulativeList(kPeriodAnnual)[1]->label, 4) + "~" + first);
  EXPECT_EQ(cumulative[1].at("LOOP_BGCOLOR"), "#FFFFFF");
}

// This page has three loops where the other periodic pages have two: the calendar months come
// first, then the single months, then the cumulative rows.
TEST_F(Periods, MonthlyTablesWithCalendarMonthsAndShortLabels) {
  UseProbe("tmpl_monthly.htm", kTitles, {kRow, kRow, kRow});
  const Probe p = ShowProbe("MSRD_REPORTMSG_1003", CReportPage::kMonthlyHtml);
  ASSERT_EQ(p.loops.size(), 3u);
  EXPECT_EQ(p.values.at("REPORT_LOOPTITLE_3"), Text("MSRD_REPORTMSG_0443"));
  const auto& calendar = model_->GetCalendarMonthRows();
  ASSERT_EQ(p.loops[0].size(), calendar.size());
  EXPECT_EQ(p.loops[0][2].at("VALUE_1"), Text("MSRD_REPORTMSG_0441"));
  const auto& monthly = model_->GetSummaryList(kPeriodMonthly);
  ASSERT_EQ(p.loops[1].size(), monthly.size());
  EXPECT_EQ(p.loops[1][0].at("VALUE_1"), "23-01-01") << "the oldest month first";
  EXPECT_EQ(p.loops[1][2].at("VALUE_1"), "23-03-01");
  EXPECT_EQ(p.loops[1][2].at("VALUE_2"), Number(monthly[2]->net, 2));
  const auto& cumulative = p.loops[2];
  ASSERT_GE(cumulative.size(), 3u);
  const std::string first = cumulative[0].at("VALUE_1");
  for (std::size_t i = 1; i < cumulative.size(); ++i) {
    // A short date such as "23-12-01" is eight characters long, so what follows it must be the
    // tilde and the label of the first row. Row 0 is left out because it has no span.
    EXPECT_EQ(cumulative[i].at("VALUE_1").substr(8), "~" + first) << i;
  }
  // A losing month is red.
  bool red = false;
  // One row that is both red and negative is enough. The losing trade opens and closes in January
  // 2024, so that month has a negative net.
  for (const auto& r : p.loops[1]) red = red || (r.at("COLOR_2") == "red" && r.at("VALUE_2")[0] == '-');
  EXPECT_TRUE(red);
}

TEST_F(Periods, WeeklyAndDailyLabelsAreShortDates) {
  const struct {
    const char* key;
    const char* file;
    CReportPage::CachedPage cache;
    int kind;
    const char* subtitle;
  } pages[] = {
      {"MSRD_REPORTMSG_1004", "tmpl_weekly.htm", CReportPage::kWeeklyHtml, kPeriodWeekly, "MSRD_REPORTMSG_0444"},
      {"MSRD_REPORTMSG_1005", "tmpl_daily.htm", CReportPage::kDailyHtml, kPeriodDaily, "MSRD_REPORTMSG_0447"},
  };
  for (const auto& page : pages) {
    UseProbe(page.file, kTitles, {kRow, kRow});
    const Probe p = ShowProbe(page.key, page.cache);
    EXPECT_EQ(p.values.at("REPORT_SUBTITLE_1"), Text(page.subtitle));
    ASSERT_EQ(p.loops.size(), 2u);
    const auto& list = model_->GetSummaryList(page.kind);
    // No extra rows here, unlike the annual page: the loop is exactly as long as the summary list
    // and in the same order.
    ASSERT_EQ(p.loops[0].size(), list.size()) << page.key;
    EXPECT_EQ(p.loops[0][0].at("VALUE_1"), ShortDate(list[0]->label));
    const auto& cumulative = model_->GetCumulativeList(page.kind);
    // The span label is checked on the row at index 2, so at least three cumulative rows must
    // exist.
    ASSERT_GE(cumulative.size(), 3u);
    EXPECT_EQ(p.loops[1][0].at("VALUE_1"), ShortDate(cumulative[0]->label));
    EXPECT_EQ(p.loops[1][2].at("VALUE_1"), ShortDate(cumulative[2]->label) + "~" + ShortDate(cumulative[0]->label));
  }
}

// The sheet is filled by BuildSheet alone, without showing the page. Tables start in column 2, so
// the value with number n on the HTML page stands in column n + 1: the trade count, fifth on the
// page, is in column 6.
TEST_F(Periods, SheetsLayTheTablesOutBelowTheTitles) {
  CReportPage& host = *host_;
  ASSERT_EQ(host.BuildSheet(Text("MSRD_REPORTMSG_1002").c_str()), 1);
  const auto& annual = model_->GetSummaryList(kPeriodAnnual);
  EXPECT_EQ(sheet_.GetMaxCols(), 8);
  // Traced for this run: table title in row 4, column titles in 5, data in 6 to 8, a gap, the
  // cumulative title in 10, its column titles in 11 and its data in 12 and 13. The limit of 15
  // leaves two rows free.
  EXPECT_EQ(sheet_.GetMaxRows(), 2 + 2 + 1 + 10) << "annual + cumulative + twelve months + 10";
  const struct {
    long col, row;
    std::string text;
  } cells[] = {
      {1, 1, Text("MSRD_TITLE_PAGE_PERIODICAL_REPORT")},
      {1, 2, Text("MSRD_REPORTMSG_0436")},
      {2, 4, Text("MSRD_REPORTMSG_0437")},
      {2, 5, Text("MSRD_REPORTMSG_0411")},
      {7, 5, Text("MSRD_REPORTMSG_0416")},
      {2, 6, Text("MSRD_TITLE_CELL_YTD")},
      {3, 6, Number(annual[0]->net, 2)},
      {2, 7, Text("MSRD_TITLE_CELL_12MONTH")},
      {2, 8, std::string(annual[1]->label, 4)},
      {6, 8, std::to_string(annual[1]->tradeCount)},
      {2, 10, Text("MSRD_REPORTMSG_0438")},
      {2, 11, Text("MSRD_REPORTMSG_0411")},
  };
  for (const auto& c : cells) EXPECT_EQ(Cell(c.col, c.row), c.text) << c.col << "," << c.row;
  char percent[32];
  // winRatio is a fraction, so it is multiplied by 100 first: 0.5 is shown as "50.00%".
  std::snprintf(percent, sizeof percent, "%.2f%%", annual[0]->winRatio * 100);
  EXPECT_EQ(Cell(7, 6), percent);
  EXPECT_EQ(sheet_.Grid()->FormatAt(2, 5).back.value_or(0), 13557476u) << "painted column titles";
  const auto& styles = host.GetRowStyles();
  ASSERT_EQ(styles.size(), 4u);
  // The last two styles are the bands of the two table titles. They have to move with the tables,
  // so their rows match the title cells checked above.
  EXPECT_EQ(styles[2].firstRow, 4);
  EXPECT_EQ(styles[3].firstRow, 10);
  // Weekly: summary labels and the first cumulative label are date cells.
  ASSERT_EQ(host.BuildSheet(Text("MSRD_REPORTMSG_1004").c_str()), 1);
  const auto& weekly = model_->GetSummaryList(kPeriodWeekly);
  const std::string label = weekly[0]->label;
  // Date cells show the full year with slashes, "2024/01/08", and not the short date of the HTML
  // page.
  EXPECT_EQ(Cell(2, 6), label.substr(0, 4) + "/" + label.substr(4, 2) + "/" + label.substr(6, 2));
  EXPECT_EQ(sheet_.Grid()->FormatAt(2, 6).type, 0);
  // The n summary rows fill rows 6 to 5 + n. A gap, the table title and the column titles follow,
  // so the first cumulative row is 9 + n.
  const long cumulativeFirst = 6 + static_cast<long>(weekly.size()) + 3;
  EXPECT_EQ(sheet_.Grid()->FormatAt(2, cumulativeFirst).type, 0);
  // From the second cumulative row on the label is a span of two dates, which a date cell cannot
  // hold, so it is looked for as text.
  EXPECT_NE(Cell(2, cumulativeFirst + 1).find('~'), std::string::npos);
}

}  // namespace
