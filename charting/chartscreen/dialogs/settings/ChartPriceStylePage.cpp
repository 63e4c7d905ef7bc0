/*
 * Lets the user choose the price chart's base type, its trend type and the colours, widths and
 * price options that go with them. LoadFromIndicator fills the lists and check boxes from the
 * preview, UpdatePreview writes the choices back, and Apply carries the previewed result to the
 * target chart and, on request, to the stored defaults. Colour items go through an editor object
 * built on demand over the page's controls. m_bReady keeps several handlers quiet while code
 * refills or changes the controls.
 */
#include "ChartSettingSeries.h"
#include "ChartPriceStylePage.h"

#include <cstdlib>
#include <exception>

#include "ChartScreenUtil.h"
#include "ColorItemEditor.h"
#include "FormulaRow.h"
#include "QNLog.h"
#include "QuorvChartCtrl.h"
#include "platform/mfc/app.h"
#include "platform/profile_batch.h"

namespace {

constexpr int IDC_WIDTH = 240, IDC_COLOR = 239, IDC_ITEMS = 238, IDC_TREND = 237, IDC_BASE = 236, IDC_UNIFY = 241,
              IDC_FILL = 242, IDC_LOG = 243, IDC_REVERSE = 244, IDC_GRADIENT = 245, IDC_RATE = 246,
              IDC_LASTVALUE = 247, IDC_UPDOWN = 248, IDC_TURNING = 258;
constexpr UINT kColourChanged = 2025;
constexpr const char* kSection = "SECTION_BASECHART";
// Codes in the order they are added to the combo, after the entry that carries -1.
constexpr int kTrendTypes[] = {14, 13, 10, 11, 12, 15};

// Base types that can be combined with a trend type: 9 and 20 pass, 10 does not.
bool TimeBased(int type) { return (type >= 0 && type <= 9) || type == 20; }

bool OneOf(int value, std::initializer_list<int> set) {
  for (int v : set)
    if (v == value) return true;
  return false;
}

}  // namespace

BEGIN_MESSAGE_MAP(CChartPriceStylePage, CDialog)
  ON_LBN_SELCHANGE(IDC_BASE, OnSelChangeBaseStyle)
  ON_CBN_SELCHANGE(IDC_TREND, OnSelChangeTrendType)
  ON_LBN_SELCHANGE(IDC_ITEMS, OnSelChangeColorItem)
  ON_CBN_SELCHANGE(IDC_WIDTH, OnSelChangeWidth)
  ON_BN_CLICKED(IDC_UNIFY, OnUnifyClicked)
  ON_BN_CLICKED(IDC_FILL, OnFillClicked)
  ON_BN_CLICKED(IDC_RATE, OnChangeRateClicked)
  ON_BN_CLICKED(IDC_LOG, UpdatePreview)
  ON_BN_CLICKED(IDC_REVERSE, UpdatePreview)
  ON_BN_CLICKED(IDC_GRADIENT, UpdatePreview)
  ON_BN_CLICKED(IDC_LASTVALUE, UpdatePreview)
  ON_BN_CLICKED(IDC_UPDOWN, UpdatePreview)
  ON_BN_CLICKED(IDC_TURNING, UpdatePreview)
  ON_MESSAGE(kColourChanged, OnColorChanged)
END_MESSAGE_MAP()

CChartPriceStylePage::CChartPriceStylePage(CWnd* parent) : CDialog(IDD, parent) {}

void CChartPriceStylePage::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_WIDTH, m_cbWidth);
  DDX_Control(dx, IDC_COLOR, m_btnColor);
  DDX_Control(dx, IDC_ITEMS, m_lbColorItems);
  DDX_Control(dx, IDC_TREND, m_cbTrend);
  DDX_Control(dx, IDC_BASE, m_lbBaseStyles);
  DDX_Check(dx, IDC_GRADIENT, m_bGradient);
  DDX_Check(dx, IDC_LOG, m_bLogScale);
  DDX_Check(dx, IDC_REVERSE, m_bReverse);
  DDX_Check(dx, IDC_LASTVALUE, m_bLastValue);
  DDX_Check(dx, IDC_FILL, m_bFill);
  DDX_Check(dx, IDC_RATE, m_bChangeRate);
  DDX_Check(dx, IDC_UNIFY, m_bUnify);
  DDX_Check(dx, IDC_TURNING, m_bTurningPrices);
  DDX_Check(dx, IDC_UPDOWN, m_bUpDown);
  DDX_ColorPicker(dx, IDC_COLOR, m_crColor);
}

CColorItemEditor CChartPriceStylePage::Editor() {
  return CColorItemEditor(*this, m_lbColorItems, m_cbWidth, IDC_FILL, IDC_UNIFY, CChartTypeSettingPage::kArea);
}

QN2::Indicator* CChartPriceStylePage::PreviewIndicator() const {
  return m_pPreview ? m_pPreview->GetIndicator(m_pPreview->GetIndicatorSeqIdAt(0, 0)) : nullptr;
}

BOOL CChartPriceStylePage::OnInitDialog() {
  CDialog::OnInitDialog();
  LoadFromIndicator();
  return TRUE;
}

void CChartPriceStylePage::OnCancel() {
  if (CWnd* dialog = GetParent()) dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
}

// Tests the window handle first, so it can be called before the page is created; that case and an
// empty selection both give -1.
int CChartPriceStylePage::GetSelectedBaseChartType() const {
  const int index = m_lbBaseStyles.m_hWnd ? m_lbBaseStyles.GetCurSel() : -1;
  return index < 0 ? -1 : static_cast<int>(m_lbBaseStyles.GetItemData(index));
}

int CChartPriceStylePage::GetSelectedTrendType() const {
  const int index = m_cbTrend.m_hWnd ? m_cbTrend.GetCurSel() : -1;
  // A trend counts only together with a time-based base type: base 12 gives -1 even if trend 10 is
  // still selected in the combo.
  if (!TimeBased(GetSelectedBaseChartType()) || index < 0) return -1;
  return static_cast<int>(m_cbTrend.GetItemData(index));
}

// Rebuilds the page from the preview, and the order matters. Members are pushed to the controls
// before UpdateControlStates, which starts by pulling them back, and the base type is selected
// before it too, because it reads that selection. Without a preview this returns with m_bReady at
// 0, so the handlers that test the flag stay idle.
void CChartPriceStylePage::LoadFromIndicator() {
  m_bReady = 0;
  if (!m_pPreview) return;
  if (m_pPreviewPrice) {
    const auto& misc = m_pPreviewPrice->GetMiscMap();
    auto read = [&](const char* key, int& member, bool inverted) {
      const auto it = misc.find(key);
      if (it == misc.end()) return;
      const int value = std::atoi(it->second.c_str());
      // The two hide keys hold the opposite of their check box: a stored "1" gives 0 and clears
      // the box, "0" gives 1 and checks it. A missing key leaves the member unchanged.
      member = inverted ? value == 0 : value;
    };
    read("INDI_ISHIDELASTVALUE", m_bLastValue, true);
    read("INDI_ISSHOWNETPCHANGE", m_bChangeRate, false);
    read("INDI_ISHIDETURNPRICE", m_bTurningPrices, true);
    read("INDI_ISGRADIENT", m_bGradient, false);
    read("INDI_TRENDCHARTUPDOWNPAINT", m_bUpDown, false);
  }
  m_nBaseType = m_pPreview->GetChartStyle(0);
  // LoadStyle runs this method again on a filled page, so both lists are emptied first to avoid
  // duplicate entries.
  m_lbBaseStyles.ResetContent();
  CQuorvChartCtrl* names = m_pTarget ? m_pTarget : m_pPreview;
  for (int type : m_pPreview->GetEnabledChartStyles())
    qcchart::ListBoxAddItem(m_lbBaseStyles.m_hWnd, names->GetChartStyleName(type), static_cast<DWORD_PTR>(type));
  m_cbTrend.ResetContent();
  m_cbTrend.SetItemData(m_cbTrend.AddString(FGetIdMsg("MCTT_DAT_NOAPPLY").c_str()), static_cast<DWORD_PTR>(-1));
  for (int type : kTrendTypes)
    m_cbTrend.SetItemData(m_cbTrend.AddString(m_pPreview->GetChartStyleName(type)), static_cast<DWORD_PTR>(type));
  m_nTrendType = m_pPreview->GetBaseChartStyle(0);
  qcchart::ComboSelectByData(m_cbTrend.m_hWnd, static_cast<DWORD_PTR>(m_nTrendType));
  if (m_nTrendType != -1) m_pPreview->SetBaseChartStyle(m_nTrendType, 0);
  UpdateData(FALSE);
  qcchart::ListBoxSelectByData(m_lbBaseStyles.m_hWnd, static_cast<DWORD_PTR>(m_nBaseType));
  UpdateControlStates();
  if (m_pPreviewPrice) {
    const auto& misc = m_pPreviewPrice->GetMiscMap();
    if (auto it = misc.find("INDI_ISREVERSEYAXIS"); it != misc.end()) m_bReverse = std::atoi(it->second.c_str());
    if (auto it = misc.find("INDI_ISLOGCHART"); it != misc.end()) m_bLogScale = std::atoi(it->second.c_str());
  }
  FillColorItemList();
  // Set before the last call, because OnSelChangeColorItem returns at once while the flag is 0.
  // That handler also pulls the controls into the members, so the UpdateData(FALSE) in between
  // must stay ahead of it.
  m_bReady = 1;
  UpdateData(FALSE);
  OnSelChangeColorItem();
}

void CChartPriceStylePage::FillColorItemList() { Editor().Fill(GetSelectedBaseChartType()); }

void CChartPriceStylePage::UpdateControlStates() {
  UpdateData(TRUE);
  const int base = GetSelectedBaseChartType();
  if (base < 0) return;
  const int selected = m_cbTrend.GetCurSel();
  // Read straight from the combo, so a trend may be present under a base type that does not use
  // it; the tests below therefore combine it with timeBased.
  const int trend = selected < 0 ? -1 : static_cast<int>(m_cbTrend.GetItemData(selected));
  const bool timeBased = TimeBased(base);
  m_cbTrend.EnableWindow(timeBased);
  // Base 3 with trend 10 enables the box; base 3 with trend 13, or base 12 with trend 10, disables
  // it.
  if (CWnd* box = GetDlgItem(IDC_UPDOWN)) box->EnableWindow(timeBased && OneOf(trend, {10, 11, 12, 14, 15}));
  if (CWnd* box = GetDlgItem(IDC_RATE)) box->EnableWindow(m_bLastValue);
  if (QN2::Indicator* price = PreviewIndicator()) {
    // The flag is kept per base type: base 5 uses INDI_OHLCALLOPTION5. Only the member is set
    // here; a later UpdateData(FALSE) shows it.
    const std::string value = qcchart::MiscProp(price, ("INDI_OHLCALLOPTION" + std::to_string(base)).c_str());
    m_bUnify = std::atoi(value.c_str());
  }
  if (CWnd* box = GetDlgItem(IDC_GRADIENT))
    box->EnableWindow(OneOf(base, {0, 1, 8, 9, 11, 12, 14, 19}) || (timeBased && OneOf(trend, {11, 12, 14})));
  if (CWnd* box = GetDlgItem(IDC_TURNING))
    box->ShowWindow(base == 12 || (timeBased && trend == 12) ? SW_SHOW : SW_HIDE);
  m_nBaseType = base;
  m_nTrendType = trend;
}

void CChartPriceStylePage::UpdatePreview() {
  if (!m_bReady || !m_pPreview) return;
  UpdateData(TRUE);
  const int base = GetSelectedBaseChartType();
  if (base >= 0) {
    if (TimeBased(base)) m_pPreview->SetBaseChartStyle(GetSelectedTrendType(), 0);
    m_pPreview->ChangeChartStyle(base, 0);
  }
  QN2::Indicator* price = PreviewIndicator();
  if (!price) return;
  auto put = [price](const char* key, int value) { price->SetMiscProp(key, std::to_string(value)); };
  put("INDI_ISGRADIENT", m_bGradient);
  put("INDI_ISREVERSEYAXIS", m_bReverse);
  put("INDI_ISLOGCHART", m_bLogScale);
  // Counterpart of the inverted read in LoadFromIndicator: a checked last-value box stores 0 under
  // the hide key.
  put("INDI_ISHIDELASTVALUE", m_bLastValue ? 0 : 1);
  put("INDI_ISSHOWNETPCHANGE", m_bChangeRate);
  put("INDI_ISHIDETURNPRICE", m_bTurningPrices ? 0 : 1);
  put("INDI_TRENDCHARTUPDOWNPAINT", m_bUpDown);
  m_pPreview->Redraw(1);
}

// The colour items depend on the base type, so they are refilled first. m_bReady is still 1 for
// OnSelChangeColorItem and drops to 0 only around UpdateControlStates. UpdateData(FALSE) then
// shows the unify flag of the new type; without it UpdatePreview would pull the old box state back
// into the member.
void CChartPriceStylePage::OnSelChangeBaseStyle() {
  if (!m_bReady) return;
  UpdateData(TRUE);
  FillColorItemList();
  OnSelChangeColorItem();
  m_bReady = 0;
  UpdateControlStates();
  m_bReady = 1;
  UpdateData(FALSE);
  UpdatePreview();
  if (m_pPreview) m_pPreview->SetVisibleBarCount(40);
}

void CChartPriceStylePage::OnSelChangeTrendType() {
  UpdateControlStates();
  UpdatePreview();
}

void CChartPriceStylePage::OnChangeRateClicked() {
  UpdatePreview();
  UpdateControlStates();
}

void CChartPriceStylePage::OnSelChangeColorItem() {
  if (!m_bReady) return;
  UpdateData(TRUE);
  if (Editor().ShowSelected(m_pPreview, GetSelectedBaseChartType(), m_bUnify, m_crColor, m_bFill)) {
    m_btnColor.EnableWindow(TRUE);
    UpdateData(FALSE);
  }
}

LRESULT CChartPriceStylePage::OnColorChanged(WPARAM colour, LPARAM) {
  UpdateData(TRUE);
  // Assigned after UpdateData(TRUE), which also reads this member from the button, so that the
  // colour in the message wins.
  m_crColor = static_cast<COLORREF>(colour);
  Editor().SetColour(m_pPreview, GetSelectedBaseChartType(), m_bUnify, m_crColor);
  return 0;
}

void CChartPriceStylePage::OnSelChangeWidth() {
  UpdateData(TRUE);
  Editor().SetWidth(m_pPreview, GetSelectedBaseChartType(), m_bUnify);
}

void CChartPriceStylePage::OnFillClicked() {
  UpdateData(TRUE);
  Editor().SetFill(m_pPreview, m_bFill);
}

void CChartPriceStylePage::OnUnifyClicked() {
  UpdateData(TRUE);
  if (!m_pPreview) return;
  Editor().Unify(m_pPreview, GetSelectedBaseChartType(), m_bUnify, m_crColor, m_bFill);
  // Stores the flag under the key that UpdateControlStates reads, so it comes back when this base
  // type is chosen again.
  if (QN2::Indicator* price = PreviewIndicator())
    price->SetMiscProp("INDI_OHLCALLOPTION" + std::to_string(GetSelectedBaseChartType()), std::to_string(m_bUnify));
  m_pPreview->Redraw(1);
}

// Returns 0 and changes nothing if the target has no OHLC indicator or no series for its id.
// Otherwise the types go to the target first, then the previewed properties, and last, if asked,
// the defaults are saved from the updated indicator.
int CChartPriceStylePage::Apply(int storeAsDefault) {
  QN2::Indicator* price = m_pTarget ? m_pTarget->FindIndicator("OHLC", 0) : nullptr;
  if (!price) return 0;
  const int ohlcId = price->GetOhlcId();
  if (!m_pTarget->GetOHLCData(ohlcId)) return 0;
  UpdateData(TRUE);
  m_bReady = 0;
  const int base = GetSelectedBaseChartType(), trend = GetSelectedTrendType();
  m_pTarget->SetChartStyleOnly(base, ohlcId);
  m_pTarget->SetBaseChartStyle(trend, ohlcId);
  if (storeAsDefault) {
    // The pair reaches the settings file at once.
    platform::ProfileBatch batch(qcchart::ChartUserProfilePath());
    qcchart::WriteChartProfileInt(kSection, "BASECHART_BASETYPE", base);
    qcchart::WriteChartProfileInt(kSection, "BASECHART_TRENDTYPE", trend);
    batch.Commit();
  }
  if (m_pPreviewPrice) {
    const int seqId = price->GetSeqId();
    try {
      // The copy comes from the preview's indicator, so the target's own sequence and series ids,
      // read beforehand, are put back after it.
      price->CopyLight(*m_pPreviewPrice);
      price->SetSeqId(seqId);
      price->SetOhlcId(ohlcId);
    } catch (const std::exception& e) {
      AfxMessageBox(e.what(), MB_OK);
    }
  }
  if (storeAsDefault) {
    // The stored default never carries a y-scale min/max type.
    bool found = false;
    const std::string kept = qcchart::MiscProp(price, "INDI_YSCALEMINMAX_TYPE", &found);
    // The type is "0" for the save alone: with "2" on the indicator, "0" is in place during
    // SaveField and "2" returns afterwards.
    if (found) price->SetMiscProp("INDI_YSCALEMINMAX_TYPE", "0");
    price->SaveField(QN2::FD_ETC);
    if (!kept.empty()) price->SetMiscProp("INDI_YSCALEMINMAX_TYPE", kept);
  }
  m_bReady = 1;
  return 1;
}

int CChartPriceStylePage::LoadStyle(const CString& path) {
  if (path.IsEmpty() || !m_pPreview) return 0;
  m_bReady = 0;
  // The text is a run of key and value tokens split by $$$: A$$$1$$$B$$$0 sets A to 1 and B to 0.
  // An empty key is skipped without taking a value token, and the loop ends because ExtractToken
  // shortens the text.
  CString pairs = qcchart::ReadStyleKey(path, kSection, "OHLC_MISCPROP", 10240);
  while (!pairs.IsEmpty() && m_pPreviewPrice) {
    const CString key = qcchart::ExtractToken(pairs, "$$$", TRUE);
    if (key.IsEmpty()) continue;
    const CString value = qcchart::ExtractToken(pairs, "$$$", TRUE);
    m_pPreviewPrice->SetMiscProp(key.str(), value.str());
  }
  const CString base = qcchart::ReadStyleKey(path, kSection, "BASECHART_BASETYPE", 10240);
  if (!base.IsEmpty()) m_pPreview->SetChartStyleOnly(std::atoi(base), 0);
  const CString trend = qcchart::ReadStyleKey(path, kSection, "BASECHART_TRENDTYPE", 10240);
  if (!trend.IsEmpty()) m_pPreview->SetBaseChartStyle(std::atoi(trend), 0);
  m_pPreview->Redraw(1);
  // The page is refilled from the preview, so this has to follow the setters above.
  LoadFromIndicator();
  UpdateData(FALSE);
  m_bReady = 1;
  return 1;
}

int CChartPriceStylePage::SaveStyle(const CString& path) {
  if (path.IsEmpty()) return 0;
  qcchart::WriteStyleKey(path, kSection, "OHLC_MISCPROP", qcchart::IndicatorPropertyPairs(m_pPreviewPrice));
  qcchart::WriteStyleKey(path, kSection, "BASECHART_BASETYPE", qcchart::StyleNumber(GetSelectedBaseChartType()));
  // For a base type that is not time-based this writes -1, which LoadStyle later passes on to
  // SetBaseChartStyle like any other number.
  qcchart::WriteStyleKey(path, kSection, "BASECHART_TRENDTYPE", qcchart::StyleNumber(GetSelectedTrendType()));
  return 1;
}
