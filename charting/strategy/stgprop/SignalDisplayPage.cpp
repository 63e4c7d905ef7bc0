#include "SignalDisplayPage.h"

#include <cmath>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "IndiManager.h"
#include "Indicator.h"
#include "QNLog.h"
#include "QuorvChartCtrl.h"
#include "Strategy.h"
#include "SystemSignal.h"
#include "platform/mfc/dc.h"

// ---- page

BEGIN_MESSAGE_MAP(CSignalDisplayPage, CStgPropDialog)
  ON_CBN_SELCHANGE(CSignalDisplayPage::IDC_KIND, OnKindChanged)
  ON_BN_CLICKED(CSignalDisplayPage::IDC_INITIAL, OnInitialFlagClicked)
  ON_CBN_SELCHANGE(CSignalDisplayPage::IDC_TICK, OnDisplayChanged)
  ON_CBN_SELCHANGE(CSignalDisplayPage::IDC_WIN_STYLE, OnDisplayChanged)
  ON_CBN_SELCHANGE(CSignalDisplayPage::IDC_LOSS_STYLE, OnDisplayChanged)
  ON_CBN_SELCHANGE(CSignalDisplayPage::IDC_ARROW, OnDisplayChanged)
  ON_BN_CLICKED(CSignalDisplayPage::IDC_WIN_SHOW, OnDisplayChanged)
  ON_BN_CLICKED(CSignalDisplayPage::IDC_LOSS_SHOW, OnDisplayChanged)
  ON_MESSAGE(CPN_SELCHANGE, OnColorChanged)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSignalDisplayPage::CSignalDisplayPage(CWnd* parent, QN2::SySignal* signal)
    : CStgPropDialog(IDD, parent), m_pSignal(signal) {
  const char* keys[4] = {"MSBU_LE", "MSBU_LX", "MSBU_SE", "MSBU_SX"};
  for (int k = 0; k < 4; ++k) m_astrKindTexts[k] = stgprop::Msg(keys[k]);
}

CSignalDisplayPage::~CSignalDisplayPage() {
  if (m_pPreviewChart) {
    if (m_pPreviewChart->m_hWnd) m_pPreviewChart->DestroyWindow();
    delete m_pPreviewChart;
  }
}

void CSignalDisplayPage::OnDestroy() {
  if (m_pPreviewChart) {
    if (m_pPreviewChart->m_hWnd) m_pPreviewChart->DestroyWindow();
    delete m_pPreviewChart;
    m_pPreviewChart = nullptr;
    m_pPreviewSignal = nullptr;
    m_pPreviewStrategy = nullptr;
  }
  CStgPropDialog::OnDestroy();
}

BOOL CSignalDisplayPage::OnInitDialog() {
  CStgPropDialog::OnInitDialog();
  m_kindCombo.SubclassDlgItem(IDC_KIND, this);
  m_arrowCombo.SubclassDlgItem(IDC_ARROW, this);
  m_tickCombo.SubclassDlgItem(IDC_TICK, this);
  m_winStyleCombo.SubclassDlgItem(IDC_WIN_STYLE, this);
  m_lossStyleCombo.SubclassDlgItem(IDC_LOSS_STYLE, this);
  for (CPictureCombo* combo : std::initializer_list<CPictureCombo*>{&m_arrowCombo, &m_tickCombo, &m_winStyleCombo,
                                                                     &m_lossStyleCombo})
    combo->AttachPainter();
  m_arrowColor.SubclassDlgItem(IDC_ARROW_COLOR, this);
  m_tickColor.SubclassDlgItem(IDC_TICK_COLOR, this);
  m_winColor.SubclassDlgItem(IDC_WIN_COLOR, this);
  m_lossColor.SubclassDlgItem(IDC_LOSS_COLOR, this);
  if (m_pSignal)
    for (int k = 0; k < 4; ++k) m_props[k] = m_pSignal->GetSignalProperty(static_cast<QN2::SIGNAL>(k));
  BuildPreview();
  FillControls();
  return TRUE;
}

int CSignalDisplayPage::KindOfText(const CString& text) const {
  for (int k = 0; k < 4; ++k)
    if (text == m_astrKindTexts[k]) return k;
  return kNoKind;
}

int CSignalDisplayPage::SelectedKind() const {
  const int index = m_kindCombo.m_hWnd ? m_kindCombo.GetCurSel() : -1;
  if (index < 0) return kNoKind;
  CString text;
  m_kindCombo.GetLBText(index, text);
  return KindOfText(text);
}

void CSignalDisplayPage::EnableTradeLineControls(BOOL enable) {
  for (int id : {IDC_WIN_SHOW, IDC_WIN_STYLE, IDC_WIN_COLOR, IDC_LOSS_SHOW, IDC_LOSS_STYLE, IDC_LOSS_COLOR})
    EnableControl(id, enable);
}

void CSignalDisplayPage::FillControls() {
  if (m_pSignal) {
    const int attrset = m_pSignal->GetAttrSet();
    const int bits[4] = {0x20, 0x40, 0x80, 0x100};
    for (int k = 0; k < 4; ++k)
      if (attrset & bits[k]) m_kindCombo.AddString(m_astrKindTexts[k]);
  }
  if (m_kindCombo.GetCount() == 0) {
    EnableTradeLineControls(FALSE);
    for (int id : {IDC_ARROW, IDC_TICK, IDC_ARROW_COLOR, IDC_TICK_COLOR, IDC_KIND, IDC_INITIAL}) EnableControl(id, FALSE);
    return;
  }
  m_kindCombo.SetCurSel(0);
  const CString none = stgprop::Msg("MSBU_NONE");
  for (int data = 0; data <= 8; ++data) m_arrowCombo.AddItem(static_cast<DWORD_PTR>(data), "");
  m_arrowCombo.m_strNoneCaption = none;
  for (int data = 100; data <= 106; ++data) m_tickCombo.AddItem(static_cast<DWORD_PTR>(data), "");
  m_tickCombo.m_strNoneCaption = none;
  const struct {
    const char* text;
    int code;
  } styles[] = {{"Line", 1}, {"Dash Line", 2}, {"Dot Line", 27}, {"Dash Dot Line", 3}, {"Dash Two Dash Line", 4}};
  for (CLineSampleCombo* combo : {&m_winStyleCombo, &m_lossStyleCombo})
    for (const auto& style : styles) combo->AddItem(static_cast<DWORD_PTR>(style.code), style.text);
  OnKindChanged();
}

void CSignalDisplayPage::LoadKindControls(int kind) {
  if (kind < 0 || kind > 3) return;
  const QN2::SignalProperty& p = m_props[kind];
  m_arrowCombo.SelectByData(static_cast<DWORD_PTR>(p.arrowType));
  m_arrowColor.SetColor(p.arrowColor);
  m_tickCombo.SelectByData(static_cast<DWORD_PTR>(p.tickType));
  m_tickColor.SetColor(p.tickColor);
  SetCheckOf(IDC_WIN_SHOW, p.winLineShow ? 1 : 0);
  m_winStyleCombo.SelectByData(static_cast<DWORD_PTR>(p.winLineStyle));
  m_winColor.SetColor(p.winLineColor);
  SetCheckOf(IDC_LOSS_SHOW, p.loseLineShow ? 1 : 0);
  m_lossStyleCombo.SelectByData(static_cast<DWORD_PTR>(p.loseLineStyle));
  m_lossColor.SetColor(p.loseLineColor);
  SetCheckOf(IDC_SHOW_NAME, p.showName ? 1 : 0);
}

void CSignalDisplayPage::StoreKindControls(int kind) {
  if (kind < 0 || kind > 3) return;
  QN2::SignalProperty& p = m_props[kind];
  p.arrowType = m_arrowCombo.GetSelectedData();
  p.arrowColor = m_arrowColor.GetColor();
  p.tickType = m_tickCombo.GetSelectedData();
  p.tickColor = m_tickColor.GetColor();
  p.winLineShow = CheckOf(IDC_WIN_SHOW);
  p.winLineStyle = m_winStyleCombo.GetSelectedData();
  p.winLineColor = m_winColor.GetColor();
  p.loseLineShow = CheckOf(IDC_LOSS_SHOW);
  p.loseLineStyle = m_lossStyleCombo.GetSelectedData();
  p.loseLineColor = m_lossColor.GetColor();
  p.showName = CheckOf(IDC_SHOW_NAME);
}

void CSignalDisplayPage::OnKindChanged() {
  if (m_nCurrentIndex != -1 && m_nCurrentIndex < m_kindCombo.GetCount()) {
    CString text;
    m_kindCombo.GetLBText(m_nCurrentIndex, text);
    StoreKindControls(KindOfText(text));
  }
  m_nCurrentIndex = m_kindCombo.GetCurSel();
  int kind = kNoKind;
  if (m_nCurrentIndex != -1) {
    CString text;
    m_kindCombo.GetLBText(m_nCurrentIndex, text);
    kind = KindOfText(text);
    LoadKindControls(kind);
    if (kind >= 0 && kind <= 3) SetCheckOf(IDC_INITIAL, m_anInitialFlags[kind] ? 1 : 0);
  }
  EnableTradeLineControls(kind == QN2::SIG_EXITLONG || kind == QN2::SIG_EXITSHORT ? FALSE : TRUE);
  BuildPreviewTrades();
}

void CSignalDisplayPage::OnInitialFlagClicked() {
  const int kind = SelectedKind();
  if (kind >= 0 && kind <= 3) m_anInitialFlags[kind] = CheckOf(IDC_INITIAL);
}

void CSignalDisplayPage::OnDisplayChanged() {
  if (!m_pPreviewChart || !m_pPreviewStrategy || !m_pPreviewSignal) return;
  StoreKindControls(SelectedKind());
  for (int k = 0; k < 4; ++k) m_pPreviewSignal->SetSignalProperty(static_cast<QN2::SIGNAL>(k), m_props[k]);
  m_pPreviewChart->Redraw(1);
}

LRESULT CSignalDisplayPage::OnColorChanged(WPARAM, LPARAM) {
  OnDisplayChanged();
  return 0;
}

void CSignalDisplayPage::SetAllInitialFlags() {
  for (int& flag : m_anInitialFlags) flag = 1;
}

void CSignalDisplayPage::ApplyToSignal() {
  if (!m_pSignal) return;
  if (m_nCurrentIndex != -1 && m_nCurrentIndex < m_kindCombo.GetCount()) {
    CString text;
    m_kindCombo.GetLBText(m_nCurrentIndex, text);
    StoreKindControls(KindOfText(text));
  }
  bool anyInitial = false;
  for (int k = 0; k < 4; ++k)
    if (m_anInitialFlags[k]) {
      m_pSignal->SetSignalProperty(static_cast<QN2::SIGNAL>(k), m_props[k]);
      anyInitial = true;
    }
  if (anyInitial) {
    try {
      m_pSignal->Save();
    } catch (const std::exception& error) {
      FShowStrMsg("", MB_ICONERROR, error.what(), "");
    }
  }
  for (int k = 0; k < 4; ++k)
    if (!m_anInitialFlags[k]) m_pSignal->SetSignalProperty(static_cast<QN2::SIGNAL>(k), m_props[k]);
}

void CSignalDisplayPage::FillPreviewBars(QN2::OHLCData& series) {
  int i = 0;
  for (int a = 20; a < 700; a += 10, ++i) {
    const double x = (std::sin(a / 180.0 * 3.1415926535) + 1) * 100;
    QN2::QnCandleData candle;
    candle.time = static_cast<int32_t>(std::time(nullptr)) + 60 * i;
    candle.open = x + 10;
    candle.high = x + 50;
    candle.low = x;
    candle.close = x + 40;
    candle.volume = 1.0;
    series.AddCandleData(candle, QN2::Minute, 1, false);
  }
}

void CSignalDisplayPage::BuildPreview() {
  CQuorvChartCtrl* host = stgprop::State().chart;
  if (!host || !m_pSignal) {
    ShowControl(IDC_PREVIEW, FALSE);
    return;
  }
  QN2::OHLCData* series = host->GetIndiManager()->NewOHLCData();
  series->SetId(0);
  if (QN2::OHLCData* base = host->GetOHLCData(0)) *series = *base;
  series->Clear();
  series->SetPeriodProperty(QN2::Minute, 1);
  FillPreviewBars(*series);
  m_pPreviewChart = CreateQuorvChartWnd(this);
  if (!m_pPreviewChart) return;
  m_pPreviewChart->SetOHLCData(series);
  m_pPreviewChart->SetNotifyWnd(this);
  m_pPreviewChart->SetChartCtrlProperty(host->GetChartCtrlProperty(1), 1);
  m_pPreviewChart->SetOhlcChartProperty(host->GetOhlcChartProperty(0), 1, 0);
  // The preview only shows the signal: no scroll bar, value or time axes,
  // grid lines, indicator captions or high and low marks; the symbol's
  // caption stays. These are display switches of the chart, not entries
  // of its option map.
  for (int id : {20, 21, 50, 51, 52}) m_pPreviewChart->SetDisplaySwitch(id, 0);
  m_pPreviewChart->SetDisplaySwitch(4, 1);
  for (int id : {36, 35, 0, 70, 5, 6, 7, 8, 9}) m_pPreviewChart->SetDisplaySwitch(id, 0);
  m_pPreviewChart->SetShowMinMaxValue(0, 0);
  m_pPreviewChart->SetChartOption(12, 20);
  m_pPreviewChart->SetChartOption(502, 1);
  QN2::Indicator* prices = m_pPreviewChart->GetIndiManager()->NewIndicator();
  try {
    prices->Setup("OHLC", "bid", false);
    prices->ExecScript(*series);
  } catch (const std::exception& error) {
    FShowStrMsg("", MB_ICONERROR, error.what(), "");
  }
  prices->SetOhlcId(series->GetId());
  m_pPreviewChart->AddIndicator(prices, -1, -1, "", 0);
  if (CWnd* placeholder = GetDlgItem(IDC_PREVIEW)) {
    CRect r;
    placeholder->GetWindowRect(&r);
    ScreenToClient(&r);
    m_pPreviewChart->MoveWindow(r.left + 1, r.top + 1, r.Width() - 3, r.Height() - 3, TRUE);
  }
  QN2::Strategy* strategy = m_pPreviewChart->GetIndiManager()->NewStrategy();
  try {
    strategy->Setup({m_pSignal->GetTitle()}, m_pSignal->GetField(QN2::FD_CLS));
    m_pPreviewSignal = strategy->GetSySignal(m_pSignal->GetTitle().c_str());
    if (m_pPreviewSignal) *m_pPreviewSignal = *m_pSignal;
    m_pPreviewChart->SetStrategy(strategy);
    m_pPreviewStrategy = strategy;
  } catch (const std::exception& error) {
    m_pPreviewSignal = nullptr;
    FShowStrMsg("", MB_ICONERROR, error.what(), "");
  }
}

void CSignalDisplayPage::BuildPreviewTrades() {
  if (!m_pPreviewChart || !m_pPreviewStrategy || !m_pSignal) return;
  const int kind = SelectedKind();
  const bool isLong = kind == QN2::SIG_BUYLONG || kind == QN2::SIG_EXITLONG;
  const int entryKind = isLong ? 0 : 2, exitKind = isLong ? 1 : 3;
  const double sign = isLong ? 1 : -1;
  QN2::OHLCData* series = m_pPreviewChart->GetOHLCData(0);
  auto price = [series](QN2::PriceId id, int bar) { return series ? series->GetPrice(id, bar) : 0.0; };
  const std::string title = m_pSignal->GetTitle();
  auto occurrence = [&](int bar, int orderKind, double at) {
    QN2::_QN_SYSTEM_SIGNAL s;
    s.bar = bar;
    s.price = at;
    s.orderType = orderKind;
    s.signalName = title;
    return s;
  };
  std::vector<QN2::_QN_SYSTEM_SIGNAL> signals;
  std::vector<QN2::TradeLog> trades;
  for (const auto& [entryBar, exitBar] : {std::pair{5, 20}, std::pair{30, 45}}) {
    QN2::TradeLog trade;
    trade.entry = occurrence(entryBar, entryKind, price(QN2::CLOSE, entryBar));
    trade.exit = occurrence(exitBar, exitKind, price(QN2::LOW, exitBar));
    trade.profit = (trade.exit.price - trade.entry.price) * sign;
    signals.push_back(trade.entry);
    signals.push_back(trade.exit);
    trades.push_back(trade);
  }
  m_pPreviewStrategy->SetSignalsPreview(signals);
  m_pPreviewStrategy->SetTradeLogsPreview(trades);
  m_pPreviewChart->Redraw(1);
}
