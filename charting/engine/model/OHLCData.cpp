/*
 * Stores a bar series as parallel columns: one of bar keys, six of prices and one for each user
 * data set, all indexed by the same slot. The last barsToRight slots are empty future slots, and
 * the count of real bars is derived from the total length. Bars are added through OpenBar and
 * changed through SetBar and Merge, while lookups turn a time into a bar key first. Code that
 * changes the length must change all columns together.
 */
#include "OHLCData.h"

#include <algorithm>
#include <atomic>

#include "LargePages.h"
#include "OHLCDataImpl.h"
#include "QN2Error.h"
#include "QNFormat.h"

namespace QN2 {

namespace {

// The built-in columns come first; user data columns are appended behind them, which is why their
// setters refuse an index up to OPENINT.
constexpr int kPriceCount = 6;

// Atomic, so series created on different threads still get different ids; the first is 1.
int32_t NextUniqueId() {
  static std::atomic<int32_t> counter{0};
  return ++counter;
}

}  // namespace

// ---- implementation object ----

OHLCDataImpl::OHLCDataImpl() : uniqueId(NextUniqueId()), prices(kPriceCount), userDataModes(kPriceCount, 0) {}

// Copies the bars and settings but draws a fresh uniqueId, so a copy can be told from its source
// even though both have the same id.
OHLCDataImpl::OHLCDataImpl(const OHLCDataImpl& other)
    : id(other.id),
      uniqueId(NextUniqueId()),
      tickCount(other.tickCount),
      times(other.times),
      prices(other.prices),
      userDataModes(other.userDataModes),
      userDataIds(other.userDataIds),
      info(other.info),
      userStrings(other.userStrings),
      lastTime(other.lastTime),
      barCompleted(other.barCompleted),
      currentPrice(other.currentPrice),
      previousPrice(other.previousPrice),
      realStreamUpdated(other.realStreamUpdated),
      lastHistIndex(other.lastHistIndex),
      barsToRight(other.barsToRight),
      futureKeysStale(other.futureKeysStale),
      session(other.session),
      marketClock(other.marketClock),
      settledPriceMode(other.settledPriceMode),
      settledPrice(other.settledPrice),
      maxHistBars(other.maxHistBars),
      gmtShift(other.gmtShift),
      dataAttribute(other.dataAttribute) {}

// With 105 slots and 5 to the right there are 100 real bars. The clamp matters after Clear, which
// empties the columns but keeps barsToRight: 0 - 5 becomes 0.
int OHLCDataImpl::RealLength() const { return std::max(0, static_cast<int>(times.size()) - barsToRight); }

// Gives 0 for an empty series as well as for one bar, so callers must check the length before
// using it as an index.
int OHLCDataImpl::LastSlot() const { return std::max(0, RealLength() - 1); }

long OHLCDataImpl::Key(long t, bool useTime, long altDay) const {
  return model::BarKey(Rule(), t, info.periodType, info.interval, useTime, altDay);
}

void OHLCDataImpl::Resize(size_t n) {
  times.resize(n, 0);
  for (auto& v : prices) ResizeInLargePages(v, n, NO_VALUE);
}

void OHLCDataImpl::Reserve(size_t n) {
  // Never less than doubling, so that many small additions stay linear.
  if (n <= times.capacity()) return;
  // With a capacity of 1000, a request for 1001 reserves 2000.
  n = std::max(n, 2 * times.capacity());
  times.reserve(n);
  for (auto& v : prices) ReserveInLargePages(v, n);
}

// Removes the slots from first up to, but not including, last, in all columns so that they stay
// aligned.
void OHLCDataImpl::Erase(size_t first, size_t last) {
  times.erase(times.begin() + first, times.begin() + last);
  for (auto& v : prices) v.erase(v.begin() + first, v.begin() + last);
}

// Each key is computed from the one before it, so the slot passed in must already hold a valid
// key. All keys to its right are overwritten.
void OHLCDataImpl::StepKeysAfter(size_t slot) {
  for (size_t i = slot + 1; i < times.size(); ++i)
    times[i] = static_cast<int32_t>(model::NextFutureKey(times[i - 1], info.periodType, info.interval));
}

void OHLCDataImpl::SetBar(size_t slot, long key, const QnCandleData& candle) {
  times[slot] = static_cast<int32_t>(key);
  // A record with nothing but a close becomes a flat bar: a close of 100 gives open, high and low
  // of 100 too. If any of the three is present, the missing ones stay marked as missing.
  bool closeOnly = candle.open == NO_VALUE && candle.high == NO_VALUE && candle.low == NO_VALUE &&
                   candle.close != NO_VALUE;
  prices[OPEN][slot] = closeOnly ? candle.close : candle.open;
  prices[HIGH][slot] = closeOnly ? candle.close : candle.high;
  prices[LOW][slot] = closeOnly ? candle.close : candle.low;
  prices[CLOSE][slot] = candle.close;
  prices[VOL][slot] = candle.volume;
  // Records mark missing open interest with their own constant; the column uses NO_VALUE like the
  // others.
  prices[OPENINT][slot] = candle.openInterest == NO_OPEN_INTEREST ? NO_VALUE : candle.openInterest;
  // A key of 0 cannot start the chain of future keys, so the flag then stays set and a later call
  // with a real key does the work.
  if (futureKeysStale && key != 0) {
    if (info.periodType <= Second) StepKeysAfter(slot);
    futureKeysStale = false;
  }
}

// The new bar takes the first future slot and one empty slot is added at the end. With 100 bars
// and 5 to the right, the bar goes into slot 100, the length grows from 105 to 106, and slots 101
// to 105 are the future ones.
size_t OHLCDataImpl::OpenBar(long key, const QnCandleData& candle) {
  size_t slot = RealLength();
  if (barsToRight == 0 && times.size() == slot) {
    // The common case, a bar after the last one: no fill of the whole tail.
    times.push_back(0);
    for (auto& v : prices) v.push_back(NO_VALUE);
  } else {
    Resize(slot + 1 + barsToRight);
  }
  // Must be set before SetBar, which steps the future keys on from the new bar only when the flag
  // is set.
  futureKeysStale = true;
  SetBar(slot, key, candle);
  return slot;
}

// Works a further record into an existing bar. The open is never touched, and fields marked as
// missing leave the stored ones alone.
void OHLCDataImpl::Merge(size_t slot, const QnCandleData& candle, bool replaceVolume) {
  if (candle.high != NO_VALUE && candle.high > prices[HIGH][slot]) prices[HIGH][slot] = candle.high;
  if (candle.low != NO_VALUE && candle.low < prices[LOW][slot]) prices[LOW][slot] = candle.low;
  if (candle.close != NO_VALUE) prices[CLOSE][slot] = candle.close;
  if (candle.openInterest != NO_OPEN_INTEREST) prices[OPENINT][slot] = candle.openInterest;
  if (candle.volume != NO_VALUE) {
    // With 300 stored and 50 arriving, the bar ends at 50 when replacing and at 350 when adding.
    if (replaceVolume)
      prices[VOL][slot] = candle.volume;
    else
      prices[VOL][slot] += candle.volume;
  }
}

// ---- construction ----

OHLCData::OHLCData() : impl_(new OHLCDataImpl()) {}

OHLCData::OHLCData(const OHLCData& other) : impl_(new OHLCDataImpl(*other.impl_)) {}

OHLCData& OHLCData::operator=(const OHLCData& other) {
  if (&other == this) return *this;
  OHLCDataImpl* fresh = new OHLCDataImpl(*other.impl_);
  delete impl_;
  impl_ = fresh;
  workspaceName_ = other.workspaceName_;
  return *this;
}

OHLCData::~OHLCData() { delete impl_; }

// Takes the description and session state without keys or prices. This series also keeps its own
// uniqueId, GMT shift and last time.
void OHLCData::CopyLight(const OHLCData& other) {
  if (impl_ == other.impl_) return;
  const OHLCDataImpl& o = *other.impl_;
  impl_->id = o.id;
  impl_->tickCount = o.tickCount;
  impl_->userDataIds = o.userDataIds;
  impl_->info = o.info;
  impl_->userStrings = o.userStrings;
  impl_->session = o.session;
  impl_->marketClock = o.marketClock;
  impl_->barsToRight = o.barsToRight;
}

// ---- identity and description ----

void OHLCData::SetId(int id) { impl_->id = id; }
int OHLCData::GetId() const { return impl_->id; }
int OHLCData::UniqueId() const { return impl_->uniqueId; }

void OHLCData::SetSymbolInfo(const SymbolInfo& info) {
  // GetSymbolInfo hands out a reference to this very object, so a caller may pass it straight
  // back.
  if (&info != &impl_->info) impl_->info = info;
}

SymbolInfo& OHLCData::GetSymbolInfo() const { return impl_->info; }
void OHLCData::SetSymbolCode(const std::string& code) { impl_->info.code = code; }
std::string OHLCData::GetSymbolCode() const { return impl_->info.code; }
void OHLCData::SetSymbolName(const std::string& name) { impl_->info.name = name; }
std::string OHLCData::GetSymbolName() const { return impl_->info.name; }
void OHLCData::SetSymbolType(std::string type) { impl_->info.type = std::move(type); }
std::string OHLCData::GetSymbolType() const { return impl_->info.type; }

// Bars already stored keep the keys made for the former period; nothing is recalculated here.
void OHLCData::SetPeriodProperty(PeriodType period, int interval) {
  impl_->info.periodType = period;
  impl_->info.interval = interval;
}

PeriodType OHLCData::GetPeriodType() const { return impl_->info.periodType; }
int OHLCData::GetInterval() const { return impl_->info.interval; }
void OHLCData::SetMaxTick(int maxTick) { impl_->info.maxTick = maxTick; }

void OHLCData::ShiftBarTime(int first, int second) {
  impl_->info.shiftBarFirst = first;
  impl_->info.shiftBarSecond = second;
}

void OHLCData::GetShiftBarTime(int& first, int& second) const {
  first = impl_->info.shiftBarFirst;
  second = impl_->info.shiftBarSecond;
}

void OHLCData::SetWorkspaceName(const std::string& name) { workspaceName_ = name; }
std::string OHLCData::GetWorkspaceName() const { return workspaceName_; }
void OHLCData::SetDataAttributeFlag(const std::string& flag) { impl_->dataAttribute = flag; }
std::string OHLCData::GetDataAttributeFlag() const { return impl_->dataAttribute; }

// The shift is relative to the symbol's own hours: 9 with a symbol at -5 gives 14 * 3600 = 50400
// seconds. These hours are read now, so the symbol info has to be set first.
void OHLCData::SetGMTDifference(int hours) {
  // 25 or more switches the shift off.
  impl_->gmtShift = hours < 25 ? (hours - impl_->info.symbolGmtHours) * 3600 : 0;
}

void OHLCData::SetIsSettledPrice(bool on) { impl_->settledPriceMode = on; }
void OHLCData::SetSettledPriceToOHLC(double price) { impl_->settledPrice = price; }
void OHLCData::SetMaxHistBar(int bars) { impl_->maxHistBars = bars; }
void OHLCData::SetLastTime(long time) { impl_->lastTime = static_cast<int32_t>(time); }
long OHLCData::GetLastTime() const { return impl_->lastTime; }
double OHLCData::GetCurrentPrice() const { return impl_->currentPrice; }
double OHLCData::GetPreviousPrice() const { return impl_->previousPrice; }
bool OHLCData::GetNewBarCreatedFlag() const { return newBarCreated_; }

// Reports a new bar once: reading clears the flag, unlike GetNewBarCreatedFlag.
bool OHLCData::CheckNewBarCreatedFlag() {
  bool was = newBarCreated_;
  newBarCreated_ = false;
  return was;
}

// ---- lengths and times ----

int OHLCData::GetLength() const { return static_cast<int>(impl_->times.size()); }
int OHLCData::GetALength() const { return impl_->RealLength(); }
int OHLCData::GetLastBarIndex() const { return impl_->LastSlot(); }
int OHLCData::GetBarToRight() const { return impl_->barsToRight; }
const std::vector<int32_t>& OHLCData::TimeVec() const { return impl_->times; }
const std::vector<int32_t>& OHLCData::TimeOrgVec() const { return impl_->times; }

// Covers the future slots too; an index outside the series gives 0, the same as a slot without a
// key.
long OHLCData::GetTime(int index) const {
  if (index < 0 || index >= GetLength()) return 0;
  return impl_->times[index];
}

long OHLCData::GetTimeOrg(int index) const { return GetTime(index); }

long OHLCData::GetDate(int index) const {
  long t = GetTime(index);
  // Keys of calendar periods are dates already, and 0 means no bar; only the other periods need
  // reducing to their day.
  if (t == 0 || model::IsCalendarPeriod(impl_->info.periodType)) return t;
  return model::BarKey(impl_->Rule(), t, DayWithCutoff, 1, false, 0);
}

// Finds the first slot whose key is not before the one asked for, so a time in a gap gives the
// next bar. Future slots count too; a time past the last slot gives -1.
int OHLCData::GetIndex(long time) const {
  if (time == -1) return -1;
  long key = impl_->Key(time, true);
  const auto& times = impl_->times;
  for (size_t i = 0; i < times.size(); ++i)
    if (times[i] >= key) return static_cast<int>(i);
  return -1;
}

long OHLCData::NormalizeTime(long time) const { return impl_->Key(time, false); }

// ---- prices ----

const std::vector<double>& OHLCData::PriceVec(unsigned priceId) const {
  if (priceId >= impl_->prices.size()) throw QN2Error("Invalid args at %s", "OHLCData::PriceVec");
  return impl_->prices[priceId];
}

double OHLCData::GetPrice(unsigned priceId, int index) const {
  // Stops at the last real bar and answers 0.0, not NO_VALUE, for a bad column or index. PriceVec
  // throws for a bad column instead.
  if (priceId >= impl_->prices.size() || index < 0 || index >= GetALength()) return 0.0;
  return impl_->prices[priceId][index];
}

double OHLCData::GetMaximum(int first, int last) const {
  if (GetLength() == 0 || first < 0) return NO_VALUE;
  // An end of -1 or past the series becomes the last real bar. If first then lies beyond it, the
  // loop does not run and the result is NO_VALUE.
  if (last == -1 || last >= GetLength()) last = impl_->LastSlot();
  double best = NO_VALUE;
  const auto& highs = impl_->prices[HIGH];
  for (int i = first; i <= last; ++i)
    if (highs[i] > best) best = highs[i];
  return best;
}

double OHLCData::GetMinimum(int first, int last) const {
  if (GetLength() == 0 || first < 0) return NO_VALUE;
  if (last == -1 || last >= GetLength()) last = impl_->LastSlot();
  constexpr double kTop = 3.4e38;
  double best = kTop;
  const auto& lows = impl_->prices[LOW];
  // A missing low is no low at all, not the lowest one.
  for (int i = first; i <= last; ++i)
    if (lows[i] != NO_VALUE && lows[i] < best) best = lows[i];
  return best < kTop ? best : NO_VALUE;
}

// ---- editing ----

void OHLCData::Clear() {
  // Empties the user data columns but does not remove them, so their indexes and names stay valid.
  // Symbol details other than period and interval are kept.
  impl_->Resize(0);
  impl_->info.periodType = NoPeriod;
  impl_->info.interval = 1;
  impl_->tickCount = 0;
  impl_->lastHistIndex = -1;  // the bar it named is gone
}

void OHLCData::DeleteData(int first, int last) {
  // The range excludes last, so last may equal the length, and equal bounds delete nothing.
  if (first < 0 || last > GetLength() || last < first) throw QN2Error("Invalid args in OHLCData::DeleteData");
  impl_->Erase(first, last);
  // The history index follows its bar, or names none once that bar is gone.
  int32_t& hist = impl_->lastHistIndex;
  // With the index at 10, deleting 2 to 5 moves it to 7, and deleting 8 to 12 sets it to -1.
  if (hist >= last)
    hist -= last - first;
  else if (hist >= first)
    hist = -1;
}

void OHLCData::SetBarToRight(int count) {
  if (count < 0) return;
  // Must be read before barsToRight changes, because the real length is derived from it.
  int real = impl_->RealLength();
  impl_->barsToRight = count;
  impl_->Resize(real + count);
  // Set even when the keys are stepped below. Without a keyed last bar they cannot be, and the
  // next bar stored with a key does it then.
  impl_->futureKeysStale = true;
  if (real == 0 || impl_->times[real - 1] == 0) return;
  if (impl_->info.periodType <= Second) impl_->StepKeysAfter(real - 1);
}

// ---- user data and user strings ----

int OHLCData::CreateUserData(const std::string& name, int mode) {
  // The new column has the length of the others and starts at 0.0, so values can be added to bars
  // already present.
  impl_->prices.emplace_back(impl_->times.size(), 0.0);
  int index = static_cast<int>(impl_->prices.size()) - 1;
  impl_->userDataIds[name] = index;
  // The modes are indexed by column number like the prices, so the list grows with them.
  impl_->userDataModes.resize(impl_->prices.size(), 0);
  impl_->userDataModes[index] = mode;
  return index;
}

int OHLCData::UserDataId(const std::string& name) const {
  auto it = impl_->userDataIds.find(name);
  // An unknown name throws here, while GetUserString answers an unknown key with an empty string.
  if (it == impl_->userDataIds.end()) throw QN2Error("Invalid UserData key:%s", MessageHead(name).c_str());
  return it->second;
}

namespace {

// Values 5 and then 3 for the same bar leave 3 in mode 0 and 8 in the other modes.
void ApplyUserValue(double& slot, double value, int mode) {
  if (mode != 0)
    slot += value;
  else
    slot = value;
}

}  // namespace

void OHLCData::SetUserData(int index, long time, double value) {
  if (index <= OPENINT || index >= static_cast<int>(impl_->prices.size()))
    throw QN2Error("invalid userDataId at OHLCData::SetUserData");
  long key = impl_->Key(time, false);
  const auto& times = impl_->times;
  // Searches from the newest slot back, which is quick for live values. Keys must ascend, since
  // the first smaller one ends the search; a value whose time has no bar is dropped.
  for (size_t i = times.size(); i-- > 0;) {
    if (times[i] < key) return;
    if (times[i] == key) {
      ApplyUserValue(impl_->prices[index][i], value, impl_->userDataModes[index]);
      return;
    }
  }
}

void OHLCData::AddHistUserData(int index, const std::vector<long>& times, const std::vector<double>& values) {
  if (index <= OPENINT || index >= static_cast<int>(impl_->prices.size()))
    throw QN2Error("invalid arg at OHLCData::AddHistUserData");
  // Future slots are left out here, whereas SetUserData searches them as well.
  const size_t real = impl_->RealLength();
  const size_t count = std::min(times.size(), values.size());
  // The slot only moves forward across the whole list, so the times must ascend like the bars. It
  // stays put after a match, so several values for one bar all reach it. The first time without a
  // matching bar ends the call.
  size_t slot = 0;
  for (size_t k = 0; k < count; ++k) {
    long key = impl_->Key(times[k], false);
    while (slot < real && impl_->times[slot] != key) ++slot;
    if (slot >= real) return;
    ApplyUserValue(impl_->prices[index][slot], values[k], impl_->userDataModes[index]);
  }
}

void OHLCData::SetUserString(const std::string& key, const std::string& value) { impl_->userStrings[key] = value; }

std::string OHLCData::GetUserString(const std::string& key) const {
  // Uses find because the index operator would add an empty entry for each unknown key.
  auto it = impl_->userStrings.find(key);
  return it == impl_->userStrings.end() ? std::string() : it->second;
}

}  // namespace QN2
