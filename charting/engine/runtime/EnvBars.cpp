// The bar loop, prices, series ring buffers, module objects, the look-back
// restart and the release of run state.
#include <algorithm>
#include <cstdlib>

#include "CompiledModule.h"
#include "IndicatorAccess.h"
#include "OHLCData.h"
#include "Q2_IndEnv.h"
#include "QN2Error.h"
#include "q2_capi.h"

namespace QN2 {
// On currentBar_ -1, as Restart and Reset leave it, this and the getters below give 0, since
// StrategyValueAt answers 0 for a negative bar.
double Q2_IndEnv::GetStrategyAvgEntryPrice() const {
  return StrategyValueAt(indicator_, StrategyVector::AvgEntryPrice, currentBar_);
}

double Q2_IndEnv::GetStrategyClosedEquity() const {
  return StrategyValueAt(indicator_, StrategyVector::ClosedEquity, currentBar_);
}

double Q2_IndEnv::GetStrategyOpenEquity() const {
  return StrategyValueAt(indicator_, StrategyVector::OpenEquity, currentBar_);
}

int Q2_IndEnv::GetStrategyCurrentContracts() const {
  return static_cast<int>(StrategyValueAt(indicator_, StrategyVector::CurrentContracts, currentBar_));
}

int Q2_IndEnv::GetStrategyMarketPosition() const {
  return static_cast<int>(StrategyValueAt(indicator_, StrategyVector::MarketPosition, currentBar_));
}

void Q2_IndEnv::set_data(int n, OHLCData* data) {
  if (n < 0 || n > 9) throw QN2Error("invalid datano [%d] at Q2_IndEnv::set_data", n);
  data_[n] = data;
}

// Stays true past the end, where IsAtLastBar turns false: with 100 bars both hold on bar 99, but
// on bar 100 only this one does. Without data both are false.
bool Q2_IndEnv::IsLastBar(int n) const {
  OHLCData* data = GetData(n);
  return data && currentBar_ + 1 >= data->GetALength();
}

bool Q2_IndEnv::IsAtLastBar(int n) const {
  OHLCData* data = GetData(n);
  return data && currentBar_ + 1 == data->GetALength();
}

// Runs the modules in the order of modules_. Only InvalidValueError is absorbed, per module, so
// the later ones still run on this bar; any other exception leaves the loop and ends the bar for
// all of them.
void Q2_IndEnv::RunBar() {
  PriceViewScope views(*this);
  for (auto& module : modules_) {
    if (!module) continue;  // a rebuild with new parameters failed
    try {
      module->Call();
    } catch (const InvalidValueError&) {
      // the value does not exist on this bar: only this module's bar ends
    }
  }
}

void Q2_IndEnv::BindPriceViews() {
  for (int n = 0; n < 10; ++n) {
    PriceView& view = views_[n];
    // Set before the data check, so a slot without data is left at -1, the same mark
    // DropPriceViews uses, whatever an earlier binding put there.
    view.length = -1;
    const OHLCData* data = data_[n];
    if (!data) continue;
    for (int id = 0; id < kViewPrices; ++id) view.prices[id] = data->PriceVec(static_cast<unsigned>(id)).data();
    view.length = data->GetALength();
    view.times = data->TimeVec().data();
    view.timeCount = data->GetLength();
  }
  viewsBound_ = true;
  // CompiledModule::MoveView compares this count with the one it last saw; the change makes it
  // fill its view afresh instead of moving on from old price pointers.
  ++viewCount_;
}

void Q2_IndEnv::DropPriceViews() {
  for (PriceView& view : views_) view.length = -1;
  viewsBound_ = false;
  ++viewCount_;
}

// The order of the checks matters: a missing data slot gives 0 even for a negative bar, while with
// data a negative bar throws, which RunBar takes as the end of that module's bar. A missing value
// reads as 0.
double Q2_IndEnv::GetPriceAt(int priceId, int n, int bar) {
  OHLCData* data = GetData(n);
  if (!data) return 0;
  if (bar < 0) throw InvalidValueError();
  if (priceId < 0) return 0;
  double value = data->GetPrice(static_cast<unsigned>(priceId), bar);
  return value == NO_VALUE ? 0 : value;
}

int Q2_IndEnv::GetDataCompression(int n) const {
  OHLCData* data = GetData(n);
  if (!data) return 100;
  switch (data->GetPeriodType()) {
    case Year: return 6;
    case Month: return 4;
    case Week: return 3;
    case Day: return 2;
    case Minute: return 1;
    case Second: return 1;
    case Tick: return 0;
    default: return 100;
  }
}

// The ring has a slot for the current bar and one for each of the maxBarsBack_ bars behind it, all
// starting at 0. The returned pointer survives later additions, because the vector moves only the
// owning pointers, not the arrays.
double* Q2_IndEnv::NewNumSeries() {
  anySeries_ = true;
  numSeries_.push_back(std::make_unique<double[]>(static_cast<std::size_t>(maxBarsBack_) + 1));
  // Holds the number of series only while all of them are numeric and the count fits an unsigned
  // char: 255 series give 255, a 256th gives 0.
  const bool plain = boolSeries_.empty() && strSeries_.empty() && numSeries_.size() <= 255;
  plainRings_ = plain ? static_cast<unsigned char>(numSeries_.size()) : 0;
  return numSeries_.back().get();
}

int* Q2_IndEnv::NewStrSeries() {
  anySeries_ = true;
  plainRings_ = 0;
  strSeries_.push_back(std::make_unique<int[]>(static_cast<std::size_t>(maxBarsBack_) + 1));
  return strSeries_.back().get();
}

int* Q2_IndEnv::NewBoolSeries() {
  anySeries_ = true;
  plainRings_ = 0;
  boolSeries_.push_back(std::make_unique<int[]>(static_cast<std::size_t>(maxBarsBack_) + 1));
  return boolSeries_.back().get();
}

// Reaching past the limit reads nothing: with maxBarsBack_ 10, asking 15 back records a need of 15
// and returns 0, as the ring has just 11 slots.
int Q2_IndEnv::GetSeriesValue(const int* series, int agoN) {
  if (agoN > maxBarsBack_) {
    RequestMaxBarsBack(agoN);
    return 0;
  }
  if (agoN < 0) return 0;
  return series[RingSlot(ringPos_, agoN, maxBarsBack_)];
}

int Q2_IndEnv::SetSeriesValue(int* series, int value) {
  series[RingSlot(ringPos_, 0, maxBarsBack_)] = value;
  return value;
}

char* Q2_IndEnv::ind_new(std::size_t size) {
  void* block = std::calloc(1, size);
  if (!block) throw QN2Error("ind_new failed");
  indObjects_.push_back(block);
  return static_cast<char*>(block);
}

char* Q2_IndEnv::fun_new(std::size_t size) {
  // At least one int is allocated even for a smaller request, because SetReadyFuncs writes an int
  // at the start of each of these blocks.
  void* block = std::calloc(1, size < sizeof(int) ? sizeof(int) : size);
  if (!block) throw QN2Error("fun_new failed");
  funObjects_.push_back(block);
  functionObjects_ = 1;
  return static_cast<char*>(block);
}

void Q2_IndEnv::SetReadyFuncs() {
  for (void* block : funObjects_) *static_cast<int*>(block) = 0;
}

// Only ever raises the need. maxBarsBack_ itself stays, since the existing rings are sized by it;
// Restart is what applies a new limit.
void Q2_IndEnv::RequestMaxBarsBack(int n) {
  if (n > maxBarsBackNeed_) {
    maxBarsBackNeed_ = n;
    EndModuleSpan();
  }
}

// Must run while maxBarsBack_ still has the value the rings were allocated with, as the loop over
// the string slots takes their size from it. References in non-zero slots are dropped before the
// arrays go.
void Q2_IndEnv::FreeRunObjects() {
  for (void* block : funObjects_) std::free(block);
  for (void* block : indObjects_) std::free(block);
  funObjects_.clear();
  functionObjects_ = 0;
  indObjects_.clear();
  numSeries_.clear();
  boolSeries_.clear();
  for (auto& series : strSeries_) {
    for (int slot = 0; slot <= maxBarsBack_; ++slot) {
      if (series[slot] != 0) DropReference(series[slot]);
    }
  }
  strSeries_.clear();
  anySeries_ = false;
  plainRings_ = 0;
}

// The old rings are freed under the old limit, then the new limit is set, and only then does Init
// run, so series created there get the new size. A negative limit counts as 0.
void Q2_IndEnv::Restart(int maxBarsBack) {
  FreeRunObjects();
  maxBarsBackNeed_ = maxBarsBack_ = maxBarsBack < 0 ? 0 : maxBarsBack;
  currentBar_ = ringPos_ = -1;
  for (auto& module : modules_) {
    if (module) module->Init();
  }
  ClearIndicatorResults(indicator_);
}

void Q2_IndEnv::Reset() {
  FreeRunObjects();
  // The module objects were among the freed blocks: each module makes a
  // new one before its next call.
  for (auto& module : modules_) {
    if (module) module->ForgetObject();
  }
  openFiles_.clear();
  str_clearall();
  nextStringId_ = 1;
  currentBar_ = ringPos_ = -1;
  maxBarsBackNeed_ = maxBarsBack_ = 0;
  data_[0] = nullptr;
  nextBarFlag_ = 0;
  strategyValuesFlag_ = 0;
  ClearFormulaDrawings(indicator_);
}

}  // namespace QN2
