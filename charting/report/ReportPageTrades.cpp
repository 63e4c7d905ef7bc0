// The trade list page: two lines per trade (entry and exit) in the HTML
// view and in the sheet.
#include <cstdio>

#include "ReportModel.h"
#include "ReportPage.h"
#include "ReportTemplate.h"
#include "platform/activex/spreadsheet.h"

namespace {

// Titles of the two lines of a trade: the first row heads the entry line, the second the exit
// line. The entry line has no tenth title, so its last key is null, and Titles passes it to
// Message unchanged.
const char* const kTitleKeys[2][10] = {
    {"MSRD_REPORTMSG_0419", "MSRD_REPORTMSG_0420", "MSRD_REPORTMSG_1235", "MSRD_REPORTMSG_0421",
     "MSRD_REPORTMSG_0422", "MSRD_REPORTMSG_0423", "MSRD_REPORTMSG_0424", "MSRD_REPORTMSG_0425",
     "MSRD_REPORTMSG_0434", nullptr},
    {"MSRD_REPORTMSG_0427", "MSRD_REPORTMSG_0428", "MSRD_REPORTMSG_1236", "MSRD_REPORTMSG_0429",
     "MSRD_REPORTMSG_0430", "MSRD_REPORTMSG_0431", "MSRD_REPORTMSG_0432", "MSRD_REPORTMSG_0433",
     "MSRD_REPORTMSG_0426", "MSRD_REPORTMSG_0435"},
};

// Starting ratios for the ten sheet columns. They last only for columns that FillTradeListSheet
// finds no text width for at its end.
const double kWidths[] = {3, 5, 5, 4, 5, 8, 8, 8, 5, 4};

using rptmsg::Message;

// Looks the titles up when a view is built, so both views share one set of texts.
void Titles(CString titles[2][10]) {
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 10; ++c) titles[r][c] = Message(kTitleKeys[r][c]);
  }
}

// Maps 1 to buy and 2 to sell; every other value gets the neutral text.
CString SideText(int side) {
  return Message(side == 1 ? "MSRD_TITLE_CELL_BUY" : side == 2 ? "MSRD_TITLE_CELL_SELL" : "MSRD_TITLE_CELL_NONE");
}

// "text(name)" of an order, as written on the page.
CString OrderText(const CString& text, const CString& name) {
  CString out;
  out.Format("%s(%s)", text.GetString(), name.GetString());
  return out;
}

// Joins the separate date and time strings of a trade into one value, from which either part can
// be formatted.
COleDateTime Moment(const char* date, const char* time) {
  COleDateTime value;
  GetReportEnv()->ParseDateTime(value, date, time);
  return value;
}

CString DateText(const char* date, const char* time) {
  CString out;
  GetReportEnv()->FormatDate(out, Moment(date, time));
  return out;
}

CString TimeText(const char* date, const char* time) {
  CString out;
  GetReportEnv()->FormatTime(out, Moment(date, time));
  return out;
}

}  // namespace

// Placeholders are numbered across both lines of a trade: 1 to 10 belong to the entry line and 11
// to 20 to the exit line, so $VALUE_n stands under $TITLEn. One pass of the loop fills both lines.
int CReportPage::BuildTradeListPage() {
  if (ShowCached(kTradeListHtml)) return 1;
  CString titles[2][10];
  Titles(titles);
  CReportTemplate engine;
  engine.Reset();
  engine.SetValue("$REPORT_TITLE", Message("MSRD_REPORTMSG_1233"));
  for (int n = 1; n <= 20; ++n) {
    char key[16];
    std::snprintf(key, sizeof key, "$TITLE%d", n);
    // Turns the running number into line and column: 1 is [0][0], 10 is [0][9], 11 is [1][0] and
    // 20 is [1][9].
    engine.SetValue(key, titles[(n - 1) / 10][(n - 1) % 10]);
  }
  engine.BeginLoop();
  engine.SetEvenRowColor(FormatHtmlColor(246, 237, 238));
  engine.SetOddRowColor(FormatHtmlColor(255, 255, 255));
  int k = 0;
  for (const auto& t : model_->GetTrades()) {
    // Clearing first matters because an open trade leaves many placeholders unset, which must not
    // show values of the trade before it.
    engine.ClearRow();
    char number[16];
    std::snprintf(number, sizeof number, "%d", ++k);
    engine.SetRowValue("$VALUE_1", number);
    engine.SetRowValue("$VALUE_2", DateText(t->entryDate, t->entryTime));
    engine.SetRowValue("$VALUE_3", TimeText(t->entryDate, t->entryTime));
    // Order texts may contain characters with a meaning in HTML, so they are escaped here; the
    // sheet takes them as they are.
    engine.SetRowValue("$VALUE_4", EscapeHtml(OrderText(t->entryText, t->entryName)).c_str());
    engine.SetRowSignedNumber("$VALUE_5", "$$COLOR_5", t->entryPrice, priceDecimals_);
    engine.SetRowSignedInteger("$VALUE_6", "$$COLOR_6", t->quantity);
    engine.SetRowSignedNumber("$VALUE_8", "$$COLOR_8", t->runUp, moneyDecimals_);
    // Return and entry efficiency are given only for a closed trade. Run-up above and draw-down
    // below are shown for open trades too.
    if (t->closed) {
      engine.SetRowSignedPercent("$VALUE_7", "$$COLOR_7", t->returnRatio, percentDecimals_);
      engine.SetRowSignedPercent("$VALUE_9", "$$COLOR_9", t->entryEfficiency, percentDecimals_);
    }
    engine.SetRowValue("$VALUE_11", SideText(t->side));
    if (t->closed) {
      engine.SetRowValue("$VALUE_12", DateText(t->exitDate, t->exitTime));
      engine.SetRowValue("$VALUE_13", TimeText(t->exitDate, t->exitTime));
      engine.SetRowValue("$VALUE_14", EscapeHtml(OrderText(t->exitText, t->exitName)).c_str());
      engine.SetRowSignedNumber("$VALUE_15", "$$COLOR_15", t->exitPrice, priceDecimals_);
      engine.SetRowSignedNumber("$VALUE_16", "$$COLOR_16", t->netProfit, moneyDecimals_);
      engine.SetRowSignedNumber("$VALUE_17", "$$COLOR_17", t->cumNetProfit, moneyDecimals_);
      engine.SetRowSignedPercent("$VALUE_19", "$$COLOR_19", t->exitEfficiency, percentDecimals_);
      engine.SetRowSignedPercent("$VALUE_20", "$$COLOR_20", t->totalEfficiency, percentDecimals_);
    } else {
      // An open trade shows this word in place of its exit date, and the rest of its exit cells
      // stay unset except the draw-down.
      engine.SetRowValue("$VALUE_12", "Open");
    }
    engine.SetRowSignedNumber("$VALUE_18", "$$COLOR_18", t->drawDown, moneyDecimals_);
    engine.EndRow();
  }
  engine.EndLoop();
  Publish(engine, kTradeListHtml);
  engine.Reset();
  return 1;
}

// Two title rows come first, then two rows per trade: trade n, counted from 1, takes rows 2n + 1
// and 2n + 2. Three trades therefore need 8 rows.
int CReportPage::FillTradeListSheet() {
  CString titles[2][10];
  Titles(titles);
  const long trades = static_cast<long>(model_->GetTrades().size());
  BeginSheet(kWidths, 10, FALSE, 2 * trades + 2, 10);
  for (long r = 1; r <= 2; ++r) {
    for (long c = 1; c <= 10; ++c) {
      SetCellText(r, c, titles[r - 1][c - 1], 2);
      // The column comes before the row in this call, the reverse of SetCellText.
      sheet_->SetCellBorder(c, r, c, r, 16, 0, 1);
    }
  }
  sheet_->SetOption107(2);
  // In block mode the settings below apply to the whole range from row 1, column 1 to row 2 and
  // the last column. It has to be switched off again before cells are handled one at a time.
  sheet_->SetBlockMode(TRUE);
  sheet_->SetRow(1);
  sheet_->SetCol(1);
  sheet_->SetRow2(2);
  sheet_->SetCol2(sheet_->GetMaxCols());
  sheet_->SetTypeHAlign(2);
  sheet_->SetCellType(5);
  sheet_->SetTypeTextOption(TRUE);
  sheet_->SetBlockMode(FALSE);
  // Read once before either row is changed, so both title rows get the same height.
  const double height = sheet_->GetRowHeight(1) + 1;
  sheet_->SetRowHeight(1, height);
  sheet_->SetRowHeight(2, height);

  long r = 3;
  int k = 0;
  // Shared buffer for the formatted dates and times; each use refills it before it is written to a
  // cell.
  CString text;
  for (const auto& t : model_->GetTrades()) {
    const COleDateTime entry = Moment(t->entryDate, t->entryTime);
    char number[16];
    std::snprintf(number, sizeof number, "%d", ++k);
    SetCellText(r, 1, number, 2);
    FormatDateMDY(text, entry);
    SetDateText(r, 2, text, 2);
    FormatTimeHMS(text, entry);
    SetTimeText(r, 3, text, 2);
    SetCellText(r, 4, OrderText(t->entryText, t->entryName), 2);
    SetNumberValue(r, 5, t->entryPrice, priceDecimals_, 1);
    SetIntegerValue(r, 6, t->quantity, 1);
    SetNumberValue(r, 8, t->runUp, moneyDecimals_, 1);
    // Same rule as on the page: these two cells stay empty while the trade is open.
    if (t->closed) {
      SetPercentValue(r, 7, t->returnRatio, percentDecimals_, 1);
      SetPercentValue(r, 9, t->entryEfficiency, percentDecimals_, 1);
    }
    // Moves from the entry line to the exit line of the same trade; the second increment at the
    // end of the loop moves on to the next trade.
    ++r;
    SetCellText(r, 1, SideText(t->side), 2);
    if (t->closed) {
      const COleDateTime exit = Moment(t->exitDate, t->exitTime);
      FormatDateMDY(text, exit);
      SetDateText(r, 2, text, 2);
      FormatTimeHMS(text, exit);
      SetTimeText(r, 3, text, 2);
      SetCellText(r, 4, OrderText(t->exitText, t->exitName), 2);
      SetNumberValue(r, 5, t->exitPrice, priceDecimals_, 1);
      // The columns change meaning on the exit line: 6 holds the net profit under the quantity,
      // and 7 the cumulative profit under the return.
      SetNumberValue(r, 6, t->netProfit, moneyDecimals_, 1);
      SetNumberValue(r, 7, t->cumNetProfit, moneyDecimals_, 1);
      SetPercentValue(r, 9, t->exitEfficiency, percentDecimals_, 1);
      SetPercentValue(r, 10, t->totalEfficiency, percentDecimals_, 1);
    } else {
      SetCellText(r, 2, "Open", 2);
    }
    SetNumberValue(r, 8, t->drawDown, moneyDecimals_, 1);
    ++r;
  }
  // Printed or saved, each column is as wide as its widest text, title or
  // cell: shared by ratios of a page's width the columns cut their texts.
  for (LONG c = 1; c <= 10; ++c) {
    // Measured only after all cells are written, since the widest text decides. A column that
    // measures 0 keeps the width set by BeginSheet.
    const double needed = sheet_->GetMaxTextColWidth(c);
    if (needed > 0) sheet_->SetColWidth(c, needed);
  }
  return 1;
}
