// Helpers of the drawing-tool and axis dialogs.
#include "DrawToolCommon.h"

#include <cstdio>
#include <cstdlib>

#include "ChartScreenUtil.h"
#include "QuorvChartCtrl.h"
#include "platform/mfc/dc.h"

namespace drawdlg {

// Returns a copy by value. The numeric readers convert this temporary within one expression, so
// its buffer lives long enough for atoi and atof.
CString Param(CQuorvChartCtrl* chart, const char* key) { return chart ? chart->GetStringProperty(key, 0) : CString(); }

int IntParam(CQuorvChartCtrl* chart, const char* key) { return std::atoi(Param(chart, key)); }

double RealParam(CQuorvChartCtrl* chart, const char* key) { return std::atof(Param(chart, key)); }

void SetParam(CQuorvChartCtrl* chart, const char* key, const CString& value) {
  if (chart) chart->SetStringProperty(key, 0, value);
}

void SetIntParam(CQuorvChartCtrl* chart, const char* key, int value) {
  CString text;
  text.Format("%d", value);
  SetParam(chart, key, text);
}

// "%f" keeps six decimals: 1.23456789 is stored as "1.234568", so smaller differences are lost on
// the next read.
void SetRealParam(CQuorvChartCtrl* chart, const char* key, double value) {
  CString text;
  text.Format("%f", value);
  SetParam(chart, key, text);
}

CString NumberedKey(const char* name, int number) {
  CString key;
  key.Format("%s%d", name, number);
  return key;
}

// The numbers are line types, not pen styles; SelectPenStyle and SelectedPenStyle translate
// between the two. Clearing first lets the combo be filled again without doubled items, but it
// also drops the selection, so select after filling.
void FillLineStyles(CLineStyleCombo& combo) {
  combo.ResetContent();
  combo.AddItem(1, "Line");
  combo.AddItem(2, "Dash Line");
  combo.AddItem(27, "Dot Line");
  combo.AddItem(3, "Dash Dot Line");
  combo.AddItem(4, "Dash Two Dash Line");
}

void SelectPenStyle(CLineStyleCombo& combo, int penStyle) {
  // Cleared first, so a style without an item doesn't leave the previous choice standing, which
  // SelectedPenStyle would then report as the user's.
  combo.SetCurSel(-1);
  const int code = qcchart::PenStyleToLineType(penStyle);
  if (code != 38) combo.SelectStyle(code);  // the alternate style has no item here
}

int SelectedPenStyle(const CLineStyleCombo& combo, int stored) {
  if (combo.GetCurSel() < 0) return stored;
  return qcchart::LineTypeToPenStyle(combo.GetSelectedData());
}

int SelectedWidth(const CComboBox& combo, int stored) {
  const int index = combo.GetCurSel();
  return index < 0 ? stored : index + 1;
}

void SelectWidth(CComboBox& combo, int width) {
  // The upper limit is the combo's own item count, so the items must be in place before the call.
  // With five items, width 5 selects index 4, while 0 and 6 clear the selection.
  combo.SetCurSel(width >= 1 && width <= combo.GetCount() ? width - 1 : -1);
}

// SetCurSel sends no CBN_SELCHANGE, so dialogs have to call this themselves after filling the
// combos as well as on a user's change. Going back to a solid line enables the combo again but
// doesn't bring the earlier width back.
BOOL ApplyWidthRule(const CLineStyleCombo& style, CComboBox& width) {
  const BOOL broken = qcchart::IsBrokenLineType(style.GetSelectedData());
  if (broken) width.SetCurSel(0);
  width.EnableWindow(!broken);
  return broken;
}

// Both ends are included, and a from above to adds nothing. Sixteen bytes hold the longest 32-bit
// int with its sign and terminator.
void AddNumberItems(CComboBox& combo, int from, int to) {
  for (int n = from; n <= to; ++n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    combo.AddString(text);
  }
}

int SelectPrefix(CComboBox& combo, const CString& text) {
  // An empty text names no entry.
  combo.SetCurSel(-1);
  if (text.IsEmpty()) return -1;
  // MakeLower changes the string it is called on, so the caller's text is copied first. With the
  // items "8", "9", "10", "11", the text "1" selects index 2, since "10" is the first item to
  // begin with it.
  const CString wanted = CString(text).MakeLower();
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString item;
    combo.GetLBText(i, item);
    if (item.MakeLower().Find(wanted) == 0) {
      combo.SetCurSel(i);
      return i;
    }
  }
  return -1;
}

int DefaultGuiCharset() { return SHIFTJIS_CHARSET; }

void ShowItem(CWnd* dialog, int id, bool show) {
  if (CWnd* item = dialog->GetDlgItem(id)) item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void EnableItem(CWnd* dialog, int id, bool enable) {
  if (CWnd* item = dialog->GetDlgItem(id)) item->EnableWindow(enable);
}

}  // namespace drawdlg

namespace drawdlg {

// The three control pointers must be set and their windows attached. The styles are filled before
// one is selected, because filling clears the combo. The width rule isn't applied here; the
// dialogs run it once their rows are loaded.
void LineRow::Read(CQuorvChartCtrl* chart, int number) {
  storedStyle = IntParam(chart, NumberedKey("TRENDLINE_STYLELINE", number));
  storedWidth = IntParam(chart, NumberedKey("TRENDLINE_WIDTHLINE", number));
  FillLineStyles(*style);
  SelectPenStyle(*style, storedStyle);
  picker->SetColor(static_cast<COLORREF>(IntParam(chart, NumberedKey("TRENDLINE_COLORLINE", number))));
  SelectWidth(*width, storedWidth);
}

// Needs the storedStyle and storedWidth that Read found, even when a fresh LineRow is built for
// writing. Left at their default 0, they would replace the chart's values wherever a combo has no
// selection.
void LineRow::Write(CQuorvChartCtrl* chart, int number) const {
  SetIntParam(chart, NumberedKey("TRENDLINE_COLORLINE", number), static_cast<int>(picker->GetColor()));
  SetIntParam(chart, NumberedKey("TRENDLINE_WIDTHLINE", number), SelectedWidth(*width, storedWidth));
  SetIntParam(chart, NumberedKey("TRENDLINE_STYLELINE", number), SelectedPenStyle(*style, storedStyle));
}

void LineRow::SetFactoryValues() {
  picker->SetColor(kFactoryLineColour);
  SelectPenStyle(*style, 0);
  // Run after the solid style is selected, so a width combo greyed by an earlier broken style
  // becomes usable again.
  ApplyWidthRule(*style, *width);
  width->SetCurSel(0);
}

}  // namespace drawdlg
