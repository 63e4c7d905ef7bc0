#include "CvtScrBase.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <utility>

#include "CvtDataHandler.h"
#include "CvtFormat.h"
#include "CvtPrice.h"
#include "CvtRealTime.h"
#include "KVCChart.h"
#include "scrchart/ChartWrap.h"
#include "scrchart/CodeCtrl.h"
#include "scrchart/ZBCrtDataLinker.h"
#include "zb_log/ZBLog.h"

namespace {

constexpr int kLastDataType = 5;

int TodayYmd() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

#define SCR_LOG(...) WriteLog(0, "crt\\CvtScrBase", "CCvtScrBase::OnRecvData4Real", __LINE__, __VA_ARGS__)

}  // namespace

CCvtScrBase::CCvtScrBase(CCvtDataHandler* owner, int mode) : mode_(mode), owner_(owner) { ResetLinks(true); }

CCvtScrBase::~CCvtScrBase() { ResetLinks(false); }

CChartWrap* CCvtScrBase::Host() const { return owner_ ? owner_->Host() : nullptr; }

HWND CCvtScrBase::ChartWindow() const { return Host() ? Host()->ChartWindow() : nullptr; }

template <class F>
F CCvtScrBase::Export(const char* name) const {
  return Host() ? Host()->ChartExport<F>(name) : nullptr;
}

void CCvtScrBase::ResetLinks(bool keep) {
  Lock();
  price_ = nullptr;
  infos_[0].clear();
  infos_[1].clear();
  sequence_ = 0;
  done_ = 0;
  pending_.clear();
  // The linkers leave the data manager (a registration still held ends)
  // before they go.
  for (CZBCrtDataLinker* linker : linkers_) {
    linker->Detach();
    linker->Release();
  }
  linkers_.clear();
  if (!keep) linkers_.shrink_to_fit();
  done_ = 0;
  Unlock();
}

int CCvtScrBase::Init(CChartWrap*, const _ST_CRT_CF* condition, int) {
  if (condition) condition_ = *condition;
  CCvtReqMng* requests = owner_ ? owner_->RequestManager() : nullptr;
  return requests && requests->Find(condition_.requestPack) ? 1 : 0;
}

_ST_DLINFO* CCvtScrBase::FindDLInfo(CZBCrtDataLinker* key, CCvtCallBase** owner) {
  for (_ST_DLINFO* info : pending_) {
    if (info->linker != key) continue;
    if (owner) *owner = this;
    return info;
  }
  return next_ ? next_->FindDLInfo(key, owner) : nullptr;
}

void CCvtScrBase::RebuildPending() {
  pending_.clear();
  for (const auto& info : infos_[done_ ? 1 : 0])
    if (done_ == 1 || (info->unit && info->unit->seq == sequence_)) pending_.push_back(info.get());
  condition_.page = 1;
  condition_.afterPage = 0;
}

int CCvtScrBase::CompleteDLInfo(int position, _ST_DLINFO* info) {
  if (pending_.empty()) return -1;
  if (info) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
      if (*it != info) continue;
      pending_.erase(it);
      break;
    }
  } else {
    const size_t at = static_cast<size_t>(position < 0 ? -position : position);
    if (at < pending_.size()) pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(at));
  }
  if (!pending_.empty()) return 0;
  if (!pack_ || pack_->endSeq < sequence_ + 1) {
    done_ = 1;
    sequence_ = -1;
  } else {
    ++sequence_;
  }
  RebuildPending();
  return 0;
}

int CCvtScrBase::IsRecvComplete() const {
  if (pending_.empty()) return 1;
  return pending_.size() == 1 && pending_[0]->unit && pending_[0]->unit->seq == -1 && done_ == 1 ? 1 : 0;
}

int CCvtScrBase::OnRecvData(int position, _ST_DLINFO* info) {
  if (!info) return -1;
  PrepareRecv(info);
  return info->realData ? OnRecvData4Real(position, info) : OnRecvData4History(position, info);
}

int CCvtScrBase::GetRecvInfo(_ST_DLINFO* info, std::vector<unsigned char>* data) {
  CCvtFormat* format = Host() ? Host()->FormatHandler() : nullptr;
  if (!format) return -1;
  data->clear();
  if (!info || !info->linker || !info->linker->GetResponseData(data)) return 0;
  return format->GetRecordCount(info->trCode, static_cast<int>(data->size()));
}

int CCvtScrBase::OnRecvData4History(int position, _ST_DLINFO* info) {
  if (!info || !info->unit || !Host() || !Host()->FormatHandler()) return -1;
  const int check = PreCheckHistory(info);
  if (check == -1) return -1;
  if (check == 2) return done_;
  std::vector<unsigned char> data;
  int count = GetRecvInfo(info, &data);
  if (count < 0) {
    data.clear();
    count = 0;
  }
  int done = 0, result = -1;
  const int length = static_cast<int>(data.size());
  const unsigned char* bytes = data.empty() ? nullptr : data.data();
  switch (info->unit->dataType) {
    case 0: result = OnHistoryPrice(position, info, bytes, length, count, &done); break;
    case 2:
    case 4:
    case 5: result = StoreHistory(position, info, bytes, length, count, &done); break;
    default: return -1;
  }
  if (result != 0) return -1;
  if (done && CompleteDLInfo(sequence_, info) < 0) return -1;
  return done_;
}

int CCvtScrBase::OnHistoryPrice(int position, _ST_DLINFO* info, const unsigned char* data, int length, int count,
                                int* done) {
  if (done && *done) OnHistoryStored();
  return StoreHistory(position, info, data, length, count, done);
}

int CCvtScrBase::OnRecvData4Real(int position, _ST_DLINFO* info) {
  if (!info || !info->unit || info->unit->dataType < 0 || info->unit->dataType > kLastDataType) {
    SCR_LOG("[RecvData4Real] Package Unit info is NULL or Invalid Type. =====\n");
    return -1;
  }
  if (!Host() || !Host()->ChartLibrary()) {
    SCR_LOG("[RecvData4Real] hDLL is NULL. =====\n");
    return -1;
  }
  auto ready = Export<decltype(&SEF_SetReadyRT)>("SEF_SetReadyRT");
  if (!ready) {
    SCR_LOG("[RecvData4Real] There is no REAL TIME READY function. =====\n");
    return -1;
  }
  auto draw = Export<decltype(&SEF_DrawRT)>("SEF_DrawRT");
  if (!draw) {
    SCR_LOG("[RecvData4Real] There is no REAL TIME DRAW function. =====\n");
    return -1;
  }
  std::vector<unsigned char> data;
  const int count = GetRecvInfo(info, &data);
  if (count < 0) SCR_LOG("[RecvData4Real] GetRecvInfo's return value is Error...( %d )\n", count);
  CCvtFormatPack* entry = Host()->FormatHandler()->FindPack(info->trCode);
  // Real time before the history is in has no series to move.
  if (count <= 0 || !entry || entry->recordLength <= 0 || !price_) return done_;
  CCvtRealContext context;
  context.chart = ChartWindow();
  context.position = position;
  context.setReadyRT = ready;
  context.drawRT = draw;
  context.priceField = &price_;
  context.condition = &condition_;
  context.timeTable = GetTimeMng();
  context.owner = owner_;
  context.handler = this;
  for (int k = 0; k < count; ++k) {
    const long long at = static_cast<long long>(k) * entry->recordLength;
    if (at + entry->recordLength > static_cast<long long>(data.size())) break;
    GetRPriceMinute(data.data() + at, static_cast<int>(data.size() - at), *entry, context);
    ++realRecords_;
  }
  return done_;
}

int CCvtScrBase::BuildRequestRecord(_ST_DLINFO* info, const _ST_CRT_CF& condition, int trCode, int first) {
  return info && info->linker ? info->linker->BuildRequest(&condition, trCode, first) : 0;
}

int CCvtScrBase::CreateLinker(CChartWrap* chart, const _ST_CRT_CF& condition, _ST_DLINFO* info) {
  if (!chart || !info || !info->unit || !owner_) return 0;
  CCvtReqUnit& unit = *info->unit;
  const int key = unit.request != 0 ? CZBCrtDataLinker::kRealTimeKey : unit.dataType;
  int trCode = 0;
  _ST_CRT_CF copy = condition;
  if (multiOnceUnit_) {
    // A multi-once request takes the codes its spec unit names.
    trCode = std::atoi((unit.request != 0 ? multiOnceUnit_->real : multiOnceUnit_->history).c_str());
  } else if (!owner_->TrInfo().FindTrCode(&trCode, unit.dataType, unit.request, copy) || trCode == 0) {
    trCode = chart->TrCodeOf(unit.dataType, unit.request, &copy);
  }
  CCvtFormat* format = chart->FormatHandler();
  const CCvtFormatPack* entry = format ? format->FindPack(trCode) : nullptr;
  if (trCode == 0 || !entry) return 0;
  auto* linker = new CZBCrtDataLinker;
  linker->SetDataKey(key);
  linker->SetHeaderLength(entry->headerLength);
  linker->SetSpecName(entry->specName);
  linker->LoadDataSpec(trCode);
  linker->SetTrCode(trCode);
  linker->SetOwner(chart);
  linkers_.push_back(linker);
  info->linker = linker;
  info->key = key;
  info->trCode = trCode;
  info->realData = linker->RealData();
  return BuildRequestRecord(info, condition, trCode, 1) ? 1 : 0;
}

void CCvtScrBase::BuildLinkInfos(CChartWrap* chart, const _ST_CRT_CF& condition) {
  ResetLinks(true);
  if (!pack_) return;
  for (const auto& unit : pack_->units) {
    auto info = std::make_unique<_ST_DLINFO>();
    info->host = chart;
    info->unit = unit.get();
    if (!CreateLinker(chart, condition, info.get())) continue;
    infos_[unit->request == 0 ? 0 : 1].push_back(std::move(info));
  }
  RebuildPending();
}

int CCvtScrManual::Init(CChartWrap* chart, const _ST_CRT_CF* condition, int build) {
  if (condition) condition_ = *condition;
  CCvtReqMng* requests = owner_ ? owner_->RequestManager() : nullptr;
  CCvtReqPack* found = requests ? requests->Find(condition_.requestPack) : nullptr;
  if (!found) return 0;
  auto clone = std::make_unique<CCvtReqPack>();
  clone->Assign(*found);
  clone->number = condition_.requestPack;
  pack_ = requests->Add(std::move(clone));
  if (build) BuildLinkInfos(chart, condition_);
  return 1;
}

int CCvtScrManual::ApplyCondition(CChartWrap* chart, _ST_CRT_CF* condition) {
  if (!condition) return 0;
  if (PriceTypeOf(*condition) != PriceTypeOf(condition_) || condition->exchange != condition_.exchange ||
      condition->market != condition_.market || condition->symbolCode != condition_.symbolCode)
    condition_.changed = 1;
  condition->changed = condition_.changed;
  condition_ = *condition;
  if (pack_) pack_->number = condition_.requestPack;
  BuildLinkInfos(chart, condition_);
  BuildTimeTable(&condition_);
  if (next_) next_->ApplyChainCondition(chart, &condition_);
  return 1;
}

int CCvtScrManual::SendRequest(CChartWrap*, CZBCrtDataLinker* linker) {
  if (linker) return linker->SendRequest(0);
  // A send may answer at once: the list is walked on a copy.
  const std::vector<_ST_DLINFO*> pending = pending_;
  for (_ST_DLINFO* info : pending)
    if (info->linker) info->linker->SendRequest(0);
  return 1;
}

void CCvtScrManual::RegisterReal() {
  const bool past = (condition_.callType == 1 || condition_.callType == 2) && condition_.endDate < TodayYmd();
  if (!past && done_ == 1) SendRequest(nullptr, nullptr);
}

void CCvtScrManual::ResetForReload() {
  ResetLinks(true);
  price_ = nullptr;
  condition_ = _ST_CRT_CF();
}

void CCvtScrAuto::ResetAndClear() {
  price_ = nullptr;
  realRecords_ = 0;
  done_ = 0;
  sequence_ = 0;
  pending_.clear();
  RebuildPending();
  if (auto clear = Host() ? Host()->ChartExport<decltype(&SEF_ClearData)>("SEF_ClearData") : nullptr)
    if (ChartWindow()) clear(ChartWindow());
}

void CCvtScrAuto::ApplyOptions(CChartWrap* chart, const _ST_CRT_CF& options) {
  const int mask = chart ? chart->GetOptionFlags() : 0;
  auto take = [&](int bit, auto member) {
    if (mask & (1 << bit)) condition_.*member = options.*member;
  };
  take(0, &_ST_CRT_CF::exchange);
  take(1, &_ST_CRT_CF::market);
  take(2, &_ST_CRT_CF::timeType);
  take(3, &_ST_CRT_CF::barCount);
  take(4, &_ST_CRT_CF::pricePoint);
  take(5, &_ST_CRT_CF::fullKey);
  take(6, &_ST_CRT_CF::symbolCode);
  take(7, &_ST_CRT_CF::callType);
  take(8, &_ST_CRT_CF::startDate);
  take(9, &_ST_CRT_CF::endDate);
  take(10, &_ST_CRT_CF::modifiedPrice);
  for (int period = 0; period < 7; ++period)
    if (mask & (1 << (11 + period))) condition_.timeGap[period] = options.timeGap[period];
  ResetAndClear();
}

// ---- lining the series up

namespace {

using Stamp = std::pair<long, long>;  // date, time as whole numbers

// A value as a whole number; the alignment starts its searches from the
// largest double, which stays the largest.
long Whole(double value) {
  if (value >= static_cast<double>(std::numeric_limits<long>::max())) return std::numeric_limits<long>::max();
  if (value <= static_cast<double>(std::numeric_limits<long>::min())) return std::numeric_limits<long>::min();
  return static_cast<long>(value);
}
Stamp StampOf(double date, double time) { return {Whole(date), Whole(time)}; }
Stamp StampOf(const _ST_DODPB& bar) { return StampOf(bar.dValue[PRICE_DATE], bar.dValue[PRICE_TIME]); }

// A blank bar at another bar's place: flags 0, the Heikin-Ashi word 1, the
// date and time copied, every value 0.
_ST_DODPB BlankAt(const _ST_DODPB& at) {
  _ST_DODPB blank;
  blank.dwAvgFlag = 1;
  blank.dValue[PRICE_DATE] = at.dValue[PRICE_DATE];
  blank.dValue[PRICE_TIME] = at.dValue[PRICE_TIME];
  return blank;
}

long DateOf(const _ST_DODPB& bar) { return static_cast<long>(bar.dValue[PRICE_DATE]); }

}  // namespace

void CCvtScrManual::ClearChart() {
  if (auto clear = Export<decltype(&SEF_ClearData)>("SEF_ClearData"))
    if (ChartWindow()) clear(ChartWindow());
}

int CCvtScrManual::GetFirstBar(double* date, double* time, double* close) {
  if (!HasDataLinker() || !price_ || price_->arrBars.IsEmpty() || !date || !time) return 0;
  const _ST_DODPB& first = price_->arrBars[0];
  if (!(StampOf(first) < StampOf(*date, *time))) return 0;
  *date = first.dValue[PRICE_DATE];
  *time = first.dValue[PRICE_TIME];
  if (close) *close = first.dValue[PRICE_CLOSE];
  return 1;
}

int CCvtScrManual::GetLastBar(double* date, double* time, double* close) {
  if (!HasDataLinker() || !price_ || !date || !time) return 0;
  const PriceBars& bars = price_->arrBars;
  for (INT_PTR i = std::min<INT_PTR>(price_->nLastIndex, bars.GetSize() - 1); i >= 0; --i) {
    if (!(bars[i].dwFlag & PB_DATA)) continue;
    if (!(StampOf(*date, *time) < StampOf(bars[i]))) return 0;
    *date = bars[i].dValue[PRICE_DATE];
    *time = bars[i].dValue[PRICE_TIME];
    if (close) *close = bars[i].dValue[PRICE_CLOSE];
    return 1;
  }
  return 0;
}

int CCvtScrManual::ExtendHeadOf(double date, double time, _ST_DODPRICE* other) {
  if (!price_ || !other) return 0;
  PriceBars blanks;
  for (const _ST_DODPB& bar : price_->arrBars) {
    if (!(StampOf(bar) < StampOf(date, time))) break;
    blanks.Add(BlankAt(bar));
  }
  if (blanks.IsEmpty()) return 0;
  other->arrBars.InsertAt(0, &blanks);
  other->nLastIndex += static_cast<int>(blanks.GetSize());
  return 1;
}

int CCvtScrManual::ExtendTailFrom(CCvtScrBase* other) {
  _ST_DODPRICE* from = other ? other->PriceBuffer() : nullptr;
  if (!price_ || !from) return 0;
  PriceBars& bars = price_->arrBars;
  if (bars.IsEmpty()) {
    bars.Copy(from->arrBars);
    price_->nLastIndex = static_cast<int>(bars.GetSize()) - 1;
    return static_cast<int>(bars.GetSize());
  }
  const Stamp last = StampOf(bars[bars.GetSize() - 1]);
  INT_PTR first = from->arrBars.GetSize();
  while (first > 0 && last < StampOf(from->arrBars[first - 1])) --first;
  const int added = static_cast<int>(from->arrBars.GetSize() - first);
  for (INT_PTR i = first; i < from->arrBars.GetSize(); ++i) bars.Add(BlankAt(from->arrBars[i]));
  price_->nLastIndex += added;
  return added;
}

void CCvtScrManual::AlignToMain(_ST_DODPRICE* main) {
  if (!main || !price_) return;
  PriceBars& bars = price_->arrBars;
  const PriceBars& lead = main->arrBars;
  if (lead.IsEmpty()) {
    bars.RemoveAll();
    price_->nLastIndex = -1;
    price_->dHigh = price_->dLow = 0;
    return;
  }
  if (bars.IsEmpty()) {
    for (const _ST_DODPB& bar : lead) bars.Add(BlankAt(bar));
    price_->dHigh = -std::numeric_limits<double>::max();
    price_->dLow = std::numeric_limits<double>::max();
  } else if (DateOf(bars[0]) > DateOf(lead[0])) {
    PriceBars blanks;
    for (INT_PTR i = 0; i < lead.GetSize() && DateOf(lead[i]) < DateOf(bars[0]); ++i) blanks.Add(BlankAt(lead[i]));
    bars.InsertAt(0, &blanks);
  } else {
    while (!bars.IsEmpty() && DateOf(bars[0]) < DateOf(lead[0])) bars.RemoveAt(0);
  }
  // Fewer bars than the main series (all of them went, or the main has
  // bars this one lacks at its head): blanks in front, each at the place
  // of the main bar it stands for.
  while (bars.GetSize() < lead.GetSize()) bars.InsertAt(0, BlankAt(lead[lead.GetSize() - bars.GetSize() - 1]));
  price_->nLastIndex = main->nLastIndex;
}

void CCvtScrManual::CloseReal() {
  if (done_ == 1)
    for (_ST_DLINFO* info : pending_)
      if (info->linker && info->linker->RealData()) info->linker->SendRequest(1);
  ResetLinks(true);
  if (next_) next_->CloseReal();
}

int CCvtScrManual::OnHistoryPrice(int position, _ST_DLINFO* info, const unsigned char* data, int length, int count,
                                  int* done) {
  auto prepare = Export<decltype(&SEF_PrepareHData)>("SEF_PrepareHData");
  if (!info || !info->unit || !prepare) return -1;
  CCvtFormat* format = Host()->FormatHandler();
  if (_ST_DODPRICE* buffer = prepare(ChartWindow(), position, count, info->unit->dataType, 0, 0)) {
    CCvtContext context;
    context.price = buffer;
    context.condition = &condition_;
    context.priceField = &price_;
    context.timeTable = GetTimeMng();
    format->ConvertResponse(info->trCode, data, info->unit->dataType, length, 0, context);
    price_ = buffer;
  }
  if (done) *done = 1;
  OnHistoryStored();
  return StoreHistory(position, info, data, length, count, done);
}

int CCvtScrManual::SyncWithHandler(CCvtCallBase* other, const _ST_DODPB* given) {
  CCvtTimeMng* table = GetTimeMng();
  if (!table || !price_) return 0;
  _ST_DODPB bar;
  bar.dwFlag = PB_DATA | PB_REPAIRED;
  bar.dwAvgFlag = 1;
  if (given) {
    bar.dValue[0] = given->dValue[0];
    bar.dValue[1] = given->dValue[1];
  } else if (!other || !other->GetTimeMng() || !other->GetTimeMng()->GetCurrentSlotDateTime(&bar.dValue[0], &bar.dValue[1])) {
    return 0;
  }
  // The bar repeats this series' last close.
  for (int i = std::min<int>(price_->nLastIndex, static_cast<int>(price_->arrBars.GetSize()) - 1); i >= 0; --i) {
    const _ST_DODPB& last = price_->arrBars[i];
    if (!(last.dwFlag & PB_DATA)) continue;
    for (int s = 5; s <= 8; ++s) bar.dValue[s] = last.dValue[8];
    break;
  }
  PriceBars added;
  int newBar = 0;
  table->SyncData4Minute(price_, &added, nullptr, &newBar, bar);
  const int count = static_cast<int>(added.GetSize());
  if (!newBar || count == 0) return 0;
  const int m = price_->nLastIndex + 1;
  if (price_->arrBars.GetSize() > m) price_->arrBars.SetSize(m);
  if (owner_ && owner_->UseTailReplace()) {
    MergeBars(price_, &added, 1);
    price_->nLastIndex = static_cast<int>(price_->arrBars.GetSize()) - 1;
  } else {
    CalcHeikinAshi(price_, &added, 1);
    price_->nLastIndex = m + count - 1;
  }
  return count;
}
