/*
 * Hosts a small live chart, fills it with sample data from an XML file and lets property pages try
 * styles on it before they are kept. SetItems supplies the configuration and the edited style
 * objects, OnCreate loads the chart library and creates the chart window, and the first OnSize
 * with a real area loads the bars and applies the style. From then on pages edit the previewed
 * object directly, and Commit copies the result back to the caller's objects. Library functions
 * are reached by name through Export, and each use copes with a null result.
 */
#include <dlfcn.h>
#include <strings.h>

#include <filesystem>

#include <cmath>
#include <cstdio>
#include <string>

#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "GateWnd.h"
#include "KVCChart.h"
#include "KVPSample.h"
#include "KVPTokenizer.h"
#include "Markers.h"
#include "NonTimeLayout.h"
#include "PriceBar.h"
#include "SFService.h"
#include "Series.h"
#include "XmlPack.h"

// The sample bars are the chart library's records.
static_assert(sizeof(_ST_DODPB) == 16 + 37 * 8);
// Together with the size of 312 bytes (16 + 37 * 8) checked above, this makes a changed member
// stop the build instead of shifting the values the library reads from the copied bars.
static_assert(offsetof(_ST_DODPB, dwAvgFlag) == 8);

BEGIN_MESSAGE_MAP(CChartWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

using CreateChartFn = int (*)(_ST_CHART_CREATE);
using ClearDataFn = int (*)(HWND);
using PrepareFn = _ST_DODPRICE* (*)(HWND, int, int, int, int, int);
using DrawPriceFn = int (*)(HWND);
using OrderCmdFn = int (*)(HWND, int, void*);

bool Same(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

// An attribute that is empty or not numeric reads as 0, since atoi reports no error.
int IntAttr(CXmlNode* node, const char* key) { return std::atoi(node->GetParam(key).c_str()); }
CString TextAttr(CXmlNode* node, const char* key) { return CString(node->GetParam(key).c_str()); }

// One sample order (with its cancel and amend flags) or position (with its
// settlement check).
tagOEPDATA ReadOep(CXmlNode* node, bool order) {
  tagOEPDATA d;
  d.ask = IntAttr(node, "ask");
  d.buysell = TextAttr(node, "buysell");
  d.price = TextAttr(node, "price");
  d.amount = TextAttr(node, "amount");
  if (order) {
    d.cancelableFlag = TextAttr(node, "cancelableFlag");
    d.correctableFlag = TextAttr(node, "correctableFlag");
  } else {
    d.checkSettlementFlag = TextAttr(node, "checkSettlementFlag");
  }
  d.date = IntAttr(node, "date");
  d.time = IntAttr(node, "time");
  return d;
}

// Empty text and "0" are off, "1" is on; text without a leading number also reads as off.
bool FlagOn(const CString& flag) { return std::atof(flag.GetString()) != 0; }

// The sample's layout switch for a non-time chart kind; 0 for none.
LPARAM LayoutOfKind(int kind) {
  switch (kind) {
    case 5: return 0x30003;
    case 7: return 0x60006;
    case 8: return 0x50005;
    case 9: return 0x70007;
    default: return 0;
  }
}

// Copies the style records one property object offers into another (the
// property objects have no common assignment).
void CopyStyle(CPropObj* to, CPropObj* from) {
  if (!to || !from || to == from) return;
  auto copy = [](auto* a, auto* b) {
    // A record is copied only when both objects offer it, so objects of different kinds exchange
    // just what they share and keep the rest.
    if (a && b) *a = *b;
  };
  copy(to->GetPenStyle(), from->GetPenStyle());
  copy(to->GetFillStyle(), from->GetFillStyle());
  copy(to->GetBarStyle(), from->GetBarStyle());
  copy(to->GetSingleSty(), from->GetSingleSty());
  copy(to->GetFontStyle(), from->GetFontStyle());
  copy(to->GetExtendStyle(), from->GetExtendStyle());
  copy(to->GetFlagStyle(), from->GetFlagStyle());
  // The scale choices the price and series pages edit on the preview.
  copy(to->GetUserMMVal(), from->GetUserMMVal());
  copy(to->GetUseLogFlag(), from->GetUseLogFlag());
  copy(to->GetUseRevFlag(), from->GetUseRevFlag());
}

// A round step (1, 2 or 5 times a power of ten) near a twentieth of the
// sample's price range, 0 for an empty range.
double SampleStep(double high, double low) {
  const double range = high - low;
  // Written as a negated comparison so that a NaN range also ends here, before the logarithm.
  if (!(range > 0) || !std::isfinite(range)) return 0;
  const double x = range / 20, unit = std::pow(10.0, std::floor(std::log10(x))), f = x / unit;
  // With a high of 110 and a low of 100, x is 0.5, unit is 0.1 and f is 5, so the step is 0.5. A
  // range of 160 gives x = 8 and f = 8, which rounds up to 10.
  return (f < 1.5 ? 1 : f < 3.5 ? 2 : f < 7.5 ? 5 : 10) * unit;
}

std::string Number(double v) {
  char text[32];
  // Ten significant digits keep the binary rounding noise of the step out of the parameter text.
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

}  // namespace

namespace kvp {

// Returns 1 only when parameters were changed, which tells PreviewStyle that the series has to be
// computed again. For a range of 100 to 110 the step is 0.5, so kind 5 gets a Return of "1" and
// kind 7 a BoxSize of "0.5".
int FitNonTimePreview(CDOSeries& series, int kind, double high, double low) {
  const double step = SampleStep(high, low);
  if (step <= 0) return 0;
  if (kind == 5) {
    // Kagi: a turn of two steps in price, so each swing of the sample turns.
    series.SetParamDef("RetMethod", "1");
    series.SetParamDef("Return", Number(2 * step));
    return 1;
  }
  if (kind == 7) {
    // Point and figure: boxes of one step with the series' own reversal
    // count, so the sample's swings make columns.
    series.SetParamDef("RevMethod", "1");
    series.SetParamDef("BoxSize", Number(step));
    return 1;
  }
  return 0;
}

// Fills the averaged prices of both price sets in place, working forward because each bar needs
// its predecessor's results. Bit 0 of dwAvgFlag tells whether a bar has them; the first bar never
// does, and a count of 0 changes nothing.
void CalcHeikinAshi(void* data, int count) {
  auto* bars = static_cast<_ST_DODPB*>(data);
  bool first = true;
  for (int i = 0; i < count; ++i) {
    _ST_DODPB& b = bars[i];
    if (i == 0 || !(bars[i - 1].dwFlag & PB_DATA)) {
      b.dwAvgFlag &= ~1u;
      continue;
    }
    const _ST_DODPB& p = bars[i - 1];
    for (int set = 0; set < 2; ++set) {
      const int o = set ? PRICE_OPEN2 : PRICE_OPEN, h = set ? PRICE_HIGH2 : PRICE_HIGH,
                l = set ? PRICE_LOW2 : PRICE_LOW, c = set ? PRICE_CLOSE2 : PRICE_CLOSE;
      const int ao = set ? PRICE_AVG_OPEN2 : PRICE_AVG_OPEN, ah = set ? PRICE_AVG_HIGH2 : PRICE_AVG_HIGH,
                al = set ? PRICE_AVG_LOW2 : PRICE_AVG_LOW, ac = set ? PRICE_AVG_CLOSE2 : PRICE_AVG_CLOSE;
      const double* v = b.dValue;
      const double* pv = p.dValue;
      b.dValue[ac] = (v[o] + v[h] + v[l] + v[c]) / 4;
      // The first averaged bar has no averaged predecessor and starts from the mean of the
      // previous raw prices. With raw 10, 14, 8, 12 before it, it opens at 11; if its own prices
      // are 12, 16, 11, 13 it closes at 13, and the next bar opens at (11 + 13) / 2 = 12.
      b.dValue[ao] = first ? (pv[o] + pv[h] + pv[l] + pv[c]) / 4 : (pv[ao] + pv[ac]) / 2;
      // High and low come last because they must enclose the averaged open and close computed just
      // above.
      b.dValue[ah] = std::max({v[h], b.dValue[ao], b.dValue[ac]});
      b.dValue[al] = std::min({v[l], b.dValue[ao], b.dValue[ac]});
    }
    b.dwAvgFlag |= 1u;
    first = false;
  }
}

}  // namespace kvp

CChartWnd::~CChartWnd() {
  // The chart window goes before the library is released, because the library created it and its
  // code may still be needed while the window is destroyed.
  if (m_hChart && ::IsWindow(m_hChart)) ::DestroyWindow(m_hChart);
  m_hChart = nullptr;
  platform::FreeModule(m_hLibrary);
}

CGateWnd* CChartWnd::GetGate() const { return m_hChart ? SF_GetGate(m_hChart, nullptr) : nullptr; }

void* CChartWnd::Export(const char* name) const {
  void* symbol = m_hLibrary ? platform::FindExport(m_hLibrary, name) : nullptr;
  if (!symbol || !m_pSettings) return nullptr;
  // Only the library's own functions count, not those of a library it
  // links (the property module links the chart library but creates no
  // chart itself).
  Dl_info where{};
  if (!::dladdr(symbol, &where) || !where.dli_fname) return nullptr;
  std::error_code error;
  const auto own = std::filesystem::canonical(platform::ResolveModule(m_pSettings->m_strChartDll), error);
  if (error) return nullptr;
  // Both paths are made canonical so that symbolic links or relative parts do not make the same
  // library look like two.
  return std::filesystem::canonical(where.dli_fname, error) == own && !error ? symbol : nullptr;
}

void CChartWnd::SetItems(MultiValArray* items) {
  // Must run before the window is created, since OnCreate reads the settings and the style number.
  // An empty list leaves the earlier values as they are.
  if (!items || items->IsEmpty()) return;
  const _ST_MULTIVAL& r = items->GetAt(0);
  m_pSettings = static_cast<CCtrlCfg*>(r.param);
  m_bPricesOnly = r.noPreview;
  m_nUnitCode = r.code;
  // The low word picks the style file, while the whole code tells price styles (below 0x10000)
  // from non-time ones.
  m_nStyleNo = r.code & 0xFFFF;
  m_pStyle = static_cast<CPropObj*>(r.aux);
  m_pPlot = r.obj;
  m_nChartKind = static_cast<int>(r.value);
}

bool CChartWnd::LoadLibrary() {
  // A library already loaded is kept, so repeated calls do not load it again, even after
  // SetChartCfg has changed the settings.
  if (m_hLibrary || !m_pSettings) return m_hLibrary != nullptr;
  m_hLibrary = platform::LoadModule(m_pSettings->m_strChartDll);
  return m_hLibrary != nullptr;
}

void CChartWnd::SetChartCfg(CCtrlCfg* cfg) {
  m_pSettings = cfg;
  if (cfg) LoadLibrary();
}

BOOL CChartWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  return CWnd::PreCreateWindow(cs);
}

int CChartWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // Returning 0 keeps the host window alive without a chart. The later steps test m_hChart or
  // m_pChart and then do nothing.
  if (!m_pSettings || !LoadLibrary()) return 0;
  auto create = reinterpret_cast<CreateChartFn>(Export(m_pSettings->m_strChartFunc.c_str()));
  if (!create) return 0;
  // A named string, because the request below holds only a pointer to its characters, which must
  // stay valid through the create call.
  const std::string style = m_pSettings->m_strBaseDir + m_pSettings->m_strChartStyle + std::to_string(m_nStyleNo);
  HWND chart = nullptr;
  _ST_CHART_CREATE request{&chart,     m_hWnd, 1,          m_pSettings->m_strBaseDir.c_str(),
                           m_pSettings->m_strIniPath.c_str(), style.c_str(), "", "csw_make", nullptr};
  if (!create(request) || !chart) return 0;
  m_hChart = chart;
  m_pChart = CWnd::FromHandlePermanent(chart);
  if (auto* window = dynamic_cast<CIWnd*>(m_pChart)) {
    m_pChartCfg = window->SetConfig(m_pSettings);
    // A preview shows no tips and takes no drags; the lock lives outside
    // the settings a configuration dialog copies back, so the chart's own
    // tooltip setting survives the copy.
    if (m_pChartCfg) m_pChartCfg->m_sys.interactionLock = 1;
  }
  return 0;
}

void CChartWnd::OnSize(UINT, int cx, int cy) {
  if (!m_hChart) return;
  ::MoveWindow(m_hChart, 0, 0, cx, cy, TRUE);
  // Loading waits for the first size with an area and then happens once. If it fails before
  // m_bLoaded is set, the next resize tries again.
  if (m_bLoaded || cx <= 0 || cy <= 0) return;
  LoadSampleData();
  if (!m_bLoaded) return;
  PreviewStyle();
  auto* window = dynamic_cast<CIWnd*>(m_pChart);
  int shown = 0;
  if (window && window->ShowTradeData(1, 0, &shown) && shown) PlaceOrders();
  // Reset so that the answer about positions does not inherit the one about orders.
  shown = 0;
  if (window && window->ShowTradeData(2, 0, &shown) && shown) PlacePositions();
}

void CChartWnd::LoadSampleData() {
  if (!m_pSettings || !m_hChart) return;
  if (auto clear = reinterpret_cast<ClearDataFn>(Export("SEF_ClearData"))) clear(m_hChart);
  CXmlPack pack;
  const std::string file = m_pSettings->m_strBaseDir + m_pSettings->m_strSystemDir + m_pSettings->m_strSampleFile;
  if (!pack.LoadXML(file) || !pack.GetRoot()) return;
  // The lists are emptied only once the file has been read, so a failed load keeps the previous
  // orders and positions.
  m_arrOrders.RemoveAll();
  m_arrPositions.RemoveAll();
  CXmlNode* info = nullptr;
  std::vector<CXmlNode*> packs;
  for (CXmlNode* node = pack.GetRoot()->GetChildNode(); node; node = node->GetNextNode()) {
    const std::string tag = node->GetTagName();
    if (Same(tag, "chart-info")) {
      info = node;
    } else if (Same(tag, "order-info")) {
      m_arrOrders.Add(ReadOep(node, true));
    } else if (Same(tag, "position-info")) {
      m_arrPositions.Add(ReadOep(node, false));
    } else if (Same(tag, "datapack")) {
      packs.push_back(node);
    }
  }
  std::string timeName = "day";
  int timeGap = 1, pointValue = 0;
  if (info) {
    timeName = info->GetParam("time-type");
    timeGap = IntAttr(info, "time-gap");
    pointValue = IntAttr(info, "point-value");
  }
  int timeType = 0;
  // Only daily and minute samples are known. Another name stops here with m_bLoaded unset, so no
  // bars are handed over and no style is applied.
  if (Same(timeName, "day")) timeType = 3;
  else if (Same(timeName, "minute")) timeType = 1;
  else return;
  PriceBars bars;
  std::string symbol;
  double high = -1.0, low = 999999999.0;
  // Only the first datapack is considered, and only when its key matches the time type; otherwise
  // the bar list stays empty.
  if (!packs.empty() && Same(packs.front()->GetParam("key"), timeName.c_str())) {
    symbol = packs.front()->GetParam("symbol");
    // Prices are stored as whole numbers: with a point value of 2 the scale is 0.01 and 12345
    // becomes 123.45. Date, time, volume and amount are not scaled.
    const double scale = std::pow(10.0, -pointValue);
    for (CXmlNode* row = packs.front()->GetChildNode(); row; row = row->GetNextNode()) {
      std::string text = row->GetParam("value");
      CTokenizer numbers(text.data(), ",");
      _ST_DODPB bar;
      bar.dwFlag = PB_DATA;
      int flag = 0;
      if (numbers.NextInt(&flag)) bar.dwFlag = static_cast<uint32_t>(flag);
      constexpr int kFields[] = {PRICE_DATE, PRICE_TIME, PRICE_OPEN, PRICE_HIGH, PRICE_LOW,
                                 PRICE_CLOSE, PRICE_VOLUME, PRICE_AMOUNT, PRICE_AMOUNT + 1};
      for (int k = 0; k < 9; ++k) {
        double v = 0;
        // A short row ends here and leaves its remaining fields as the bar was constructed.
        if (!numbers.NextDouble(&v)) break;
        const int field = kFields[k];
        bar.dValue[field] = field >= PRICE_OPEN && field <= PRICE_CLOSE ? v * scale : v;
      }
      high = std::max(high, bar.dValue[PRICE_HIGH]);
      low = std::min(low, bar.dValue[PRICE_LOW]);
      bars.Add(bar);
    }
  }
  m_dSampleHigh = bars.IsEmpty() ? 0 : high;
  m_dSampleLow = bars.IsEmpty() ? 0 : low;
  // Has to come before the bars are copied into the library's header below, or the chart would
  // receive them without averaged prices.
  kvp::CalcHeikinAshi(bars.GetData(), static_cast<int>(bars.GetSize()));
  auto prepare = reinterpret_cast<PrepareFn>(Export("SEF_PrepareHData"));
  if (!prepare) return;
  if (_ST_DODPRICE* header = prepare(m_hChart, 0, static_cast<int>(bars.GetSize()), 0, 0, 0)) {
    header->nDecimals = pointValue;
    header->nTimeType = timeType;
    header->nTimeGap = timeGap;
    header->dHigh = high;
    header->dLow = low;
    header->strName = symbol;
    header->strText = "S1.psf";
    header->arrBars.Copy(bars);
    header->nTag = 0;
    header->nPriceSet = 2;
    if (auto draw = reinterpret_cast<DrawPriceFn>(Export("SEF_DrawPrice"))) draw(m_hChart);
  }
  // Set even when no header came back, so later resizes do not load the sample again.
  m_bLoaded = 1;
}

CDrawObj* CChartWnd::GetUnitObj() const {
  CGateWnd* gate = GetGate();
  if (!gate) return nullptr;
  if (m_nUnitCode < 0x10000) return gate->GetPriceObj();
  // The non-time series can be fetched only while the gate has a non-time layout, which is why
  // PreviewStyle asks again after switching it.
  if (m_nUnitCode == 0x10004 && dynamic_cast<CCLNonTime*>(gate->GetLayout()) && gate->GetBuffer())
    return gate->GetBuffer()->GetNT();
  return nullptr;
}

void CChartWnd::PreviewStyle() {
  if (m_bPricesOnly || !m_pChart || !m_pStyle) return;
  m_pPreviewed = GetUnitObj();
  if (m_nUnitCode < 0x10000) {
    if (!m_pPreviewed) return;
    // Copying goes into the chart's own property object, so the caller's style stays untouched
    // until Commit.
    CopyStyle(m_pPreviewed->GetPropObj(), m_pStyle);
    m_pPreviewed->SetDrawStyle(m_nUnitCode & 0xFFFF);
    return;
  }
  // Kinds without a layout switch end the preview here, and Commit applies the same test so that
  // it writes nothing back for them.
  const LPARAM layout = LayoutOfKind(m_nChartKind);
  if (!layout) return;
  ::SendMessage(m_hChart, kvp::kTextLookupMsg, 0x100, layout);
  // SendMessage returns only after the chart has handled the switch, so the object is looked up
  // again under the new layout.
  m_pPreviewed = GetUnitObj();
  if (!m_pPreviewed) return;
  // The series' default reversal and box are price amounts far above the
  // sample's moves (a Kagi line never turns, a point-and-figure chart is one
  // column): the preview's own series takes a turn and a box sized to the
  // sample's range and is computed again with them.
  auto* series = dynamic_cast<CDOSeries*>(m_pPreviewed);
  CGateWnd* gate = GetGate();
  if (series && gate && kvp::FitNonTimePreview(*series, m_nChartKind, m_dSampleHigh, m_dSampleLow)) {
    // The order matters: the parameters are already set, the series is initialised from them, the
    // layout learns the new data size, and only then is the gate recomputed.
    if (auto* proc = dynamic_cast<IDataProc*>(series)) proc->ProcInit();
    if (gate->GetLayout() && gate->GetBuffer()) gate->GetLayout()->SetDataSize(gate->GetBuffer()->GetNTDataSize());
    gate->Recompute(6, 1, 1);
  }
  CopyStyle(m_pPreviewed->GetPropObj(), m_pStyle);
  if (CDrawObj* plot = PreviewedPlot()) CopyStyle(plot->GetPropObj(), static_cast<CPropObj*>(m_pPlot));
}

CDrawObj* CChartWnd::PreviewedPlot() const {
  auto* series = dynamic_cast<CDOSeries*>(m_pPreviewed);
  // Also null when the caller gave no plot, so the style copies in both directions are skipped
  // together.
  if (!series || !m_pPlot || m_nChartKind < 0 || m_nChartKind >= CDOSeries::kPlotLists) return nullptr;
  return series->m_arrPlot[m_nChartKind].IsEmpty() ? nullptr : series->m_arrPlot[m_nChartKind][0];
}

void CChartWnd::Commit() {
  // Runs PreviewStyle's copies the other way round. Without a previewed object there is nothing to
  // bring back.
  if (m_bPricesOnly || !m_pStyle || !m_pPreviewed) return;
  if (m_nUnitCode >= 0x10000 && !LayoutOfKind(m_nChartKind)) return;
  CopyStyle(m_pStyle, m_pPreviewed->GetPropObj());
  if (CDrawObj* plot = PreviewedPlot()) CopyStyle(static_cast<CPropObj*>(m_pPlot), plot->GetPropObj());
}

void CChartWnd::PlaceOrders() {
  auto command = reinterpret_cast<OrderCmdFn>(Export("SEF_OrderCmd"));
  if (m_arrOrders.IsEmpty() || !command) return;
  // The calls form one sequence: command 0 without a record, command 1 for each order sent, then
  // command 9. PlacePositions does the same with 20, 21 and 29.
  command(m_hChart, 0, nullptr);
  for (const tagOEPDATA& o : m_arrOrders) {
    const bool cancelable = FlagOn(o.cancelableFlag), correctable = FlagOn(o.correctableFlag);
    // An order that can be neither cancelled nor amended is left out of the sample.
    if (!cancelable && !correctable) continue;
    _ST_OEP_ORDER record;
    record.strText[0] = o.buysell.GetString();
    record.strText[1] = o.price.GetString();
    record.strText[3] = o.amount.GetString();
    record.strText[7] = cancelable ? "1" : "0";
    record.strText[8] = correctable ? "1" : "0";
    record.nSide = o.ask ? 1 : 2;
    // The record counts years from 1900: 20240315 becomes 1240315.
    record.nDate = o.date - 19000000;
    record.nTime = o.time;
    record.dPrice[0] = std::atof(o.price.GetString());
    command(m_hChart, 1, &record);
  }
  command(m_hChart, 9, nullptr);
}

void CChartWnd::PlacePositions() {
  auto command = reinterpret_cast<OrderCmdFn>(Export("SEF_OrderCmd"));
  if (m_arrPositions.IsEmpty() || !command) return;
  command(m_hChart, 20, nullptr);
  for (const tagOEPDATA& p : m_arrPositions) {
    if (!FlagOn(p.checkSettlementFlag)) continue;
    _ST_OEP_POSIT record;
    record.strText[0] = p.buysell.GetString();
    record.strText[1] = p.price.GetString();
    record.strText[2] = p.amount.GetString();
    record.strText[3] = p.amount.GetString();
    record.strText[6] = "1";
    record.nSide = p.ask ? 1 : 2;
    record.nDate = p.date - 19000000;
    record.nTime = p.time;
    record.dPrice = std::atof(p.price.GetString());
    command(m_hChart, 21, &record);
  }
  command(m_hChart, 29, nullptr);
}

void CChartWnd::ShowOepData(int which, int show) {
  // Hiding is a single command to the chart window, while showing sends the stored orders or
  // positions again.
  if (!show) {
    if (auto* window = dynamic_cast<CIWnd*>(m_pChart)) {
      int pair[2] = {which, show};
      window->OrderCmd(99, pair);
    }
    return;
  }
  if (which == 1) PlaceOrders();
  else PlacePositions();
}
