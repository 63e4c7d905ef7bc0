#pragma once
// The run environment of compiled formula code (Q2_IndEnv).
//
// One environment belongs to one indicator. It turns the indicator's formula
// into native code once (C source from the formula compiler, compiled in
// memory by the embedded C compiler), then runs it bar by bar over bound
// price series and keeps everything the code allocates: module objects,
// series ring buffers of look-back limit + 1 elements, the reference-counted
// string store, open output files. When the code asks for more history than
// the look-back limit, the request is recorded and answered with 0; the
// driver then restarts the run with the larger limit.
//
// Compiled code reaches the environment only through the q2_* callbacks of
// q2_capi.h, which get it as an opaque first argument.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "OHLCData.h"

struct Q2_ModuleView;

namespace QN2 {

class OHLCData;
class Indicator;
class CompiledModule;
class Q2_SigEnv;
struct ParamSlots;

// A value that does not exist on the current bar. RunBar swallows it for the
// module that raised it; it carries no message.
class InvalidValueError : public std::exception {
 public:
  const char* what() const noexcept override { return "InvalidValueError"; }
};

// One text of the string store. `freed` marks a record whose count reached
// 0 while other ids still named it: those ids are invalid from then on.
struct StringRecord {
  std::string text;
  int count = 1;
  bool freed = false;
};

// How the environment reaches the formula compiler. The engine start-up
// installs the compile adapter's functions; tests install their own.
struct FormulaTranslator {
  // C source of a stored formula (name, cls, parameter text).
  std::string (*compile)(const std::string& name, const std::string& cls,
                         const std::string& parameter) = nullptr;
  // The C identifier of a formula name.
  std::string (*cname)(const std::string& name) = nullptr;
  // Destroys the compiler instance after a compile error.
  void (*destroy)() = nullptr;
  // True for the compiler's own compile exception.
  bool (*isCompileError)(const std::exception& error) = nullptr;
};
void SetFormulaTranslator(const FormulaTranslator& translator);
// The one in use; at first the engine's compile adapter.
const FormulaTranslator& GetFormulaTranslator();
// The translator bound to the engine's compile adapter (empty functions
// where the adapter is not linked in).
FormulaTranslator CompileAdapterTranslator();

using ParamPairs = std::vector<std::pair<std::string, std::string>>;

class Q2_IndEnv {
 public:
  explicit Q2_IndEnv(Indicator* indicator);
  Q2_IndEnv(const Q2_IndEnv&) = delete;
  Q2_IndEnv& operator=(const Q2_IndEnv&) = delete;
  virtual ~Q2_IndEnv();
  // Releases all run state; modules, sources and work folder stay.
  virtual void Reset();
  // One call of every module for the current bar.
  virtual void RunBar();
  // Starts the run over with a new look-back limit.
  virtual void Restart(int maxBarsBack);

  // Building.
  void SetWorkDir(const std::string& folder);
  const std::string& GetWorkDir() const { return workDir_; }
  void LoadFormula(const std::string& name, const std::string& cls);
  void AddModule(const std::string& name, const std::string& cls, const std::string& parameter);
  // Writes the compile files, compiles one module and removes the files
  // again, also when compiling fails. The caller owns the result.
  // A module that an earlier build left (AdoptSpareModules) and whose code
  // reads its parameter values from slots serves any source of the same
  // shape: no compile and no compile files then.
  CompiledModule* CompileModule(const std::string& name, const std::string& cls,
                                const std::string& source);
  // The modules leave with their code (the environment calls none of them
  // after this); a later environment of the formula takes them up as
  // spares, so that building it with new parameter values needs no compile.
  std::vector<std::unique_ptr<CompiledModule>> ReleaseModules();
  void AdoptSpareModules(std::vector<std::unique_ptr<CompiledModule>> spares);
  void setup_params(int index, const std::string& name, const std::string& cls,
                    const ParamPairs& pairs);
  const std::vector<std::string>& GetSources() const { return sources_; }
  int GetModuleCount() const { return static_cast<int>(modules_.size()); }

  // Bar loop and prices; n is a data number 0 .. 9.
  void set_data(int n, OHLCData* data);
  OHLCData* GetData(int n) const { return (n < 0 || n > 9) ? nullptr : data_[n]; }
  // To the next bar of series n, if it has one; the series ring buffers
  // carry their values over into the new bar's slot.
  inline bool NextBar(int n);
  // The same, known to have a next bar.
  [[gnu::always_inline]] inline void AdvanceBar();
  bool IsLastBar(int n) const;
  bool IsAtLastBar(int n) const;
  int GetBarCount() const { return currentBar_ + 1; }
  int GetCurrentBar() const { return currentBar_; }
  // Whether this environment is a signal environment (a Q2_SigEnv): the
  // strategy callbacks of every order tell with one load beside the bar's
  // numbers, not with a type check through the class's tables.
  bool IsSignalEnv() const { return signalEnv_; }
  int GetCurrentBarNumber() const { return currentBar_ - maxBarsBack_ + 1; }
  double GetPrice(int priceId, int agoN) { return GetDataPrice(priceId, 0, agoN); }
  inline double GetDataPrice(int priceId, int n, int agoN);
  double GetPriceAt(int priceId, int n, int bar);
  int GetDataCompression(int n) const;

  // Series ring buffers and module objects.
  double* NewNumSeries();
  int* NewStrSeries();
  int* NewBoolSeries();
  inline double GetSeriesValue(const double* series, int agoN);
  int GetSeriesValue(const int* series, int agoN);
  double SetSeriesValue(double* series, double value) {
    series[RingSlot(ringPos_, 0, maxBarsBack_)] = value;
    return value;
  }
  int SetSeriesValue(int* series, int value);
  // The slot `agoN` bars behind `pos` in a ring of limit + 1 slots. Before
  // the first bar (pos -1) the ring is addressed from slot 0.
  static int RingSlot(int pos, int agoN, int limit) {
    long long slot = static_cast<long long>(pos < 0 ? 0 : pos) - agoN;
    if (slot < 0) slot += static_cast<long long>(limit) + 1;
    return static_cast<int>(slot);
  }
  int GetSeriesIndex() const { return ringPos_; }
  char* ind_new(std::size_t size);
  char* fun_new(std::size_t size);
  void SetReadyFuncs();

  // Look-back limit and need.
  int GetMaxBarsBack() const { return maxBarsBack_; }
  void RequestMaxBarsBack(int n);
  bool NeedsRestart() const { return maxBarsBackNeed_ != maxBarsBack_; }
  int GetRequestedMaxBarsBack() const { return maxBarsBackNeed_; }

  // Marks and flags.
  void SetShouldCallMode(unsigned char mode) { shouldCall_ = mode; }
  unsigned char IsShouldCallMode() const { return shouldCall_; }
  void SetNextBarFlag(unsigned char flag) { nextBarFlag_ = flag; }
  unsigned char GetNextBarFlag() const { return nextBarFlag_; }
  void SetStrategyValuesFlag(unsigned char flag) { strategyValuesFlag_ = flag; }
  unsigned char GetStrategyValuesFlag() const { return strategyValuesFlag_; }
  Indicator* GetIndicator() const { return indicator_; }

  // Per-bar values of the strategy on the indicator's chart at the current
  // bar (0 without one; the last value when its vectors are shorter).
  double GetStrategyAvgEntryPrice() const;
  double GetStrategyClosedEquity() const;
  double GetStrategyOpenEquity() const;
  int GetStrategyCurrentContracts() const;
  int GetStrategyMarketPosition() const;

  // The string store; x, y and s are string ids, -1 reads as "".
  int str_new(const char* text);
  void str_assign(int x, int y);
  int str_concat(int x, int y);
  void str_append(int x, int y);
  const StringRecord& str_get(int x);
  void str_addref(int s);
  void str_decref(int s);
  bool str_compare(int op, int x, int y);
  void str_clearall();

  // State kept for the plot, print and file callbacks.
  std::vector<int>& PlotNumbers() { return plotNumbers_; }
  std::string& PrintBuffer() { return printBuffer_; }
  std::map<std::string, std::unique_ptr<std::ofstream>>& OpenFiles() { return openFiles_; }

  // While the modules run, the prices of each bound series are read
  // straight from its vectors: the views are taken before the modules'
  // calls (the series cannot change during them) and dropped after. A
  // formula object that runs many bars over an unchanging series holds one
  // scope around its whole loop; the scopes of the single bars inside it
  // then take nothing.
  class PriceViewScope {
   public:
    explicit PriceViewScope(Q2_IndEnv& env) : env_(env), owner_(!env.viewsBound_) {
      if (owner_) env_.BindPriceViews();
    }
    ~PriceViewScope() {
      if (owner_) env_.DropPriceViews();
    }
    PriceViewScope(const PriceViewScope&) = delete;
    PriceViewScope& operator=(const PriceViewScope&) = delete;

   private:
    Q2_IndEnv& env_;
    bool owner_;
  };

  // A price of series n as OHLCData::GetPrice gives it (0.0 outside the
  // real bars), read through the views while they are taken.
  double SeriesPrice(int n, unsigned priceId, int bar) const {
    if (viewsBound_ && static_cast<unsigned>(n) < 10 && priceId < kViewPrices && views_[n].length >= 0) {
      const PriceView& view = views_[n];
      return bar < 0 || bar >= view.length ? 0.0 : view.prices[priceId][bar];
    }
    const OHLCData* data = GetData(n);
    return data ? data->GetPrice(priceId, bar) : 0.0;
  }

  // The price vector of series n through the views, or null while they
  // are not taken.
  double* ViewedPrices(int n, unsigned priceId) const {
    if (!viewsBound_ || static_cast<unsigned>(n) >= 10 || priceId >= kViewPrices || views_[n].length < 0) {
      return nullptr;
    }
    return const_cast<double*>(views_[n].prices[priceId]);
  }
  // What a compiled module reads straight from memory during its next
  // call: the current bar's numbers and the first series' price vectors
  // while the views are taken (the vectors are left as they are when the
  // view was filled under the same ViewCount). Gives how many bars back
  // from the current one (inclusive) the vectors may be read: within the
  // look-back limit, not before the first bar, 0 on a bar that is not a
  // real one; and in `length` the bars the views show (0 while not taken).
  // Inline in its one caller, the module's call.
  inline int FillModuleView(Q2_ModuleView& view, bool sameViews, int& length) const;
  // Points a module's view at the environment, at what the module writes
  // in it (the should-call mode) and at its mark of function objects.
  // Inline in the module's call.
  inline void LinkModuleView(Q2_ModuleView& view);
  // Counts the takings and droppings of the views: the vectors seen under
  // one count, and every bar in them, stay as they are.
  unsigned ViewCount() const { return viewCount_; }
  // A module's call that goes on over the bars after its own (the view's
  // span_last): it moves the current bar on itself, which is all a new bar
  // changes while no series holds values (no ring to carry over) and no
  // function object waits for its marks. Whatever ends a held bar's
  // stretch on a bar (an order, a built-in exit, a longer look-back) ends
  // the call there through `end` (the view's span_last) while it is open.
  bool ModuleSpansFit() const { return !anySeries_ && !functionObjects_; }
  void OpenModuleSpan(int* end) { spanLast_ = end; }
  // The span closed after the call, also when it ended by an exception:
  // the ring slot follows the bars it went on, from `from` to the current
  // bar.
  void CloseModuleSpan(int from) {
    spanLast_ = nullptr;
    const long long slots = static_cast<long long>(maxBarsBack_) + 1;
    ringPos_ = static_cast<int>((ringPos_ + static_cast<long long>(currentBar_ - from)) % slots);
  }
  // The stretch of a module's call ends on its bar.
  void EndModuleSpan() {
    if (spanLast_) *spanLast_ = 0;
  }
  // The time of a bar of series n as OHLCData::GetTime gives it.
  long SeriesTime(int n, int bar) const {
    if (viewsBound_ && static_cast<unsigned>(n) < 10 && views_[n].length >= 0) {
      const PriceView& view = views_[n];
      return bar < 0 || bar >= view.timeCount ? 0 : view.times[bar];
    }
    const OHLCData* data = GetData(n);
    return data ? data->GetTime(bar) : 0;
  }

 protected:
  // Puts each value of `pairs` in place of its parameter's initialiser in a
  // module's C text: from the first "=" behind the parameter's marker up to
  // the first ";" behind it. A missing marker is written to the debug log
  // (the line begins with `who`) and leaves the text as it was; a String
  // parameter, assigned by a call, has its ";" first and stays as it is.
  static void PutParamValues(std::string& text, const ParamPairs& pairs, const char* who);
  // CompileModule without what the environment notes of the text.
  CompiledModule* BuildModule(const std::string& name, const std::string& cls, const std::string& source);
  // The compile file of a formula in the work folder.
  std::string CompileFileName(const std::string& name, const std::string& cls) const;
  // The spare that knows the shape of these slots, taken out of the spares.
  std::unique_ptr<CompiledModule> TakeSpareModule(const std::string& name, const std::string& cls,
                                                  const ParamSlots& slots);
  void BindPriceViews();
  void DropPriceViews();
  void FreeRunObjects();
  // The record of a valid id (entered, held, not freed); the lookup enters
  // an empty entry for an id the store never saw. Null for an invalid id.
  StringRecord* ValidRecord(int id);
  // Drops one reference of a valid id and ignores any other (run-state
  // release must not fail on an id that generated code already dropped).
  void DropReference(int id) noexcept;

  std::vector<std::unique_ptr<double[]>> numSeries_;
  std::vector<std::unique_ptr<int[]>> boolSeries_;
  std::vector<std::unique_ptr<int[]>> strSeries_;
  // One of the three lists above holds a series: a module without any
  // skips their copy loops on each bar.
  bool anySeries_ = false;
  // This environment is a signal environment: set by Q2_SigEnv (see
  // IsSignalEnv). In the room after the flag above, so that no field moves.
  bool signalEnv_ = false;
  // The count of number series while they are the only series (up to
  // 255), else 0: a new bar then copies their last values in one short
  // loop, without going through the lists of the other kinds. In the same
  // room.
  unsigned char plainRings_ = 0;
  std::vector<void*> indObjects_;
  std::vector<void*> funObjects_;
  OHLCData* data_[10] = {};
  // The price vectors (close, open, high, low, volume, open interest) of
  // bound series and their number of real bars; -1 while not taken.
  static constexpr int kViewPrices = 6;
  struct PriceView {
    const double* prices[kViewPrices] = {};
    int length = -1;
    const int32_t* times = nullptr;
    int timeCount = 0;  // every slot, the bars to the right included
  };
  PriceView views_[10];
  bool viewsBound_ = false;
  unsigned viewCount_ = 0;
  int currentBar_ = -1;
  int maxBarsBack_ = 0;
  int ringPos_ = -1;
  int maxBarsBackNeed_ = 0;
  // The span end of the module's call going on over held bars, while open.
  int* spanLast_ = nullptr;
  std::vector<std::string> sources_;
  std::vector<std::unique_ptr<CompiledModule>> modules_;
  std::vector<std::unique_ptr<CompiledModule>> spareModules_;
  int nextStringId_ = 1;
  std::map<int, std::shared_ptr<StringRecord>> strings_;
  std::vector<int> plotNumbers_;
  std::string printBuffer_;
  unsigned char shouldCall_ = 0;
  // Nonzero while the run has function objects: the modules read it at
  // their entry, through their views.
  unsigned char functionObjects_ = 0;
  unsigned char nextBarFlag_ = 0;
  unsigned char strategyValuesFlag_ = 0;
  std::map<std::string, std::unique_ptr<std::ofstream>> openFiles_;
  std::string workDir_;
  Indicator* indicator_ = nullptr;
};

// Compiled code reads prices and series values on every bar: these stay
// inline so that each read is one callback and an index.
inline double Q2_IndEnv::GetDataPrice(int priceId, int n, int agoN) {
  if (agoN > maxBarsBack_) {
    RequestMaxBarsBack(agoN);
    return 0;
  }
  const int bar = currentBar_ - agoN;
  if (static_cast<unsigned>(n) >= 10 || static_cast<unsigned>(priceId) >= kViewPrices || views_[n].length < 0) {
    return GetPriceAt(priceId, n, bar);
  }
  if (bar < 0) throw InvalidValueError();
  const PriceView& view = views_[n];
  if (bar >= view.length) return 0;
  const double value = view.prices[priceId][bar];
  return value == NO_VALUE ? 0 : value;
}

inline bool Q2_IndEnv::NextBar(int n) {
  OHLCData* data = GetData(n);
  if (!data) return false;
  // While the views are taken the series keeps the length they saw.
  const int length = viewsBound_ && views_[n].length >= 0 ? views_[n].length : data->GetALength();
  if (currentBar_ + 1 >= length) return false;
  AdvanceBar();
  return true;
}

inline void Q2_IndEnv::AdvanceBar() {
  ++currentBar_;
  int next = ringPos_ + 1 > maxBarsBack_ ? 0 : ringPos_ + 1;
  if (anySeries_ && ringPos_ >= 0) {
    // Read once: a store of a value could otherwise be taken to change them.
    if (const unsigned rings = plainRings_) {
      const std::unique_ptr<double[]>* const series = numSeries_.data();
      const int from = ringPos_;
      for (unsigned k = 0; k < rings; ++k) series[k][next] = series[k][from];
      ringPos_ = next;
      return;
    }
    for (auto& series : numSeries_) series[next] = series[ringPos_];
    for (auto& series : boolSeries_) series[next] = series[ringPos_];
    for (auto& series : strSeries_) {
      if (series[next] != 0) DropReference(series[next]);
      series[next] = series[ringPos_];
    }
  }
  ringPos_ = next;
}

inline double Q2_IndEnv::GetSeriesValue(const double* series, int agoN) {
  if (agoN > maxBarsBack_) {
    RequestMaxBarsBack(agoN);
    return 0;
  }
  if (agoN < 0) return 0;  // a bar ahead has no slot
  return series[RingSlot(ringPos_, agoN, maxBarsBack_)];
}

}  // namespace QN2
