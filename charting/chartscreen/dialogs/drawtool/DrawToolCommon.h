#pragma once
// What the drawing-tool and axis dialogs share: the chart control's
// parameter map by key, the five-item line-style combos and their width
// rule, numbered combo items and the prefix selection of the size combos.
#include "QNCrPicker.h"
#include "QNDlgControls.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/cstring.h"

class CQuorvChartCtrl;

namespace drawdlg {

// The parameter map of the chart control (index 0). A missing key reads as
// an empty text, which counts as 0; without a chart nothing is read or
// written.
CString Param(CQuorvChartCtrl* chart, const char* key);
int IntParam(CQuorvChartCtrl* chart, const char* key);
double RealParam(CQuorvChartCtrl* chart, const char* key);
void SetParam(CQuorvChartCtrl* chart, const char* key, const CString& value);
void SetIntParam(CQuorvChartCtrl* chart, const char* key, int value);     // "%d"
void SetRealParam(CQuorvChartCtrl* chart, const char* key, double value);  // "%f"
// A key built from a name and a line number ("TRENDLINE_COLORLINE3").
CString NumberedKey(const char* name, int number);

// The five line styles, in order: "Line" 1, "Dash Line" 2, "Dot Line" 27,
// "Dash Dot Line" 3, "Dash Two Dash Line" 4.
void FillLineStyles(CLineStyleCombo& combo);
// Selects the item of a stored pen style; a style without an item (8, or
// anything outside 0-4) leaves the combo without a selection.
void SelectPenStyle(CLineStyleCombo& combo, int penStyle);
// The pen style of the selection; `stored` when nothing is selected, so a
// style the combo lacks goes back as it came.
int SelectedPenStyle(const CLineStyleCombo& combo, int stored);
// Width index + 1 of the selection; `stored` when nothing is selected.
int SelectedWidth(const CComboBox& combo, int stored);
// Selects width - 1 (a width outside 1-5 selects nothing).
void SelectWidth(CComboBox& combo, int width);
// The width rule of every line row: a broken style selects width 1 and
// greys the width combo, any other style (or none) enables it. TRUE when
// the style is broken.
BOOL ApplyWidthRule(const CLineStyleCombo& style, CComboBox& width);

// Items "from" to "to" as decimal texts.
void AddNumberItems(CComboBox& combo, int from, int to);
// Selects the first item (in list order) that begins with the text, case
// ignored; nothing selected when none does. The index, or -1.
int SelectPrefix(CComboBox& combo, const CString& text);
// The character set of the system's user-interface font (the workstation
// writes Japanese).
int DefaultGuiCharset();

// Shows or enables a child of a dialog when it exists.
void ShowItem(CWnd* dialog, int id, bool show);
void EnableItem(CWnd* dialog, int id, bool enable);

}  // namespace drawdlg

namespace drawdlg {

// The colour the level dialogs' factory values give every line: orange.
constexpr COLORREF kFactoryLineColour = 0x00A5FF;

// One line row of the level dialogs: show check, colour, style and width,
// stored under "<name><n>" keys. Reading fills the combos' five styles and
// remembers the stored style and width, which go back unchanged when the
// combos end without a selection.
struct LineRow {
  CQNCrPicker* picker;
  CLineStyleCombo* style;
  CLineWidthCombo* width;
  int storedStyle = 0;
  int storedWidth = 0;
  void Read(CQuorvChartCtrl* chart, int number);
  void Write(CQuorvChartCtrl* chart, int number) const;
  // Orange, solid, then the width rule and width 1.
  void SetFactoryValues();
};

}  // namespace drawdlg
