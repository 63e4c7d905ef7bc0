/*
 * Carries a chart's series from the request through the responses to the drawn chart. In mode 1
 * handler 0 is the main series and handler i belongs to the unit's entry i - 1, a pairing that
 * most methods here rely on. RequestData applies the conditions, marks a draw as pending and sends
 * the requests; OnReceive passes each response to the handler that owns the linker. Once all
 * handlers are complete, CompleteReceive aligns the series, draws and registers them for real
 * time. In mode 0 the handlers are automatic, and requests and responses are not handled here.
 */
#include "CvtDataHandler.h"

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "CvtScrBase.h"
#include "KVCChart.h"
#include "zb_utl/ComXML.h"
#include "scrchart/ChartUnit.h"
#include "scrchart/ChartWrap.h"

CCvtDataHandler::CCvtDataHandler(CChartWrap* host) : host_(host) {}

// Real time is closed for every series while all the handlers still exist; only then are they
// destroyed.
CCvtDataHandler::~CCvtDataHandler() {
  for (auto& handler : handlers_)
    if (handler) handler->CloseReal();
  handlers_.clear();
  ClearMultiOnceHandlers();
}

// Replaces the request manager along with any set loaded into it, so it belongs before
// LoadRequestSet.
int CCvtDataHandler::SetRequestMode(int mode) {
  mode_ = mode;
  requests_ = std::make_unique<CCvtReqMng>(mode);
  return 1;
}

int CCvtDataHandler::LoadRequestSet(CComNode* node) {
  if (!node) return 0;
  if (!requests_) requests_ = std::make_unique<CCvtReqMng>(mode_);
  return requests_->LoadRequestSet(node);
}

int CCvtDataHandler::LoadTrCodeInfo(CComNode* node) { return trInfo_.Load(node); }
// Starts from the defaults each time, so a null node (0) or one without children (1) leaves an
// empty list and the default target. The target attribute is read only when there are children.
int CCvtDataHandler::LoadSHSpec(CComNode* node) {
  specTarget_ = 0x0FFFFFFF;
  specUnits_.clear();
  if (!node) return 0;
  if (!node->getChildNode()) return 1;
  specTarget_ = std::atoi(node->getParam("target").getData());
  for (CComNode* child = node->getChildNode(); child; child = child->getNextNode()) {
    if (strcasecmp(child->getTagName().getData(), "Item") != 0) continue;
    SpecUnit unit;
    unit.key = std::atoi(child->getParam("key").getData());
    unit.title = child->getParam("title").getData();
    unit.history = child->getParam("history").getData();
    unit.real = child->getParam("real").getData();
    specUnits_.push_back(unit);
  }
  return 1;
}

std::unique_ptr<CCvtScrBase> CCvtDataHandler::CreateScrHandler(int overlay, int manual) {
  if (overlay || manual) return std::make_unique<CCvtScrManual>(this, mode_);
  return std::make_unique<CCvtScrAuto>(this, mode_);
}

// Builds the handler completely before storing it: overlays, time table, then Init with a private
// copy of the condition. The returned pointer is owned by `handlers_` and stays good while the
// handler is in that list.
CCvtScrBase* CCvtDataHandler::AddScrHandler(const _ST_CRT_CF& condition, CChartWrap* host, int tag) {
  _ST_CRT_CF copy = condition;
  std::unique_ptr<CCvtScrBase> handler;
  if (mode_ == 1) {
    handler = CreateScrHandler(0, 1);
    AttachOverlayHandlers(host, copy, tag, handler.get());
  } else {
    handler = CreateScrHandler(0, 0);
  }
  // CreateTimeMng may keep an existing table, as the VmtOtc handler's does, so the old one goes
  // first.
  handler->DeleteTimeMng();
  handler->CreateTimeMng();
  handler->Init(host, &copy, 0);
  // A manual series takes its pack number with each new condition.
  if (mode_ == 1) handler->GetChartCond()->requestPack = -1;
  handlers_.push_back(std::move(handler));
  return handlers_.back().get();
}

// Numbers the packs in the unit: the main series 0, three entries 1, 2 and 3. The handlers' own
// copies are set to -1 and take the number when RequestData applies the condition. Handlers are
// appended, so the pairing with the entries needs an empty list beforehand.
int CCvtDataHandler::PrepareRequests(CChartWrap* host, _ST_CRT_UNIT* unit) {
  if (mode_ != 1 || !unit) return 0;
  unit->main.requestPack = 0;
  AddScrHandler(unit->main, host, 0);
  int number = 0;
  for (_ST_CRTCTRL_PACK& entry : unit->entries) {
    entry.condition.requestPack = ++number;
    AddScrHandler(entry.condition, host, -1);
  }
  return 1;
}

int CCvtDataHandler::StartHandlers(CChartWrap*) { return requests_ ? 1 : 0; }

// Forgets the symbols of the last request, then clears by mode: automatic series drop their bars,
// while manual ones first close their real time and then clear the chart once.
void CCvtDataHandler::ResetAll() {
  symbolCount_ = 0;
  currentMultiOnce_ = nullptr;
  symbols_.clear();
  if (mode_ != 1) {
    ResetAutoHandlers();
    return;
  }
  for (auto& handler : handlers_)
    if (handler) handler->CloseReal();
  for (auto& handler : multiOnceHandlers_)
    if (handler) handler->CloseReal();
  // The main series clears the chart window; without one the chart is
  // cleared all the same.
  if (!handlers_.empty() && handlers_[0]) {
    handlers_[0]->ClearChart();
    return;
  }
  if (!host_) return;
  if (auto clear = host_->ChartExport<decltype(&SEF_ClearData)>("SEF_ClearData"))
    if (host_->ChartWindow()) clear(host_->ChartWindow());
}

int CCvtDataHandler::ReactivateSeries(_ST_CRT_UNIT* unit) {
  if (!unit) return 0;
  auto act = host_ ? host_->ChartExport<decltype(&SEF_ExActPrice)>("SEF_ExActPrice") : nullptr;
  // Runs from the last handler down to 1 and leaves out the main series: with three handlers `i`
  // is 2, then 1.
  for (size_t i = handlers_.size(); i-- > 1;) {
    if (i - 1 >= unit->entries.size() || !unit->entries[i - 1].removed) continue;
    if (act && host_->ChartWindow()) act(host_->ChartWindow(), unit->entries[i - 1].removalOrder, 1);
    if (handlers_[i]) handlers_[i]->Reset();
  }
  return 1;
}

void CCvtDataHandler::ResetAutoHandlers() {
  if (mode_ != 0) return;
  // An automatic series clears by forgetting its bars.
  for (auto& handler : handlers_)
    if (handler) handler->ClearChart();
}

int CCvtDataHandler::ApplySymbolList(const std::vector<const _ST_CRT_CF*>* list) {
  if (!list || list->empty() || handlers_.empty()) return 0;
  // Only the first symbol is used, and only in mode 0; the result is 1 in the other modes too.
  if (mode_ == 0 && handlers_[0] && list->front()) handlers_[0]->ApplyOptions(host_, *list->front());
  return 1;
}

// `which` is a bit mask: turning on 1 and 2 gives 3, and turning off 1 leaves 2.
int CCvtDataHandler::RefreshOverlays(int which, int on) {
  if (on) overlayRequests_ |= which;
  else overlayRequests_ &= ~which;
  return 1;
}

int CCvtDataHandler::OnReceive(CZBCrtDataLinker* linker) {
  if (mode_ != 1 || !linker || handlers_.empty()) return 0;
  // While a combined request is still incomplete, every response goes to it and not to the single
  // series.
  if (currentMultiOnce_ && !currentMultiOnce_->IsRecvComplete()) return OnRecv4MultiOnce(linker);
  int position = 0;
  for (auto& handler : handlers_) {
    if (!handler || !handler->HasDataLinker()) continue;
    CCvtCallBase* owner = nullptr;
    _ST_DLINFO* info = handler->FindDLInfo(linker, &owner);
    if (!info || !owner) {
      // Only handlers with a data linker are counted, so `position` can be lower than the
      // handler's index.
      ++position;
      continue;
    }
    const int result = owner->OnRecvData(position, info);
    _ST_CRT_CF* condition = owner->GetChartCond();
    // A result of zero or less marks the history as incomplete; the optional flag mirrors the
    // value for whoever supplied it.
    condition->historyComplete = result > 0 ? 1 : 0;
    if (condition->completionFlag) *condition->completionFlag = condition->historyComplete;
    break;
  }
  return CompleteReceive();
}

// Does its work once per request: it returns early until the last handler is complete, and
// `drawPending_`, set by RequestData, keeps later responses from drawing again.
int CCvtDataHandler::CompleteReceive() {
  for (auto& handler : handlers_)
    if (!handler || !handler->IsRecvComplete()) return 1;
  if (!drawPending_) return 1;
  // Has to come before the draw, which should show the series already lined up.
  AlignHandlers();
  if (host_ && host_->ChartWindow())
    if (auto draw = host_->ChartExport<decltype(&SEF_DrawPrice)>("SEF_DrawPrice")) {
      draw(host_->ChartWindow());
      ++draws_;
    }
  ApplyChartTypeChange();
  drawPending_ = 0;
  NotifyScrHandlers();
  return 1;
}

void CCvtDataHandler::ApplyChartTypeChange() {
  for (size_t i = 0; i < handlers_.size(); ++i) {
    if (!handlers_[i]) continue;
    _ST_CRT_CF* condition = handlers_[i]->GetChartCond();
    // Only the main series can change the chart's type; the request is cleared once passed on, so
    // it is not repeated with the next response.
    if (i == 0 && condition->chartTypeRequest && host_) {
      char text[64];
      std::snprintf(text, sizeof text, "SEF_ProcCType|%d |", condition->chartShape);
      host_->CallChartFunction(text, nullptr);
      condition->chartTypeRequest = 0;
    }
    condition->changed = 0;
  }
}

void CCvtDataHandler::NotifyScrHandlers() {
  if (handlers_.empty()) return;
  const int flags = host_ ? host_->GetOptionFlags() : 0;
  // Both bits must be set to hold back real time: 0x41000000 stops it, 0x40000000 alone does not.
  if ((flags & 0x40000000) && (flags & 0x01000000)) return;
  for (auto& handler : handlers_)
    if (handler) handler->RegisterReal();
}

int CCvtDataHandler::RequestData(CChartWrap* host, _ST_CRT_UNIT* unit) {
  if (!unit) return 0;
  ++requestCount_;
  if (mode_ != 1 || handlers_.empty()) return 0;
  drawPending_ = 1;
  symbols_.clear();
  multiSent_ = 0;
  currentMultiOnce_ = nullptr;
  // All conditions are applied and all symbols listed before the first request is sent.
  for (size_t i = 0; i < handlers_.size(); ++i) {
    if (i == 0) {
      ++symbolCount_;
      handlers_[0]->ApplyCondition(host, &unit->main);
      continue;
    }
    if (i - 1 >= unit->entries.size()) continue;
    _ST_CRTCTRL_PACK& entry = unit->entries[i - 1];
    _ST_CRT_MCF symbol{entry.use, entry.condition.exchange, PriceTypeOf(entry.condition), entry.condition.symbolCode,
                       handlers_[i].get()};
    if (entry.use && !entry.condition.symbolCode.empty()) {
      handlers_[i]->ApplyCondition(host, &entry.condition);
      ++symbolCount_;
      multiSent_ = 1;
    } else {
      // An entry in use but without a code is listed as unused; it keeps its place, so the list
      // stays in step with the entries.
      symbol.use = 0;
    }
    symbols_.push_back(symbol);
  }
  // One request for every symbol, or each series' own; the handlers behind
  // the series (orders, positions) ask theirs.
  CCvtScrMultiOnce* multi = FindMultiOnce(unit);
  if (multi) {
    multi->ApplyCondition(host, nullptr);
    multi->SendRequest(nullptr, nullptr);
  }
  for (auto& handler : handlers_)
    for (CCvtCallBase* link = handler.get(); link; link = link->GetNext())
      if (!multi || link != handler.get()) link->SendRequest(nullptr, nullptr);
  return 1;
}

CCvtScrBase* CCvtDataHandler::EarliestHandler() {
  if (handlers_.empty() || !handlers_[0]) return nullptr;
  double date = DBL_MAX, time = DBL_MAX, close = 0;
  CCvtScrBase* earliest = handlers_[0].get();
  earliest->GetFirstBar(&date, &time, &close);
  // Each answer narrows the bar, so the last handler to answer holds the
  // earliest first bar.
  for (size_t i = 1; i < handlers_.size(); ++i)
    if (handlers_[i] && handlers_[i]->GetFirstBar(&date, &time, &close) == 1) earliest = handlers_[i].get();
  return earliest;
}

// Both pointers must be valid. They come back holding the latest last bar, but stay unset when
// there is no main series and the result is null.
CCvtScrBase* CCvtDataHandler::LatestHandler(double* date, double* time) {
  if (handlers_.empty() || !handlers_[0]) return nullptr;
  double close = 0;
  *date = 0, *time = 0;
  CCvtScrBase* latest = handlers_[0].get();
  latest->GetLastBar(date, time, &close);
  for (size_t i = 1; i < handlers_.size(); ++i)
    if (handlers_[i] && handlers_[i]->GetLastBar(date, time, &close) == 1) latest = handlers_[i].get();
  return latest;
}

// The main series' time type decides: type 1 lines up the heads of all series, types 0 and 2 stay
// as they are, and the others are aligned to the main series' bars.
int CCvtDataHandler::AlignHandlers() {
  if (handlers_.size() < 2 || !handlers_[0]) return 0;
  switch (handlers_[0]->GetChartCond()->timeType) {
    case 0:
    case 2:
      break;
    case 1:
      AlignMinuteHandlers();
      break;
    default:
      for (size_t i = 1; i < handlers_.size(); ++i)
        if (handlers_[i] && handlers_[i]->HasDataLinker()) handlers_[i]->AlignToMain(handlers_[0]->PriceBuffer());
      break;
  }
  return 1;
}

int CCvtDataHandler::AlignMinuteHandlers() {
  CCvtScrBase* earliest = EarliestHandler();
  if (!earliest) return 1;
  for (auto& handler : handlers_) {
    if (!handler || handler.get() == earliest) continue;
    // Starting again from the largest values makes each handler report its own first bar, not one
    // measured against another series.
    double date = DBL_MAX, time = DBL_MAX, close = 0;
    handler->GetFirstBar(&date, &time, &close);
    if (handler->PriceBuffer()) earliest->ExtendHeadOf2(date, time, handler->PriceBuffer());
  }
  double date = 0, time = 0;
  CCvtScrBase* latest = LatestHandler(&date, &time);
  _ST_DODPB bar;
  bar.dwFlag = 1;
  bar.dwAvgFlag = 1;
  bar.dValue[PRICE_DATE] = date;
  bar.dValue[PRICE_TIME] = time;
  OfferBarToHandlers(latest, bar);
  return 1;
}

int CCvtDataHandler::OfferBarToHandlers(CCvtScrBase*, const _ST_DODPB&) { return mode_ == 1 ? 1 : 0; }

// Extends the heads first, from the series that starts earliest, then the tails, from the one that
// ends latest.
int CCvtDHVer1::ExtendHandlers(int) {
  if (handlers_.size() < 2) return 1;
  CCvtScrBase* earliest = EarliestHandler();
  if (!earliest) return 1;
  for (auto& handler : handlers_) {
    if (!handler || handler.get() == earliest || !handler->PriceBuffer()) continue;
    double date = DBL_MAX, time = DBL_MAX, close = 0;
    handler->GetFirstBar(&date, &time, &close);
    earliest->ExtendHeadOf(date, time, handler->PriceBuffer());
  }
  double date = 0, time = 0;
  CCvtScrBase* latest = LatestHandler(&date, &time);
  // Every other series takes blanks at its end for the latest series' later
  // bars, so that all end together.
  for (auto& handler : handlers_)
    if (handler && handler.get() != latest) handler->ExtendTailFrom(latest);
  return 1;
}

// The source is not synced but still takes a position, while other handlers without a linker take
// none: with the source first and such a handler second, the third gets position 1.
int CCvtDataHandler::BroadcastToHandlers(CCvtScrBase* source, const _ST_DODPB& bar) {
  if (mode_ != 1) return 0;
  int position = 0;
  for (auto& handler : handlers_) {
    if (!handler) continue;
    if (handler.get() != source) {
      if (!handler->HasDataLinker()) continue;
      if (handler->SyncWithHandler(source, &bar) > 0) ReadyRealTime(handler.get(), position);
    }
    ++position;
  }
  return 1;
}

int CCvtDataHandler::ReadyRealTime(CCvtScrBase* handler, int position) {
  auto ready = host_ ? host_->ChartExport<decltype(&SEF_SetReadyRT)>("SEF_SetReadyRT") : nullptr;
  if (!ready) return 1;
  _ST_DODPRICE* price = handler ? handler->PriceBuffer() : nullptr;
  if (!price) return 0;
  const int n = static_cast<int>(price->arrBars.GetSize());
  // The last index moves only when the chart answers with this very buffer. For an empty one it
  // becomes -1.
  if (ready(host_->ChartWindow(), position, n, 1) != price) return 0;
  price->nLastIndex = n - 1;
  return 1;
}

// The main series is told in every case, the others only while their entry is in use; what the
// handlers return is not passed on.
int CCvtDataHandler::NotifyCondition(_ST_CRT_UNIT* unit, int a, void* b) {
  if (!unit) return 0;
  for (size_t i = 0; i < handlers_.size(); ++i) {
    if (!handlers_[i]) continue;
    if (i == 0) {
      handlers_[0]->OnCondNotify(&unit->main, a, b);
      continue;
    }
    if (i - 1 < unit->entries.size() && unit->entries[i - 1].use)
      handlers_[i]->OnCondNotify(&unit->entries[i - 1].condition, a, b);
  }
  return 1;
}

int CCvtDataHandler::LoadData(int a, const char* file, const char* attribute, const char* value) {
  if (handlers_.empty() || !host_) return 0;
  auto load = host_->ChartExport<decltype(&SEF_ExLoadData)>("SEF_ExLoadData");
  // Checked before the handlers are reset, so a chart without this export keeps its data.
  if (!load) return 0;
  for (auto& handler : handlers_)
    if (handler) handler->ResetForReload();
  load(host_->ChartWindow(), a == 0 ? 1 : 0, reinterpret_cast<CXmlNode*>(static_cast<intptr_t>(a)), file, attribute,
       value);
  return 1;
}
