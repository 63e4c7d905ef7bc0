/*
 * Runs the settings page for a chart's drawing type: base type, trend type, type parameters, axis
 * and label options, and colours. OnInitDialog finds the edited indicator, builds a preview chart
 * and loads the controls. From then on handlers pull the controls into members with
 * UpdateData(TRUE) and change the preview, leaving the edited chart alone until Apply copies the
 * result over. m_bInitialized gates this flow: while it is FALSE, UpdatePreview and the colour
 * selection return at once, so code can fill controls without their change notices reaching the
 * preview. Members changed in code need UpdateData(FALSE) before the next UpdateData(TRUE), or the
 * old control state overwrites them.
 */
#include "ChartTypeSettingPage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "ChartScreenUtil.h"
#include "ChartSettingSeries.h"
#include "ColorItemEditor.h"
#include "FormulaRow.h"
#include "IndiManager.h"
#include "QNLog.h"
#include "QnPort.h"
#include "QuorvChartCtrl.h"
#include "platform/profile_batch.h"

namespace {

// These ids have to match the controls in the dialog template, since DoDataExchange and GetDlgItem
// find the controls by them.
constexpr int IDC_WIDTH = 4056, IDC_COLOR = 4028, IDC_ITEMS = 4382, IDC_TREND = 4378, IDC_COUNT_LABEL = 4392,
              IDC_VALUE_LABEL = 4390, IDC_COUNT_SPIN = 4389, IDC_VALUE_SPIN = 4388, IDC_COUNT = 4385,
              IDC_VALUE = 4384, IDC_TYPES = 4381, IDC_SETDEFAULT = 4379, IDC_KIND_COUNT = 4387,
              IDC_KIND_VALUE = 4386, IDC_GRADIENT = 4086, IDC_LOG = 4032, IDC_REVERSE = 4031, IDC_LASTVALUE = 4088,
              IDC_FILL = 4087, IDC_RATE = 4091, IDC_UNIFY = 4092, IDC_CHANGEPRICE = 4093, IDC_UPDOWN = 356,
              IDC_PREVIEW = 4380;
// Message that reports a picked colour; OnColorPicked reads the colour from its WPARAM.
constexpr UINT kColourPicked = 2025;
constexpr UINT kWarning = 0x30;
// The greatest finite float. As the upper end of both spin ranges it leaves the real limits to
// Validate.
constexpr double kLargestFloat = 3.402823466e38;
// The fixed list of an overlaid series and the trend types after "none".
constexpr int kOverlayTypes[] = {0, 1, 2, 3, 4, 5, 20, 6, 7, 19};
// The order here is the order in the trend combo, after the entry whose data is -1.
constexpr int kTrendTypes[] = {14, 13, 10, 11, 12, 15};

bool OneOf(int value, std::initializer_list<int> set) {
  for (int v : set)
    if (v == value) return true;
  return false;
}

// A missing key yields the initial value, so a member keeps its default. A stored text goes
// through atoi: "1" gives 1, while text that does not start with a number gives 0.
int ReadFlag(const QN2::Indicator::TextMap& map, const char* key, int initial) {
  const auto it = map.find(key);
  return it == map.end() ? initial : std::atoi(it->second.c_str());
}

}  // namespace

// EN_CHANGE also fires when code sets an edit's text, so OnOptionChanged can run during a
// programmatic fill; m_bInitialized is what holds it back.
BEGIN_MESSAGE_MAP(CChartTypeSettingPage, CDialog)
  ON_LBN_SELCHANGE(IDC_TYPES, OnChartTypeSelChange)
  ON_CBN_SELCHANGE(IDC_TREND, OnTrendTypeSelChange)
  ON_BN_CLICKED(IDC_KIND_COUNT, OnParamKindChanged)
  ON_BN_CLICKED(IDC_KIND_VALUE, OnParamKindChanged)
  ON_BN_CLICKED(IDC_RATE, OnRateOfChangeClicked)
  ON_BN_CLICKED(IDC_GRADIENT, OnOptionChanged)
  ON_BN_CLICKED(IDC_CHANGEPRICE, OnOptionChanged)
  ON_BN_CLICKED(IDC_REVERSE, OnOptionChanged)
  ON_BN_CLICKED(IDC_LOG, OnOptionChanged)
  ON_BN_CLICKED(IDC_LASTVALUE, OnOptionChanged)
  ON_BN_CLICKED(IDC_UPDOWN, OnOptionChanged)
  ON_EN_CHANGE(IDC_COUNT, OnOptionChanged)
  ON_EN_CHANGE(IDC_VALUE, OnOptionChanged)
  ON_LBN_SELCHANGE(IDC_ITEMS, OnColorItemSelChange)
  ON_BN_CLICKED(IDC_FILL, OnFillClicked)
  ON_CBN_SELCHANGE(IDC_WIDTH, OnWidthSelChange)
  ON_BN_CLICKED(IDC_UNIFY, OnUnifyClicked)
  ON_MESSAGE(kColourPicked, OnColorPicked)
END_MESSAGE_MAP()

std::vector<CChartTypeSettingPage::ColorItem> CChartTypeSettingPage::ColorItemsOf(int type, int pnfInnerKind) {
  const char* const upLine = "MCTT_OHLCCOLOR_CLOSELINE_UP_LINE";
  const char* const downLine = "MCTT_OHLCCOLOR_CLOSELINE_DOWN_LINE";
  // The list order differs from the number order: the high-low line follows its own body but is
  // numbered after both bodies. With base 50 the sequence is 50, 51, 54, 52, 53, 55.
  auto candle = [](int base) {
    return std::vector<ColorItem>{{"MCTT_OHLCCOLOR_CANDLE_UP_OUT", base, kLine},
                                  {"MCTT_OHLCCOLOR_CANDLE_UP_IN", base + 1, kRisingBody},
                                  {"MCTT_OHLCCOLOR_CANDLE_UPHILO_LINE", base + 4, kLine},
                                  {"MCTT_OHLCCOLOR_CANDLE_DOWN_OUT", base + 2, kLine},
                                  {"MCTT_OHLCCOLOR_CANDLE_DOWN_IN", base + 3, kFallingBody},
                                  {"MCTT_OHLCCOLOR_CANDLE_DOWNHILO_LINE", base + 5, kLine}};
  };
  // Takes the first text id as a parameter because the types sharing this four-entry layout differ
  // in that text alone; type 11 with base 120 uses 120 to 123.
  auto body = [](const char* first, int base) {
    return std::vector<ColorItem>{{first, base, kLine},
                                  {"MCTT_OHLCCOLOR_OCCANDLE_UP_IN", base + 1, kRisingBody},
                                  {"MCTT_OHLCCOLOR_OCCANDLE_DOWN_OUT", base + 2, kLine},
                                  {"MCTT_OHLCCOLOR_OCCANDLE_DOWN_IN", base + 3, kFallingBody}};
  };
  auto lines = [&](int base) { return std::vector<ColorItem>{{upLine, base, kLine}, {downLine, base + 1, kLine}}; };
  auto backClock = [](int base) {
    return std::vector<ColorItem>{{"MCTT_OHLCCOLOR_BACKCLOCK_LINE1", base, kLine},
                                  {"MCTT_OHLCCOLOR_BACKCLOCK_LINE2", base + 1, kLine},
                                  {"MCTT_OHLCCOLOR_BACKCLOCK_LINE3", base + 2, kLine},
                                  {"MCTT_OHLCCOLOR_BACKCLOCK_LINE4", base + 3, kLine},
                                  {"MCTT_OHLCCOLOR_BACKCLOCK_LINE5", base + 4, kLine}};
  };
  switch (type) {
    case 0: return candle(0);
    case 1: return body("MCTT_OHLCCOLOR_OCCANDLE_UP_OUT", 40);
    case 2:
      return {{"MCTT_OHLCCOLOR_OHLCBAR_UP_OPENLINE", 10, kLine},   {"MCTT_OHLCCOLOR_OHLCBAR_UP_CLOSELINE", 11, kLine},
              {"MCTT_OHLCCOLOR_OHLCBAR_UP_HILOLINE", 12, kLine},   {"MCTT_OHLCCOLOR_OHLCBAR_DOWN_OPENLINE", 13, kLine},
              {"MCTT_OHLCCOLOR_OHLCBAR_DOWN_CLOSELINE", 14, kLine}, {"MCTT_OHLCCOLOR_OHLCBAR_DOWN_HILOLINE", 15, kLine}};
    case 3:
      return {{"MCTT_OHLCCOLOR_HLCBAR_UP_CLOSELINE", 20, kLine},
              {"MCTT_OHLCCOLOR_HLCBAR_UP_HILOLINE", 21, kLine},
              {"MCTT_OHLCCOLOR_HLCBAR_DOWN_CLOSELINE", 22, kLine},
              {"MCTT_OHLCCOLOR_HLCBAR_DOWN_HILOLINE", 23, kLine}};
    case 4: return lines(170);
    case 5: return lines(30);
    case 6: return lines(190);
    case 7: return {{"MCTT_OHLCCOLOR_FLOWCHART_IN", 70, kArea}};
    case 8: return candle(50);
    case 9: return body("MCTT_OHLCCOLOR_OCCANDLE_UP_OUT", 60);
    case 10: return lines(110);
    case 11: return body("MCTT_OHLCCOLOR_RENKO_UP_OUT", 120);
    case 12: return body("MCTT_OHLCCOLOR_RENKO_UP_OUT", 130);
    case 13: return {{"MCTT_OHLCCOLOR_LINE", 100, kLine}};
    case 14:
      // The inner entry of the falling column is the one whose kind the caller decides, through
      // pnfInnerKind.
      return {{"MCTT_OHLCCOLOR_PNF_UP", 90, kLine},
              {"MCTT_OHLCCOLOR_PNF_DOWN_OUT", 91, kLine},
              {"MCTT_OHLCCOLOR_PNF_DOWN_IN", 92, pnfInnerKind}};
    case 15: return lines(160);
    case 16: return body("MCTT_OHLCCOLOR_RENKO_UP_OUT", 150);
    case 17: return backClock(180);
    case 18: return backClock(140);
    case 19: return {{"MCTT_OHLCCOLOR_VOLUMESTEP_BAR", 80, kArea}};
    case 20: return {{"MCTT_OHLCCOLOR_HISTOGRAM_LINE", 200, kLine}};
    default: return {};
  }
}

CChartTypeSettingPage::CChartTypeSettingPage(CQuorvChartCtrl* chart, QN2::QnPort* port)
    : CDialog(IDD, nullptr), m_pPort(port), m_pChartCtrl(chart) {
  // Gives the remembered user choice a value before any window exists; OnInitDialog replaces it
  // with the style of the edited series.
  if (chart) m_nUserSelectedOHLCType = chart->GetChartStyle(0);
}

// The page owns the preview chart and disposes of it here. The edited chart and the port are
// borrowed and stay untouched.
CChartTypeSettingPage::~CChartTypeSettingPage() { qcchart::DeletePreviewChart(m_pPreview); }

void CChartTypeSettingPage::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_WIDTH, m_cbWidth);
  DDX_Control(dx, IDC_COLOR, m_btnColor);
  DDX_Control(dx, IDC_ITEMS, m_lbColorItems);
  DDX_Control(dx, IDC_TREND, m_cbTrend);
  DDX_Control(dx, IDC_COUNT_LABEL, m_stCountLabel);
  DDX_Control(dx, IDC_VALUE_LABEL, m_stValueLabel);
  DDX_Control(dx, IDC_COUNT, m_editCount);
  DDX_Control(dx, IDC_COUNT_SPIN, m_spinCount);
  DDX_Control(dx, IDC_VALUE, m_editValue);
  DDX_Control(dx, IDC_VALUE_SPIN, m_spinValue);
  DDX_Control(dx, IDC_TYPES, m_lbTypes);
  DDX_Check(dx, IDC_SETDEFAULT, m_bSetDefault);
  // DDX_Radio stores the zero-based position within the radio group, so 0 means the count button
  // and 1 the value button. ShowVolumeByPriceParams and Validate rely on these two values.
  DDX_Radio(dx, IDC_KIND_COUNT, m_nParamKind);
  DDX_Check(dx, IDC_GRADIENT, m_bGradient);
  DDX_Check(dx, IDC_LOG, m_bLogScale);
  DDX_Check(dx, IDC_REVERSE, m_bReverseAxis);
  DDX_Check(dx, IDC_LASTVALUE, m_bShowLastValue);
  DDX_Check(dx, IDC_FILL, m_bFill);
  DDX_Check(dx, IDC_RATE, m_bRateOfChange);
  DDX_Check(dx, IDC_UNIFY, m_bUnify);
  DDX_Check(dx, IDC_CHANGEPRICE, m_bChangePrice);
  DDX_Check(dx, IDC_UPDOWN, m_bUpDownPaint);
  DDX_ColorPicker(dx, IDC_COLOR, m_crColor);
}

// Looks the indicator up by m_nSeqId on every call instead of keeping a pointer, so the result can
// be null and m_nSeqId must be set first.
QN2::Indicator* CChartTypeSettingPage::EditedIndicator() const {
  return m_pChartCtrl ? m_pChartCtrl->GetIndicator(m_nSeqId) : nullptr;
}

QN2::OHLCData* CChartTypeSettingPage::EditedSeries() const {
  QN2::Indicator* indicator = EditedIndicator();
  // A non-null indicator implies a non-null chart, which is why m_pChartCtrl is not tested again
  // here.
  return indicator ? m_pChartCtrl->GetOHLCData(indicator->GetOhlcId()) : nullptr;
}

QN2::Indicator* CChartTypeSettingPage::PreviewIndicator() const {
  return m_pPreview ? m_pPreview->GetIndicator(m_pPreview->GetIndicatorSeqIdAt(0, 0)) : nullptr;
}

// Visibility and enabling are separate, so a control can stay visible but greyed. An id without a
// control is ignored.
void CChartTypeSettingPage::ShowControl(int id, bool show, bool enable) {
  CWnd* control = GetDlgItem(id);
  if (!control) return;
  control->ShowWindow(show ? SW_SHOW : SW_HIDE);
  control->EnableWindow(enable);
}

// ---- initialisation and preview ----

BOOL CChartTypeSettingPage::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_pChartCtrl) return FALSE;
  m_nSeqId = qcchart::EditedSequenceId(m_pChartCtrl);
  QN2::Indicator* edited = m_pChartCtrl->GetIndicator(m_nSeqId);
  if (!edited) {
    // With no indicator under the chosen id, the page falls back to the "OHLC" one. m_nSeqId has
    // to follow, because EditedIndicator and EditedSeries look up through it.
    edited = m_pChartCtrl->FindIndicator("OHLC", 0);
    if (edited) m_nSeqId = edited->GetSeqId();
  }
  if (!edited) return FALSE;
  m_nOhlcId = edited->GetOhlcId();
  if (!EditedSeries()) return FALSE;
  m_spinCount.SetRange(0, kLargestFloat);
  m_spinValue.SetRange(0, kLargestFloat);
  // Has to come before UpdateParameterControls, which reads stored parameters and the unify flag
  // from the preview.
  BuildPreview();

  const QN2::Indicator::TextMap misc = edited->GetMiscMap();
  // The stored key says "hide" while the member says "show", so both the default and the result
  // are inverted. A stored "1" gives FALSE, and a missing key leaves the member's meaning
  // unchanged.
  m_bShowLastValue = !ReadFlag(misc, "INDI_ISHIDELASTVALUE", !m_bShowLastValue);
  m_bRateOfChange = ReadFlag(misc, "INDI_ISSHOWNETPCHANGE", m_bRateOfChange);
  m_bChangePrice = !ReadFlag(misc, "INDI_ISHIDETURNPRICE", !m_bChangePrice);
  m_bGradient = ReadFlag(misc, "INDI_ISGRADIENT", m_bGradient);
  m_bUpDownPaint = ReadFlag(misc, "INDI_TRENDCHARTUPDOWNPAINT", m_bUpDownPaint);
  m_nShownType = m_pChartCtrl->GetChartStyle(m_nOhlcId);
  m_nParamKind = m_pChartCtrl->GetStepMode(0);

  std::vector<int> types = m_pChartCtrl->GetEnabledChartStyles();
  // Series 0 offers the styles enabled in the chart; any other series gets the fixed overlay list.
  if (m_nOhlcId != 0) types.assign(std::begin(kOverlayTypes), std::end(kOverlayTypes));
  for (int type : types)
    qcchart::ListBoxAddItem(m_lbTypes.m_hWnd, m_pChartCtrl->GetChartStyleName(type), static_cast<DWORD_PTR>(type));
  // Data -1 stands for no trend type. This entry has to stay at index 0, because SetCurSel(0)
  // below selects it by position.
  m_cbTrend.SetItemData(m_cbTrend.AddString(FGetIdMsg("MCTT_DAT_NOAPPLY").c_str()), static_cast<DWORD_PTR>(-1));
  for (int type : kTrendTypes)
    m_cbTrend.SetItemData(m_cbTrend.AddString(m_pChartCtrl->GetChartStyleName(type)), static_cast<DWORD_PTR>(type));
  m_nShownTrendType = m_pChartCtrl->GetBaseChartStyle(0);
  if (IsTrendTypeAvailable(m_nShownType))
    qcchart::ComboSelectByData(m_cbTrend.m_hWnd, static_cast<DWORD_PTR>(m_nShownTrendType));
  else
    m_cbTrend.SetCurSel(0);
  if (m_nShownTrendType != -1 && m_pPreview) m_pPreview->SetBaseChartStyle(m_nShownTrendType, 0);

  // Pushes the loaded flags into the controls first: UpdateParameterControls starts with
  // UpdateData(TRUE) and would otherwise read the untouched checkboxes back over them.
  UpdateData(FALSE);
  m_nUserSelectedOHLCType = m_nShownType;
  qcchart::ListBoxSelectByData(m_lbTypes.m_hWnd, static_cast<DWORD_PTR>(m_nShownType));
  UpdateParameterControls();

  m_editCount.m_dDecimals = 0;
  m_editValue.m_dDecimals = 7;
  m_editCount.m_bAllowNegative = m_editValue.m_bAllowNegative = 0;
  m_editCount.m_bClampOnKillFocus = m_editValue.m_bClampOnKillFocus = 0;
  m_dInitialCount = m_pChartCtrl->GetStyleStepCount(-1, 0);
  m_spinCount.SetPos(m_dInitialCount);
  m_dInitialValue = m_pChartCtrl->GetStyleCalcuParam(-1, 0);
  m_spinValue.SetPos(m_dInitialValue);
  // Read a second time because UpdateParameterControls sets the kind to 0 when the volume row 19
  // is shown.
  m_nParamKind = m_pChartCtrl->GetStepMode(0);

  // With placement 4 the log and reverse options are greyed out, and their members keep the values
  // they already had.
  if (m_pChartCtrl->GetScalePlacement(m_nSeqId) != 4) {
    m_bReverseAxis = ReadFlag(misc, "INDI_ISREVERSEYAXIS", m_bReverseAxis);
    m_bLogScale = ReadFlag(misc, "INDI_ISLOGCHART", m_bLogScale);
  } else {
    for (int id : {IDC_LOG, IDC_REVERSE})
      if (CWnd* check = GetDlgItem(id)) check->EnableWindow(FALSE);
  }

  FillColorItems();
  // Set before the two calls below, since both return at once while it is FALSE. The
  // UpdateData(FALSE) in between saves the parameter kind and the axis flags from being
  // overwritten by the UpdateData(TRUE) those calls begin with.
  m_bInitialized = TRUE;
  UpdateData(FALSE);
  OnColorItemSelChange();
  UpdatePreview();

  if (m_pPreview) {
    CRect area;
    if (CWnd* frame = GetDlgItem(IDC_PREVIEW)) {
      frame->GetWindowRect(&area);
      // MoveWindow expects coordinates relative to the parent's client area, while GetWindowRect
      // delivers screen coordinates. Shrinking by one pixel leaves the frame's edge visible.
      ScreenToClient(&area);
      area.DeflateRect(1, 1);
    }
    m_pPreview->MoveWindow(&area, TRUE);
    m_pPreview->Redraw(1);
    m_pPreview->SetVisibleBarCount(40);
    m_pPreview->Redraw(1);
  }
  return TRUE;
}

void CChartTypeSettingPage::BuildPreview() {
  QN2::Indicator* edited = EditedIndicator();
  QN2::OHLCData* source = EditedSeries();
  QN2::OHLCData* sample = nullptr;
  m_pPreview = qcchart::MakePreviewChart(this, source, &sample);
  // The sample series is used without a test of its own, so this return has to stay ahead of the
  // first use.
  if (!m_pPreview) return;
  sample->SetBarToRight(0);
  QN2::Indicator* price = qcchart::NewPreviewIndicator(m_pPreview, sample, "OHLC", "bid", true);
  m_pPreview->SetChartCtrlProperty(m_pChartCtrl->GetChartCtrlProperty(1), 1);
  m_pPreview->SetOhlcChartProperty(m_pChartCtrl->GetOhlcChartProperty(m_nOhlcId), 1, 0);
  for (int id : {20, 21, 50, 51, 52}) m_pPreview->SetDisplaySwitch(id, 0);
  const QN2::Indicator::TextMap misc = edited ? edited->GetMiscMap() : QN2::Indicator::TextMap{};
  if (!price) return;
  // Ties the preview's indicator to the sample series, so it draws from that and not from the
  // edited chart's data.
  price->SetOhlcId(sample->GetId());
  // Copies the edited indicator's properties, so the preview starts from the same options and
  // settings the page does not show are carried along as well.
  for (const auto& [key, value] : misc) price->SetMiscProp(key, value);
  m_pPreview->AddIndicator(price, -1, -1, "", 0);
  // Apply and OnUnifyClicked find the preview's indicator through this id.
  m_nPreviewSeqId = price->GetSeqId();
}

// Sends the whole control state to the preview, not just the option that changed, so any handler
// can call it. Does nothing before initialisation is complete or without a preview.
void CChartTypeSettingPage::UpdatePreview() {
  if (!m_bInitialized || !m_pPreview) return;
  UpdateData(TRUE);
  const int type = GetSelectedChartType();
  if (type >= 0) {
    const int count = m_editCount.GetInt();
    const double value = m_editValue.GetValue();
    // Parameters are filed under the trend type when the base type allows one, otherwise under the
    // type itself. Type 0 with trend 14 files them under 14, the row that UpdateParameterControls
    // reads for that pair.
    const int style = IsTrendTypeAvailable(type) ? GetSelectedTrendType() : type;
    if (IsTrendTypeAvailable(type)) m_pPreview->SetBaseChartStyle(style, 0);
    m_pPreview->SetStyleStepCount(count, style, 0);
    m_pPreview->SetStyleCalcuParam(value, style, 0);
    m_pPreview->SetStepMode(m_nParamKind, 0);
    m_pPreview->ChangeChartStyle(type, 0);
  }
  QN2::Indicator* price = PreviewIndicator();
  if (!price) return;
  auto put = [price](const char* key, int value) { price->SetMiscProp(key, std::to_string(value)); };
  put("INDI_ISGRADIENT", m_bGradient);
  put("INDI_ISREVERSEYAXIS", m_bReverseAxis);
  put("INDI_ISLOGCHART", m_bLogScale);
  // Written inverted, matching the inverted read in OnInitDialog: a ticked "show" box stores 0
  // under the "hide" key.
  put("INDI_ISHIDELASTVALUE", m_bShowLastValue ? 0 : 1);
  put("INDI_ISSHOWNETPCHANGE", m_bRateOfChange);
  put("INDI_ISHIDETURNPRICE", m_bChangePrice ? 0 : 1);
  put("INDI_TRENDCHARTUPDOWNPAINT", m_bUpDownPaint);
  m_pPreview->Redraw(1);
}

// ---- types and parameters ----

int CChartTypeSettingPage::GetSelectedChartType() const {
  // The handle test lets this be called before the list box exists; that case and an empty
  // selection both give -1.
  const int index = m_lbTypes.m_hWnd ? m_lbTypes.GetCurSel() : -1;
  return index < 0 ? -1 : static_cast<int>(m_lbTypes.GetItemData(index));
}

// Gives -1 in three cases: the base type takes no trend, nothing is selected, or the entry for no
// trend is selected.
int CChartTypeSettingPage::GetSelectedTrendType() const {
  if (!IsTrendTypeAvailable(GetSelectedChartType()) || !m_cbTrend.m_hWnd) return -1;
  const int index = m_cbTrend.GetCurSel();
  return index < 0 ? -1 : static_cast<int>(m_cbTrend.GetItemData(index));
}

BOOL CChartTypeSettingPage::IsTrendTypeAvailable(int type) const {
  // Trend types combine with base types 0 to 9 and 20, and with series 0 alone. Type 19 is
  // excluded, as are the types that also appear in the trend combo.
  return ((type >= 0 && type <= 9) || type == 20) && m_nOhlcId == 0;
}

void CChartTypeSettingPage::SelectChartType(int type) {
  if (!m_hWnd || GetSelectedChartType() == type) return;
  qcchart::ListBoxSelectByData(m_lbTypes.m_hWnd, static_cast<DWORD_PTR>(type));
  // Selecting by code sends no LBN_SELCHANGE, so the change is run by hand. FALSE keeps it from
  // being recorded as the user's own choice.
  OnChartTypeChanged(FALSE);
}

// Decides which parameter controls apply to the selected type and trend, and proposes their
// values. It changes the controls and members but not the preview, so callers follow with
// UpdatePreview where the drawing has to change.
void CChartTypeSettingPage::UpdateParameterControls() {
  UpdateData(TRUE);
  const int type = GetSelectedChartType();
  QN2::OHLCData* series = EditedSeries();
  if (type < 0 || !series) return;
  const int length = series->GetALength();
  // The price range covers the last 300 entries plus the right-hand margin. With length 1000 and a
  // margin of 20 it runs from 680 to 999; a short series starts at 0.
  const int first = std::max(0, length - series->GetBarToRight() - 300);
  const double low = length > 0 ? series->GetMinimum(first, length - 1) : 0;
  const double high = length > 0 ? series->GetMaximum(first, length - 1) : 0;

  const int selectedTrend = m_cbTrend.GetCurSel();
  const int trend = selectedTrend < 0 ? -1 : static_cast<int>(m_cbTrend.GetItemData(selectedTrend));
  const bool available = IsTrendTypeAvailable(type);
  m_cbTrend.EnableWindow(available);
  if (CWnd* upDown = GetDlgItem(IDC_UPDOWN)) upDown->EnableWindow(available && OneOf(trend, {14, 10, 11, 12, 15}));
  if (CWnd* rate = GetDlgItem(IDC_RATE)) rate->EnableWindow(m_bShowLastValue);

  double tick = 0;
  if (!series->GetSymbolCode().empty() && m_pPort) {
    QN2::SymbolInfo info;
    // Zeroed beforehand, so if the query fills in nothing the tick comes out as 0 / 1 = 0 and the
    // minimum below has no effect.
    info.decimals = 0;
    info.minMove = 0;
    m_pPort->QueryData("SetOhlcSymbolInfo", series->GetSymbolCode().c_str(), &info);
    // Scales the smallest move by the decimals: minMove 25 with 2 decimals gives 25 / 100 = 0.25.
    tick = info.minMove / static_cast<double>(static_cast<long long>(std::pow(10.0, info.decimals)));
  }
  const double rate = m_pChartCtrl->GetDerivedBoxRate();
  // A selected trend type brings its own parameters and takes precedence over the base type: type
  // 0 with trend 14 uses row 14, while type 19 takes no trend and uses row 19.
  const int row = available && trend >= 0 ? trend : type;
  const double storedValue = m_pPreview ? m_pPreview->GetStyleCalcuParam(row, 0) : 0;
  const int storedCount = m_pPreview ? m_pPreview->GetStyleStepCount(row, 0) : 0;
  // A positive stored value wins; otherwise the size is derived from the recent price range times
  // the chart's rate, so it scales with the instrument.
  auto rangeRule = [&] { return storedValue > 0 ? storedValue : qcchart::FGetDownRevisionValue((high - low) * rate); };

  int count = 0;
  double value = 0;
  bool atLeastTick = false;
  // The two kind buttons belong to row 19 alone. Hiding them here clears them away after a switch
  // from that row.
  if (row != 19) {
    ShowControl(IDC_KIND_COUNT, false, false);
    ShowControl(IDC_KIND_VALUE, false, false);
  }
  // A null key hides the label but leaves the edit and spin visible and disabled, so the layout
  // stays put. valueArea works the same way.
  auto countArea = [&](const char* key) {
    if (key) m_stCountLabel.SetWindowText(FGetIdMsg(key).c_str());
    ShowControl(IDC_COUNT_LABEL, key != nullptr, key != nullptr);
    ShowControl(IDC_COUNT, true, key != nullptr);
    ShowControl(IDC_COUNT_SPIN, true, key != nullptr);
  };
  auto valueArea = [&](const char* key, const char* suffix = "") {
    if (key) m_stValueLabel.SetWindowText(CString(FGetIdMsg(key).c_str()) + suffix);
    ShowControl(IDC_VALUE_LABEL, key != nullptr, key != nullptr);
    ShowControl(IDC_VALUE, true, key != nullptr);
    ShowControl(IDC_VALUE_SPIN, true, key != nullptr);
  };
  switch (row) {
    case 10:
    case 11:
      countArea(nullptr);
      valueArea("MCTT_REVERSALVALUE");
      value = rangeRule();
      atLeastTick = true;
      break;
    case 12:
      countArea("MCTT_BOXREVERSAL");
      valueArea(nullptr);
      count = storedCount >= 1 ? storedCount : 3;
      // The value edit is disabled for this row yet still receives the tick, because UpdatePreview
      // and Apply pass on whatever it holds.
      value = tick;
      atLeastTick = true;
      break;
    case 14:
      countArea("MCTT_BOXREVERSAL");
      valueArea("MCTT_BOXSIZE");
      count = storedCount >= 1 ? storedCount : 3;
      value = rangeRule();
      atLeastTick = true;
      break;
    case 15: {
      countArea(nullptr);
      valueArea("MCTT_REVERSALRATE", "(%)");
      // Tick and second series start with a finer percentage, 0.1 instead of 1.0. As this is a
      // rate and not a price, the tick minimum is not applied.
      const bool fine = series->GetPeriodType() == QN2::Tick || series->GetPeriodType() == QN2::Second;
      value = storedValue > 0 ? storedValue : fine ? 0.1 : 1.0;
      break;
    }
    case 17:
    case 18:
      countArea("MCTT_MOVAVG");
      valueArea(nullptr);
      count = storedCount >= 1 ? storedCount : 20;
      value = tick;
      atLeastTick = true;
      break;
    case 19:
      ShowVolumeByPriceParams(TRUE);
      m_nParamKind = 0;
      count = storedCount >= 1 ? storedCount : 20;
      value = storedValue;
      // Without a stored value the interval is a twentieth of the indicator's data range, in line
      // with the default count of 20. A range from 100 to 140 gives 2 before FGetDownRevisionValue
      // is applied.
      if (value <= 0 && series->GetLength() > 0)
        value = qcchart::FGetDownRevisionValue(
            (m_pChartCtrl->GetChartDataMax(m_nSeqId) - m_pChartCtrl->GetChartDataMin(m_nSeqId)) / 20);
      atLeastTick = true;
      break;
    default:
      countArea(nullptr);
      valueArea(nullptr);
      break;
  }
  // A step below the smallest price move is raised to it: 0.1 with a tick of 0.25 becomes 0.25.
  if (atLeastTick && value < tick) value = tick;

  QN2::Indicator* price = PreviewIndicator();
  // The unify flag is kept per type, so type 14 has its own key "INDI_OHLCALLOPTION14";
  // OnUnifyClicked writes the same key.
  m_bUnify = ReadFlag(price ? price->GetMiscMap() : QN2::Indicator::TextMap{},
                      ("INDI_OHLCALLOPTION" + std::to_string(type)).c_str(), 0);
  if (CWnd* gradient = GetDlgItem(IDC_GRADIENT))
    gradient->EnableWindow(OneOf(type, {0, 1, 8, 9, 11, 12, 14, 19}) || (available && OneOf(trend, {11, 12, 14})));
  if (CWnd* change = GetDlgItem(IDC_CHANGEPRICE))
    change->ShowWindow(type == 12 || (available && trend == 12) ? SW_SHOW : SW_HIDE);

  // The proposed values replace the edits when the type or, below, the trend has changed. A
  // refresh for any other reason keeps what the user typed.
  if (m_nShownType != type) {
    m_editCount.SetValue(count);
    m_spinValue.SetPos(value);
    UpdateData(FALSE);
    m_nShownType = type;
  }
  if (m_nShownTrendType != trend) {
    m_editCount.SetValue(count);
    m_spinValue.SetPos(value);
    UpdateData(FALSE);
    m_nShownTrendType = trend;
  }
}

void CChartTypeSettingPage::ShowVolumeByPriceParams(BOOL enable) {
  if (!EditedSeries()) return;
  ShowControl(IDC_COUNT_LABEL, false, false);
  ShowControl(IDC_VALUE_LABEL, false, false);
  SetDlgItemText(IDC_KIND_COUNT, FGetIdMsg("MCTT_DAT_INDEXCOUNT").c_str());
  ShowControl(IDC_KIND_COUNT, true, enable);
  // The count edit and the value edit exclude each other: kind 0 enables the first, kind 1 the
  // second, and the other stays visible but grey.
  ShowControl(IDC_COUNT, true, enable && m_nParamKind == 0);
  ShowControl(IDC_COUNT_SPIN, true, enable && m_nParamKind == 0);
  SetDlgItemText(IDC_KIND_VALUE, FGetIdMsg("MCTT_DAT_INTERVALVALUE").c_str());
  ShowControl(IDC_KIND_VALUE, true, enable);
  ShowControl(IDC_VALUE, true, enable && m_nParamKind == 1);
  ShowControl(IDC_VALUE_SPIN, true, enable && m_nParamKind == 1);
}

void CChartTypeSettingPage::OnChartTypeChanged(BOOL byUser) {
  if (m_bInitialized) {
    // Done while m_bInitialized is still TRUE, because OnColorItemSelChange returns early
    // otherwise.
    FillColorItems();
    OnColorItemSelChange();
  }
  // The edits' change notices stay away from the preview meanwhile.
  m_bInitialized = FALSE;
  UpdateParameterControls();
  m_bInitialized = TRUE;
  // UpdateParameterControls may have changed the unify flag and the parameter kind. They have to
  // reach the controls before UpdatePreview reads the controls back.
  UpdateData(FALSE);
  UpdatePreview();
  if (m_pPreview) m_pPreview->SetVisibleBarCount(40);
  const int type = GetSelectedChartType();
  if (byUser && type >= 0) m_nUserSelectedOHLCType = type;
}

void CChartTypeSettingPage::OnChartTypeSelChange() {
  if (!m_bInitialized) return;
  UpdateData(TRUE);
  OnChartTypeChanged(TRUE);
}

void CChartTypeSettingPage::OnTrendTypeSelChange() {
  UpdateParameterControls();
  UpdatePreview();
}

void CChartTypeSettingPage::OnParamKindChanged() {
  UpdateData(TRUE);
  // Calls this directly instead of UpdateParameterControls, which would set the kind back to 0 for
  // row 19 and undo the click.
  ShowVolumeByPriceParams(TRUE);
  UpdatePreview();
}

void CChartTypeSettingPage::OnRateOfChangeClicked() {
  UpdatePreview();
  UpdateParameterControls();
}

void CChartTypeSettingPage::OnOptionChanged() { UpdatePreview(); }

// ---- colour items ----

void CChartTypeSettingPage::FillColorItems() { Editor().Fill(GetSelectedChartType()); }

// Builds a short-lived editor for each call on top of this page's own list and combo, so the
// selection carries over from one call to the next in the controls.
CColorItemEditor CChartTypeSettingPage::Editor() {
  return CColorItemEditor(*this, m_lbColorItems, m_cbWidth, IDC_FILL, IDC_UNIFY, kFallingBody);
}

void CChartTypeSettingPage::OnColorItemSelChange() {
  if (!m_bInitialized) return;
  UpdateData(TRUE);
  // The controls are refreshed when the editor reports success, which shows the colour and fill it
  // placed in the members.
  if (Editor().ShowSelected(m_pPreview, GetSelectedChartType(), m_bUnify, m_crColor, m_bFill)) UpdateData(FALSE);
}

LRESULT CChartTypeSettingPage::OnColorPicked(WPARAM colour, LPARAM) {
  UpdateData(TRUE);
  // Assigned after UpdateData(TRUE), which reads the colour button into the same member and would
  // overwrite the new colour.
  m_crColor = static_cast<COLORREF>(colour);
  Editor().SetColour(m_pPreview, GetSelectedChartType(), m_bUnify, m_crColor);
  return 0;
}

void CChartTypeSettingPage::OnWidthSelChange() {
  UpdateData(TRUE);
  Editor().SetWidth(m_pPreview, GetSelectedChartType(), m_bUnify);
}

void CChartTypeSettingPage::OnFillClicked() {
  UpdateData(TRUE);
  Editor().SetFill(m_pPreview, m_bFill);
}

void CChartTypeSettingPage::OnUnifyClicked() {
  UpdateData(TRUE);
  if (!m_pPreview) return;
  Editor().Unify(m_pPreview, GetSelectedChartType(), m_bUnify, m_crColor, m_bFill);
  if (QN2::Indicator* price = m_pPreview->GetIndicator(m_nPreviewSeqId))
    price->SetMiscProp("INDI_OHLCALLOPTION" + std::to_string(GetSelectedChartType()), std::to_string(m_bUnify));
  m_pPreview->Redraw(1);
}

// ---- checks and apply ----

BOOL CChartTypeSettingPage::Validate() {
  if (!EditedSeries()) return FALSE;
  UpdateData(TRUE);
  const int count = m_editCount.GetInt();
  const double value = m_editValue.GetValue();
  const char* failed = nullptr;
  switch (GetSelectedChartType()) {
    case 12:
      if (count < 1) failed = "MCTW_LINEBREAKCONDITION";
      break;
    case 14:
      if (count < 1 || count > 199) failed = "MCTW_PNFCHARTREVERSALCONDITION";
      break;
    case 15:
      // The lower bound is included and the upper one is not: 0.01 and 49.99 pass, 50 fails.
      if (value < 0.01 || value >= 50) failed = "MCTW_EQUALANGLECONDITION";
      break;
    case 17:
    case 18:
      if (count < 1) failed = "MCTW_BACKCLOCKCHARTCONDIGION";
      break;
    case 19:
      // The limits of 2 to 100 apply to the count kind; with the value kind the count is not
      // examined.
      if (m_nParamKind == 0 && (count < 2 || count > 100)) failed = "MCTW_STEPVOLUMECHARTCONDITION";
      break;
    default: break;
  }
  if (!failed) return TRUE;
  FShowIdMsg("", kWarning, failed);
  return FALSE;
}

BOOL CChartTypeSettingPage::Apply() {
  QN2::Indicator* edited = EditedIndicator();
  if (!edited || !EditedSeries()) return FALSE;
  UpdateData(TRUE);
  // Keeps change notices from updating the preview while its state is being transferred.
  m_bInitialized = FALSE;
  const int type = GetSelectedChartType();
  const int trend = GetSelectedTrendType();
  // The type and trend are set before the parameters, which are passed with style -1, the same
  // index OnInitDialog uses to read them.
  m_pChartCtrl->SetChartStyleOnly(type, m_nOhlcId);
  m_pChartCtrl->SetBaseChartStyle(trend, m_nOhlcId);
  m_pChartCtrl->SetStyleStepCount(m_editCount.GetInt(), -1, m_nOhlcId);
  m_pChartCtrl->SetStyleCalcuParam(m_editValue.GetValue(), -1, m_nOhlcId);
  m_pChartCtrl->SetStepMode(m_nParamKind, m_nOhlcId);
  if (m_bSetDefault) {
    // Series 0 stores a type and a trend; an overlaid series stores its type under a separate key,
    // so it leaves the main default alone.
    if (m_nOhlcId == 0) {
      // The pair reaches the settings file at once.
      platform::ProfileBatch batch(qcchart::ChartUserProfilePath());
      qcchart::WriteChartProfileInt("SECTION_BASECHART", "BASECHART_BASETYPE", type);
      qcchart::WriteChartProfileInt("SECTION_BASECHART", "BASECHART_TRENDTYPE", trend);
      batch.Commit();
    } else {
      qcchart::WriteChartProfileInt("SECTION_BASECHART", "BASECHART_OVERLAYTYPE", type);
    }
  }
  // The preview's indicator carries every option, colour, width and fill
  // edited here; the chart's indicator keeps its own ids.
  if (QN2::Indicator* price = m_pPreview ? m_pPreview->GetIndicator(m_nPreviewSeqId) : nullptr) {
    const int seqId = edited->GetSeqId(), ohlcId = edited->GetOhlcId();
    edited->CopyLight(*price);
    edited->SetSeqId(seqId);
    edited->SetOhlcId(ohlcId);
  }
  if (m_bSetDefault) {
    // The stored default never carries a y-scale min/max type.
    bool found = false;
    const std::string kept = qcchart::MiscProp(edited, "INDI_YSCALEMINMAX_TYPE", &found);
    // The order matters: the property is "0" just while SaveField runs, then the live indicator
    // gets its value back. A "2" is thus saved as "0" and remains "2" on the chart.
    if (found) edited->SetMiscProp("INDI_YSCALEMINMAX_TYPE", "0");
    edited->SaveField(QN2::FD_ETC);
    if (!kept.empty()) edited->SetMiscProp("INDI_YSCALEMINMAX_TYPE", kept);
  }
  m_bInitialized = TRUE;
  return TRUE;
}
