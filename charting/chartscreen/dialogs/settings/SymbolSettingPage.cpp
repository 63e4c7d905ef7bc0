/*
 * Lets the user choose the symbol, bar interval, data range, last date and price scale of the
 * edited chart series. OnInitDialog loads these from the chart and keeps the originals; handlers
 * then keep two views of the range in step, ApplyIntervalToRange going from the interval list to
 * the fields and SyncIntervalText going back. Validate has to run before Apply, because it works
 * out the result code and period that Apply compares and stores. A chart fed from a file leaves
 * both early with just a code and a path. m_bInitialized and m_bWritingFields stop handlers from
 * answering the page's own writes.
 */
#include "SymbolSettingPage.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "ChartScreenUtil.h"
#include "ChartSettingSeries.h"
#include "ChartToolbar.h"
#include "ChartTypeSettingPage.h"
#include "IndiManager.h"
#include "IntervalList.h"
#include "IntervalListDlg.h"
#include "QCChartHelpers.h"
#include "QNBaseDlg.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QNWinIFManager.h"
#include "QnCommonData.h"
#include "QnPort.h"
#include "QuorvChartCtrl.h"
#include "platform/loader.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/rc.h"
#include "platform/profile_batch.h"
#include "platform/toolkit/commandbars.h"

namespace {

constexpr int IDC_PAIR = 384, IDC_SIDE = 385, IDC_SYMBOL = 4167, IDC_SEARCH = 4047, IDC_NAMECAPTION = 230,
              IDC_LABEL = 231, IDC_BYNAME = 228, IDC_INTERVAL = 4063, IDC_EDITINTERVALS = 4048;
constexpr int IDC_DAYS = 4162, IDC_DAYS_SPIN = 4595, IDC_WEEKS = 4168, IDC_WEEKS_SPIN = 4600, IDC_MONTHS = 4165,
              IDC_MONTHS_SPIN = 4598, IDC_YEARS = 4169, IDC_YEARS_SPIN = 4601, IDC_BARS = 4161, IDC_BARS_SPIN = 4594;
constexpr int IDC_RANGE_DAYS = 4581, IDC_RANGE_WEEKS = 4587, IDC_RANGE_MONTHS = 4583, IDC_RANGE_YEARS = 4588,
              IDC_RANGE_BARS = 4580, IDC_RANGE_FROM = 4585, IDC_FROM = 4150;
constexpr int IDC_LATEST = 4589, IDC_LASTDATE = 4590, IDC_LAST = 4149;
constexpr int IDC_SCALE_SCREEN = 4584, IDC_SCALE_ALL = 4582, IDC_SCALE_USER = 4586, IDC_MAX = 4163,
              IDC_MAX_SPIN = 4596, IDC_MIN = 4164, IDC_MIN_SPIN = 4597, IDC_CLOSECENTER = 4096;
constexpr int IDC_CHARTTYPE_VALUE = 4384;

constexpr const char* kSectionProperty = "SECTION_CHARTPROPERTY";
constexpr UINT kInformation = 0x40, kWarning = 0x30, kError = 0x10;
constexpr UINT kFromText = qcchart::kStartDateWordId;
// Scale mode of a chart that shares another chart's scale.
constexpr int kSharedScale = 4;
constexpr double kLargestFloat = 3.4028234663852886e+38;

// Index into the bar period names (day, week, month, minute, second, tick)
// of a period type; -1 for a year.
int PeriodNameIndex(int periodType) {
  switch (periodType) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 0;
    case 4: return 3;
    case 5: return 5;
    case 6: return 4;
    default: return -1;
  }
}

// An empty ending counts as no match, so an empty kind text cannot turn every name into a pseudo
// symbol.
bool EndsWith(const CString& text, const CString& ending) {
  return !ending.IsEmpty() && text.GetLength() >= ending.GetLength() && text.Right(ending.GetLength()) == ending;
}

CString Less(const CString& text, int count) { return text.Left(std::max(0, text.GetLength() - count)); }

CString TvlText() { return CString(FGetIdMsg("MCTT_SYMBOL_TVL")); }
CString ToiText() { return CString(FGetIdMsg("MCTT_SYMBOL_TOI")); }

// The date pickers hold 1971-01-01 to 2037-12-31.
CTime PickerTime(std::time_t t) {
  const std::time_t first = CTime(1971, 1, 1, 0, 0, 0).GetTime();
  const std::time_t last = CTime(2037, 12, 31, 0, 0, 0).GetTime();
  return CTime(std::clamp(t, first, last));
}

std::time_t TimeOf(const CDateTimeCtrl& picker) {
  CTime t;
  picker.GetTime(t);
  return t.GetTime();
}

using CodeOfFileData = CString (*)(CString&);

}  // namespace

BEGIN_MESSAGE_MAP(CSymbolSettingPage, CDialog)
  ON_EN_CHANGE(IDC_SYMBOL, OnSymbolTextChanged)
  ON_CBN_SELCHANGE(IDC_PAIR, OnPairChanged)
  ON_CBN_SELCHANGE(IDC_SIDE, OnPairChanged)
  ON_BN_CLICKED(IDC_SEARCH, OnSearch)
  ON_BN_CLICKED(IDC_BYNAME, OnSearchByNameChanged)
  ON_CBN_SELCHANGE(IDC_INTERVAL, OnIntervalSelChange)
  ON_BN_CLICKED(IDC_EDITINTERVALS, OnEditIntervals)
  ON_BN_CLICKED(IDC_RANGE_DAYS, OnRangeTypeChanged)
  ON_BN_CLICKED(IDC_RANGE_WEEKS, OnRangeTypeChanged)
  ON_BN_CLICKED(IDC_RANGE_MONTHS, OnRangeTypeChanged)
  ON_BN_CLICKED(IDC_RANGE_YEARS, OnRangeTypeChanged)
  ON_BN_CLICKED(IDC_RANGE_BARS, OnRangeTypeChanged)
  ON_BN_CLICKED(IDC_RANGE_FROM, OnRangeTypeChanged)
  ON_CONTROL_RANGE(EN_SETFOCUS, IDC_BARS, IDC_YEARS, OnRangeFieldFocus)
  ON_NOTIFY(NM_SETFOCUS, IDC_FROM, OnFromFocus)
  ON_EN_CHANGE(IDC_BARS, OnRangeFieldChanged)
  ON_EN_CHANGE(IDC_DAYS, OnRangeFieldChanged)
  ON_EN_CHANGE(IDC_MONTHS, OnRangeFieldChanged)
  ON_EN_CHANGE(IDC_WEEKS, OnRangeFieldChanged)
  ON_EN_CHANGE(IDC_YEARS, OnRangeFieldChanged)
  ON_NOTIFY(DTN_DATETIMECHANGE, IDC_FROM, OnFromChanged)
  ON_BN_CLICKED(IDC_SCALE_SCREEN, OnScaleTypeChanged)
  ON_BN_CLICKED(IDC_SCALE_ALL, OnScaleTypeChanged)
  ON_BN_CLICKED(IDC_SCALE_USER, OnScaleTypeChanged)
END_MESSAGE_MAP()

CSymbolSettingPage::CSymbolSettingPage(CQuorvChartCtrl* chart, QN2::QnPort* port)
    : CDialog(IDD, nullptr), m_pChartCtrl(chart), m_pPort(port) {}

void CSymbolSettingPage::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_SIDE, m_cbSide);
  DDX_Control(dx, IDC_PAIR, m_cbPair);
  DDX_Control(dx, IDC_FROM, m_dtFrom);
  DDX_Control(dx, IDC_BARS, m_editBars);
  DDX_Control(dx, IDC_BARS_SPIN, m_spinBars);
  DDX_Control(dx, IDC_LAST, m_dtLast);
  DDX_Control(dx, IDC_INTERVAL, m_cbInterval);
  DDX_Text(dx, IDC_SYMBOL, m_strSymbolText);
  DDX_Control(dx, IDC_MIN, m_editMin);
  DDX_Control(dx, IDC_MIN_SPIN, m_spinMin);
  DDX_Control(dx, IDC_MAX, m_editMax);
  DDX_Control(dx, IDC_MAX_SPIN, m_spinMax);
  // The radio groups give positions, and the rest of the page relies on them: scale 2 is the user
  // scale, and ranges 0 to 5 are days, weeks, months, years, bars and start date.
  DDX_Radio(dx, IDC_SCALE_SCREEN, m_nScaleType);
  DDX_Radio(dx, IDC_RANGE_DAYS, m_nRangeType);
  DDX_Control(dx, IDC_DAYS, m_editDays);
  DDX_Control(dx, IDC_DAYS_SPIN, m_spinDays);
  DDX_Control(dx, IDC_WEEKS, m_editWeeks);
  DDX_Control(dx, IDC_WEEKS_SPIN, m_spinWeeks);
  DDX_Control(dx, IDC_MONTHS, m_editMonths);
  DDX_Control(dx, IDC_MONTHS_SPIN, m_spinMonths);
  DDX_Control(dx, IDC_YEARS, m_editYears);
  DDX_Control(dx, IDC_YEARS_SPIN, m_spinYears);
  DDX_Check(dx, IDC_CLOSECENTER, m_bCloseCenter);
  DDX_Text(dx, IDC_LABEL, m_strSymbolLabel);
  DDX_Check(dx, IDC_BYNAME, m_bSearchByName);
}

QN2::Indicator* CSymbolSettingPage::PriceIndicator() const {
  return m_pChartCtrl ? m_pChartCtrl->GetIndicator(m_nSeqId) : nullptr;
}

QN2::OHLCData* CSymbolSettingPage::Series() const {
  return m_pChartCtrl ? m_pChartCtrl->GetOHLCData(m_nOhlcId) : nullptr;
}

CQNNumEdit* CSymbolSettingPage::RangeEdit(int type) {
  // Same order as the range types, so the type is the index. Type 5, the start date, has no count
  // field and gives null.
  CQNNumEdit* edits[] = {&m_editDays, &m_editWeeks, &m_editMonths, &m_editYears, &m_editBars};
  return type >= 0 && type < 5 ? edits[type] : nullptr;
}

CQNNumSpin* CSymbolSettingPage::RangeSpin(int type) {
  CQNNumSpin* spins[] = {&m_spinDays, &m_spinWeeks, &m_spinMonths, &m_spinYears, &m_spinBars};
  return type >= 0 && type < 5 ? spins[type] : nullptr;
}

// ---- pseudo-symbol display forms ----

CString CSymbolSettingPage::DisplayToCode(const CString& text) {
  CString code = text;
  code.MakeUpper();
  // The typed kind becomes the code suffix: ABCTVL gives ABC50F. TVL alone is too short to have a
  // symbol in front and stays as typed.
  if (code.GetLength() > 3 && EndsWith(code, "TVL")) return Less(code, 3) + "50F";
  if (code.GetLength() > 3 && EndsWith(code, "TOI")) return Less(code, 3) + "50G";
  return code;
}

CString CSymbolSettingPage::NameToDisplay(const CString& name) {
  // Names carry the kind as six digits, which are replaced by its text for display.
  if (EndsWith(name, "900001")) return Less(name, 6) + TvlText();
  if (EndsWith(name, "900002")) return Less(name, 6) + ToiText();
  return name;
}

CString CSymbolSettingPage::DisplayToName(const CString& text) {
  // Goes back from display text to the name the master is asked for, with the plain TVL or TOI
  // ending. Texts of up to 14 characters pass unchanged.
  if (text.GetLength() > 14 && EndsWith(text, TvlText())) return Less(text, TvlText().GetLength()) + "TVL";
  if (text.GetLength() > 14 && EndsWith(text, ToiText())) return Less(text, ToiText().GetLength()) + "TOI";
  return text;
}

// ---- initialisation ----

BOOL CSymbolSettingPage::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_pChartCtrl) return FALSE;
  m_nSeqId = qcchart::EditedSequenceId(m_pChartCtrl);
  QN2::Indicator* indicator = m_pChartCtrl->GetIndicator(m_nSeqId);
  // Without an indicator under the edited id, an OHLC one of the chart is taken, and its id
  // replaces the stored id so that later calls to PriceIndicator find it.
  if (!indicator) {
    indicator = m_pChartCtrl->FindIndicator("OHLC", 0);
    if (indicator) m_nSeqId = indicator->GetSeqId();
  }
  if (!indicator) return FALSE;
  m_nOhlcId = indicator->GetOhlcId();
  QN2::OHLCData* series = Series();
  if (!series) return FALSE;
  m_bFileData = m_pChartCtrl->GetSeriesTag(series->GetId()) != 0;

  CString code(series->GetSymbolCode().c_str()), name(series->GetSymbolName().c_str());
  // A file's code and path are not typed in, so the field is read-only and the search by name is
  // off; OnSearch is the way to another file.
  if (m_bFileData) {
    m_bSearchByName = 0;
    m_strSymbolText = code;
    m_strSymbolLabel = m_pChartCtrl->GetSeriesTagText(series->GetId());
    if (CEdit* field = static_cast<CEdit*>(GetDlgItem(IDC_SYMBOL))) field->SetReadOnly(TRUE);
    if (CWnd* check = GetDlgItem(IDC_BYNAME)) check->EnableWindow(FALSE);
  } else {
    m_bSearchByName = qcchart::GetChartProfileString(kSectionProperty, "CHART_SEARCHBYNAME") == "TRUE";
    // The pseudo symbols show their kind by text; in name mode a name
    // ending "TOI" keeps only an older code suffix.
    const CString tvl = TvlText(), toi = ToiText();
    if (EndsWith(name, "900001")) {
      name = Less(name, 6) + tvl;
      if (EndsWith(code, "50F")) code = Less(code, 3) + "TVL";
    } else if (EndsWith(name, "900002")) {
      name = Less(name, 6) + toi;
      if (EndsWith(code, "50G")) code = Less(code, 3) + "TOI";
    } else if (EndsWith(name, "TVL")) {
      name = Less(name, 3) + tvl;
      if (EndsWith(code, "50F")) code = Less(code, 3) + "TVL";
    } else if (EndsWith(name, "TOI")) {
      name = Less(name, 3) + toi;
      if (EndsWith(code, m_bSearchByName ? "00G" : "50G")) code = Less(code, 3) + "TOI";
    }
    // The two texts change roles with the search mode: the field holds what the user types and the
    // label the other one.
    m_strSymbolText = m_bSearchByName ? name : code;
    m_strSymbolLabel = m_bSearchByName ? code : name;
  }
  LayoutSymbolFields();
  FillPairLists();

  // ---- interval, range, last date and scale ----
  qcchart::GetBarPeriodNames(m_arrPeriodNames);
  qcchart::GetDataSpanUnitNames(m_arrSpanUnitNames);
  ReloadIntervalList();

  const std::time_t end = m_pChartCtrl->GetQueryEndTime(m_nOhlcId);
  // An end time of 0 stands for the latest data, and Apply writes the same 0 back.
  CheckRadioButton(IDC_LATEST, IDC_LASTDATE, end != 0 ? IDC_LASTDATE : IDC_LATEST);
  if (end != 0) m_dtLast.SetTime(PickerTime(end));

  const int mode = m_pChartCtrl->GetScalePlacement(m_nSeqId);
  double minimum = m_pChartCtrl->GetChartDataMin(m_nSeqId), maximum = m_pChartCtrl->GetChartDataMax(m_nSeqId);
  bool found = false;
  const std::string type = qcchart::MiscProp(indicator, "INDI_YSCALEMINMAX_TYPE", &found);
  m_nScaleType = found ? std::atoi(type.c_str()) : 0;
  // The chart's own limits are only the starting point; with the user scale, stored limits replace
  // them one by one if present.
  if (m_nScaleType == 2) {
    const std::string userMax = qcchart::MiscProp(indicator, "INDI_YSCALEMINMAX_USERMAXVALUE", &found);
    if (found) maximum = std::atof(userMax.c_str());
    const std::string userMin = qcchart::MiscProp(indicator, "INDI_YSCALEMINMAX_USERMINVALUE", &found);
    if (found) minimum = std::atof(userMin.c_str());
  }
  for (int id : {IDC_SCALE_ALL, IDC_SCALE_SCREEN, IDC_SCALE_USER})
    if (CWnd* radio = GetDlgItem(id)) radio->EnableWindow(mode != kSharedScale);
  const bool userScale = mode != kSharedScale && m_nScaleType == 2;
  for (int id : {IDC_MIN, IDC_MIN_SPIN, IDC_MAX, IDC_MAX_SPIN})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(userScale);
  m_editMin.m_dDecimals = m_editMax.m_dDecimals = series->GetSymbolInfo().decimals;
  m_spinMin.ResetPos();
  m_spinMax.ResetPos();
  const bool shown = series->GetLength() > 0 && mode != kSharedScale &&
                     (m_nScaleType == 2 || series->GetALength() != 0);
  m_spinMin.SetPos(shown ? minimum : 0);
  m_spinMax.SetPos(shown ? maximum : 0);

  for (int i = 0; i < 5; ++i) {
    RangeEdit(i)->m_dDecimals = 0;
    RangeEdit(i)->m_bAllowNegative = 0;
    RangeSpin(i)->SetRange(1, kRangeLimits[i]);
  }
  const int rangeType = m_pChartCtrl->GetQueryRangeType(m_nOhlcId);
  // Type 6 has no button in the group, so the member keeps the value it had.
  if (rangeType != 6) m_nRangeType = rangeType;
  int count = m_pChartCtrl->GetQueryRangeValue(m_nOhlcId);
  m_bWritingFields = TRUE;
  if (rangeType >= 0 && rangeType < 5) {
    count = std::clamp(count, 1, kRangeLimits[rangeType]);
    RangeSpin(rangeType)->SetPos(count);
  } else if (rangeType == 5) {
    // For a start date the range value is a time in seconds, not a count.
    m_dtFrom.SetTime(PickerTime(count));
  }
  m_bWritingFields = FALSE;
  m_bCloseCenter = m_pChartCtrl->GetSeriesUserFlag(m_nOhlcId);

  // These originals decide two things later: text equal to the old name or code needs no new
  // lookup, and Apply sets m_bChanged when a result differs from them. The count is kept after
  // clamping, so a stored value beyond the limit does not by itself look like a change.
  m_strOrgName = series->GetSymbolName().c_str();
  m_strOrgCode = series->GetSymbolCode().c_str();
  m_nOrgPeriodType = series->GetPeriodType();
  m_nOrgInterval = series->GetInterval();
  m_nSelPeriodIndex = m_nOrgPeriodType;
  m_nSelPeriodCount = m_nOrgInterval;
  m_nOrgRangeType = rangeType;
  m_nOrgRangeCount = count;
  m_nOrgEndTime = static_cast<int>(end);
  UpdateData(FALSE);

  // The series label is the interval item text that Apply stores. Without one, the fifth item is
  // taken if the list is long enough.
  const CString interval = m_pChartCtrl->GetSeriesLabel(series->GetId());
  if (interval.IsEmpty()) {
    if (m_cbInterval.GetCount() > 4) m_cbInterval.SetCurSel(4);
    ApplyIntervalToRange();
    UpdateChartTypeForSymbol();
  } else {
    SelectIntervalItem(interval);
    ApplyIntervalToRange();
  }

  // A file-data chart does not use these controls: Validate and Apply return before reading them.
  if (m_bFileData) EnableRangeControls(false);
  // Set last, so the change handlers stay idle while the controls are being filled.
  m_bInitialized = 1;
  return TRUE;
}

void CSymbolSettingPage::FillPairLists() {
  qcchart::FillCurrencyPairs(m_cbPair, m_cbSide);
  if (m_strSymbolLabel.IsEmpty()) return;
  // The pair is the label without its last two characters. The side follows from the ending: _S is
  // item 0, _B is item 1 and neither is item 2.
  m_cbPair.SelectString(0, Less(m_strSymbolLabel, 2));
  m_cbSide.SetCurSel(EndsWith(m_strSymbolLabel, "_S") ? 0 : EndsWith(m_strSymbolLabel, "_B") ? 1 : 2);
}

void CSymbolSettingPage::LayoutSymbolFields() {
  CWnd* caption = GetDlgItem(IDC_NAMECAPTION);
  // The caption is moved level with whichever field shows the name. Window rectangles are in
  // screen coordinates and MoveWindow wants client ones, hence the conversion.
  CWnd* anchor = GetDlgItem(m_bSearchByName ? IDC_SYMBOL : IDC_LABEL);
  if (!caption || !anchor) return;
  CRect place, target;
  caption->GetWindowRect(&place);
  anchor->GetWindowRect(&target);
  ScreenToClient(&place);
  ScreenToClient(&target);
  caption->MoveWindow(place.left, target.top, place.Width(), target.Height());
}

void CSymbolSettingPage::EnableRangeControls(bool enable) {
  for (int id : {IDC_INTERVAL, IDC_EDITINTERVALS, IDC_LATEST, IDC_LASTDATE, IDC_LAST, IDC_RANGE_FROM, IDC_FROM,
                 IDC_RANGE_DAYS, IDC_DAYS, IDC_DAYS_SPIN, IDC_RANGE_WEEKS, IDC_WEEKS, IDC_WEEKS_SPIN,
                 IDC_RANGE_MONTHS, IDC_MONTHS, IDC_MONTHS_SPIN, IDC_RANGE_YEARS, IDC_YEARS, IDC_YEARS_SPIN,
                 IDC_RANGE_BARS, IDC_BARS, IDC_BARS_SPIN})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

// ---- symbol ----

void CSymbolSettingPage::OnPairChanged() {
  const CString name = qcchart::CurrencyPairName(m_cbPair, m_cbSide);
  if (name.IsEmpty()) return;
  // A pair the master lacks on this side gives an empty text. In code mode Validate then reports
  // the pair and side from the two lists.
  m_strSymbolText = FGetSCodeWithName(name.str(), "");
  UpdateData(FALSE);
}

void CSymbolSettingPage::OnSymbolTextChanged() {
  // A file-data chart's field is read-only and its label holds the file's
  // path: a code written by the file search looks nothing up.
  if (!m_bInitialized || m_bFileData) return;
  UpdateData(TRUE);
  CString text = m_strSymbolText;
  // Only the copy used for the lookup is trimmed; the field keeps what the user is typing.
  text.Trim();
  CString check;
  if (m_bSearchByName) {
    const CString code(FGetSCodeWithName(DisplayToName(text).str(), ""));
    // An unknown name empties the label, and that is how Validate later sees that the symbol was
    // not found.
    if (code.IsEmpty()) {
      m_strSymbolLabel.Empty();
    } else {
      m_strSymbolLabel = code;
      EnableRangeControls(true);
      check = m_strSymbolText;
    }
  } else {
    const CString name(FGetNameWithSCode(DisplayToCode(text).str(), ""));
    check = m_strSymbolText;
    if (name.IsEmpty()) {
      m_strSymbolLabel.Empty();
    } else {
      EnableRangeControls(true);
      m_strSymbolLabel = NameToDisplay(name);
    }
  }
  UpdateData(FALSE);
  // The chart type and box size follow only when the port accepts the symbol, so half-typed text
  // does not switch them.
  if (m_pPort && !check.IsEmpty() && m_pPort->IsValidSymbol(check)) {
    UpdateChartTypeForSymbol();
    SyncTickBoxSize();
  }
}

// Gives the code for the text in the field, or an empty string when it is empty or unknown to the
// master. The series' own name or code returns the original code without a lookup.
std::string CSymbolSettingPage::GetSelectedSymbolCode() {
  UpdateData(TRUE);
  m_strSymbolText.Trim();
  if (m_strSymbolText.IsEmpty()) return {};
  if (m_bSearchByName) {
    if (m_strSymbolText == m_strOrgName) return m_strOrgCode.str();
    return FGetSCodeWithName(m_strSymbolText.str(), "");
  }
  if (m_strSymbolText == m_strOrgCode) return m_strOrgCode.str();
  return FGetNameWithSCode(m_strSymbolText.str(), "").empty() ? std::string() : m_strSymbolText.str();
}

void CSymbolSettingPage::OnSearch() {
  UpdateData(TRUE);
  if (m_bFileData) {
    CString filter;
    filter.Format("%s(*.*) |*.*|", "Chart Data File");
    CFileDialog dialog(TRUE, "*", "*.*", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
    dialog.m_strInitialDir.Format("%s\\user\\chart\\chartfiledata", FnGetCommonData(OVPATH_HOME).c_str());
    if (dialog.DoModal() != IDOK) return;
    // The library is needed only to read the symbol code from the chosen file; it is released on
    // each way out after loading.
    platform::ModuleHandle module = platform::LoadModule("FileBarLoader.dll");
    if (!module) {
      FShowStrMsg("", kError, "File not found. [FileBarLoader.dll].", "");
      return;
    }
    auto codeOf = reinterpret_cast<CodeOfFileData>(platform::FindExport(module, "GetSymbolCodeOfFileData"));
    if (!codeOf) {
      FShowStrMsg("", kError, "Function not found. [GetSymbolCodeOfFileData].", "");
      platform::FreeModule(module);
      return;
    }
    CString path = dialog.GetPathName();
    const CString code = codeOf(path);
    // A file without a code leaves the earlier file and texts in place.
    if (!code.IsEmpty()) {
      m_strFilePath = path;
      m_strSymbolLabel = path;
      m_strSymbolText = code;
    }
    platform::FreeModule(module);
  } else {
    CQNBaseDlg* picker = FCreateWndObject("QMSelectSymbol.DLL", this, 3, nullptr, 1, 5);
    if (!picker) return;
    picker->SetParam("CODE", m_strSymbolLabel);
    picker->SetMsgTargetWnd(this);
    if (picker->ShowModalDlg() == 1) {
      // The picker's two answers go to field and label in the order of the search mode, as in
      // OnInitDialog.
      m_strSymbolText = picker->GetParam(m_bSearchByName ? "NAME" : "CODE");
      m_strSymbolLabel = picker->GetParam(m_bSearchByName ? "CODE" : "NAME");
      EnableRangeControls(true);
    }
    picker->CloseWindow();
  }
  UpdateData(FALSE);
}

void CSymbolSettingPage::OnSearchByNameChanged() {
  if (!m_bInitialized) return;
  UpdateData(TRUE);
  LayoutSymbolFields();
  // Name and code change places with the mode, so the old texts would be looked up as the wrong
  // kind.
  m_strSymbolText.Empty();
  m_strSymbolLabel.Empty();
  UpdateData(FALSE);
}

void CSymbolSettingPage::UpdateChartTypeForSymbol() {
  if (!m_pChartTypePage || !m_pChartTypePage->m_hWnd) return;
  int period = 0, count = 0;
  CString range, unit;
  qcchart::ParseSelectedInterval(&m_cbInterval, period, count, range, unit);
  const int selected = m_pChartTypePage->GetSelectedChartType();
  // Single ticks get chart type 5 unless the chosen type is derived or is 6; a symbol that the
  // port gives type 4 gets it in any case.
  bool closeLine = period == 5 && count == 1 && !m_pChartCtrl->IsDerivedChartType(selected) && selected != 6;
  if (!closeLine && m_pPort) {
    CString code = m_strSymbolText;
    code.Trim();
    if (m_bSearchByName) code = FGetSCodeWithName(code.str(), "");
    closeLine = !code.IsEmpty() && static_cast<int>(m_pPort->CheckSymbolType(code)) == 4;
  }
  // The user's own choice is kept on the other page, so it returns once the condition no longer
  // holds.
  m_pChartTypePage->SelectChartType(closeLine ? 5 : m_pChartTypePage->m_nUserSelectedOHLCType);
}

void CSymbolSettingPage::SyncTickBoxSize() {
  if (!m_pChartTypePage || !m_pChartTypePage->m_hWnd) return;
  QN2::OHLCData* series = Series();
  if (!series) return;
  const std::string own = series->GetSymbolCode();
  // A value entered for the chart's symbol does not carry over to another one, so the field is
  // emptied.
  if (GetSelectedSymbolCode() != own) m_pChartTypePage->SetDlgItemText(IDC_CHARTTYPE_VALUE, "");
  if (own.empty() || !m_pPort) return;
  QN2::SymbolInfo info;
  m_pPort->QueryData("SetOhlcSymbolInfo", own.c_str(), &info);
  // One price step is the smallest value allowed: a move of 5 at scale 1000 gives 0.005. A scale
  // of 0 leaves the range alone.
  if (info.priceScale != 0) m_pChartTypePage->m_spinValue.SetRange(info.minMove / info.priceScale, kLargestFloat);
}

// ---- interval list and range ----

int CSymbolSettingPage::LoadIntervalList(const char* name) {
  m_cbInterval.ResetContent();
  // The counts and the list items are filled in step, one per entry, so they are also cleared
  // together.
  m_arrRangeCounts.RemoveAll();
  std::vector<qcchart::IntervalEntry> entries;
  if (!qcchart::ReadIntervalList(name, entries)) return 0;
  for (const qcchart::IntervalEntry& entry : entries) {
    const CString unit = qcchart::SpanLetterToName(m_arrSpanUnitNames, entry.rangeUnit);
    m_arrRangeCounts.Add(static_cast<UINT>(std::atoi(entry.rangeCount)));
    CString text;
    text.Format("%s - %s %s", qcchart::IntervalPeriodText(m_arrPeriodNames, entry).GetString(),
                entry.rangeCount.GetString(), unit.GetString());
    m_cbInterval.AddString(text);
  }
  return 1;
}

void CSymbolSettingPage::ReloadIntervalList() {
  if (!LoadIntervalList(qcchart::kUserIntervalList)) LoadIntervalList(qcchart::kDefaultIntervalList);
}

void CSymbolSettingPage::SelectIntervalItem(const CString& text) {
  // A text that is not in the list goes to the top, so an interval since removed from the list can
  // still be shown and kept.
  if (qcchart::ComboSelectString(m_cbInterval.m_hWnd, 0, text) >= 0) return;
  m_cbInterval.InsertString(0, text);
  m_cbInterval.SetCurSel(0);
}

void CSymbolSettingPage::ApplyIntervalToRange() {
  CString range, unit;
  qcchart::ParseSelectedInterval(&m_cbInterval, m_nSelPeriodIndex, m_nSelPeriodCount, range, unit);
  int counts[5];
  // All five fields start from defaults and only the one whose unit matches the item takes its
  // count, kept within 1 and the type's limit.
  std::copy(std::begin(kRangeDefaults), std::end(kRangeDefaults), counts);
  bool matched = false;
  for (int type : {3, 2, 1, 0, 4}) {
    if (unit != m_arrSpanUnitNames[type]) continue;
    counts[type] = std::clamp(std::atoi(range), 1, kRangeLimits[type]);
    m_nRangeType = type;
    matched = true;
    break;
  }
  // No unit matched: the start-date word selects type 5 and anything else falls back to days.
  if (!matched) m_nRangeType = unit == qcchart::LoadResourceText(kFromText) ? 5 : 0;

  // The date in the item comes first, cut at fixed places: 2024/03/15 gives 2024, 3 and 15.
  // Otherwise the stored date in seconds is used, or today if there is none.
  CTime start = CTime::GetCurrentTime();
  const CString stored = qcchart::GetChartProfileString("DATARANGE_STARTDATE", "DATARANGE_STARTDATE");
  if (m_nRangeType == 5 && range.GetLength() > 7)
    start = CTime(std::atoi(range.Mid(0, 4)), std::atoi(range.Mid(5, 2)), std::atoi(range.Mid(8, 2)), 0, 0, 0);
  else if (!stored.IsEmpty())
    start = CTime(static_cast<std::time_t>(std::atoll(stored)));
  // Writing the fields sends change notices; without this flag they would reach SyncIntervalText
  // and rewrite the interval that is being read here.
  m_bWritingFields = TRUE;
  m_dtFrom.SetTime(PickerTime(start.GetTime()));
  for (int i = 0; i < 5; ++i) RangeEdit(i)->SetValue(counts[i]);
  m_bWritingFields = FALSE;
  UpdateData(FALSE);
}

void CSymbolSettingPage::SyncIntervalText() {
  // A period type without a bar name, such as a year, has no interval text to build.
  if (PeriodNameIndex(m_nSelPeriodIndex) < 0) return;
  // Only minute, second and tick bars name their interval here.
  const int interval = m_nSelPeriodIndex > 3 ? m_nSelPeriodCount : 1;
  const bool counted = m_nRangeType >= 0 && m_nRangeType < 5;
  // For a start date the time itself takes the place of the count.
  const CString text = qcchart::FormatPeriodBoxText(m_nSelPeriodIndex, interval, counted ? m_nRangeType : 5,
                                                    counted ? RangeEdit(m_nRangeType)->GetInt() : TimeOf(m_dtFrom));
  if (qcchart::ComboSelectString(m_cbInterval.m_hWnd, 0, text) >= 0) return;
  // Reloading drops the item inserted last time. Otherwise typing 120 would leave extra items for
  // 1, 12 and 120.
  ReloadIntervalList();
  m_cbInterval.InsertString(0, text);
  m_cbInterval.SetCurSel(0);
}

void CSymbolSettingPage::OnIntervalSelChange() {
  if (!m_bInitialized) return;
  ApplyIntervalToRange();
  UpdateChartTypeForSymbol();
}

void CSymbolSettingPage::OnRangeTypeChanged() {
  if (!m_bInitialized) return;
  UpdateData(TRUE);
  SyncIntervalText();
}

void CSymbolSettingPage::OnRangeFieldFocus(UINT id) {
  if (!m_bInitialized) return;
  // The message map covers all ids from IDC_BARS (4161) to IDC_YEARS (4169), and the maximum,
  // minimum and symbol fields lie in between; they end in the default and change nothing.
  switch (LOWORD(id)) {
    case IDC_FROM: m_nRangeType = 5; break;
    case IDC_BARS: m_nRangeType = 4; break;
    case IDC_DAYS: m_nRangeType = 0; break;
    case IDC_WEEKS: m_nRangeType = 1; break;
    case IDC_MONTHS: m_nRangeType = 2; break;
    case IDC_YEARS: m_nRangeType = 3; break;
    default: return;
  }
  UpdateData(FALSE);
  SyncIntervalText();
}

void CSymbolSettingPage::OnFromFocus(NMHDR*, LRESULT* result) {
  OnRangeFieldFocus(IDC_FROM);
  if (result) *result = 0;
}

void CSymbolSettingPage::OnRangeFieldChanged() {
  if (!m_bInitialized || m_bWritingFields) return;
  SyncIntervalText();
}

void CSymbolSettingPage::OnFromChanged(NMHDR*, LRESULT* result) {
  OnRangeFieldChanged();
  if (result) *result = 0;
}

void CSymbolSettingPage::OnScaleTypeChanged() {
  if (!m_bInitialized) return;
  UpdateData(TRUE);
  for (int id : {IDC_MAX, IDC_MAX_SPIN, IDC_MIN, IDC_MIN_SPIN})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_nScaleType == 2);
  UpdateData(FALSE);
}

void CSymbolSettingPage::OnEditIntervals() {
  // The dialog template belongs to this module's resources, so they must be current while the
  // editor runs.
  AfxResourceModule scope("QCChart", 0);
  CIntervalListDlg editor(nullptr);
  if (editor.DoModal() != IDOK) return;
  CString selected;
  // Read before the reload, which empties the list.
  if (m_cbInterval.GetCurSel() >= 0) m_cbInterval.GetLBText(m_cbInterval.GetCurSel(), selected);
  ReloadIntervalList();
  CStringArray texts;
  for (int i = 0; i < m_cbInterval.GetCount(); ++i) {
    CString text;
    m_cbInterval.GetLBText(i, text);
    texts.Add(text);
  }
  // The tool bar holds its own copy of the intervals and gets the new texts too.
  auto* box = dynamic_cast<CXTPControlComboBox*>(qcchart::FindToolbarControl(qcchart::kIntervalComboId));
  if (box) qcchart::SetIntervalComboItems(box, texts);
  const int index = selected.IsEmpty() ? -1 : m_cbInterval.FindString(0, selected);
  m_cbInterval.SetCurSel(index < 0 ? 0 : index);
  // SetCurSel sends no change notice, so range and chart type are brought up to date by hand.
  OnIntervalSelChange();
}

// Enter on the page is passed on to the parent dialog, as the page must not close itself. The
// count is first brought within its limits.
void CSymbolSettingPage::OnOK() {
  if (m_nRangeType >= 0 && m_nRangeType < 5) {
    CQNNumEdit* edit = RangeEdit(m_nRangeType);
    edit->SetValue(std::clamp(edit->GetInt(), 1, kRangeLimits[m_nRangeType]));
  }
  if (CWnd* dialog = GetParent()) dialog->SendMessage(WM_COMMAND, IDOK, 0);
}

// ---- checks and apply ----

int CSymbolSettingPage::Validate() {
  // Checks run from symbol to interval, dates and scale, and the first failure shows its message
  // and returns 0. The result fields may already be set by then, so they count only after a return
  // of 1.
  UpdateData(TRUE);
  if (m_bFileData) return 1;
  m_strSymbolText.Trim();
  if (m_bSearchByName) {
    if (m_strSymbolText.IsEmpty()) {
      FShowIdMsg("", kInformation, "MCTW_SYMPROP_EMPTYSYMBOL");
      return 0;
    }
    if (m_strSymbolText == m_strOrgName) {
      m_strResultName = m_strOrgName;
      m_strResultCode = m_strOrgCode;
    } else {
      if (m_strSymbolLabel.IsEmpty()) {
        FShowIdMsg("", kWarning, "MCTW_NOTFOUNDSYMBOL");
        return 0;
      }
      // In name mode the label holds the code, whose display ending goes back to the real suffix.
      CString code = m_strSymbolLabel;
      if (EndsWith(code, "TVL") || EndsWith(code, "tvl"))
        code = Less(code, 3) + "50F";
      else if (EndsWith(code, "TOI") || EndsWith(code, "toi"))
        code = Less(code, 3) + "50G";
      m_strResultCode = code;
      m_strResultName = m_strSymbolText;
    }
  } else {
    if (m_strSymbolText.IsEmpty()) {
      // A pair is chosen, but the master has no symbol for it on the chosen
      // price side: the message names the pair and the side it lacks.
      const CString chosen = qcchart::CurrencyPairName(m_cbPair, m_cbSide);
      if (!chosen.IsEmpty() && FGetSCodeWithName(chosen.str(), "").empty()) {
        CString pair, side;
        m_cbPair.GetLBText(m_cbPair.GetCurSel(), pair);
        if (m_cbSide.GetCurSel() >= 0) m_cbSide.GetLBText(m_cbSide.GetCurSel(), side);
        FShowIdMsg("", kWarning, "MCTW_NOSIDESYMBOL", pair.str(), side.str());
        return 0;
      }
      FShowIdMsg("", kInformation, "MCTW_SYMPROP_EMPTYSYMBOL");
      return 0;
    }
    if (m_strSymbolText == m_strOrgCode) {
      m_strResultName = m_strOrgName;
      m_strResultCode = m_strOrgCode;
    } else {
      CString code = m_strSymbolText;
      code.MakeUpper();
      if (EndsWith(code, "TVL"))
        code = Less(code, 3) + "50F";
      else if (EndsWith(code, "TOI"))
        code = Less(code, 3) + "50G";
      m_strSymbolText = code;
      // Written to the field too, because the next UpdateData(TRUE) would otherwise bring the old
      // text back.
      SetDlgItemText(IDC_SYMBOL, code);
      const CString name(FGetNameWithSCode(code.str(), ""));
      if (!m_pPort || !m_pPort->IsValidSymbol(code)) {
        FShowIdMsg("", kWarning, "MCTW_NOTFOUNDSYMBOL");
        return 0;
      }
      m_strResultName = name;
      m_strResultCode = code;
    }
  }
  m_strResultCode.MakeUpper();

  CString range, unit;
  if (qcchart::ParseSelectedInterval(&m_cbInterval, m_nPeriodIndex, m_nPeriodCount, range, unit) < 0) {
    FShowIdMsg("", kWarning, "MCTW_SYMPROP_EMPTYPERIODTYPE");
    return 0;
  }
  // Tick bars are refused once the chart holds more than one series.
  if (m_nPeriodIndex == 5 && m_pChartCtrl->GetOHLCDataList("").size() > 1) {
    FShowIdMsg("", kWarning, "MCTW_NOAPPLYTICKOVERLAY");
    return 0;
  }
  if (m_nPeriodIndex >= 1 && m_nPeriodIndex <= 3) m_nPeriodCount = 1;
  // An item whose period name is none of the known ones cannot be applied.
  if (m_nPeriodIndex > 6) {
    FShowIdMsg("", kWarning, "MCTW_SYMPROP_EMPTYPERIODTYPE");
    return 0;
  }
  struct Availability {
    int column;
    const char* key;
  };
  // Indexed by the period type, whose upper bound was checked above: minutes, type 4, need the
  // value 1 in column 16. Seconds share the tick column and type 0 the monthly one.
  static constexpr Availability kAvailability[] = {
      {19, "MCTW_SYMBOLNOMONTHLY"}, {19, "MCTW_SYMBOLNOMONTHLY"}, {18, "MCTW_SYMBOLNOWEEKLY"},
      {17, "MCTW_SYMBOLNODAILY"},   {16, "MCTW_SYMBOLNOMINUTE"},  {15, "MCTW_SYMBOLNOTICK"},
      {15, "MCTW_SYMBOLNOSECOND"}};
  const Availability& rule = kAvailability[m_nPeriodIndex];
  if (FGetValueWithSCode(m_strResultCode.str(), static_cast<QNMASTERDEF::enumMasterIndex>(rule.column), "") != "1") {
    FShowStrMsg("", kError, FGetIdMsg(rule.key), "");
    return 0;
  }
  // The dates are compared only if both are in use; the latest data or a count has no second date
  // to conflict with.
  if (IsDlgButtonChecked(IDC_LASTDATE) && IsDlgButtonChecked(IDC_RANGE_FROM) && TimeOf(m_dtFrom) > TimeOf(m_dtLast)) {
    FShowIdMsg("", kWarning, "MCFE_ERR_DATA_RANGE");
    return 0;
  }
  // Equal limits are refused as well, since a scale needs some height.
  if (m_nScaleType == 2 && !(m_editMax.GetValue() > m_editMin.GetValue())) {
    FShowIdMsg("", kWarning, "MCTW_YMINMAXUSER");
    return 0;
  }
  return 1;
}

int CSymbolSettingPage::Apply() {
  UpdateData(TRUE);
  // A file-data chart gets nothing written here; the caller takes the code and path from the
  // result fields.
  if (m_bFileData) {
    m_strResultCode = m_strSymbolText;
    m_strFilePath = m_strSymbolLabel;
    return 1;
  }
  // Holds either a number of units or, for type 5, the start date in seconds; the range type
  // passed with it tells the chart which one it is.
  int count = 0;
  if (m_nRangeType >= 0 && m_nRangeType < 5)
    count = RangeEdit(m_nRangeType)->GetInt();
  else
    count = static_cast<int>(TimeOf(m_dtFrom));

  QN2::Indicator* indicator = PriceIndicator();
  if (indicator && m_nScaleType == 2) {
    CString value;
    value.Format("%f", m_editMin.GetValue());
    indicator->SetMiscProp("INDI_YSCALEMINMAX_USERMINVALUE", value.str());
    value.Format("%f", m_editMax.GetValue());
    indicator->SetMiscProp("INDI_YSCALEMINMAX_USERMAXVALUE", value.str());
  }
  if (IsDlgButtonChecked(IDC_LATEST)) {
    m_pChartCtrl->SetQueryEndTime(0, m_nOhlcId);
  } else {
    const CTime day(TimeOf(m_dtLast));
    // The chosen day is included up to 23:59; its midnight would shut out that day's intraday
    // bars.
    const CTime last(day.GetYear(), day.GetMonth(), day.GetDay(), 23, 59, 0);
    m_pChartCtrl->SetQueryEndTime(last.GetTime(), m_nOhlcId);
  }
  m_pChartCtrl->SetQueryRange(m_nRangeType, count, m_nOhlcId);
  if (indicator) {
    CString type;
    type.Format("%d", m_nScaleType);
    indicator->SetMiscProp("INDI_YSCALEMINMAX_TYPE", type.str());
  }
  m_pChartCtrl->SetSeriesUserFlag(m_bCloseCenter, m_nOhlcId);
  // The end time is read back from the chart after the write above, so it compares the value in
  // force with the original.
  m_bChanged = m_strResultCode != m_strOrgCode || m_nPeriodIndex != m_nOrgPeriodType ||
               m_nPeriodCount != m_nOrgInterval || m_nRangeType != m_nOrgRangeType || count != m_nOrgRangeCount ||
               static_cast<int>(m_pChartCtrl->GetQueryEndTime(m_nOhlcId)) != m_nOrgEndTime;
  {
    // The pair reaches the settings file at once.
    platform::ProfileBatch batch(qcchart::ChartUserProfilePath());
    qcchart::WriteChartProfileString(kSectionProperty, "CHART_OHLCDATASYMBOL", m_strResultCode);
    qcchart::WriteChartProfileString(kSectionProperty, "CHART_SEARCHBYNAME", m_bSearchByName ? "TRUE" : "FALSE");
    batch.Commit();
  }
  CString item;
  if (m_cbInterval.GetCurSel() >= 0) m_cbInterval.GetLBText(m_cbInterval.GetCurSel(), item);
  // Kept with the series so that OnInitDialog can select the same item next time.
  m_pChartCtrl->SetSeriesLabel(item, m_nOhlcId);
  return 1;
}
