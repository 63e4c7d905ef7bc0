/*
 * Lets the user edit a chart's colours, grid, axes, status line, fonts and print title, with the
 * changes shown on a preview chart. The preview holds the real settings: ReadFromChart copies them
 * to the controls, and the handlers write the controls back and redraw. SaveStyle and LoadStyle
 * exchange the preview's settings with a style file, not the controls' values. The owner must set
 * m_pPreview before creating the page, and m_bReady holds back several handlers until the controls
 * are filled.
 */
#include "ChartSettingSeries.h"
#include "ChartSetupPage.h"

#include <cstdlib>

#include "ChartScreenUtil.h"
#include "QNLog.h"
#include "QuorvChartCtrl.h"

namespace {

constexpr int IDC_BACK = 4040, IDC_TEXT = 4041, IDC_HORGRID = 4612, IDC_VERGRID = 4613, IDC_GRIDCOLOR = 4042,
              IDC_GRID3D = 4092, IDC_GRID3DCOLOR = 4036, IDC_GRIDSTYLE = 4609, IDC_GRIDWIDTH = 4610,
              IDC_LEFTAXIS = 4614, IDC_RIGHTAXIS = 4615, IDC_TIMEAXIS = 4611, IDC_AXISBACKCHECK = 4624,
              IDC_AXISBACK = 4037, IDC_AXISTEXT = 4039, IDC_AXISLINE = 4038, IDC_LASTTIME = 304, IDC_SYMBOL = 4623,
              IDC_LASTDATE = 4618, IDC_LASTPRICE = 4619, IDC_NETCHANGE = 4620, IDC_CHANGERATE = 4621,
              IDC_STUDY = 4622, IDC_INPUTS = 4617, IDC_VERTICAL = 4625, IDC_STATUSFONT = 4060,
              IDC_STATUSSTYLE = 4061, IDC_STATUSSIZE = 4062, IDC_AXISFONT = 4057, IDC_AXISSTYLE = 4058,
              IDC_AXISSIZE = 4059, IDC_PRINTTITLE = 283, IDC_PRINTTEXT = 282;
constexpr UINT kColourChanged = 2025;
constexpr const char* kSection = "SECTION_CHARTPROPERTY";
constexpr int kShiftJisCharset = 128;

struct StyleName {
  const char* key;
  int code;
};
// The code adds 1 for italic and 2 for bold, so 3 is both. It is kept as the item's data and is
// also the number written to style files.
constexpr StyleName kFontStyles[] = {{"MCTT_DAT_FONT_REGULAR", 0},
                                     {"MCTT_DAT_FONT_BOLD", 2},
                                     {"MCTT_DAT_FONT_ITALIC", 1},
                                     {"MCTT_DAT_FONT_ITALICBOLD", 3}};
struct LineItem {
  int code;
  const char* text;
};
// These codes are line types, not pen styles, and have gaps, so an entry is found by its code and
// not by its position. LineTypeToPenStyle and PenStyleToLineType convert between them and what the
// chart stores.
constexpr LineItem kGridStyles[] = {{1, "Line"},           {2, "Dash Line"},          {27, "Dot Line"},
                                    {3, "Dash Dot Line"}, {4, "Dash Two Dash Line"}, {38, "Small Dot Line"}};

// The flag keys of the page and the display switch of each, in file order
// after the grid and axis keys.
struct FlagKey {
  const char* key;
  int option;
};
// SaveStyle and LoadStyle walk the same tables, so a row added here is both written and read.
// Renaming a key makes existing style files look as if they lack it, and the chart then keeps its
// current switch.
constexpr FlagKey kStatusFlags[] = {{"CHART_SHOWINDINAME", 0}, {"CHART_SHOWSYMBOLNAME", 4}, {"STATUS_LASTDATE", 5},
                                    {"STATUS_LASTPRICE", 6},   {"STATUS_NETCHANGE", 7},     {"STATUS_NETCHANGERATE", 8},
                                    {"STATUS_INPUTS", 9},      {"STATUS_INPUTSVERTICAL", 10}};
constexpr FlagKey kAxisFlags[] = {{"CHART_XAXISSHOW", 52},
                                  {"CHART_XAXISSHOWLASTTIME", 54},
                                  {"CHART_LEFTYAXISSHOW", 50},
                                  {"CHART_RIGHTYAXISSHOW", 51}};
// Here `option` is a chart colour entry, not a display switch: 20 to 22 for the left axis, 23 to
// 25 for the right and 26 to 28 for the time axis, each in the order back, text, line.
constexpr FlagKey kAxisColours[] = {{"AXIS_LEFTY_BACKCOLOR", 20},  {"AXIS_LEFTY_FORECOLOR", 21},
                                    {"AXIS_LEFTY_LINECOLOR", 22},  {"AXIS_RIGHTY_BACKCOLOR", 23},
                                    {"AXIS_RIGHTY_FORECOLOR", 24}, {"AXIS_RIGHTY_LINECOLOR", 25},
                                    {"AXIS_X_BACKCOLOR", 26},      {"AXIS_X_FORECOLOR", 27},
                                    {"AXIS_X_LINECOLOR", 28}};

// Flags of this page's style keys are read with their case ignored.
bool FlagOf(const CString& text) {
  // Works on a copy because MakeUpper changes the string in place. "true" and "True" count as on;
  // other text, "1" included, counts as off.
  CString upper = text;
  upper.MakeUpper();
  return upper == "TRUE";
}

}  // namespace

// The two ranges rely on the control numbers. 4617 to 4625 takes in the status line boxes and the
// axis background box 4624; 4057 to 4062 takes in the font, style and size lists of the axis and
// the status line. A new button or list numbered inside a range would trigger ApplyAll as well.
BEGIN_MESSAGE_MAP(CChartSetupPage, CDialog)
  ON_MESSAGE(kColourChanged, OnColorChanged)
  ON_BN_CLICKED(IDC_GRID3D, OnGrid3DClicked)
  ON_BN_CLICKED(IDC_TIMEAXIS, OnAxisShowClicked)
  ON_BN_CLICKED(IDC_LEFTAXIS, OnAxisShowClicked)
  ON_BN_CLICKED(IDC_RIGHTAXIS, OnAxisShowClicked)
  ON_BN_CLICKED(IDC_LASTTIME, OnAxisShowClicked)
  ON_BN_CLICKED(IDC_HORGRID, OnGridShowClicked)
  ON_BN_CLICKED(IDC_VERGRID, OnGridShowClicked)
  ON_CBN_SELCHANGE(IDC_GRIDSTYLE, OnSelChangeGridStyle)
  ON_CBN_SELCHANGE(IDC_GRIDWIDTH, OnSelChangeGridWidth)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_INPUTS, IDC_VERTICAL, OnApplyAllFor)
  ON_BN_CLICKED(IDC_PRINTTITLE, ApplyAll)
  ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_AXISFONT, IDC_STATUSSIZE, OnApplyAllFor)
  ON_EN_KILLFOCUS(IDC_PRINTTEXT, ApplyAll)
END_MESSAGE_MAP()

CChartSetupPage::CChartSetupPage(CWnd* parent) : CDialog(IDD, parent) {}

// The first exchange attaches the control members, so the DDX_Control lines come before the
// values. Combo box selections are not exchanged here: ReadFromChart sets them and the handlers
// read them straight from the boxes, so UpdateData alone does not carry them.
void CChartSetupPage::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_BACK, m_btnBack);
  DDX_Control(dx, IDC_TEXT, m_btnText);
  DDX_Control(dx, IDC_GRIDCOLOR, m_btnGrid);
  DDX_Control(dx, IDC_GRID3DCOLOR, m_btnGrid3D);
  DDX_Control(dx, IDC_AXISBACK, m_btnAxisBack);
  DDX_Control(dx, IDC_AXISTEXT, m_btnAxisText);
  DDX_Control(dx, IDC_AXISLINE, m_btnAxisLine);
  DDX_Control(dx, IDC_GRIDSTYLE, m_cbGridStyle);
  DDX_Control(dx, IDC_GRIDWIDTH, m_cbGridWidth);
  DDX_Control(dx, IDC_STATUSFONT, m_cbStatusFont);
  DDX_Control(dx, IDC_STATUSSTYLE, m_cbStatusStyle);
  DDX_Control(dx, IDC_STATUSSIZE, m_cbStatusSize);
  DDX_Control(dx, IDC_AXISFONT, m_cbAxisFont);
  DDX_Control(dx, IDC_AXISSTYLE, m_cbAxisStyle);
  DDX_Control(dx, IDC_AXISSIZE, m_cbAxisSize);
  DDX_ColorPicker(dx, IDC_BACK, m_crBack);
  DDX_ColorPicker(dx, IDC_TEXT, m_crText);
  DDX_ColorPicker(dx, IDC_GRIDCOLOR, m_crGrid);
  DDX_ColorPicker(dx, IDC_GRID3DCOLOR, m_crGrid3D);
  DDX_ColorPicker(dx, IDC_AXISBACK, m_crAxisBack);
  DDX_ColorPicker(dx, IDC_AXISTEXT, m_crAxisText);
  DDX_ColorPicker(dx, IDC_AXISLINE, m_crAxisLine);
  DDX_Check(dx, IDC_HORGRID, m_bHorGrid);
  DDX_Check(dx, IDC_VERGRID, m_bVerGrid);
  DDX_Check(dx, IDC_GRID3D, m_bGrid3D);
  DDX_Check(dx, IDC_LEFTAXIS, m_bLeftAxis);
  DDX_Check(dx, IDC_RIGHTAXIS, m_bRightAxis);
  DDX_Check(dx, IDC_TIMEAXIS, m_bTimeAxis);
  DDX_Check(dx, IDC_AXISBACKCHECK, m_bAxisBack);
  DDX_Check(dx, IDC_LASTTIME, m_bLastTime);
  DDX_Check(dx, IDC_SYMBOL, m_bSymbol);
  DDX_Check(dx, IDC_LASTDATE, m_bLastDate);
  DDX_Check(dx, IDC_LASTPRICE, m_bLastPrice);
  DDX_Check(dx, IDC_NETCHANGE, m_bNetChange);
  DDX_Check(dx, IDC_CHANGERATE, m_bChangeRate);
  DDX_Check(dx, IDC_STUDY, m_bStudy);
  DDX_Check(dx, IDC_INPUTS, m_bInputs);
  DDX_Check(dx, IDC_VERTICAL, m_bInputsVertical);
  DDX_Check(dx, IDC_PRINTTITLE, m_bPrintTitle);
  DDX_Text(dx, IDC_PRINTTEXT, m_strPrintTitle);
}

// Create runs this, so m_pPreview has to be set before then for the page to start with the chart's
// values. The lists are filled before ReadFromChart because it selects entries in them.
BOOL CChartSetupPage::OnInitDialog() {
  CDialog::OnInitDialog();
  m_cbAxisFont.FillFonts(0, kShiftJisCharset);
  m_cbStatusFont.FillFonts(0, kShiftJisCharset);
  for (const LineItem& item : kGridStyles) m_cbGridStyle.AddItem(item.code, item.text);
  for (CComboBox* box : {&m_cbAxisStyle, &m_cbStatusStyle})
    for (const StyleName& style : kFontStyles)
      box->SetItemData(box->AddString(FGetIdMsg(style.key).c_str()), static_cast<DWORD_PTR>(style.code));
  // Entries are the plain numbers 1 to 100 and are matched by their text, so they must keep the
  // form StyleNumber gives.
  for (CComboBox* box : {&m_cbAxisSize, &m_cbStatusSize})
    for (int size = 1; size <= 100; ++size) box->AddString(qcchart::StyleNumber(size));
  ReadFromChart();
  UpdateData(FALSE);
  // Set last: handlers that test it ignore notices sent while the controls are being filled.
  m_bReady = 1;
  return TRUE;
}

// The page is a child of the settings dialog, so Escape is passed on as the parent's Cancel. The
// base class is not called, as it would end only this page and leave the dialog open with an empty
// tab.
void CChartSetupPage::OnCancel() {
  if (CWnd* dialog = GetParent()) dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
}

// A broken line type is held at the first width entry and the list is locked. Other types unlock
// it and leave the selection alone.
void CChartSetupPage::EnableGridWidth() {
  if (qcchart::IsBrokenLineType(m_cbGridStyle.GetSelectedData())) {
    m_cbGridWidth.SetCurSel(0);
    m_cbGridWidth.EnableWindow(FALSE);
  } else {
    m_cbGridWidth.EnableWindow(TRUE);
  }
}

// Copies the preview's settings to the members and combo boxes, then to the controls. It does
// nothing without a preview.
void CChartSetupPage::ReadFromChart() {
  CQuorvChartCtrl* p = m_pPreview;
  if (!p) return;
  m_crBack = p->GetChartColor(0);
  m_crText = p->GetChartColor(1);
  // One set of colour buttons serves all three axes, and the right axis (23 to 25) stands for
  // them. Left or time axis colours that differ are not shown, and the next SetColours replaces
  // them with the shown ones.
  m_crAxisText = p->GetChartColor(24);
  m_crAxisLine = p->GetChartColor(25);
  m_crAxisBack = p->GetChartColor(23);
  m_crGrid3D = p->GetChartColor(3);
  m_crGrid = p->GetChartColor(4);
  m_bTimeAxis = p->GetDisplaySwitch(52);
  m_bLeftAxis = p->GetDisplaySwitch(50);
  m_bRightAxis = p->GetDisplaySwitch(51);
  m_bLastTime = p->GetDisplaySwitch(54);
  m_bGrid3D = p->GetChartOption(17);
  m_bVerGrid = p->GetDisplaySwitch(36);
  m_bHorGrid = p->GetDisplaySwitch(35);
  m_bStudy = p->GetDisplaySwitch(0);
  m_bSymbol = p->GetDisplaySwitch(4);
  m_bChangeRate = p->GetDisplaySwitch(8);
  m_bNetChange = p->GetDisplaySwitch(7);
  m_bLastPrice = p->GetDisplaySwitch(6);
  m_bLastDate = p->GetDisplaySwitch(5);
  m_bInputs = p->GetDisplaySwitch(9);
  m_bInputsVertical = p->GetDisplaySwitch(10);
  m_bPrintTitle = p->IsPrintTitleShow();
  m_strPrintTitle = p->GetPrintTitle();
  // The width list depends on the selected style, so the style is selected first.
  m_cbGridStyle.SelectStyle(qcchart::PenStyleToLineType(p->GetChartLineStyle(2)));
  if (qcchart::IsBrokenLineType(m_cbGridStyle.GetSelectedData())) {
    m_cbGridWidth.SetCurSel(0);
    m_cbGridWidth.EnableWindow(FALSE);
  } else {
    // Widths count from 1 and list positions from 0: width 3 selects position 2. ApplyAll and
    // OnSelChangeGridWidth add the 1 back.
    m_cbGridWidth.SetCurSel(p->GetChartSize(3) - 1);
    m_cbGridWidth.EnableWindow(TRUE);
  }
  m_btnGrid3D.EnableWindow(m_bGrid3D);
  m_cbAxisFont.ShowStoredFace(p->GetAxisFontName(), true);
  // SelectString matches by prefix, but "1" stands ahead of "10" and "100" in the list, so the
  // exact size is found first. A size above 100 matches nothing and leaves the selection as it
  // was.
  m_cbAxisSize.SelectString(-1, qcchart::StyleNumber(p->GetChartSize(42)));
  m_cbStatusFont.ShowStoredFace(p->GetStatusFontName(), true);
  m_cbStatusSize.SelectString(-1, qcchart::StyleNumber(p->GetChartSize(41)));
  // The chart stores no flag for a separate axis background, so it is worked out: the box is
  // ticked when the axis colour differs from the chart's. Choosing the same colour for both
  // therefore reads back as unticked.
  m_bAxisBack = m_crBack != p->GetChartColor(23);
  m_btnAxisBack.EnableWindow(m_bAxisBack);
  qcchart::ComboSelectByData(m_cbStatusStyle.m_hWnd, static_cast<DWORD_PTR>(p->GetStatusFontStyle()));
  qcchart::ComboSelectByData(m_cbAxisStyle.m_hWnd, static_cast<DWORD_PTR>(p->GetAxisFontStyle()));
  UpdateData(FALSE);
}

// Writes the colour members to the preview without redrawing. Callers must have checked m_pPreview
// and called UpdateData(TRUE), as neither is done here.
void CChartSetupPage::SetColours() {
  CQuorvChartCtrl* p = m_pPreview;
  p->SetChartColor(0, m_crBack);
  p->SetChartColor(1, m_crText);
  // A trend line as dark as the new background would vanish.
  if (p->GetChartColor(2) == m_crBack) p->SetChartColor(2, m_crText);
  // Each triple is one kind of colour for the right, left and time axis in turn, so the three axes
  // always change together.
  for (UINT entry : {24u, 21u, 27u}) p->SetChartColor(entry, m_crAxisText);
  for (UINT entry : {25u, 22u, 28u}) p->SetChartColor(entry, m_crAxisLine);
  // With the box unticked the axes take the chart's background, which is also what makes
  // ReadFromChart see it as unticked later.
  for (UINT entry : {23u, 20u, 26u}) p->SetChartColor(entry, m_bAxisBack ? m_crAxisBack : m_crBack);
  p->SetChartColor(3, m_crGrid3D);
  p->SetChartColor(4, m_crGrid);
}

// Writes the whole page to the preview, whichever control changed. UpdateData comes first because
// everything below except the combo boxes is taken from the members.
void CChartSetupPage::ApplyAll() {
  if (!m_pPreview) return;
  UpdateData(TRUE);
  CQuorvChartCtrl* p = m_pPreview;
  SetColours();
  m_btnAxisBack.EnableWindow(m_bAxisBack);
  p->SetDisplaySwitch(52, m_bTimeAxis);
  p->SetDisplaySwitch(50, m_bLeftAxis);
  p->SetDisplaySwitch(51, m_bRightAxis);
  p->SetDisplaySwitch(54, m_bLastTime);
  p->SetChartOption(17, m_bGrid3D);
  p->SetDisplaySwitch(36, m_bVerGrid);
  p->SetDisplaySwitch(35, m_bHorGrid);
  // With no width selected the position is -1, so 0 is written.
  p->SetChartSize(3, m_cbGridWidth.GetCurSel() + 1);
  p->SetChartLineStyle(2, qcchart::LineTypeToPenStyle(m_cbGridStyle.GetSelectedData()));
  const int status[] = {m_bStudy, m_bSymbol, m_bChangeRate, m_bNetChange, m_bLastPrice, m_bLastDate, m_bInputs,
                        m_bInputsVertical};
  // Runs parallel to `status`: the value at a position goes to the switch at the same position,
  // for example m_bChangeRate at 2 to switch 8. Both arrays and the loop's 8 must change together.
  const int statusIds[] = {0, 4, 8, 7, 6, 5, 9, 10};
  for (int i = 0; i < 8; ++i) p->SetDisplaySwitch(statusIds[i], status[i]);
  p->SetPrintTitleShow(m_bPrintTitle);
  p->SetPrintTitle(m_strPrintTitle);
  CString text;
  // A list without a selection is skipped, here and for the lists below, so the chart keeps a
  // size, face or style the list could not show.
  if (m_cbAxisSize.GetCurSel() >= 0) {
    m_cbAxisSize.GetLBText(m_cbAxisSize.GetCurSel(), text);
    p->SetChartSize(42, std::atoi(text));
  }
  if (m_cbAxisFont.GetCurSel() >= 0) p->SetAxisFontName(m_cbAxisFont.FaceToStore());
  if (m_cbStatusSize.GetCurSel() >= 0) {
    m_cbStatusSize.GetLBText(m_cbStatusSize.GetCurSel(), text);
    p->SetChartSize(41, std::atoi(text));
  }
  if (m_cbStatusFont.GetCurSel() >= 0) p->SetStatusFontName(m_cbStatusFont.FaceToStore());
  if (m_cbStatusStyle.GetCurSel() >= 0)
    p->SetStatusFontStyle(static_cast<int>(m_cbStatusStyle.GetItemData(m_cbStatusStyle.GetCurSel())));
  if (m_cbAxisStyle.GetCurSel() >= 0)
    p->SetAxisFontStyle(static_cast<int>(m_cbAxisStyle.GetItemData(m_cbAxisStyle.GetCurSel())));
  p->Redraw(1);
}

// The range macros pass the control's id, which is not needed as the whole page is applied.
void CChartSetupPage::OnApplyAllFor(UINT) { ApplyAll(); }

// Applies the colours alone, leaving switches, sizes and fonts on the preview as they are. The
// result is -1 when nothing was applied and 0 otherwise.
LRESULT CChartSetupPage::OnColorChanged(WPARAM, LPARAM) {
  if (!m_bReady || !m_pPreview) return -1;
  UpdateData(TRUE);
  SetColours();
  m_pPreview->Redraw(1);
  return 0;
}

void CChartSetupPage::OnGrid3DClicked() {
  if (!m_bReady || !m_pPreview) return;
  UpdateData(TRUE);
  // The 3D colour button can be used only while the 3D grid is on, the same rule ReadFromChart
  // applies.
  m_btnGrid3D.EnableWindow(m_bGrid3D);
  m_pPreview->SetChartOption(17, m_bGrid3D);
  m_pPreview->Redraw(1);
}

// Shared by the three axis boxes and the last time box. Writing all four switches spares finding
// out which was clicked.
void CChartSetupPage::OnAxisShowClicked() {
  if (!m_bReady || !m_pPreview) return;
  UpdateData(TRUE);
  m_pPreview->SetDisplaySwitch(52, m_bTimeAxis);
  m_pPreview->SetDisplaySwitch(50, m_bLeftAxis);
  m_pPreview->SetDisplaySwitch(51, m_bRightAxis);
  m_pPreview->SetDisplaySwitch(54, m_bLastTime);
  m_pPreview->Redraw(1);
}

void CChartSetupPage::OnGridShowClicked() {
  if (!m_bReady || !m_pPreview) return;
  UpdateData(TRUE);
  m_pPreview->SetDisplaySwitch(36, m_bVerGrid);
  m_pPreview->SetDisplaySwitch(35, m_bHorGrid);
  m_pPreview->Redraw(1);
}

// No UpdateData is needed, since the selection is read directly from the list.
void CChartSetupPage::OnSelChangeGridStyle() {
  if (!m_bReady || !m_pPreview) return;
  m_pPreview->SetChartLineStyle(2, qcchart::LineTypeToPenStyle(m_cbGridStyle.GetSelectedData()));
  EnableGridWidth();
  m_pPreview->Redraw(1);
}

void CChartSetupPage::OnSelChangeGridWidth() {
  if (!m_bReady || !m_pPreview) return;
  m_pPreview->SetChartSize(3, m_cbGridWidth.GetCurSel() + 1);
  m_pPreview->Redraw(1);
}

// ---- style files ----

int CChartSetupPage::SaveStyle(const CString& path) {
  // Returns 0 when there is no path or preview, and otherwise 1 once the keys have been handed
  // over; the 1 does not report whether the file took them.
  if (path.IsEmpty() || !m_pPreview) return 0;
  CQuorvChartCtrl* p = m_pPreview;
  auto put = [&](const char* key, const CString& value) { qcchart::WriteStyleKey(path, kSection, key, value); };
  put("CHART_BACKCOLOR", qcchart::StyleColour(p->GetChartColor(0)));
  put("CHART_FORECOLOR", qcchart::StyleColour(p->GetChartColor(1)));
  put("CHART_GRIDIS3D", qcchart::StyleFlag(p->GetChartOption(17) != 0));
  put("CHART_GRID3DCOLOR", qcchart::StyleColour(p->GetChartColor(3)));
  put("CHART_GRIDCOLOR", qcchart::StyleColour(p->GetChartColor(4)));
  put("CHART_VERGRIDSHOW", qcchart::StyleFlag(p->GetDisplaySwitch(36) != 0));
  put("CHART_HORGRIDSHOW", qcchart::StyleFlag(p->GetDisplaySwitch(35) != 0));
  put("CHART_GRIDWIDTH", qcchart::StyleNumber(p->GetChartSize(3)));
  // The number is the chart's pen style, not a code from kGridStyles. LoadStyle hands it back
  // unconverted, so the two must stay alike.
  put("CHART_GRIDLINETYPE", qcchart::StyleNumber(p->GetChartLineStyle(2)));
  for (const FlagKey& flag : kAxisFlags) put(flag.key, qcchart::StyleFlag(p->GetDisplaySwitch(flag.option) != 0));
  for (const FlagKey& flag : kStatusFlags) put(flag.key, qcchart::StyleFlag(p->GetDisplaySwitch(flag.option) != 0));
  // All nine axis colours are written, although the page shows only three, so a file can hold
  // different colours for each axis.
  for (const FlagKey& colour : kAxisColours) put(colour.key, qcchart::StyleColour(p->GetChartColor(colour.option)));
  put("AXIS_FONTSIZE", qcchart::StyleNumber(p->GetChartSize(42)));
  put("AXIS_FONTSTYLE", qcchart::StyleNumber(p->GetAxisFontStyle()));
  put("AXIS_FONTNAME", p->GetAxisFontName());
  put("STATUS_FONTSIZE", qcchart::StyleNumber(p->GetChartSize(41)));
  put("STATUS_FONTSTYLE", qcchart::StyleNumber(p->GetStatusFontStyle()));
  put("STATUS_FONTNAME", p->GetStatusFontName());
  put("STRING_PRINTTITLE", p->GetPrintTitle());
  // Written as a number, unlike the "TRUE"/"FALSE" flags, because LoadStyle reads it with atoi.
  // The background picture switch follows the same form.
  put("STRING_ISPRINTTITLE", qcchart::StyleNumber(p->IsPrintTitleShow()));
  // The background picture's switch goes with the style, so a loaded style
  // keeps its picture.
  put("CHART_BACKPICTURESHOW", qcchart::StyleNumber(p->GetDisplaySwitch(30)));
  return 1;
}

// Puts a style file's settings on the preview, then refills the page from it. For most keys a
// missing or empty value leaves the preview as it is, so a partial file changes only what it
// names. The exceptions are the picture switch, both font names and the print title with its
// switch, which fall back to a fixed state.
int CChartSetupPage::LoadStyle(const CString& path) {
  if (path.IsEmpty() || !m_pPreview) return 0;
  // Cleared so that handlers testing it do not write half-loaded values back while the controls
  // are refilled. Both failing returns come earlier, so the flag cannot stay cleared.
  m_bReady = 0;
  CQuorvChartCtrl* p = m_pPreview;
  auto get = [&](const char* key) { return qcchart::ReadStyleKey(path, kSection, key); };
  auto colour = [&](const char* key, UINT entry) {
    const CString v = get(key);
    if (!v.IsEmpty()) p->SetChartColor(entry, qcchart::ParseStyleColour(v));
  };
  auto flag = [&](const char* key, int option) {
    const CString v = get(key);
    if (!v.IsEmpty()) p->SetDisplaySwitch(option, FlagOf(v));
  };
  // `set` receives the parsed number, which lets one helper serve sizes, line styles and font
  // styles that go through different setters.
  auto number = [&](const char* key, auto set) {
    const CString v = get(key);
    if (!v.IsEmpty()) set(std::atoi(v));
  };
  colour("CHART_BACKCOLOR", 0);
  colour("CHART_FORECOLOR", 1);
  // Keeps the rule of SetColours: colour entry 2 must not equal the background. It has to follow
  // the loading of both colours it compares.
  if (p->GetChartColor(2) == p->GetChartColor(0)) p->SetChartColor(2, p->GetChartColor(1));
  const CString picture = get("CHART_BACKPICTURESHOW");
  // Without the key the picture is switched off, so a picture from the style loaded before does
  // not carry over.
  m_bBackPicture = picture.IsEmpty() ? 0 : std::atoi(picture) != 0;
  p->SetDisplaySwitch(30, m_bBackPicture);
  const CString grid3D = get("CHART_GRIDIS3D");
  if (!grid3D.IsEmpty()) p->SetChartOption(17, FlagOf(grid3D));
  colour("CHART_GRID3DCOLOR", 3);
  colour("CHART_GRIDCOLOR", 4);
  flag("CHART_VERGRIDSHOW", 36);
  flag("CHART_HORGRIDSHOW", 35);
  number("CHART_GRIDWIDTH", [&](int v) { p->SetChartSize(3, v); });
  number("CHART_GRIDLINETYPE", [&](int v) { p->SetChartLineStyle(2, v); });
  for (const FlagKey& f : kAxisFlags) flag(f.key, f.option);
  for (const FlagKey& f : kStatusFlags) flag(f.key, f.option);
  for (const FlagKey& c : kAxisColours) colour(c.key, static_cast<UINT>(c.option));
  number("AXIS_FONTSIZE", [&](int v) { p->SetChartSize(42, v); });
  number("AXIS_FONTSTYLE", [&](int v) { p->SetAxisFontStyle(v); });
  // A style naming no face gets the default one instead of keeping the face of the previous style.
  const CString axisFace = get("AXIS_FONTNAME");
  p->SetAxisFontName(axisFace.IsEmpty() ? qcchart::DefaultFontFace() : axisFace);
  number("STATUS_FONTSIZE", [&](int v) { p->SetChartSize(41, v); });
  number("STATUS_FONTSTYLE", [&](int v) { p->SetStatusFontStyle(v); });
  // A missing title clears the current one, and a missing switch reads as 0 and hides it.
  p->SetPrintTitle(get("STRING_PRINTTITLE"));
  p->SetPrintTitleShow(std::atoi(get("STRING_ISPRINTTITLE")));
  const CString statusFace = get("STATUS_FONTNAME");
  p->SetStatusFontName(statusFace.IsEmpty() ? qcchart::DefaultFontFace() : statusFace);
  // Must come after all the setters, because it reads the loaded values back from the preview,
  // including the derived axis background box.
  ReadFromChart();
  UpdateData(FALSE);
  m_bReady = 1;
  return 1;
}
