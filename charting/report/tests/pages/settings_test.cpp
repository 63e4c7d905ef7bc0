// The settings page: the fixed rows of the test's conditions, every signal
// with its parameters, escaping, and a sheet that grows for long signal
// lists; the date texts the pages share.
#include "PageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CompiledData.h"
#include "ReportTemplate.h"

namespace {

using rpttest::HandRun;
using rpttest::kWeek;
using rpttest::PageTest;
using rpttest::Probe;
using rpttest::Text;

// The names outside the loop: the page title, two row titles with their colours, and 14 pairs of
// title and value, 33 in all. The signals are not among them, as they come through the loop.
std::vector<std::string> SettingNames() {
  std::vector<std::string> names = {"$REPORT_TITLE", "$$COLOR_ROWTITLE_1", "$REPORT_ROWTITLE_1",
                                    "$$COLOR_ROWTITLE_2", "$REPORT_ROWTITLE_2"};
  for (int i = 1; i <= 14; ++i) {
    names.push_back("$TITLE_" + std::to_string(i));
    names.push_back("$VALUE_" + std::to_string(i));
  }
  return names;
}

class Settings : public PageTest {
 protected:
  // A strategy of signals, each with the given parameter lines.
  QN2::Strategy* Signals(HandRun& h, const std::vector<std::pair<std::string, std::string>>& signals) {
    // Setup is handed nothing but ids, so each formula has to be stored under its id before the
    // strategy is set up. All of them share one expression, and only the ids and parameter lines
    // differ.
    std::vector<std::string> ids;
    for (const auto& [id, parameters] : signals) {
      compiledtest::StoredFormula f;
      f.id = id;
      f.cls = "lsi";
      f.expr = compiledtest::kCrossoverFormula;
      f.parameter = parameters;
      compiledtest::StoreFormula(f);
      ids.push_back(id);
    }
    QN2::Strategy* strategy = h.manager.NewStrategy();
    strategy->Setup(ids, "lsi");
    return strategy;
  }
};

TEST_F(Settings, FixedRowsAndTheSignalsWithTheirParameters) {
  HandRun h(kWeek);
  // The angle brackets and the ampersand are there to meet the escaping. The second signal has no
  // parameter lines, so it must give a heading and nothing below it.
  h.strategy = Signals(h, {{"Cross<1>", "LEN=2\r\nMODE=a&b\r\n"}, {"Plain", ""}});
  h.run.prop.initialCapital = 1234567;
  CReportPage& host = Host(h);
  UseProbe("tmpl_config.htm", SettingNames(), {{"$TITLE_16", "$VALUE_16", "$$LOOP_BGCOLOR"}});
  const Probe p = ShowProbe("MSRD_REPORTMSG_1010", CReportPage::kSettingsHtml);
  EXPECT_EQ(host.GetTemplateName(), "tmpl_config.htm");
  const auto& v = p.values;
  EXPECT_EQ(v.at("REPORT_TITLE"), Text("MSRD_TITLE_PAGE_CONFIG"));
  EXPECT_EQ(v.at("COLOR_ROWTITLE_1"), "black");
  EXPECT_EQ(v.at("REPORT_ROWTITLE_2"), Text("MSRD_REPORTMSG_0606"));
  CString first;
  GetReportEnv()->FormatDateText(first, "20240108");
  const struct {
    int n;
    const char* key;
    std::string value;
  } rows[] = {
      {1, "MSRD_REPORTMSG_0591", "1,234,567"}, {2, "MSRD_REPORTMSG_0592", "0.00"},
      {4, "MSRD_REPORTMSG_0594", "2.00 %"},    {6, "MSRD_REPORTMSG_0597", "1.0.0.0"},
      {7, "MSRD_REPORTMSG_0598", "TEST"},      {8, "MSRD_REPORTMSG_0599", "Test " + Text("MCTT_ASK")},
      {10, "MSRD_REPORTMSG_0600", first.str()}, {12, "MSRD_REPORTMSG_0602", "8"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(v.at("TITLE_" + std::to_string(r.n)), Text(r.key)) << r.n;
    EXPECT_EQ(v.at("VALUE_" + std::to_string(r.n)), r.value) << r.n;
  }
  // Row 13 is there but blank. at() would throw for a name the page did not fill, so this also
  // shows that the placeholder was replaced by an empty text.
  EXPECT_EQ(v.at("TITLE_13"), "");
  EXPECT_EQ(v.at("VALUE_13"), "");
  CString title;
  h.Input().CopyStrategyTitle(title);
  std::string shown = EscapeHtml(title);
  // The expected title is escaped first and broken at its commas afterwards. The other way round,
  // the line breaks themselves would be escaped and show as text. The loop ends because the
  // replacement holds no comma.
  for (std::size_t i; (i = shown.find(',')) != std::string::npos;) shown.replace(i, 1, "<br>");
  EXPECT_EQ(v.at("VALUE_14"), shown);
  // Makes sure that the title had a comma at all, or the comparison above would say nothing about
  // the line breaks.
  EXPECT_NE(shown.find("<br>"), std::string::npos) << title.str();
  ASSERT_EQ(p.loops.size(), 1u);
  const auto& loop = p.loops[0];
  // One row per signal plus one per parameter line: 1 + 2 for the first signal and 1 + 0 for the
  // second.
  ASSERT_EQ(loop.size(), 4u) << "heading, two parameters, heading";
  const std::string indent = "<img src=\"res/blank.gif\" width=\"50\" height=\"10\">";
  EXPECT_EQ(loop[0].at("VALUE_16"), "");
  // A heading row is told from its parameter rows by its background and its empty value. Parameter
  // rows are white and have an indent before the name.
  EXPECT_EQ(loop[0].at("LOOP_BGCOLOR"), "#F6EDEE");
  EXPECT_EQ(loop[1].at("TITLE_16"), indent + "LEN");
  EXPECT_EQ(loop[1].at("VALUE_16"), "2");
  EXPECT_EQ(loop[1].at("LOOP_BGCOLOR"), "#FFFFFF");
  EXPECT_EQ(loop[2].at("TITLE_16"), indent + "MODE");
  EXPECT_EQ(loop[2].at("VALUE_16"), "a&amp;b") << "parameter values are escaped";
  EXPECT_EQ(loop[3].at("VALUE_16"), "");
}

TEST_F(Settings, SheetRowsAndAGrowingSignalList) {
  HandRun h(kWeek);
  std::vector<std::pair<std::string, std::string>> signals;
  for (int s = 0; s < 3; ++s) {
    std::string parameters;
    // Values are numbered s * 100 + i, so each is unique and a cell shows which signal it came
    // from: P14 of the third signal is 2 * 100 + 14 = 214.
    for (int i = 1; i <= 14; ++i) parameters += "P" + std::to_string(i) + "=" + std::to_string(s * 100 + i) + "\r\n";
    signals.push_back({"Sig" + std::to_string(s), parameters});
  }
  h.strategy = Signals(h, signals);
  CReportPage& host = Host(h);
  ASSERT_EQ(host.BuildSheet(Text("MSRD_REPORTMSG_1010").c_str()), 1);
  EXPECT_EQ(sheet_.GetMaxCols(), 2);
  // Each signal takes a heading and 14 parameters, 15 rows, below the 19 fixed ones: 19 + 45 = 64.
  // The last parameter, in row 64, is also the sheet's last row.
  EXPECT_EQ(sheet_.GetMaxRows(), 19 + 3 * 15) << "more than 60 rows when the signals need them";
  const struct {
    long col, row;
    std::string text;
  } cells[] = {
      {1, 1, Text("MSRD_TITLE_PAGE_CONFIG")}, {1, 2, Text("MSRD_REPORTMSG_0590")},
      {1, 4, Text("MSRD_REPORTMSG_0591")},    {2, 4, "1,000"},
      {2, 9, "1.1"},                          {2, 10, "TEST"},
      {2, 13, "2024/01/08"},                  {2, 14, "2024/01/15"},
      {2, 15, "8"},                           {1, 16, Text("MSRD_REPORTMSG_0603")},
      {2, 16, "1"},                           {1, 18, ""},
      {1, 19, Text("MSRD_REPORTMSG_0606")},   {1, 21, "P1"},
      {2, 21, "1"},                           {1, 64, "P14"},
      {2, 64, "214"},
  };
  for (const auto& c : cells) EXPECT_EQ(Cell(c.col, c.row), c.text) << c.col << "," << c.row;
  const auto& styles = host.GetRowStyles();
  ASSERT_EQ(styles.size(), 6u) << "title, two headings, three signal headings";
  EXPECT_EQ(styles[0].kind, 0);
  // The first signal heading follows the 19 fixed rows and the others come 15 rows apart, at 35
  // and 50. A wrong step would paint the band over a parameter row.
  EXPECT_EQ(styles[3].firstRow, 20);
  EXPECT_EQ(styles[4].firstRow, 35);
  EXPECT_EQ(styles[5].firstRow, 50);
  EXPECT_FLOAT_EQ(sheet_.Grid()->FormatAt(1, 20).font->size, 16);
}

// The sheet's label column holds the longest shipped label (seven
// full-width characters, "ストラテジー数", two column units each) and keeps
// its widths when the page is laid out anew: a printed or saved settings
// sheet cuts no label, and its two columns fit one page across.
TEST_F(Settings, TheLabelColumnHoldsTheLongestLabelAtAnySize) {
  HandRun h(kWeek);
  CReportPage& host = Host(h);
  ASSERT_EQ(host.BuildSheet(Text("MSRD_REPORTMSG_1010").c_str()), 1);
  const double label = sheet_.Grid()->GetColWidth(1), value = sheet_.Grid()->GetColWidth(2);
  EXPECT_GE(label, 14.0);
  EXPECT_GE(value, 20.0) << "a symbol's name and a strategy's";
  EXPECT_LE(label + value, 60.0) << "one page across";
  // One page is much smaller and one larger. SetPageRect would stretch columns that have ratios to
  // the page, so equal widths after both calls show that this sheet is left out of that sharing.
  for (const RECT& page : {RECT{0, 0, 300, 200}, RECT{0, 0, 1400, 900}}) {
    host.SetPageRect(page);
    EXPECT_DOUBLE_EQ(sheet_.Grid()->GetColWidth(1), label) << page.right;
    EXPECT_DOUBLE_EQ(sheet_.Grid()->GetColWidth(2), value) << page.right;
  }
}

TEST_F(Settings, AStrategyWithoutSignalsKeepsTheFixedRows) {
  HandRun h(kWeek);
  CReportPage& host = Host(h);
  UseProbe("tmpl_config.htm", {}, {{"$TITLE_16"}});
  const Probe p = ShowProbe("MSRD_REPORTMSG_1010", CReportPage::kSettingsHtml);
  ASSERT_EQ(p.loops.size(), 1u);
  // The loop is still reported, with no rows in it: an empty signal list drops the rows and not
  // the section.
  EXPECT_TRUE(p.loops[0].empty());
  ASSERT_EQ(host.BuildSheet(Text("MSRD_REPORTMSG_1010").c_str()), 1);
  // 60 rows are the minimum. The 19 fixed rows alone would need fewer, and the sheet grows only
  // once the signals go past that limit.
  EXPECT_EQ(sheet_.GetMaxRows(), 60);
  // Row 20 is where the first signal heading would stand.
  EXPECT_EQ(Cell(1, 20), "");
}

// The helpers write digits with leading zeros and no separators: 8 January 2024 at 9:05:07 becomes
// "01082024", month first, and "090507".
TEST_F(Settings, DateTextsOfThePages) {
  const COleDateTime first(2024, 1, 8, 9, 5, 7), last(2024, 3, 1, 15, 30, 0);
  CString text;
  FormatDateMDY(text, first);
  EXPECT_EQ(text.str(), "01082024");
  FormatTimeHMS(text, first);
  EXPECT_EQ(text.str(), "090507");
  const struct {
    const char* date;
    const char* mdy;
  } dates[] = {{"20050301", "03012005"}, {"20241231", "12312024"}, {"2024", ""}, {"20241341", ""}};
  for (const auto& d : dates) {
    DateTextToMDY(text, d.date);
    EXPECT_EQ(text.str(), d.mdy) << d.date;
  }
  FormatPeriodSubtitle(text, first, last);
  CString from, to;
  GetReportEnv()->FormatDate(from, first);
  GetReportEnv()->FormatDate(to, last);
  // The subtitle uses the report's own date format for both ends, not the month-first digits
  // checked above.
  EXPECT_EQ(text.str(), Text("MSRD_REPORTMSG_0450") + from.str() + " ~ " + to.str());
}

}  // namespace
