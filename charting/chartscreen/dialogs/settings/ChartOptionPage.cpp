/*
 * Edits the general display options of a chart on a preview control: time separators, high-low
 * labels, scroll bar, margins, y-axis intervals and last values. ReadFromChart copies the
 * preview's state into members and controls, and the click and change handlers push edits back to
 * the preview, which is the shared store of the settings. SaveStyle and LoadStyle move them
 * between the preview and one section of a style file. m_bInitialized holds the handlers off while
 * the page fills its own controls, because changing an edit by code also raises its change
 * notification.
 */
#include "ChartSettingSeries.h"
#include "ChartOptionPage.h"

#include <cstdlib>

#include "ChartFontDlg.h"
#include "ChartScreenUtil.h"
#include "QNLog.h"
#include "QuorvChartCtrl.h"
#include "platform/mfc/rc.h"

namespace {

constexpr int IDC_SEP_MONTHLY = 4723, IDC_SEP_WEEKLY = 4724, IDC_SEP_DAILY = 4721, IDC_SEP_MINUTE = 4722,
              IDC_SEP_COLOR = 4718, IDC_SEP_STYLE = 4719, IDC_SEP_WIDTH = 4720, IDC_HIGHLOW = 4068,
              IDC_HIGHLOW_FRAME = 4071, IDC_HIGHLOW_TIME = 357, IDC_HILO_COUNT = 4328, IDC_HILO_SPIN = 4331,
              IDC_HILO_LABEL = 279, IDC_FONT = 301, IDC_SCROLL_ALWAYS = 305, IDC_SCROLL_NEVER = 306,
              IDC_SCROLL_AUTO = 307, IDC_MAXIMIZE = 4066, IDC_AUTOSPACE = 4065, IDC_FIXEDSPACE = 4069,
              IDC_MARGIN = 4626, IDC_MARGIN_SPIN = 4628, IDC_RIGHTMARGIN = 4625, IDC_RIGHTMARGIN_SPIN = 4627,
              IDC_PRICE_AUTO = 4074, IDC_PRICE_COUNTED = 4075, IDC_PRICE_COUNT = 4070, IDC_PRICE_SPIN = 4076,
              IDC_INDI_AUTO = 4072, IDC_INDI_COUNTED = 4073, IDC_INDI_COUNT = 4327, IDC_INDI_SPIN = 4330,
              IDC_LASTVALUE = 4067, IDC_INDI_LASTVALUE = 4093, IDC_INCREASE = 4094;
constexpr UINT kColourChanged = 2025;
constexpr const char* kSection = "SECTION_CHARTPROPERTY";
// Y-interval areas of the chart: the price area and all indicator areas.
constexpr int kPriceArea = -100, kIndicatorArea = -200;

struct LineItem {
  int code;
  const char* text;
};
// The codes are the combo's line types, not pen styles; the page converts between the two whenever
// a value passes between combo and chart.
constexpr LineItem kSepStyles[] = {
    {1, "Line"}, {2, "Dash Line"}, {27, "Dot Line"}, {3, "Dash Dot Line"}, {4, "Dash Two Dash Line"}};
// Separator kinds of the check boxes and their keys, in file order.
struct Separator {
  const char* key;
  int kind;
};
// Ties each file key to the kind number that GetTimeSepShow and SetTimeSepShow take, so SaveStyle
// and LoadStyle share one mapping. ReadFromChart and ApplySeparators repeat the numbers by hand (3
// daily, 1 weekly, 0 monthly, 6 minute), so a change here must be made there too.
constexpr Separator kSeparators[] = {{"CHART_DAILYTIMESEPSHOW", 3},
                                     {"CHART_WEEKLYTIMESEPSHOW", 1},
                                     {"CHART_MONTHLYTIMESEPSHOW", 0},
                                     {"CHART_MINUTETIMESEPSHOW", 6}};

// Flags of this page's style keys count only as "TRUE" exactly.
bool FlagOf(const CString& text) { return text == "TRUE"; }

}  // namespace

// ON_EN_CHANGE fires when the user types and also when code changes the text, so the handlers
// behind it test m_bInitialized before they touch the preview.
BEGIN_MESSAGE_MAP(CChartOptionPage, CDialog)
  ON_BN_CLICKED(IDC_INCREASE, ApplyOptions)
  ON_BN_CLICKED(IDC_HIGHLOW_TIME, ApplyOptions)
  ON_BN_CLICKED(IDC_LASTVALUE, ApplyOptions)
  ON_BN_CLICKED(IDC_HIGHLOW, ApplyOptions)
  ON_BN_CLICKED(IDC_HIGHLOW_FRAME, ApplyOptions)
  ON_BN_CLICKED(IDC_FIXEDSPACE, ApplyOptions)
  ON_BN_CLICKED(IDC_MAXIMIZE, ApplyOptions)
  ON_BN_CLICKED(IDC_AUTOSPACE, ApplyOptions)
  ON_BN_CLICKED(IDC_PRICE_AUTO, ApplyOptions)
  ON_BN_CLICKED(IDC_PRICE_COUNTED, ApplyOptions)
  ON_BN_CLICKED(IDC_INDI_AUTO, ApplyOptions)
  ON_BN_CLICKED(IDC_INDI_COUNTED, ApplyOptions)
  ON_BN_CLICKED(IDC_INDI_LASTVALUE, ApplyOptions)
  ON_BN_CLICKED(IDC_SCROLL_ALWAYS, ApplyOptions)
  ON_BN_CLICKED(IDC_SCROLL_NEVER, ApplyOptions)
  ON_BN_CLICKED(IDC_SCROLL_AUTO, ApplyOptions)
  ON_EN_CHANGE(IDC_PRICE_COUNT, ApplyOptions)
  ON_EN_CHANGE(IDC_INDI_COUNT, ApplyOptions)
  ON_BN_CLICKED(IDC_SEP_DAILY, ApplySeparators)
  ON_BN_CLICKED(IDC_SEP_MINUTE, ApplySeparators)
  ON_BN_CLICKED(IDC_SEP_MONTHLY, ApplySeparators)
  ON_BN_CLICKED(IDC_SEP_WEEKLY, ApplySeparators)
  ON_CBN_SELCHANGE(IDC_SEP_STYLE, ApplySeparators)
  ON_CBN_SELCHANGE(IDC_SEP_WIDTH, ApplySeparators)
  ON_MESSAGE(kColourChanged, OnColorChanged)
  ON_EN_CHANGE(IDC_RIGHTMARGIN, OnMarginChanged)
  ON_EN_CHANGE(IDC_MARGIN, OnMarginChanged)
  ON_EN_CHANGE(IDC_HILO_COUNT, OnHiLoCountChanged)
  ON_BN_CLICKED(IDC_FONT, OnFontButton)
END_MESSAGE_MAP()

CChartOptionPage::CChartOptionPage(CWnd* parent) : CDialog(IDD, parent) {}

// Runs first from CDialog::OnInitDialog, where DDX_Control attaches the control members, and later
// through UpdateData in either direction. The numeric edits have no value member here, so the
// handlers read them with GetInt and ReadFromChart sets them through their spins.
void CChartOptionPage::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Check(dx, IDC_SEP_MONTHLY, m_bSepMonthly);
  DDX_Check(dx, IDC_SEP_WEEKLY, m_bSepWeekly);
  DDX_Check(dx, IDC_SEP_DAILY, m_bSepDaily);
  DDX_Check(dx, IDC_SEP_MINUTE, m_bSepMinute);
  DDX_Control(dx, IDC_SEP_COLOR, m_btnSepColor);
  DDX_ColorPicker(dx, IDC_SEP_COLOR, m_crSep);
  DDX_Control(dx, IDC_SEP_STYLE, m_cbSepStyle);
  DDX_Control(dx, IDC_SEP_WIDTH, m_cbSepWidth);
  DDX_Check(dx, IDC_HIGHLOW, m_bHighLow);
  DDX_Check(dx, IDC_HIGHLOW_FRAME, m_bHighLowFrame);
  DDX_Check(dx, IDC_HIGHLOW_TIME, m_bHighLowTime);
  DDX_Control(dx, IDC_HILO_COUNT, m_editHiLoCount);
  DDX_Control(dx, IDC_HILO_SPIN, m_spinHiLoCount);
  // DDX_Radio stores the zero-based position within the button group. That index goes straight to
  // SetScrollBarType, so the button order in the dialog template has to match the chart's type
  // numbers.
  DDX_Radio(dx, IDC_SCROLL_ALWAYS, m_nScrollBar);
  DDX_Check(dx, IDC_MAXIMIZE, m_bMaximize);
  DDX_Check(dx, IDC_AUTOSPACE, m_bAutoSpace);
  DDX_Check(dx, IDC_FIXEDSPACE, m_bFixedSpace);
  DDX_Control(dx, IDC_MARGIN, m_editMargin);
  DDX_Control(dx, IDC_MARGIN_SPIN, m_spinMargin);
  DDX_Control(dx, IDC_RIGHTMARGIN, m_editRightMargin);
  DDX_Control(dx, IDC_RIGHTMARGIN_SPIN, m_spinRightMargin);
  // The first button, automatic, gives 0 and the counted one gives 1; SetYAxisInterval receives
  // this index as its interval type.
  DDX_Radio(dx, IDC_PRICE_AUTO, m_nPriceInterval);
  DDX_Control(dx, IDC_PRICE_COUNT, m_editPriceCount);
  DDX_Control(dx, IDC_PRICE_SPIN, m_spinPriceCount);
  DDX_Radio(dx, IDC_INDI_AUTO, m_nIndicatorInterval);
  DDX_Control(dx, IDC_INDI_COUNT, m_editIndicatorCount);
  DDX_Control(dx, IDC_INDI_SPIN, m_spinIndicatorCount);
  DDX_Check(dx, IDC_LASTVALUE, m_bLastValue);
  DDX_Check(dx, IDC_INDI_LASTVALUE, m_bIndicatorLastValue);
  DDX_Check(dx, IDC_INCREASE, m_bIncrease);
}

// The base call comes first because it attaches the controls used below. m_bInitialized is raised
// last, so notifications sent while the ranges and values are being set cannot write half-filled
// controls into the preview.
BOOL CChartOptionPage::OnInitDialog() {
  CDialog::OnInitDialog();
  struct Range {
    CQNNumEdit* edit;
    CQNNumSpin* spin;
    int low, high;
  } ranges[] = {{&m_editMargin, &m_spinMargin, 0, 100},
                {&m_editRightMargin, &m_spinRightMargin, 0, 300},
                {&m_editPriceCount, &m_spinPriceCount, 1, 20},
                {&m_editIndicatorCount, &m_spinIndicatorCount, 1, 20},
                {&m_editHiLoCount, &m_spinHiLoCount, 1, 50}};
  for (const Range& r : ranges) {
    r.edit->m_dDecimals = 0;
    r.edit->m_bAllowNegative = 0;
    r.spin->SetRange(r.low, r.high);
  }
  for (const LineItem& item : kSepStyles) m_cbSepStyle.AddItem(item.code, item.text);
  QN2::OHLCData* main = m_pPreview ? m_pPreview->GetOHLCData(0) : nullptr;
  QN2::OHLCData* source = m_pSource ? m_pSource->GetOHLCData(0) : nullptr;
  // The right margin belongs to the series, not to the chart options, so it is carried from the
  // source chart to the preview before ReadFromChart puts it into the spin.
  if (main && source) main->SetBarToRight(source->GetBarToRight());
  ReadFromChart();
  UpdateData(FALSE);
  m_bInitialized = 1;
  return TRUE;
}

// The page sits inside the settings dialog, so Escape is passed on to the parent as its Cancel
// command. The base handler would end the page alone and leave the surrounding dialog open.
void CChartOptionPage::OnCancel() {
  if (CWnd* dialog = GetParent()) dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
}

// Follows m_bHighLow, so that member must be current: ApplyOptions calls UpdateData(TRUE) first,
// and ReadFromChart reads switch 70 first.
void CChartOptionPage::EnableLabelControls() {
  for (int id : {IDC_HIGHLOW_FRAME, IDC_FONT, IDC_HIGHLOW_TIME, IDC_HILO_COUNT, IDC_HILO_SPIN, IDC_HILO_LABEL})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_bHighLow);
}

// A broken line type is held at the first width entry with the box disabled. Going back to another
// type enables the box but keeps the first entry, because the earlier width is not remembered.
void CChartOptionPage::ShowWidthForStyle() {
  if (qcchart::IsBrokenLineType(m_cbSepStyle.GetSelectedData())) {
    m_cbSepWidth.SetCurSel(0);
    m_cbSepWidth.EnableWindow(FALSE);
  } else {
    m_cbSepWidth.EnableWindow(TRUE);
  }
}

// Sets members for the check boxes, radio groups and colour, but sets combos and spins directly,
// so callers follow it with UpdateData(FALSE) to show the members. They also keep m_bInitialized
// at 0 meanwhile, since SetPos can change an edit and raise its handler.
void CChartOptionPage::ReadFromChart() {
  CQuorvChartCtrl* p = m_pPreview;
  if (!p) return;
  m_bSepMinute = p->GetTimeSepShow(6);
  m_bSepDaily = p->GetTimeSepShow(3);
  m_bSepWeekly = p->GetTimeSepShow(1);
  m_bSepMonthly = p->GetTimeSepShow(0);
  m_crSep = p->GetChartColor(6);
  m_cbSepStyle.SelectStyle(qcchart::PenStyleToLineType(p->GetChartLineStyle(5)));
  if (qcchart::IsBrokenLineType(m_cbSepStyle.GetSelectedData())) {
    m_cbSepWidth.SetCurSel(0);
    m_cbSepWidth.EnableWindow(FALSE);
  } else {
    // Sizes start at 1 while combo indexes start at 0: a chart size of 3 selects index 2, and
    // ApplySeparators adds the 1 back.
    m_cbSepWidth.SetCurSel(p->GetChartSize(5) - 1);
    m_cbSepWidth.EnableWindow(TRUE);
  }
  m_bHighLow = p->GetDisplaySwitch(70);
  EnableLabelControls();
  m_bHighLowFrame = p->GetDisplaySwitch(72);
  m_bHighLowTime = p->GetDisplaySwitch(73);
  m_bLastValue = p->GetDisplaySwitch(71);
  m_bIndicatorLastValue = p->GetDisplaySwitch(2);
  m_bAutoSpace = p->GetChartOption(117);
  m_bMaximize = p->GetChartOption(118);
  m_nScrollBar = p->GetScrollBarType();
  m_spinMargin.SetPos(p->GetChartOption(12));
  // The margin comes from the series; without one the spin keeps its present position.
  if (QN2::OHLCData* main = p->GetOHLCData(0)) m_spinRightMargin.SetPos(main->GetBarToRight());
  m_bFixedSpace = p->GetChartOption(116);
  m_nPriceInterval = p->GetYAxisIntervalType(kPriceArea);
  m_nIndicatorInterval = p->GetYAxisIntervalType(kIndicatorArea);
  m_spinPriceCount.SetPos(p->GetYAxisIntervalValue(kPriceArea, -1));
  m_spinIndicatorCount.SetPos(p->GetYAxisIntervalValue(kIndicatorArea, -1));
  m_spinHiLoCount.SetPos(p->GetChartOption(106));
}

// Pushes the whole group of options whichever control changed, then redraws once. UpdateData(TRUE)
// must precede the setters, or the preview would get the members' previous values.
void CChartOptionPage::ApplyOptions() {
  if (!m_bInitialized || !m_pPreview) return;
  UpdateData(TRUE);
  CQuorvChartCtrl* p = m_pPreview;
  p->SetDisplaySwitch(2, m_bIndicatorLastValue);
  p->SetDisplaySwitch(70, m_bHighLow);
  EnableLabelControls();
  p->SetDisplaySwitch(72, m_bHighLowFrame);
  p->SetDisplaySwitch(73, m_bHighLowTime);
  p->SetChartOption(116, m_bFixedSpace);
  p->SetChartOption(117, m_bAutoSpace);
  p->SetChartOption(118, m_bMaximize);
  p->SetScrollBarType(m_nScrollBar);
  p->SetDisplaySwitch(71, m_bLastValue);
  // The count is passed even while the automatic button is chosen, so the chart gets both the type
  // and the number in the edit.
  p->SetYAxisInterval(kPriceArea, m_nPriceInterval, m_editPriceCount.GetInt());
  p->SetYAxisInterval(kIndicatorArea, m_nIndicatorInterval, m_editIndicatorCount.GetInt());
  p->Redraw(1);
}

void CChartOptionPage::ApplySeparators() {
  if (!m_bInitialized || !m_pPreview) return;
  UpdateData(TRUE);
  CQuorvChartCtrl* p = m_pPreview;
  p->SetTimeSepShow(6, m_bSepMinute);
  p->SetTimeSepShow(3, m_bSepDaily);
  p->SetTimeSepShow(1, m_bSepWeekly);
  p->SetTimeSepShow(0, m_bSepMonthly);
  p->SetChartColor(6, m_crSep);
  p->SetChartLineStyle(5, qcchart::LineTypeToPenStyle(m_cbSepStyle.GetSelectedData()));
  // This comes before the width is read: for a broken line type it moves the combo to index 0, so
  // size 1 is sent whatever width was chosen before.
  ShowWidthForStyle();
  p->SetChartSize(5, m_cbSepWidth.GetCurSel() + 1);
  p->Redraw(1);
}

// The message parameters are ignored, because ApplySeparators fetches the colour from the button
// through UpdateData(TRUE).
LRESULT CChartOptionPage::OnColorChanged(WPARAM, LPARAM) {
  ApplySeparators();
  return 0;
}

void CChartOptionPage::OnMarginChanged() {
  if (!m_bInitialized || !m_pPreview) return;
  UpdateData(TRUE);
  m_pPreview->SetChartOption(12, m_editMargin.GetInt());
  // SendMessage waits until the chart has handled the size message, so the redraw comes after it.
  m_pPreview->SendMessage(WM_SIZE, SIZE_RESTORED, 0);
  m_pPreview->Redraw(1);
}

// One edit drives two options, 106 and 105, which style files keep apart as CHART_HILO_PREVCOUNT
// and CHART_HILO_NEXTCOUNT. The edit is read directly, so no UpdateData is needed; ReadFromChart
// shows option 106.
void CChartOptionPage::OnHiLoCountChanged() {
  if (!m_bInitialized || !m_pPreview) return;
  const int count = m_editHiLoCount.GetInt();
  m_pPreview->SetChartOption(106, count);
  m_pPreview->SetChartOption(105, count);
}

void CChartOptionPage::OnFontButton() {
  if (!m_pPreview) return;
  CChartFontDlg dialog(this);
  dialog.m_strFontName = m_pPreview->GetHLPointFontName();
  dialog.m_nSize = m_pPreview->GetChartSize(44);
  dialog.m_nStyle = m_pPreview->GetHLPointFontStyle();
  // Starts as cancel and lives outside the inner block, because that block ends the resource
  // object's lifetime as soon as the modal dialog closes.
  INT_PTR answer = IDCANCEL;
  {
    AfxResourceModule scope("QCChart", 0);
    answer = dialog.DoModal();
  }
  if (answer != IDOK) return;
  m_pPreview->SetChartSize(44, dialog.m_nSize);
  m_pPreview->SetHLPointFontName(dialog.m_strFontName);
  m_pPreview->SetHLPointFontStyle(dialog.m_nStyle);
  m_pPreview->Redraw(1);
}

// ---- style files ----

int CChartOptionPage::SaveStyle(const CString& path) {
  // Returns 0 without writing when the path or the preview is missing. The values come from the
  // preview, except the right margin and the label count, which are read from the edits, so the
  // page's controls must exist.
  if (path.IsEmpty() || !m_pPreview) return 0;
  CQuorvChartCtrl* p = m_pPreview;
  auto put = [&](const char* key, const CString& value) { qcchart::WriteStyleKey(path, kSection, key, value); };
  auto flag = [](long value) { return qcchart::StyleFlag(value != 0); };
  put("CHART_TIMESEPCOLOR", qcchart::StyleColour(p->GetChartColor(6)));
  put("CHART_TIMESEPWIDTH", qcchart::StyleNumber(p->GetChartSize(5)));
  // The chart's own pen style is stored, not the combo's line code, and LoadStyle hands it back
  // unconverted.
  put("CHART_TIMESEPLINETYPE", qcchart::StyleNumber(p->GetChartLineStyle(5)));
  for (const Separator& s : kSeparators) put(s.key, flag(p->GetTimeSepShow(s.kind)));
  put("CHART_SHOWHIGHLOW", flag(p->GetDisplaySwitch(70)));
  put("CHART_SHOWHIGHLOWLINE", flag(p->GetDisplaySwitch(72)));
  put("CHART_SHOWHIGHLOWTIME", flag(p->GetDisplaySwitch(73)));
  put("CHART_AUTOSPACEBARS", flag(p->GetChartOption(117)));
  put("CHART_RDBLCLICK_MAXCHART", flag(p->GetChartOption(118)));
  put("CHART_SCROLLBARTYPE", qcchart::StyleNumber(p->GetScrollBarType()));
  put("CHART_XMARGIN_FIXED", flag(p->GetChartOption(116)));
  put("CHART_RIGHTMARGIN", qcchart::StyleNumber(m_editRightMargin.GetInt()));
  put("CHART_VERMARGIN", qcchart::StyleNumber(p->GetChartOption(12)));
  put("CHART_OHLCCHARTYINTERVALTYPE", qcchart::StyleNumber(p->GetYAxisIntervalType(kPriceArea)));
  put("CHART_OHLCCHARTYINTERVALCOUNT",
      qcchart::StyleNumber(static_cast<long>(p->GetYAxisIntervalValue(kPriceArea, -1))));
  put("CHART_INDICATORYINTERVALTYPE", qcchart::StyleNumber(p->GetYAxisIntervalType(kIndicatorArea)));
  put("CHART_INDICATORYINTERVALCOUNT",
      qcchart::StyleNumber(static_cast<long>(p->GetYAxisIntervalValue(kIndicatorArea, -1))));
  const CString count = qcchart::StyleNumber(static_cast<long>(m_editHiLoCount.GetValue()));
  put("CHART_HILO_PREVCOUNT", count);
  put("CHART_HILO_NEXTCOUNT", count);
  put("HLPOINT_FONTSIZE", qcchart::StyleNumber(p->GetChartSize(44)));
  put("HLPOINT_FONTSTYLE", qcchart::StyleNumber(p->GetHLPointFontStyle()));
  put("HLPOINT_FONTNAME", p->GetHLPointFontName());
  return 1;
}

// Applies a style file to the preview, then refreshes the page from the preview rather than from
// the file. The handlers stay off until the refresh is done, since one running in between would
// write partly updated controls back. An empty path or an absent preview returns before anything
// changes.
int CChartOptionPage::LoadStyle(const CString& path) {
  if (path.IsEmpty() || !m_pPreview) return 0;
  m_bInitialized = 0;
  CQuorvChartCtrl* p = m_pPreview;
  auto get = [&](const char* key) { return qcchart::ReadStyleKey(path, kSection, key, 10240); };
  // An empty value leaves the setting as it is. Text that does not start with a number still
  // counts as a value, and atoi turns it into 0.
  auto number = [&](const char* key, auto set) {
    const CString v = get(key);
    if (!v.IsEmpty()) set(std::atoi(v));
  };
  const CString colour = get("CHART_TIMESEPCOLOR");
  if (!colour.IsEmpty()) p->SetChartColor(6, qcchart::ParseStyleColour(colour));
  number("CHART_TIMESEPWIDTH", [&](int v) { p->SetChartSize(5, v); });
  number("CHART_TIMESEPLINETYPE", [&](int v) { p->SetChartLineStyle(5, v); });
  for (const Separator& s : kSeparators) {
    const CString v = get(s.key);
    if (!v.IsEmpty()) p->SetTimeSepShow(s.kind, FlagOf(v));
  }
  const CString highLow = get("CHART_SHOWHIGHLOW");
  if (!highLow.IsEmpty()) p->SetDisplaySwitch(70, FlagOf(highLow));
  const CString frame = get("CHART_SHOWHIGHLOWLINE");
  // Unlike most keys here, a missing one falls back to a fixed value: frame on, and further down
  // time off, scroll bar type 0 and the default font face. A file without these keys therefore
  // resets those settings.
  p->SetDisplaySwitch(72, frame.IsEmpty() ? 1 : FlagOf(frame));
  const CString time = get("CHART_SHOWHIGHLOWTIME");
  p->SetDisplaySwitch(73, time.IsEmpty() ? 0 : FlagOf(time));
  const CString autoSpace = get("CHART_AUTOSPACEBARS");
  if (!autoSpace.IsEmpty()) p->SetChartOption(117, FlagOf(autoSpace));
  const CString maximize = get("CHART_RDBLCLICK_MAXCHART");
  if (!maximize.IsEmpty()) p->SetChartOption(118, FlagOf(maximize));
  const CString scroll = get("CHART_SCROLLBARTYPE");
  p->SetScrollBarType(scroll.IsEmpty() ? 0 : std::atoi(scroll));
  const CString fixed = get("CHART_XMARGIN_FIXED");
  if (!fixed.IsEmpty()) p->SetChartOption(116, FlagOf(fixed));
  number("CHART_RIGHTMARGIN", [&](int v) {
    if (QN2::OHLCData* main = p->GetOHLCData(0)) main->SetBarToRight(v);
  });
  number("CHART_VERMARGIN", [&](int v) { p->SetChartOption(12, v); });
  struct Interval {
    const char* type;
    const char* count;
    int area;
  } intervals[] = {{"CHART_OHLCCHARTYINTERVALTYPE", "CHART_OHLCCHARTYINTERVALCOUNT", kPriceArea},
                   {"CHART_INDICATORYINTERVALTYPE", "CHART_INDICATORYINTERVALCOUNT", kIndicatorArea}};
  // A count without its type counts as automatic; a type without its count
  // leaves the area as it is.
  for (const Interval& i : intervals) {
    const CString count = get(i.count);
    // A count of "8" with type "1" calls SetYAxisInterval(area, 1, 8.0), which matches the counted
    // button.
    if (!count.IsEmpty()) p->SetYAxisInterval(i.area, std::atoi(get(i.type)), std::atof(count));
  }
  number("CHART_HILO_PREVCOUNT", [&](int v) { p->SetChartOption(106, v); });
  number("CHART_HILO_NEXTCOUNT", [&](int v) { p->SetChartOption(105, v); });
  number("HLPOINT_FONTSIZE", [&](int v) { p->SetChartSize(44, v); });
  number("HLPOINT_FONTSTYLE", [&](int v) { p->SetHLPointFontStyle(v); });
  const CString face = get("HLPOINT_FONTNAME");
  p->SetHLPointFontName(face.IsEmpty() ? qcchart::DefaultFontFace() : face);
  ReadFromChart();
  UpdateData(FALSE);
  m_bInitialized = 1;
  return 1;
}
