// Drags out of the chart window and drops onto it. A price series is
// dragged as its symbol, any other chart as itself: another chart window
// adds the same indicator, the same window moves it to another pane or
// moves its whole pane. Plain text goes to the host through the main
// property.
//
// The symbol and chart blocks hold pointers of this process, so they are
// read only from the drag this process runs at that moment (the data
// object says so); anything else in those formats is no drop.
// Engine headers first: their names clash with Qt macros.
#include "Strategy.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "IndiManager.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartMessages.h"
#include "QNDropTarget.h"
#include "QNOhlcProp.h"
#include "QNScaleOptionDlg.h"
#include "QuorvChartWnd.h"
#include "platform/mfc/app.h"

namespace {

// The format of a chart dragged from one chart window to another.
const UINT QUORVCHART_CLIPFORMAT = RegisterClipboardFormatA("QUORVCHART_CLIPFORMAT");

// The block of a chart drag ("QUORVCHART_CLIPFORMAT"): the fields in their
// fixed order, pointers at their native size.
struct QNChartDragRecord {
  // Points at m_nDragState of the source window, so the window under the mouse can move the
  // source's state on: to 3 on entry and to 0 at the drop.
  int* pDragState;
  int nArea;
  int anUnused[2];
  // The drop point in the target's coordinates. It is zero during the drag, filled in by DropChart
  // and read by AddDraggedIndicator.
  int nX;
  int nY;
  CWnd* pSourceWnd;
  CQNOhlcProp* pOhlcProp;
  QN2::Indicator* pIndicator;
  // The source's option 400 must be on, together with the target's own option 401, for a drop into
  // another window.
  int nOption400;
  int nOption401;
};
// The offsets hold for 8-byte pointers: nY ends at 28 and 4 bytes of padding bring pSourceWnd to
// 32. A build with other pointer sizes stops here.
static_assert(offsetof(QNChartDragRecord, pDragState) == 0);
static_assert(offsetof(QNChartDragRecord, nArea) == 8);
static_assert(offsetof(QNChartDragRecord, nX) == 20);
static_assert(offsetof(QNChartDragRecord, nY) == 24);
static_assert(offsetof(QNChartDragRecord, pSourceWnd) == 32);
static_assert(offsetof(QNChartDragRecord, pOhlcProp) == 40);
static_assert(offsetof(QNChartDragRecord, pIndicator) == 48);
static_assert(offsetof(QNChartDragRecord, nOption400) == 56);
static_assert(offsetof(QNChartDragRecord, nOption401) == 60);

// The block is movable and is handed on unlocked. Its size must be that of the structure, since
// RunningBlock compares the two.
HGLOBAL BlockOf(const void* bytes, size_t size) {
  HGLOBAL block = GlobalAlloc(GHND, size);
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), bytes, size);
  GlobalUnlock(block);
  return block;
}

// The block of a format from the running drag, when it has the format's size.
template <class Block>
Block* RunningBlock(COleDataObject* data, UINT format) {
  // The origin is tested before anything else, because the pointers inside mean something only in
  // this process. A result that is not null is locked and needs one Unlock with the same format;
  // after that it must not be used.
  if (!data || !data->IsFromRunningDrag()) return nullptr;
  HGLOBAL block = data->GetGlobalData(format);
  if (!block || GlobalSize(block) != sizeof(Block)) return nullptr;
  return static_cast<Block*>(GlobalLock(block));
}

void Unlock(COleDataObject* data, UINT format) { GlobalUnlock(data->GetGlobalData(format)); }

BOOL HasText(COleDataObject* data) { return data && data->GetGlobalData(CF_TEXT) != nullptr; }

void ShowText(CWnd* wnd, UINT id) { ::MessageBoxA(wnd->GetSafeHwnd(), LoadResString(id).c_str(), nullptr, MB_OK); }

// A chart taken to a pane of its own: scale on both sides, drawn in its own
// region unless it is a price series or drawn over the prices.
void GiveOwnScale(CQNChart* chart) {
  chart->m_nYScaleType = 2;
  // The scale base is a chart of the old pane, so both the pointer and its saved title are dropped
  // along with the old scale type.
  chart->m_pchartScaleBase = nullptr;
  chart->m_nSavedYScaleType = 2;
  chart->m_strScaleBaseTitle.clear();
  if (chart->m_pIndicator && !chart->m_bPriceChart && chart->m_pIndicator->DrawRegion() != 1)
    chart->m_pIndicator->SetDrawRegion(2);
}

}  // namespace

// ---- the drop target

BOOL CQNDropTarget::Register(CWnd* window) {
  // A target serves one window at a time: a second call is refused until Revoke. The class is
  // checked before the cast, because the drag methods call members of CQuorvChartWnd through the
  // pointer.
  if (m_bRegistered) return FALSE;
  if (!window) {
    ::MessageBoxA(nullptr, "CQNDropTarget::Register Error", nullptr, MB_OK);
    return FALSE;
  }
  if (!window->IsKindOf(RUNTIME_CLASS(CQuorvChartWnd))) {
    ::MessageBoxA(nullptr, "CQNDropTarget::Register Error - not CQuorvChartWnd", nullptr, MB_OK);
    return FALSE;
  }
  m_pChartWnd = static_cast<CQuorvChartWnd*>(window);
  m_bRegistered = COleDropTarget::Register(window);
  return m_bRegistered;
}

void CQNDropTarget::Revoke() {
  m_bRegistered = FALSE;
  COleDropTarget::Revoke();
}

// Compares window handles rather than pointers, because MFC may pass a temporary CWnd for the same
// window.
BOOL CQNDropTarget::Mine(CWnd* window) const {
  return m_pChartWnd && window && window->GetSafeHwnd() == m_pChartWnd->GetSafeHwnd();
}

DROPEFFECT CQNDropTarget::OnDragEnter(CWnd* window, COleDataObject* data, DWORD, CPoint point) {
  return Mine(window) ? m_pChartWnd->OnChartDragEnter(data, point) : DROPEFFECT_NONE;
}

DROPEFFECT CQNDropTarget::OnDragOver(CWnd* window, COleDataObject* data, DWORD, CPoint point) {
  return Mine(window) ? m_pChartWnd->OnChartDragOver(data, point) : DROPEFFECT_NONE;
}

BOOL CQNDropTarget::OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT, CPoint point) {
  return Mine(window) ? m_pChartWnd->OnChartDrop(data, point) : FALSE;
}

void CQNDropTarget::OnDragLeave(CWnd*) {}

// While the window scrolls, the Ctrl key chooses between copy and move; the content of the drag is
// not looked at.
DROPEFFECT CQNDropTarget::OnDragScroll(CWnd* window, DWORD keyState, CPoint) {
  if (!Mine(window)) return DROPEFFECT_NONE;
  return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// ---- the drag start

void CQuorvChartWnd::BeginChartDrag(CPoint point) {
  // The drag needs a selected chart whose indicator belongs to a loaded record; otherwise nothing
  // starts.
  CQNChart* chart = m_pSelChart;
  QN2::Indicator* indicator = chart ? chart->m_pIndicator : nullptr;
  CQNOhlcProp* record = indicator ? Record(indicator->GetOhlcId()) : nullptr;
  if (!record) return;
  COleDataSource source;
  std::string symbols;  // the symbol text lives until the drag ends
  if (m_bDragSymbol) {
    symbols = (record->m_pOHLCData ? record->m_pOHLCData->GetSymbolCode() : std::string()) + "|";
    // The block holds a bare pointer to the text, which is why the string is declared outside this
    // branch. Without data the text is just "|".
    const QNChartSymbolDrag block{this, symbols.c_str()};
    source.CacheGlobalData(ORVANE_CLIPFORMAT_KEYDATA, BlockOf(&block, sizeof block));
  } else {
    // The bar where the drag began; ScrollWithDrag measures from it, and OnChartDrop sets it back
    // to -1.
    m_nDragChartIndex = m_objProp.GetXIndexWithPoint(point.x, point.y, FALSE);
    QNChartDragRecord block{};
    block.pDragState = &m_nDragState;
    block.nArea = m_objProp.GetAreaIndexWithPoint(point.x, point.y);
    block.pSourceWnd = this;
    block.pOhlcProp = record;
    block.pIndicator = indicator;
    block.nOption400 = m_objProp.Option(400);
    block.nOption401 = m_objProp.Option(401);
    source.CacheGlobalData(QUORVCHART_CLIPFORMAT, BlockOf(&block, sizeof block));
  }
  // DoDragDrop returns when the drag is over, so the locals and the pointers in the block stay
  // valid for every window the mouse passes.
  source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
}

// ---- drag enter, over and drop

DROPEFFECT CQuorvChartWnd::OnChartDragEnter(COleDataObject* data, CPoint) {
  // Text is tested first here and in OnChartDragOver, but last in OnChartDrop, where the chart and
  // symbol blocks come before it.
  if (HasText(data)) return DROPEFFECT_COPY;
  if (auto* symbols = RunningBlock<QNChartSymbolDrag>(data, ORVANE_CLIPFORMAT_KEYDATA)) {
    const BOOL other = symbols->pSource != this;
    Unlock(data, ORVANE_CLIPFORMAT_KEYDATA);
    return other ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  if (auto* record = RunningBlock<QNChartDragRecord>(data, QUORVCHART_CLIPFORMAT)) {
    // Turns the source's state from 2 to 3 once, through the pointer in the block. In state 3
    // OnSetCursor shows the plain arrow and leaves the hover tests out.
    if (record->pDragState && *record->pDragState == 2) {
      *record->pDragState = 3;
      m_wndToolTip.HideTip();
    }
    // Worked out before the Unlock, as the record must not be read after it.
    const BOOL own = record->pSourceWnd == this;
    Unlock(data, QUORVCHART_CLIPFORMAT);
    return own ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
  }
  return DROPEFFECT_NONE;
}

DROPEFFECT CQuorvChartWnd::OnChartDragOver(COleDataObject* data, CPoint point) {
  if (HasText(data)) return DROPEFFECT_COPY;
  const BOOL inPlot = m_objProp.m_rcChart.PtInRect(point);
  if (auto* symbols = RunningBlock<QNChartSymbolDrag>(data, ORVANE_CLIPFORMAT_KEYDATA)) {
    const BOOL other = symbols->pSource != this;
    Unlock(data, ORVANE_CLIPFORMAT_KEYDATA);
    return inPlot && other ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  auto* record = RunningBlock<QNChartDragRecord>(data, QUORVCHART_CLIPFORMAT);
  if (!record) return DROPEFFECT_NONE;
  DROPEFFECT effect = DROPEFFECT_NONE;
  if (inPlot && record->pSourceWnd == this) {
    // The view scrolls already while the chart is held over its own window, even if the lock test
    // below then refuses the drop.
    ScrollWithDrag(point);
    effect = DROPEFFECT_MOVE;
    CQNChart* chart = ChartOfIndicator(record->pIndicator);
    if (CQNChartArea* area = chart ? chart->m_pobjChartArea : nullptr) {
      // Charts that share a scale count as one family: a single locked member refuses the move.
      // With no effect returned, OLE delivers no drop.
      std::vector<CQNChart*> family;
      area->GetChildsChart(area->GetScaleRootChart(chart), family);
      if (std::any_of(family.begin(), family.end(), [](CQNChart* c) { return c->m_bHostLock; })) effect = DROPEFFECT_NONE;
    }
  } else if (inPlot) {
    // Over another window the source must allow the copy by its option 400 and this window by its
    // option 401. DropChart tests the same pair again.
    effect = record->nOption400 && m_objProp.Option(401) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  Unlock(data, QUORVCHART_CLIPFORMAT);
  return effect;
}

BOOL CQuorvChartWnd::OnChartDrop(COleDataObject* data, CPoint point) {
  BOOL result = FALSE;
  if (auto* record = RunningBlock<QNChartDragRecord>(data, QUORVCHART_CLIPFORMAT)) {
    result = DropChart(record, point);
    Unlock(data, QUORVCHART_CLIPFORMAT);
  } else if (auto* symbols = RunningBlock<QNChartSymbolDrag>(data, ORVANE_CLIPFORMAT_KEYDATA)) {
    if (symbols->pSource != this) {
      // Stays -1 unless the pane has a price chart and the point is in its plot or outside its
      // rectangle. A drop on the pane's axis part so names no series.
      LPARAM series = -1;
      const int index = m_objProp.GetAreaIndexWithPoint(point.x, point.y);
      if (index >= 0) {
        CQNChartArea* area = m_objProp.m_aptrArea[static_cast<size_t>(index)];
        if (area->m_rcPlot.PtInRect(point) || !area->m_rcArea.PtInRect(point)) {
          CQNChart* price = area->GetPriceChart();
          series = price && price->m_pIndicator ? price->m_pIndicator->GetOhlcId() : -1;
        }
      }
      // The text lives in the source's drag, so the host must copy what it wants to keep before
      // Notify returns. The result stays FALSE for symbols.
      Notify(WM_QNCHT_DropedSymbols, reinterpret_cast<WPARAM>(symbols->pszSymbols), series);
    }
    Unlock(data, ORVANE_CLIPFORMAT_KEYDATA);
  } else if (HasText(data)) {
    result = m_objProp.OnDropText(data);
  }
  m_nDragChartIndex = -1;
  return result;
}

// The view follows a chart dragged within its own window across bars.
void CQuorvChartWnd::ScrollWithDrag(CPoint point) {
  const int bar = m_objProp.GetXIndexWithPoint(point.x, point.y, FALSE);
  if (bar < 0 || m_nDragChartIndex < 0 || bar == m_nDragChartIndex) return;
  const int visible = m_objProp.GetVisibleDataCount();
  const int first = m_objProp.m_nStartXIndex;
  // The view moves against the mouse. With the first bar at 100 and a drag from bar 50 to 53, 97
  // is wanted. The limit is the last full view; when fewer bars exist than fit, it is negative and
  // the outer max gives 0.
  const int wanted = std::max(0, std::min(first - (bar - m_nDragChartIndex), m_objProp.GetDataCount() - visible));
  if (wanted == first) return;
  m_objProp.m_nStartXIndex = wanted;
  ApplyZoom(m_objProp.m_fZoomRate, m_objProp.m_dOneBarWidth);
  UpdateScrollBars();
  Repaint();
}

CQNChart* CQuorvChartWnd::ChartOfIndicator(QN2::Indicator* indicator) const {
  // Compares pointers alone and never looks into the indicator, so one that belongs to another
  // window simply gives null.
  if (!indicator) return nullptr;
  for (CQNChartArea* area : m_objProp.m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart)
      if (chart->m_pIndicator == indicator) return chart;
  return nullptr;
}

BOOL CQuorvChartWnd::DropChart(void* block, CPoint point) {
  auto* record = static_cast<QNChartDragRecord*>(block);
  record->nX = point.x;
  record->nY = point.y;
  if (record->pDragState) *record->pDragState = 0;
  // The record is reachable by AddDraggedIndicator only from here to the end of this call. The
  // host must therefore add the indicator while it handles the notification below, not later.
  m_pDropRecord = record;
  BOOL result = TRUE;
  if (record->pSourceWnd == this) {
    result = MoveDraggedChart(record->pIndicator, record->nArea, point);
  } else if (record->nOption400 && m_objProp.Option(401)) {
    QN2::OHLCData* dragged = record->pOhlcProp ? record->pOhlcProp->m_pOHLCData : nullptr;
    QN2::OHLCData* base = GetOHLCData(0);
    // If either the dragged series or this window's base series is of the Tick period, the drop
    // ends with a message.
    if ((dragged && dragged->GetPeriodType() == QN2::Tick) || (base && base->GetPeriodType() == QN2::Tick)) {
      ShowText(this, 61180);
    } else {
      QN2::OHLCData* same = dragged ? FindOHLCData(CString(dragged->GetSymbolCode()), static_cast<int>(dragged->GetPeriodType()),
                                                   dragged->GetInterval())
                                    : nullptr;
      // An indicator of the same title on the same symbol, period and interval counts as already
      // there. Without such a series loaded there can be no duplicate, and the host is asked to
      // create the indicator.
      if (same && record->pIndicator && FindIndicator(CString(record->pIndicator->GetTitle()), same->GetId()))
        ShowText(this, 61182);
      else
        Notify(QNCHT_CREATEandADDDRAGINDICATOR, 0, 0);
    }
  }
  m_pDropRecord = nullptr;
  return result;
}

// Moves a chart of this window to the pane under the point (`startArea`:
// the pane where the drag started).
BOOL CQuorvChartWnd::MoveDraggedChart(QN2::Indicator* indicator, int startArea, CPoint point) {
  std::vector<CQNChartArea*>& areas = m_objProp.m_aptrArea;
  const int target = m_objProp.GetAreaIndexWithPoint(point.x, point.y);
  CQNChart* chart = ChartOfIndicator(indicator);
  if (target < 0 || !chart || !chart->m_pobjChartArea) return FALSE;
  CQNChartArea* p = areas[static_cast<size_t>(target)];
  CQNChartArea* own = chart->m_pobjChartArea;
  BOOL moved = FALSE;
  auto select = [this](CQNChartArea* area) {
    m_pSelArea = area;
    m_objProp.m_nActiveAreaIndex = m_objProp.GetAreaIndex(area);
  };
  // In the plot, or outside the pane's rectangle, the chart joins the pane p. On the rest of the
  // pane, its axis part, it gets a pane of its own or takes its whole pane along.
  if (p->m_rcPlot.PtInRect(point) || !p->m_rcArea.PtInRect(point)) {
    // An empty pane has no scale to share, so the dialog is left out and the chart takes its own.
    if (p->GetChartCount() == 0) {
      DetachChart(chart);
      GiveOwnScale(chart);
      p->AddChart(chart, TRUE);
      select(p);
      ResetAreaHeightRatios();
      RecalcAndRepaint();
      return TRUE;
    }
    // A drop into the plot where the drag started changes nothing, though the recalculation at the
    // end still runs and the result is TRUE.
    if (target != startArea) {
      CQNScaleOptionDlg dlg(this);
      FillScaleDialog(dlg, p, nullptr);
      dlg.m_strTitle = CString(OverlayLabel(chart));
      dlg.m_nInitialPlacement = 0;
      INT_PTR answer = IDCANCEL;
      {
        // The library's resources are current for the dialog alone; the inner block gives the
        // former ones back right after it closes.
        AfxResourceModule resources("QuorvChartWnd", 0);
        answer = dlg.DoModal();
      }
      if (answer == IDOK) {
        // The owner is chosen by its position in p, which the move leaves as it is.
        DetachChart(chart);
        ApplyPlacement(chart, p, dlg.m_nPlacement, dlg.m_nChosenChart);
        p->AddChart(chart, TRUE);
        p->RecalcuMinMax();
        // Placement 4 puts the chart on the scale of the chosen chart, so kind 4 switches no axis
        // on. Otherwise the side the chart now uses, 1 left, 0 right or 2 both, is made visible if
        // it was hidden.
        const int kind = dlg.m_nPlacement == 4 && chart->m_pchartScaleBase ? 4 : chart->m_nYScaleType;
        if (!m_objProp.m_bLeftYAxisShow && (kind == 1 || kind == 2)) m_objProp.m_bLeftYAxisShow = TRUE;
        if (!m_objProp.m_bRightYAxisShow && (kind == 0 || kind == 2)) m_objProp.m_bRightYAxisShow = TRUE;
        select(p);
        moved = TRUE;
      }
      SetFocus();
    }
  } else if (p == own || own->GetChartCount() > 1) {
    // A chart alone in its pane gains nothing from a new pane in the same place.
    if (p == own && own->GetChartCount() == 1) return FALSE;
    const int last = static_cast<int>(areas.size()) - 1;
    // The new pane goes before the target, except at the end: of three panes, target 1 gives
    // position 1, but target 2 gives 3, since otherwise no chart could be dropped behind the last
    // pane.
    const int at = target == last ? last + 1 : target;
    InsertArea(at);
    CQNChartArea* fresh = areas[static_cast<size_t>(at)];
    DetachChart(chart);
    GiveOwnScale(chart);
    fresh->AddChart(chart, TRUE);
    select(fresh);
    moved = TRUE;
  } else {
    // The chart is alone in its pane: the whole pane goes just before p,
    // or last when p is the last pane and lies behind it.
    const int from = m_objProp.GetAreaIndex(own);
    if (from < 0) return FALSE;
    // The ratios run parallel to the panes. They are brought to the same length first, with 1.0
    // for new entries, and then each insert and erase is done on both lists.
    m_vdAreaRatio.resize(areas.size(), 1.0);
    const double ratio = m_vdAreaRatio[static_cast<size_t>(from)];
    const int last = static_cast<int>(areas.size()) - 1;
    const int insertAt = target == last && target > from ? last + 1 : target;
    areas.insert(areas.begin() + insertAt, own);
    m_vdAreaRatio.insert(m_vdAreaRatio.begin() + insertAt, ratio);
    // Inserting at or before the old place shifts it by one. With A, B, C, moving C to 0 gives C,
    // A, B, C and erases 3; moving A behind C gives A, B, C, A and erases 0.
    const int old = insertAt <= from ? from + 1 : from;
    areas.erase(areas.begin() + old);
    m_vdAreaRatio.erase(m_vdAreaRatio.begin() + old);
    moved = TRUE;
  }
  if (target != startArea && moved && m_nAreaWeightFlag) ResetAreaHeightRatios();
  RecalcAndRepaint();
  return TRUE;
}

int CQuorvChartWnd::AddDraggedIndicator(QN2::Indicator* indicator) {
  // Works on the record that DropChart holds open. Each refusal returns -1 and deletes the passed
  // indicator, so the caller must not use it afterwards.
  auto* record = static_cast<QNChartDragRecord*>(m_pDropRecord);
  auto refuse = [&] {
    // The indicator the host made for the drop goes again, so that none
    // stays in the manager without a chart.
    m_pDropRecord = nullptr;
    if (indicator) m_objProp.m_objIndiManager.DelIndicator(indicator);
    return -1;
  };
  if (!record || !indicator || !record->pIndicator || !record->pOhlcProp || !record->pOhlcProp->m_pOHLCData) return refuse();
  const int index = m_objProp.GetAreaIndexWithPoint(record->nX, record->nY);
  if (index < 0) return refuse();
  CQNChartArea* area = m_objProp.m_aptrArea[static_cast<size_t>(index)];
  const BOOL wasEmpty = area->GetChartCount() == 0;
  // What an empty pane gets without asking: a scale on both sides and no owner.
  int placement = 2, owner = -1;
  if (!wasEmpty) {
    CQNScaleOptionDlg dlg(this);
    FillScaleDialog(dlg, area, nullptr);
    const std::string title = record->pIndicator->GetTitle();
    dlg.m_strTitle = CString(title == "OHLC" ? m_objProp.GetChartStyleName(record->pOhlcProp->m_nOHLCChartType) : title);
    dlg.m_nInitialPlacement = 0;
    INT_PTR answer = IDCANCEL;
    {
      AfxResourceModule resources("QuorvChartWnd", 0);
      answer = dlg.DoModal();
    }
    if (answer != IDOK) {
      SetFocus();
      return refuse();
    }
    placement = dlg.m_nPlacement;
    owner = dlg.m_nChosenChart;
  }
  // The series: one already loaded with the dragged symbol, period and
  // interval, else a copy of the dragged one.
  const QN2::OHLCData* dragged = record->pOhlcProp->m_pOHLCData;
  QN2::OHLCData* series = FindOHLCData(CString(dragged->GetSymbolCode()), static_cast<int>(dragged->GetPeriodType()),
                                       dragged->GetInterval());
  int newSeries = -1;
  // Copies the display settings of the dragged series to a record of this window. A derived chart
  // type is not taken over but becomes 0. A record that is itself the dragged one is left alone.
  auto takeDisplay = [&](int id) {
    CQNOhlcProp* target = Record(id);
    if (!target || target == record->pOhlcProp) return;
    target->CopyProperties(*record->pOhlcProp);
    if (m_objProp.IsDerivedChartType(target->m_nOHLCChartType)) target->m_nOHLCChartType = 0;
  };
  if (!series) {
    const int id = GetNextOHLCId();
    series = m_objProp.m_objIndiManager.NewOHLCData();
    *series = *dragged;
    series->SetId(id);
    // If the window does not accept the copy, it is taken out of the manager again, so that no
    // series stays without a record.
    if (!AddOHLCData(series)) {
      m_objProp.m_objIndiManager.DelOHLCData(id);
      return refuse();
    }
    takeDisplay(id);
    newSeries = id;
  }
  // The assignment would bring the source window's manager along, so this window's own is saved
  // before and put back after. The series id is replaced for the same reason: it counts within one
  // window.
  QN2::IndiManager* manager = indicator->GetIndiMgr();
  *indicator = *record->pIndicator;
  indicator->SetIndiMgr(manager);
  indicator->SetOhlcId(series->GetId());
  if (indicator->GetTitle() == "OHLC") takeDisplay(series->GetId());
  // A sequence id of 0, or one this window already uses, becomes the next free one.
  if (indicator->GetSeqId() == 0 || m_objProp.GetChartWithSeqId(indicator->GetSeqId()))
    indicator->SetSeqId(m_objProp.GetNextSeqId());
  auto* chart = new CQNChart;
  chart->m_pMainProp = &m_objProp;
  chart->SetIndicator(indicator);
  // The owner counts for placement 4 alone; with the others -1 says that there is none.
  ApplyPlacement(chart, area, placement, placement == 4 ? owner : -1);
  area->AddChart(chart, chart->m_nYScaleType != 4);
  if (!wasEmpty) {
    if (!m_objProp.m_bLeftYAxisShow && (placement == 1 || placement == 2)) m_objProp.m_bLeftYAxisShow = TRUE;
    if (!m_objProp.m_bRightYAxisShow && (placement == 0 || placement == 2)) m_objProp.m_bRightYAxisShow = TRUE;
  }
  m_pSelArea = area;
  m_objProp.m_nActiveAreaIndex = index;
  if (m_nAreaWeightFlag) ResetAreaHeightRatios();
  // The values come first, then the visible span, then the extremes, and the layout and axes after
  // them, as each step builds on the ones before.
  m_objProp.RecalcuAllData(0);
  m_objProp.CalcuVisibleSpan();
  m_objProp.RecalcuAllMinMax();
  RecalcAreaLayout(nullptr);
  ReCalcuByAreaChanged(FALSE);
  m_objProp.RecalcuXAxis(0);
  m_pDropRecord = nullptr;
  // The host hears of a new series only if one was copied, and only after the chart is in place
  // and the drop record is closed.
  if (newSeries >= 0) Notify(QNCHT_OHLCDATA_NEWAPPENDED, static_cast<WPARAM>(newSeries), 0);
  Repaint();
  return 1;
}
