// The settings page: the conditions of the test (capital, costs, period,
// symbol, date range) and every signal with its parameters.
#include "Strategy.h"
#include "SySignal.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ReportInput.h"
#include "ReportModel.h"
#include "ReportPage.h"
#include "ReportTemplate.h"
#include "platform/activex/spreadsheet.h"

namespace {

using rptmsg::Message;

CString Decimal(double value, int decimals) {
  CString text;
  GetReportEnv()->FormatDecimal(text, value, decimals);
  return text;
}

// One row of the fixed settings list.
struct SettingRow {
  const char* key;
  int number;  // of "$TITLE_n"/"$VALUE_n"; 0 for the sheet-only row
  CString html;
  CString sheet;
  bool date = false;
};

// A signal's heading (its stored field 0) and its parameters with values.
struct SignalRows {
  std::string heading;
  std::vector<std::pair<std::string, std::string>> parameters;
};

std::vector<SignalRows> ReadSignals(QN2::Strategy* strategy) {
  std::vector<SignalRows> out;
  if (!strategy) return out;
  for (QN2::SySignal* signal : strategy->GetSySignalList()) {
    if (!signal) continue;
    SignalRows rows;
    rows.heading = signal->GetField(0);
    for (const std::string& name : signal->GetIndiParamNameList(1)) {
      rows.parameters.emplace_back(name, signal->GetIndiParam(name, 1));
    }
    out.push_back(std::move(rows));
  }
  return out;
}

std::vector<SettingRow> SettingRows(const CReportInput& input, const CReportModel& model) {
  CReportEnv* env = GetReportEnv();
  CString period, periodText, code, title, first, last, firstMdy, lastMdy, strategy, days;
  input.GetPeriodName(period);
  input.GetPeriodText(periodText);
  model.GetSymbolCode(code);
  model.GetSymbolTitle(title);
  env->FormatDate(first, input.GetFirstDateTime());
  env->FormatDate(last, input.GetLastDateTime());
  FormatDateMDY(firstMdy, input.GetFirstDateTime());
  FormatDateMDY(lastMdy, input.GetLastDateTime());
  input.CopyStrategyTitle(strategy);
  const COleDateTimeSpan span = input.GetLastDateTime() - input.GetFirstDateTime();
  days.Format("%d", static_cast<int>(span.GetTotalDays()) + 1);
  // Data texts are escaped for the page; the strategy title then shows one
  // signal title per line.
  CString strategyHtml = EscapeHtml(strategy).c_str();
  strategyHtml.Replace(",", "<br>");
  CString risk = Decimal(input.GetRiskFreeRate(), 2);
  risk += " %";
  return {
      {"MSRD_REPORTMSG_0591", 1, Decimal(input.GetInitialCapital(), 0), Decimal(input.GetInitialCapital(), 0)},
      {"MSRD_REPORTMSG_0592", 2, Decimal(input.GetCommission(), 2), Decimal(input.GetCommission(), 2)},
      {"MSRD_REPORTMSG_0593", 3, Decimal(input.GetSlippage(), 2), Decimal(input.GetSlippage(), 2)},
      {"MSRD_REPORTMSG_0594", 4, risk, risk},
      {"MSRD_REPORTMSG_0595", 5, period, period},
      {"MSRD_REPORTMSG_0597", 6, "1.0.0.0", "1.1"},
      {"MSRD_REPORTMSG_0598", 7, EscapeHtml(code).c_str(), code},
      {"MSRD_REPORTMSG_0599", 8, EscapeHtml(title).c_str(), title},
      {"MSRD_REPORTMSG_0596", 9, periodText, periodText},
      {"MSRD_REPORTMSG_0600", 10, first, firstMdy, true},
      {"MSRD_REPORTMSG_0601", 11, last, lastMdy, true},
      {"MSRD_REPORTMSG_0602", 12, days, days},
      {"MSRD_REPORTMSG_0603", 0, "", "1"},
      {"MSRD_REPORTMSG_0604", 14, strategyHtml, strategy},
  };
}

}  // namespace

int CReportPage::BuildSettingsPage() {
  if (ShowCached(kSettingsHtml)) return 1;
  CReportTemplate engine;
  engine.Reset();
  engine.SetValue("$REPORT_TITLE", Message("MSRD_TITLE_PAGE_CONFIG"));
  engine.SetValue("$$COLOR_ROWTITLE_1", "black");
  engine.SetValue("$REPORT_ROWTITLE_1", Message("MSRD_REPORTMSG_0590"));
  for (const SettingRow& row : SettingRows(*input_, *model_)) {
    if (!row.number) continue;
    char key[16];
    std::snprintf(key, sizeof key, "$TITLE_%d", row.number);
    engine.SetValue(key, Message(row.key));
    std::snprintf(key, sizeof key, "$VALUE_%d", row.number);
    engine.SetValue(key, row.html);
  }
  engine.SetValue("$$COLOR_ROWTITLE_2", "black");
  engine.SetValue("$REPORT_ROWTITLE_2", Message("MSRD_REPORTMSG_0606"));
  engine.BeginLoop();
  engine.SetEvenRowColor(FormatHtmlColor(246, 237, 238));
  engine.SetOddRowColor(FormatHtmlColor(255, 255, 255));
  for (const SignalRows& signal : ReadSignals(input_->GetStrategy())) {
    engine.ClearRow();
    engine.SetRowValue("$TITLE_16", EscapeHtml(signal.heading.c_str()).c_str());
    engine.SetRowValue("$VALUE_16", "");
    engine.EndRow();
    for (const auto& [name, value] : signal.parameters) {
      engine.ClearRow();
      const std::string title = "<img src=\"res/blank.gif\" width=\"50\" height=\"10\">" + EscapeHtml(name.c_str());
      engine.SetRowValue("$TITLE_16", title.c_str());
      engine.SetRowValue("$VALUE_16", EscapeHtml(value.c_str()).c_str());
      engine.EndRow();
    }
  }
  engine.EndLoop();
  Publish(engine, kSettingsHtml);
  engine.Reset();
  return 1;
}

namespace {
// Column widths of the settings sheet in the grid's column units (about one
// Latin character each; a Japanese character takes two).
constexpr double kLabelColumnUnits = 18, kValueColumnUnits = 28;
}  // namespace

int CReportPage::FillSettingsSheet() {
  const std::vector<SignalRows> signals = ReadSignals(input_->GetStrategy());
  long needed = 19;
  for (const SignalRows& signal : signals) needed += 1 + static_cast<long>(signal.parameters.size());
  // The sheet grows past its 60 rows when the signals need more. Its columns
  // keep the widths below whatever the sheet's size (no shares of it).
  SetColumnWidthRatios(nullptr, 0);
  sheet_->SetOption4(TRUE);
  sheet_->SetMaxRows(std::max(60L, needed));
  sheet_->SetMaxCols(2);
  // The label column is as wide as its longest label ("ストラテジー数" and
  // the like), the value column as wide as a symbol's name, so that a printed
  // or saved sheet cuts no label.
  sheet_->SetColWidth(1, kLabelColumnUnits);
  sheet_->SetColWidth(2, kValueColumnUnits);
  SetCellText(1, 1, Message("MSRD_TITLE_PAGE_CONFIG"), 0);
  AddRowStyle(0, 1);
  SetCellText(2, 1, Message("MSRD_REPORTMSG_0590"), 0);
  AddRowStyle(2, 2);
  long r = 4;
  for (const SettingRow& row : SettingRows(*input_, *model_)) {
    SetCellText(r, 1, Message(row.key), 0);
    if (row.date) {
      SetDateText(r, 2, row.sheet, 2);
    } else {
      SetCellText(r, 2, row.sheet, 0);
    }
    ++r;
  }
  SetCellText(19, 1, Message("MSRD_REPORTMSG_0606"), 0);
  AddRowStyle(2, 19);
  r = 19;
  for (const SignalRows& signal : signals) {
    ++r;
    SetCellText(r, 1, signal.heading.c_str(), 0);
    AddRowStyle(2, r);
    for (const auto& [name, value] : signal.parameters) {
      ++r;
      SetCellText(r, 1, name.c_str(), 0);
      SetCellText(r, 2, value.c_str(), 0);
    }
  }
  return 1;
}
