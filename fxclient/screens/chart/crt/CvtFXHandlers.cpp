/*
 * Pages order and position lists in and draws them over the chart, and keeps a chart's price
 * series on one time line. Overlay handlers form a chain behind a price handler: a condition or
 * refresh enters at the head and each link passes it on. The price side shares line_:
 * AlignHandlers builds it for newly loaded bars, and UpdateTimeLine extends it when a real-time
 * slot opens, then reports the bar counts to the chart.
 */
#include "CvtFXHandlers.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "Cvt4FXVmtOtc.h"
#include "CvtPrice.h"
#include "CvtRequest.h"
#include "KVCChart.h"
#include "scrchart/ChartWrap.h"
#include "scrchart/ZBCrtDataLinker.h"

namespace {

// Data types of a request pack, not the bits ForwardToChain takes: orders are type 2 but flag 1,
// positions type 5 but flag 2, news type 1 but flag 4.
constexpr int kOrders = 2, kPositions = 5, kNews = 1;

}  // namespace

void CCSHM4FX::ApplyChainCondition(CChartWrap* chart, _ST_CRT_CF* condition) {
  if (!condition) return;
  // Saved before the whole record is overwritten; otherwise this link would ask with the price
  // series' pack instead of its own.
  const int pack = condition_.requestPack;
  condition_ = *condition;
  condition_.requestPack = pack;
  condition_.page = 1;
  condition->page = 1;
  if (pack_) pack_->number = pack;
  pager_.Reset();
  BuildLinkInfos(chart, condition_);
  if (next_) next_->ApplyChainCondition(chart, condition);
}

// Flags travel on whether or not this link matches, so flags 3 restarts order and position links
// in one call. A link without a pack has type -1 and matches nothing.
int CCSHM4FX::ForwardToChain(int flags, int send) {
  const int type = pack_ ? pack_->dataType : -1;
  if ((type == kOrders && (flags & 1)) || (type == kPositions && (flags & 2)) || (type == kNews && (flags & 4))) {
    pager_.Reset();
    condition_.page = 1;
    BuildLinkInfos(Host(), condition_);
    if (send) SendRequest(nullptr, nullptr);
  }
  return next_ ? next_->ForwardToChain(flags, send) : 1;
}

int CCSHM4FX::OnRecvData4History(int, _ST_DLINFO* info) { return TakeListPage(pager_, info, true); }

int CCSHM4FXOepBelhav::OnRecvData4History(int position, _ST_DLINFO* info) {
  if (info && info->trCode == 8805) return TakeListPage(order8805Rows_, info, TwoLineOrders());
  return CCSHM4FX::OnRecvData4History(position, info);
}

// Draws only once the last page is in; until then each answer triggers the next request on the
// same linker. An incomplete info or a refused page gives -1 and draws nothing.
int CCSHM4FX::TakeListPage(scrchart::CListPager& pager, _ST_DLINFO* info, bool twoLines) {
  if (!info || !info->linker || !info->unit) return -1;
  std::vector<unsigned char> data;
  info->linker->GetResponseData(&data);
  const std::string page(data.begin(), data.end());
  switch (pager.Take(info->trCode, page)) {
    case scrchart::CListPager::Step::Refused:
      return -1;
    case scrchart::CListPager::Step::NextPage:
      condition_.page = pager.Page();
      if (BuildRequestRecord(info, condition_, info->trCode, 1)) info->linker->SendRequest(0);
      return 0;
    case scrchart::CListPager::Step::Draw:
      break;
  }
  auto command = Host() ? Host()->ChartExport<scrchart::OrderCommand>("SEF_OrderCmd") : nullptr;
  if (pack_ && pack_->dataType == kOrders)
    scrchart::DrawOrders(command, ChartWindow(), pager.Rows(), condition_.exchange, twoLines);
  else if (pack_ && pack_->dataType == kPositions)
    scrchart::DrawPositions(command, ChartWindow(), pager.Rows());
  ++passes_;
  rowsDrawn_ = static_cast<int>(pager.Rows().size());
  pager.Reset();
  condition_.page = 1;
  return 0;
}

std::unique_ptr<CCvtScrBase> CCDH4FX::CreateScrHandler(int overlay, int manual) {
  if (overlay) return std::make_unique<CCSHM4FX>(this, mode_);
  return CCvtDataHandler::CreateScrHandler(overlay, manual);
}

void CCDH4FX::AttachOverlayHandlers(CChartWrap* chart, const _ST_CRT_CF& condition, int key, CCvtScrBase* price) {
  // Only the series whose key equals the spec's target gets overlays. With two spec units the
  // chain becomes price, first unit, second unit, each handed over to the link before it.
  if (!chart || !price || key < 0 || specUnits_.empty() || key != specTarget_) return;
  CCvtCallBase* last = price;
  for (const SpecUnit& unit : specUnits_) {
    std::unique_ptr<CCvtScrBase> handler = CreateScrHandler(1, 1);
    _ST_CRT_CF copy = condition;
    copy.requestPack = unit.key;
    handler->Init(chart, &copy, 0);
    // Taken before the move, because `handler` is null afterwards and the next unit is linked
    // behind this one.
    CCvtScrBase* made = handler.get();
    last->SetNext(std::move(handler));
    last = made;
  }
}

int CCDH4FX::RefreshOverlays(int which, int on) {
  CCvtDataHandler::RefreshOverlays(which, on);
  if (handlers_.empty() || !handlers_[0]) return 0;
  return on ? handlers_[0]->ForwardToChain(which, 1) : 1;
}

int CCSHM4FXEachTime::OnHistoryStored() {
  CCvtTimeMng* table = GetTimeMng();
  if (!table || !price_) return 0;
  for (int i = std::min<int>(price_->nLastIndex, static_cast<int>(price_->arrBars.GetSize()) - 1); i >= 0; --i) {
    const _ST_DODPB& bar = price_->arrBars[i];
    if (!(bar.dwFlag & PB_DATA)) continue;
    table->MarkDT4H(bar.dValue[PRICE_DATE], bar.dValue[PRICE_TIME], 0);
    return 1;
  }
  return 0;
}

std::unique_ptr<CCvtScrBase> CCDH4FXEachTime::CreateScrHandler(int overlay, int manual) {
  if (!overlay && manual) return std::make_unique<CCSHM4FXEachTime>(this, mode_);
  return CCDH4FX::CreateScrHandler(overlay, manual);
}

std::vector<CCvtScrBase*> CCDH4FXEachTime::SeriesWithData() const {
  // Handlers without bars are left out, so a position in this list can differ from the index in
  // handlers_. The series numbers given to the line and the chart follow this list.
  std::vector<CCvtScrBase*> series;
  for (const auto& handler : handlers_)
    if (handler && handler->PriceBuffer() && handler->PriceBuffer()->arrBars.GetSize() > 0)
      series.push_back(handler.get());
  return series;
}

// Every series' bars taken out of its price buffer, put on the line and
// handed back with its range, same-time numbers and Heikin-Ashi values
// made again (flat bars repeat closes and stay out of the range); its time
// table then stands at its last bar.
void CCDH4FXEachTime::FillSeries(const std::vector<CCvtScrBase*>& handlers, int start) {
  const int periodType = handlers_.front()->GetChartCond()->timeType;
  // Sized once up front: `series` points into this vector, and growing it would invalidate those
  // pointers.
  std::vector<std::vector<_ST_DODPB>> bars(handlers.size());
  std::vector<std::vector<_ST_DODPB>*> series;
  for (size_t k = 0; k < handlers.size(); ++k) {
    const _ST_DODPRICE* price = handlers[k]->PriceBuffer();
    const INT_PTR count = std::min<INT_PTR>(price->arrBars.GetSize(), price->nLastIndex + 1);
    for (INT_PTR i = 0; i < count; ++i) bars[k].push_back(price->arrBars[i]);
    series.push_back(&bars[k]);
  }
  if (start < 0) {
    line_ = scrchart::CFXTimeLine();
    scrchart::BuildTimeLine(&line_, series, periodType);
  } else {
    scrchart::MergeNewTimes(&line_, series, periodType);
  }
  for (size_t k = 0; k < handlers.size(); ++k) {
    _ST_DODPRICE* price = handlers[k]->PriceBuffer();
    double highest = -DBL_MAX, lowest = DBL_MAX;
    bool tracked = false;
    // Measured before the fill adds bars. If no bar holds data, `tracked` stays false and the old
    // range remains instead of the DBL_MAX start values.
    for (const _ST_DODPB& bar : bars[k])
      if (bar.dwFlag & PB_DATA) {
        TrackHighLow(&highest, bar, &lowest, price->nPriceSet, price->nDualPrice);
        tracked = true;
      }
    scrchart::FillOnTimeLine(&line_, &bars[k], periodType, start, static_cast<int>(k));
    price->arrBars.SetSize(static_cast<INT_PTR>(bars[k].size()));
    for (size_t i = 0; i < bars[k].size(); ++i) price->arrBars[static_cast<INT_PTR>(i)] = bars[k][i];
    price->nLastIndex = static_cast<int>(bars[k].size()) - 1;
    if (tracked) {
      price->dHigh = highest;
      price->dLow = lowest;
    }
    NumberSameTimeBars(price);
    if (CCvtTimeMng* table = handlers[k]->GetTimeMng()) {
      const _ST_DODPB& last = bars[k].back();
      const _ST_CRT_CF& condition = *handlers[k]->GetChartCond();
      // Bar dates are yyyymmdd less 19000000, so 20240315 is stored as 1040315. When the last bar
      // has no date, the table is set to the server date and session start instead.
      if (last.dValue[PRICE_DATE] > 0) table->MarkDT4H(last.dValue[PRICE_DATE], last.dValue[PRICE_TIME], 0);
      else table->MarkDT4H(condition.serverDate - 19000000, condition.sessionStart, 0);
    }
    CalcHeikinAshi(price, nullptr, 0);
  }
}

int CCDH4FXEachTime::AlignHandlers() {
  const std::vector<CCvtScrBase*> series = SeriesWithData();
  if (series.size() >= 2) FillSeries(series, -1);
  return 1;
}

// Until a line exists the base broadcast does the work. Afterwards the others only sync here and
// are made ready together in UpdateTimeLine, once their filled bar counts are known.
int CCDH4FXEachTime::BroadcastToHandlers(CCvtScrBase* source, const _ST_DODPB& bar) {
  if (line_.entries.empty()) {
    CCDH4FX::BroadcastToHandlers(source, bar);
  } else if (host_ && host_->ChartWindow()) {
    for (CCvtScrBase* handler : SeriesWithData())
      if (handler != source && handler->HasDataLinker()) handler->SyncWithHandler(source, &bar);
  }
  return UpdateTimeLine();
}

int CCDH4FXEachTime::UpdateTimeLine() {
  const std::vector<CCvtScrBase*> series = SeriesWithData();
  if (series.size() >= 2) {
    // The line is extended only while it covers as many series as now have data; otherwise it is
    // built anew. The start is the last entry before the merge: with 300 entries, 299.
    if (!line_.entries.empty() && line_.seriesEnd.size() == series.size())
      FillSeries(series, static_cast<int>(line_.entries.size()) - 1);
    else
      FillSeries(series, -1);
  }
  return SetReadyAll();
}

int CCDH4FXEachTime::SetReadyAll() {
  auto ready = host_ ? host_->ChartExport<decltype(&SEF_SetReadyRT)>("SEF_SetReadyRT") : nullptr;
  if (!ready) return 1;
  int number = 0;
  for (CCvtScrBase* handler : SeriesWithData()) {
    _ST_DODPRICE* price = handler->PriceBuffer();
    const int count = static_cast<int>(price->arrBars.GetSize());
    // The number advances even when the chart declines a series. Only a returned pointer equal to
    // this buffer lets the last index move.
    if (ready(host_->ChartWindow(), number++, count, 1) == price) price->nLastIndex = count - 1;
  }
  return 1;
}

std::unique_ptr<CCvtScrBase> CCDH4FXBelhav::CreateScrHandler(int overlay, int manual) {
  if (overlay) return std::make_unique<CCSHM4FXOepBelhav>(this, mode_);
  return CCDH4FXEachTime::CreateScrHandler(overlay, manual);
}

std::unique_ptr<CCvtScrBase> CCDH4FXVmtOtc::CreateScrHandler(int overlay, int manual) {
  // Overlay is tested first and wins over `manual`; only an automatic price series falls through
  // to the parent classes.
  if (overlay) return std::make_unique<CCSHM4FXOepVmtOtc>(this, mode_);
  if (manual) return std::make_unique<CCSHM4FXVmtOtc>(this, mode_);
  return CCDH4FXBelhav::CreateScrHandler(overlay, manual);
}
