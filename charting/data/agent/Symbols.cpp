// The symbol registry of an agent: code normalisation and resolution,
// interest by port, symbol records and their sweep, raw-record interest,
// snapshot reads, series binding, the start of history requests and the
// lookups the feed uses.
#include <algorithm>
#include <ctime>
#include <stdexcept>

#include "AgentInternal.h"
#include "QNExprCalculator.h"
#include "QNUtility.h"
#include "QNCacheManager.h"
#include "SpreadObj.h"

namespace QN2 {

// A null code becomes an empty string, so callers can pass on what they were given. AddInterest
// and BindSeries file symbols under this form, while GetSymbolKey and GetSymbolHandle look up the
// text as it comes.
std::string NormaliseCode(const char* code) { return ToUpper(TrimString(code ? code : "")); }

// Only the clock fields are cleared, so 15:30:20 gives 00:00:00 of the same local day. The -1 in
// tm_isdst makes mktime work out daylight saving for midnight itself; keeping the flag of the
// original time would put the result an hour off on days when the clocks change.
long LocalMidnight(long t) {
  time_t value = static_cast<time_t>(t);
  struct tm local {};
  localtime_r(&value, &local);
  local.tm_hour = local.tm_min = local.tm_sec = 0;
  local.tm_isdst = -1;
  return static_cast<long>(mktime(&local));
}

int LocalDateNumber(long t) { return TimeToYYYYMMDD(static_cast<int32_t>(t)); }

// ---- symbol record -------------------------------------------------------

SnapshotObj::SnapshotObj(int h, std::string c) : handle(h), code(std::move(c)), real(this, h) {
  // The fields start at the "none" marks, so a value the feed has not written yet can be told from
  // a real zero.
  std::fill(std::begin(ints), std::end(ints), SF_INT_NONE);
  std::fill(std::begin(nums), std::end(nums), SF_NUM_NONE);
}

// The spread goes first, while the rest of the record is still whole for its destructor. The
// BoundSeries entries belong to the record and die with it; the series they point to do not.
SnapshotObj::~SnapshotObj() {
  delete spread;
  spread = nullptr;
  for (BoundSeries* b : bound) delete b;
  bound.clear();
}

// The loop goes by index and reads the size again on each pass, because a port may change the list
// from within Notify and an iterator would then be invalid.
void SnapshotObj::Broadcast(QnNotify_MSG code, void* data) {
  for (size_t i = 0; i < ports.size(); ++i) ports[i]->Notify(code, data);
}

BoundSeries* SnapshotObj::FindBound(const OHLCData* series) const {
  for (BoundSeries* b : bound) {
    if (b->series == series) return b;
  }
  return nullptr;
}

bool SnapshotObj::HasPort(const QnPort* port) const {
  return std::find(ports.begin(), ports.end(), port) != ports.end();
}

// ---- codes ---------------------------------------------------------------

std::string QnAgent::ResolveCode(const std::string& code) {
  // Without a feed a code stands for itself. With one, an empty result means the code could not be
  // resolved, and StartQuery sends no download for it.
  if (!feed_) return code;
  const char* actual = feed_->GetActualSymbolCode(code.c_str());
  return actual ? actual : "";
}

QnSymbolType QnAgent::SymbolType(const std::string& code) {
  return feed_ ? feed_->GetSymbolType(code.c_str()) : 0;
}

// Returns null both for a handle out of range and for one whose record has been swept, so callers
// must test the result.
SnapshotObj* QnAgent::Record(int handle) const {
  if (handle < 0 || static_cast<size_t>(handle) >= records_.size()) return nullptr;
  return records_[handle];
}

bool QnAgent::HoldsRecord(const SnapshotObj* record) const {
  return record && Record(record->handle) == record;
}

// ---- interest ------------------------------------------------------------

int QnAgent::AddInterest(const char* code, QnPort* port) {
  // Registers a port for a symbol and returns its handle, or -1 without a feed, for types -1, 3
  // and 6, or when the feed refuses a new symbol. A type 4 code is an expression and keeps its
  // requested text; the others are filed under the resolved code, so two requested codes that
  // resolve alike share one record.
  if (!feed_) return -1;
  const std::string requested = NormaliseCode(code);
  const QnSymbolType type = SymbolType(requested);
  if (type == -1 || type == 3 || type == 6) return -1;
  const std::string resolved = type == 4 ? requested : ResolveCode(requested);

  auto found = codeToHandle_.find(resolved);
  int handle;
  if (found == codeToHandle_.end()) {
    // The handle is the index of a new last slot. Sweeping sets slots to null without shrinking
    // the vector, so a handle is not given out again until DestroyRecords empties it: with three
    // slots, one of them null, the next handle is 3.
    handle = static_cast<int>(records_.size());
    records_.push_back(nullptr);
    auto* record = new SnapshotObj(handle, resolved);
    if (port) record->ports.push_back(port);
    // Filed before the spread starts: its components may be registered
    // meanwhile and must not take this handle.
    records_[handle] = record;
    if (type == 4) {
      record->spread = new SpreadObj(this, record, handle);
      record->spread->Start();
    } else if (!feed_->AddSymbol(resolved.c_str())) {
      // The slot stays behind as null, since components or other symbols may already sit at higher
      // indexes.
      records_[handle] = nullptr;
      delete record;
      return -1;
    }
    record->ints[0] = 0;
    codeToHandle_[resolved] = handle;
    handleToCode_[handle] = resolved;
  } else {
    handle = found->second;
    SnapshotObj* record = records_[handle];
    if (port && !record->HasPort(port)) record->ports.push_back(port);
    feed_->AddSymbol(resolved.c_str());
  }
  // emplace leaves an existing entry alone, so a requested code keeps the resolution it first got
  // until that record is swept. IsChangedDelMonth needs this older value to notice that the feed
  // now answers differently.
  alias_.emplace(requested, resolved);
  return handle;
}

// A port stays on the record while one of the record's bound series still reports to it; otherwise
// that series would go on changing while its port missed the symbol's trades and quotes.
void QnAgent::LeaveRecord(SnapshotObj* record, QnPort* port) {
  for (BoundSeries* b : record->bound) {
    if (b->port == port) return;
  }
  auto& ports = record->ports;
  ports.erase(std::remove(ports.begin(), ports.end(), port), ports.end());
}

// Interest is not counted. A port is listed once however often it called AddInterest, so a single
// call here ends it, unless a bound series holds the port. The record itself goes only in the
// sweep, and an unknown handle is ignored.
void QnAgent::DecInterest(int handle, QnPort* port) {
  SnapshotObj* record = Record(handle);
  if (!record) return;
  LeaveRecord(record, port);
  AgentLog("\nDecInterest:[%s %x]\n", record->code.c_str(),
           static_cast<unsigned>(reinterpret_cast<uintptr_t>(port)));
  SweepSymbols();
}

// Removes the records that have neither ports nor bound series. The repeat round matters for
// spreads: if components hold handles 0 and 1 and the spread handle 2, the loop has passed them by
// the time the spread lets go of them, and only another round finds them empty.
void QnAgent::SweepSymbols() {
  // Destroying a spread record detaches its port, which sweeps again:
  // that inner sweep only asks this loop for another round.
  if (sweeping_) {
    sweepAgain_ = true;
    return;
  }
  sweeping_ = true;
  do {
    sweepAgain_ = false;
    for (size_t h = 0; h < records_.size(); ++h) {
      SnapshotObj* record = records_[h];
      if (!record || !record->ports.empty() || !record->bound.empty()) continue;
      const std::string code = record->code;
      codeToHandle_.erase(code);
      handleToCode_.erase(static_cast<int>(h));
      std::erase_if(alias_, [&](const auto& entry) { return entry.second == code; });
      if (!record->spread && feed_) feed_->DelSymbol(code.c_str());
      // The slot is emptied before the delete, so a call coming back from the record's destructor
      // finds null and not a half-destroyed record.
      records_[h] = nullptr;
      delete record;
    }
  } while (sweepAgain_);
  sweeping_ = false;
}

// Withdraws a port from spread queries, symbol records, history requests and raw entries. The
// sweep waits until the port has left all the records, and the record pointer is read again after
// RemoveQuery because that call may have freed it.
void QnAgent::RemovePort(QnPort* port) {
  ports_.erase(std::remove(ports_.begin(), ports_.end(), port), ports_.end());
  if (master_ == port) master_ = nullptr;
  for (size_t h = 0; h < records_.size(); ++h) {
    SnapshotObj* record = records_[h];
    if (!record) continue;
    if (record->spread) record->spread->RemoveQuery(port);
    // The spread may have swept records meanwhile.
    record = records_[h];
    if (record) LeaveRecord(record, port);
  }
  SweepSymbols();
  QnTranHist::RemoveQuery(port);
  for (RawSymbolEntry* entry : raws_) {
    if (entry) std::erase(entry->ports, port);
  }
  SweepRawSymbols();
}

void QnAgent::DestroyRecords() {
  // The maps go first: spread series destroyed below look their
  // components up and must find nothing.
  std::vector<SnapshotObj*> records;
  // With records_ empty, Record returns null for each old handle, so a DecInterest made from a
  // destructor below does nothing. New handles start again at 0, so handles kept from before must
  // not be used.
  records.swap(records_);
  codeToHandle_.clear();
  handleToCode_.clear();
  for (SnapshotObj* record : records) delete record;
  for (RawSymbolEntry* entry : raws_) delete entry;
  raws_.clear();
  rawCodeToIndex_.clear();
  rawIndexToCode_.clear();
}

// The requests go first, because each may hold a pointer to one of the records destroyed next.
void QnAgent::ClearSymbols() {
  QnTranHist::RemoveAllQuery();
  DestroyRecords();
}

// ---- raw interest --------------------------------------------------------

int QnAgent::AddInterestRaw(const char* code, QnPort* port) {
  // Raw interest has its own index space, separate from the symbol handles. The code is resolved
  // but not normalised, and its type is not checked, so upper and lower case count here as far as
  // the feed tells them apart.
  const std::string resolved = ResolveCode(code ? code : "");
  int index;
  auto found = rawCodeToIndex_.find(resolved);
  if (found == rawCodeToIndex_.end()) {
    index = static_cast<int>(raws_.size());
    raws_.push_back(new RawSymbolEntry{resolved, {}, {}});
    rawCodeToIndex_[resolved] = index;
    rawIndexToCode_[index] = resolved;
  } else {
    index = found->second;
  }
  RawSymbolEntry* entry = raws_[index];
  if (port && std::find(entry->ports.begin(), entry->ports.end(), port) == entry->ports.end()) {
    entry->ports.push_back(port);
  }
  if (feed_) feed_->AddSymbol(resolved.c_str());
  return index;
}

void QnAgent::DecInterestRaw(int index, QnPort* port) {
  if (index < 0 || static_cast<size_t>(index) >= raws_.size() || !raws_[index]) return;
  std::erase(raws_[index]->ports, port);
  SweepRawSymbols();
}

void QnAgent::SweepRawSymbols() {
  for (size_t i = 0; i < raws_.size(); ++i) {
    RawSymbolEntry* entry = raws_[i];
    // A null slot is an entry dropped earlier. The slots stay in place so that the indexes held by
    // other ports remain right.
    if (!entry || !entry->ports.empty()) continue;
    rawCodeToIndex_.erase(entry->code);
    if (feed_) feed_->DelSymbol(entry->code.c_str());
    delete entry;
    raws_[i] = nullptr;
  }
}

int QnAgent::GetSymbolKeyRaw(const char* code) {
  auto found = rawCodeToIndex_.find(ResolveCode(code ? code : ""));
  return found == rawCodeToIndex_.end() ? -1 : found->second;
}

const char* QnAgent::GetSymbolStrRaw(int index) {
  auto found = rawIndexToCode_.find(index);
  return found == rawIndexToCode_.end() ? "" : found->second.c_str();
}

// ---- lookups -------------------------------------------------------------

int QnAgent::GetSymbolKey(const char* code) {
  auto found = codeToHandle_.find(ResolveCode(code ? code : ""));
  return found == codeToHandle_.end() ? -1 : found->second;
}

// The pointer leads into the string kept in handleToCode_, so it is valid only until the handle is
// swept or the records are destroyed. Copy the text to keep it longer.
const char* QnAgent::GetSymbolStr(int handle) {
  auto found = handleToCode_.find(handle);
  return found == handleToCode_.end() ? "" : found->second.c_str();
}

// Starts from the resolution stored when the code was registered, not from what the feed makes of
// the requested code today. The text must match the normalised form, as alias_ is keyed by it.
int QnAgent::GetSymbolHandle(const char* code) {
  auto found = alias_.find(code ? code : "");
  if (found == alias_.end() || found->second.empty()) return -1;
  return GetSymbolKey(found->second.c_str());
}

namespace {
[[noreturn]] void ThrowInvalidArgument() { throw std::invalid_argument("INVARG"); }
}  // namespace

// Throws on an unknown handle or a field outside 0 to 5, whereas QnTranReal::GetFieldInt answers 0
// for a bad field. A field that was not written yields SF_INT_NONE.
int QnAgent::GetSFInt(int handle, int field) {
  SnapshotObj* record = Record(handle);
  if (!record || field < 0 || field > 5) ThrowInvalidArgument();
  return record->ints[field];
}

double QnAgent::GetSFNum(int handle, int field) {
  SnapshotObj* record = Record(handle);
  if (!record || field < 0 || field > 8) ThrowInvalidArgument();
  return record->nums[field];
}

const char* QnAgent::GetSFStr(int handle, int field) {
  SnapshotObj* record = Record(handle);
  if (!record || field < 0 || field > 1) ThrowInvalidArgument();
  return record->strs[field].c_str();
}

QnSymbolType QnAgent::CheckSymbolType(const char* code) { return SymbolType(code ? code : ""); }

bool QnAgent::IsValidSymbol(const char* code) {
  if (!feed_ || CheckSymbolType(code) == -1) return false;
  return feed_->IsValidSymbol(code);
}

bool QnAgent::IsValidActiveSymbol(const char* code) {
  if (!feed_) return false;
  const QnSymbolType type = CheckSymbolType(code);
  if (type == -1 || type == 6) return false;
  return feed_->IsValidSymbol(code);
}

// The first code must be one that the feed resolves to something else; a code that resolves to
// itself gives false. The root is the resolved code less its last three characters: if code1
// resolves to XYF03 the root is XY, and a code2 resolving to XYG03 matches.
bool QnAgent::IsSameRootSymbolCodeAndBangiri(const char* code1, const char* code2) {
  const std::string c1 = code1 ? code1 : "";
  const std::string r1 = ResolveCode(c1);
  const std::string r2 = ResolveCode(code2 ? code2 : "");
  if (r1 == c1 || r1.size() < 3) return false;
  const size_t root = r1.size() - 3;
  return r2.size() >= root && r1.compare(0, root, r2, 0, root) == 0;
}

// The feed writes the date through the pointer; 0 is returned if it leaves it untouched or there
// is no feed.
long QnAgent::GetSymbolCurrDate(const char* code) {
  if (!feed_) return 0;
  int date = 0;
  feed_->QueryData("GetSymbolCurrDate", code, &date);
  return date;
}

QnTranReal* QnAgent::FindTranReal(const char* code) {
  SnapshotObj* record = Record(GetSymbolKey(code));
  return record ? &record->real : nullptr;
}

// Matches registered codes as they stand, without asking the feed, either whole or less their last
// three characters: AB finds AB, ABC03 and ABD03, but not ABXC03. The pointers lead into the
// records and end with them.
std::vector<QnTranReal*> QnAgent::FindTranReals(const char* code) {
  const std::string wanted = code ? code : "";
  std::vector<QnTranReal*> reals;
  for (const auto& [registered, handle] : codeToHandle_) {
    const bool same = registered == wanted ||
                      (registered.size() >= 3 && registered.substr(0, registered.size() - 3) == wanted);
    if (!same) continue;
    if (SnapshotObj* record = Record(handle)) reals.push_back(&record->real);
  }
  return reals;
}

// Tells whether a requested code under this root now resolves to another symbol than when it was
// registered. If AB1 was filed as ABC03 and the feed now says ABD03, the result is 1. The first
// such alias decides, and an empty answer from the feed counts as no change.
int QnAgent::IsChangedDelMonth(const char* root) {
  const std::string prefix = root ? root : "";
  for (const auto& [registered, handle] : codeToHandle_) {
    if (registered.size() != prefix.size() + 3 || registered.compare(0, prefix.size(), prefix) != 0) {
      continue;
    }
    for (const auto& [requested, resolved] : alias_) {
      if (resolved != registered || requested == registered) continue;
      const std::string now = ResolveCode(requested);
      return !now.empty() && now != registered ? 1 : 0;
    }
  }
  return 0;
}

// ---- series --------------------------------------------------------------

// The handle of a series' symbol. A series bound under the normalised form
// of its code is found by that form too, so that it can be unbound.
int QnAgent::SeriesHandle(OHLCData* series) {
  const std::string code = series->GetSymbolCode();
  const int handle = GetSymbolKey(code.c_str());
  return handle != -1 ? handle : GetSymbolKey(NormaliseCode(code.c_str()).c_str());
}

bool QnAgent::IsBoundSeries(OHLCData* series) {
  SnapshotObj* record = Record(SeriesHandle(series));
  return record && record->FindBound(series);
}

// Binding twice is harmless: a series already bound keeps its first port and live flag, and its
// handle is returned. With addInterest false a new series is not bound and the result is -1.
// Otherwise the record takes ownership of the new BoundSeries, whose ticks are queued as long as
// live is false.
int QnAgent::BindSeries(OHLCData* series, QnPort* port, bool live, bool addInterest) {
  if (IsBoundSeries(series)) return SeriesHandle(series);
  const std::string code = NormaliseCode(series->GetSymbolCode().c_str());
  const QnSymbolType type = SymbolType(code);
  if (type == -1 || type == 3 || type == 6) return -1;
  if (!addInterest) return -1;
  const int handle = AddInterest(code.c_str(), port);
  if (SnapshotObj* record = Record(handle)) {
    record->bound.push_back(new BoundSeries{series, port, live, {}});
  }
  return handle;
}

// Ends the binding and the history requests of the series, but not the port's interest in the
// symbol; that takes DecInterest or RemovePort.
void QnAgent::UnbindSeries(OHLCData* series, QnPort* port, int handle, bool spreadToo) {
  const std::string code = series->GetSymbolCode();
  if (handle == -1) handle = SeriesHandle(series);
  if (SnapshotObj* record = Record(handle)) {
    auto& bound = record->bound;
    auto it = std::find_if(bound.begin(), bound.end(), [&](BoundSeries* b) { return b->series == series; });
    if (it != bound.end()) {
      delete *it;
      bound.erase(it);
    }
    SweepSymbols();
  }
  if (spreadToo && SymbolType(NormaliseCode(code.c_str())) == 4) {
    // The sweep above may have deleted the record, so it has to be looked up again by its handle.
    SnapshotObj* record = Record(handle);
    if (record && record->spread && !record->HasPort(port)) record->spread->Stop();
  }
  QnTranHist::RemoveQuery(series->UniqueId());
}

// Binds the series only if its window reaches the present. An end of -1 asks for data up to now
// without live updates, and an end before the server's current day needs none; an end of 0, today
// or later binds, as does a spread with any end but -1.
int QnAgent::QueryHistoryData(OHLCData* series, long start, long end, int count, QnPort* port,
                              bool addInterest) {
  if (!feed_) return -1;
  const std::string code = NormaliseCode(series->GetSymbolCode().c_str());
  const QnSymbolType type = SymbolType(code);
  int handle = -1;
  if (end == -1) {
    end = 0;
  } else if (end == 0 || type == 4 || LocalDateNumber(serverTime_) <= LocalDateNumber(end)) {
    handle = BindSeries(series, port, false, addInterest);
  }
  SnapshotObj* record = Record(handle);
  // No pointer is kept, because the request enters itself in the queue of TranHist.cpp, which owns
  // it until it is removed.
  new QnTranHist(series, type, port, this, record, start, end, count);
  return handle;
}

void QnAgent::InvalidateCache(const char* code, PeriodType period) {
  if (!feed_) return;
  const std::string requested = NormaliseCode(code);
  const QnSymbolType type = SymbolType(requested);
  if (type == -1) return;
  if (type == 4) {
    CQNExprCalculator calc;
    try {
      if (calc.VerifyExpr(requested) < 1) return;
    } catch (const QNCalcException&) {
      return;
    }
    // A spread's bars are built from its components' histories, so their caches are what must go.
    // An expression that fails to verify leaves the caches as they are.
    for (const std::string& component : calc.GetSymbolList()) InvalidateCache(component.c_str(), period);
    return;
  }
  const std::string resolved = ResolveCode(requested);
  CacheManager* cache = CacheManager::GetInstance();
  if (!cache) return;
  // StartQuery turns week and month requests of these types into Day queries, so the Day cache is
  // the one to drop.
  if ((type == 2 || type == 3) && (period == Week || period == Month)) period = Day;
  cache->Invalidate(resolved.c_str(), period);
}

}  // namespace QN2
