// The periodic pages: annual, monthly, weekly and daily tables of period
// rows and of cumulative rows, one family of builders.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ReportModel.h"
#include "ReportPage.h"
#include "ReportTemplate.h"
#include "platform/activex/spreadsheet.h"

namespace {

using rptmsg::Message;

// One row of a table: its label, the date cell of the sheet (empty: the
// label is a text cell there) and the figures.
struct PeriodLine {
  CString label;
  CString sheetDate;
  // Points into a list owned by the model and is dereferenced without a test, so it must not be
  // null and the model's lists must stay unchanged while the line is in use. Several lines may
  // share one summary.
  const CPeriodSummary* row;
};

// Takes the first four characters, so the label must have at least that many.
CString Year(const CPeriodSummary& s) { return CString(s.label, 4); }

// The result also carries a two-digit year: 20240131 becomes 24-01-31.
CString MonthDay(const CPeriodSummary& s) {
  const std::string l = s.label;
  // A label too short to cut up is shown unchanged; substr would throw for a start position beyond
  // its end.
  if (l.size() < 8) return l.c_str();
  return (l.substr(2, 2) + "-" + l.substr(4, 2) + "-" + l.substr(6, 2)).c_str();
}

CString ShortDate(const CPeriodSummary& s) {
  CString out;
  GetReportEnv()->FormatDateText(out, s.label);
  return out;
}

// Supplies the date for the sheet cell, while the label keeps its own format for the page. If the
// text stays empty, the sheet writes the label instead.
CString MdyDate(const CPeriodSummary& s) {
  CString out;
  DateTextToMDY(out, s.label);
  return out;
}

using LabelOf = CString (*)(const CPeriodSummary&);

// Period rows, each with its own label; date rows also as sheet dates.
std::vector<PeriodLine> Lines(const COwnedList<CPeriodSummary>& list, LabelOf label, bool dates) {
  std::vector<PeriodLine> out;
  for (const auto& s : list) out.push_back({label(*s), dates ? MdyDate(*s) : CString(), s.get()});
  return out;
}

// Cumulative rows: the first shows its label, every later one its own
// label, "~" and the first's.
std::vector<PeriodLine> CumulativeLines(const COwnedList<CPeriodSummary>& list, LabelOf label, bool dates) {
  // Starts from the plain rows and rewrites the labels: 2024, 2023 and 2022 become 2024, 2023~2024
  // and 2022~2024.
  std::vector<PeriodLine> out = Lines(list, label, dates);
  // Starting at 1 leaves the first label as it is, which the later rows append, and makes an empty
  // or one-row list pass through untouched.
  for (std::size_t i = 1; i < out.size(); ++i) {
    out[i].label += "~";
    out[i].label += out[0].label;
    // A range is not a single date, so clearing this makes the sheet write the label as text.
    out[i].sheetDate.Empty();
  }
  return out;
}

}  // namespace

struct CReportPage::PeriodTable {
  const char* titleKey;
  std::vector<PeriodLine> lines;
  // Set for the calendar-month table alone; it makes both page and sheet show the net column with
  // the percent decimals instead of the money decimals.
  bool netInPercentDecimals = false;
};

// Holds all that differs between the four periods, so the builders below need no case for any of
// them.
struct CReportPage::PeriodMember {
  const char* subtitleKey;
  CachedPage cache;
  // Columns 1 and 8 are margins; the six table columns lie in 2 to 7.
  double widths[8];
  // Rows reserved besides the table lines: FillPeriodSheet adds the line counts to it.
  long extraRows;
  // Builds fresh lines on each call, so page and sheet do not share them.
  std::vector<PeriodTable> (*tables)(const CReportModel& model);
};

namespace {

using Table = CReportPage::PeriodTable;

std::vector<Table> AnnualTables(const CReportModel& m) {
  std::vector<PeriodLine> annual = Lines(m.GetSummaryList(kPeriodAnnual), Year, false);
  // Only the period table gets this label. The cumulative table is built from its own list and
  // keeps the year.
  if (!annual.empty()) annual[0].label = Message("MSRD_TITLE_CELL_YTD");
  // The last-twelve-months rows follow the first annual row; they show the
  // twelfth monthly cumulative row, or the last when there are fewer.
  const auto& months = m.GetCumulativeList(kPeriodMonthly);
  // The months test also protects size() - 1 below, which would wrap around for an empty list.
  if (!m.GetLastYearRows().empty() && !months.empty()) {
    // Index 11 is the twelfth row: 30 rows give index 11, while 5 rows give index 4.
    const CPeriodSummary* twelve = months[std::min<std::size_t>(11, months.size() - 1)].get();
    // GetLastYearRows supplies only the number of lines; each of them points to the same monthly
    // cumulative summary.
    std::vector<PeriodLine> last(m.GetLastYearRows().size(), {Message("MSRD_TITLE_CELL_12MONTH"), {}, twelve});
    // With no annual rows the lines go in at the beginning, as begin() + 1 would lie outside an
    // empty vector.
    annual.insert(annual.begin() + (annual.empty() ? 0 : 1), last.begin(), last.end());
  }
  return {{"MSRD_REPORTMSG_0437", annual},
          {"MSRD_REPORTMSG_0438", CumulativeLines(m.GetCumulativeList(kPeriodAnnual), Year, false)}};
}

std::vector<Table> MonthlyTables(const CReportModel& m) {
  std::vector<PeriodLine> calendar;
  const CString format = Message("MSRD_REPORTMSG_0441");
  int n = 0;
  for (const auto& s : m.GetCalendarMonthRows()) {
    CString label;
    // Numbers the rows from 1 in list order, so the message text must contain exactly one integer
    // conversion.
    label.Format(format, ++n);
    calendar.push_back({label, {}, s.get()});
  }
  return {{"MSRD_REPORTMSG_0440", calendar, true},
          {"MSRD_REPORTMSG_0442", Lines(m.GetSummaryList(kPeriodMonthly), MonthDay, false)},
          {"MSRD_REPORTMSG_0443", CumulativeLines(m.GetCumulativeList(kPeriodMonthly), MonthDay, false)}};
}

std::vector<Table> WeeklyTables(const CReportModel& m) {
  return {{"MSRD_REPORTMSG_0445", Lines(m.GetSummaryList(kPeriodWeekly), ShortDate, true)},
          {"MSRD_REPORTMSG_0446", CumulativeLines(m.GetCumulativeList(kPeriodWeekly), ShortDate, true)}};
}

std::vector<Table> DailyTables(const CReportModel& m) {
  return {{"MSRD_REPORTMSG_0448", Lines(m.GetSummaryList(kPeriodDaily), ShortDate, true)},
          {"MSRD_REPORTMSG_0449", CumulativeLines(m.GetCumulativeList(kPeriodDaily), ShortDate, true)}};
}

const CReportPage::PeriodMember kAnnual = {
    "MSRD_REPORTMSG_0436", CReportPage::kAnnualHtml, {1, 6, 8, 6, 4, 4, 5, 1}, 10, AnnualTables};
const CReportPage::PeriodMember kMonthly = {
    "MSRD_REPORTMSG_0439", CReportPage::kMonthlyHtml, {1, 6, 8, 6, 4, 4, 5, 1}, 24, MonthlyTables};
const CReportPage::PeriodMember kWeekly = {
    "MSRD_REPORTMSG_0444", CReportPage::kWeeklyHtml, {1, 8, 7, 6, 4, 4, 5, 1}, 9, WeeklyTables};
const CReportPage::PeriodMember kDaily = {
    "MSRD_REPORTMSG_0447", CReportPage::kDailyHtml, {1, 5, 8, 6, 4, 4, 5, 1}, 9, DailyTables};

// "$TITLE1" to "$TITLE6": the column titles.
void FillColumnTitles(CReportTemplate& engine) {
  // The single digit is appended to the key, giving 0411 to 0416. FillPeriodSheet builds the same
  // keys for its headings, so both change together.
  for (int i = 1; i <= 6; ++i) {
    char key[32], placeholder[16];
    std::snprintf(key, sizeof key, "MSRD_REPORTMSG_041%d", i);
    std::snprintf(placeholder, sizeof placeholder, "$TITLE%d", i);
    engine.SetValue(placeholder, Message(key));
  }
}

}  // namespace

int CReportPage::BuildAnnualPage() { return BuildPeriodPage(kAnnual); }
int CReportPage::BuildMonthlyPage() { return BuildPeriodPage(kMonthly); }
int CReportPage::BuildWeeklyPage() { return BuildPeriodPage(kWeekly); }
int CReportPage::BuildDailyPage() { return BuildPeriodPage(kDaily); }
int CReportPage::FillAnnualSheet() { return FillPeriodSheet(kAnnual); }
int CReportPage::FillMonthlySheet() { return FillPeriodSheet(kMonthly); }
int CReportPage::FillWeeklySheet() { return FillPeriodSheet(kWeekly); }
int CReportPage::FillDailySheet() { return FillPeriodSheet(kDaily); }

// Turns each table into one template loop. It reads the model's lists as they stand and computes
// nothing first.
int CReportPage::BuildPeriodPage(const PeriodMember& member) {
  if (ShowCached(member.cache)) return 1;
  const std::vector<PeriodTable> tables = member.tables(*model_);
  CReportTemplate engine;
  engine.Reset();
  engine.SetValue("$REPORT_TITLE", Message("MSRD_TITLE_PAGE_PERIODICAL_REPORT"));
  engine.SetValue("$REPORT_SUBTITLE_1", Message(member.subtitleKey));
  FillColumnTitles(engine);
  int n = 0;
  for (const PeriodTable& table : tables) {
    char key[32];
    // Titles are numbered from 1 in table order, so the order returned by the table function must
    // match the loops in the template.
    std::snprintf(key, sizeof key, "$REPORT_LOOPTITLE_%d", ++n);
    engine.SetValue(key, Message(table.titleKey));
    engine.BeginLoop();
    engine.SetEvenRowColor(FormatHtmlColor(246, 237, 238));
    engine.SetOddRowColor(FormatHtmlColor(255, 255, 255));
    for (const PeriodLine& line : table.lines) {
      const CPeriodSummary& s = *line.row;
      // Clears the row before its values are set, so nothing carries over from the previous line.
      // An empty table still opens and closes its loop, which keeps later loops in their place.
      engine.ClearRow();
      engine.SetRowValue("$VALUE_1", line.label);
      engine.SetRowSignedNumber("$VALUE_2", "$$COLOR_2", s.net,
                                table.netInPercentDecimals ? percentDecimals_ : moneyDecimals_);
      engine.SetRowSignedPercent("$VALUE_3", "$$COLOR_3", s.returnRatio, percentDecimals_);
      engine.SetRowSignedNumber("$VALUE_4", "$$COLOR_4", s.profitFactor, percentDecimals_);
      engine.SetRowSignedInteger("$VALUE_5", "$$COLOR_5", s.tradeCount);
      engine.SetRowSignedPercent("$VALUE_6", "$$COLOR_6", s.winRatio, percentDecimals_);
      engine.EndRow();
    }
    engine.EndLoop();
  }
  Publish(engine, member.cache);
  engine.Reset();
  return 1;
}

int CReportPage::FillPeriodSheet(const PeriodMember& member) {
  const std::vector<PeriodTable> tables = member.tables(*model_);
  // The member's row count, or more when the tables need them.
  long rows = member.extraRows, last = 2;
  for (const PeriodTable& table : tables) {
    rows += static_cast<long>(table.lines.size());
    last += 2 + 1 + static_cast<long>(table.lines.size());
  }
  // For the present members the reserved count is the larger: annual has 10 plus its lines against
  // 8 plus its lines, monthly 24 against 11, weekly and daily 9 against 8. The maximum matters
  // once a member gains tables.
  BeginSheet(member.widths, 8, TRUE, std::max(rows, last), 8);
  const CString title = Message("MSRD_TITLE_PAGE_PERIODICAL_REPORT");
  SetCellText(1, 1, title, 0);
  AddRowStyle(0, 1);
  SetCellText(2, 1, Message(member.subtitleKey), 0);
  AddRowStyle(2, 2);
  // Holds the last row written. The first table has its title in row 4, headings in 5 and lines
  // from 6; three lines end in row 8 and put the next title in row 10.
  long r = 2;
  for (const PeriodTable& table : tables) {
    r += 2;
    SetCellText(r, 2, Message(table.titleKey), 0);
    AddRowStyle(2, r);
    ++r;
    for (long i = 0; i < 6; ++i) {
      char key[32];
      std::snprintf(key, sizeof key, "MSRD_REPORTMSG_041%ld", 1 + i);
      SetCellText(r, 2 + i, Message(key), 2);
    }
    PaintCellBlock(sheet_, r, 2, r, 7, 13557476);
    for (const PeriodLine& line : table.lines) {
      ++r;
      // Rows with a date become date cells; cumulative ranges, annual and monthly rows become
      // text.
      if (!line.sheetDate.IsEmpty()) {
        SetDateText(r, 2, line.sheetDate, 2);
      } else {
        SetCellText(r, 2, line.label, 2);
      }
      const CPeriodSummary& s = *line.row;
      SetNumberValue(r, 3, s.net, table.netInPercentDecimals ? percentDecimals_ : moneyDecimals_, 1);
      SetPercentValue(r, 4, s.returnRatio, percentDecimals_, 1);
      SetNumberValue(r, 5, s.profitFactor, percentDecimals_, 1);
      SetIntegerValue(r, 6, s.tradeCount, 1);
      SetPercentValue(r, 7, s.winRatio, percentDecimals_, 1);
    }
  }
  return 1;
}
