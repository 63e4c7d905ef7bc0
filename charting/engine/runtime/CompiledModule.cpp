#include "CompiledModule.h"
#include "CompiledModuleCalls.h"

#include <libtcc.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <utility>

#include "CapiTable.h"
#include "CodeBlock.h"
#include "ParamSlots.h"
#include "Q2_IndEnv.h"
#include "QN2Error.h"
#include "QNFormat.h"
#include "q2_capi.h"

namespace QN2 {
namespace {

// The compiler's own messages never reach the user; only result codes do.
void IgnoreCompilerMessage(void*, const char*) {}

}  // namespace

CompiledModule::CompiledModule(Q2_IndEnv* env, std::string formulaName, std::string cls,
                               std::string workDir, std::string cFile)
    : formulaName_(std::move(formulaName)),
      cFile_(std::move(cFile)),
      cls_(std::move(cls)),
      workDir_(std::move(workDir)),
      env_(env),
      closed_(std::make_unique<Q2_ModuleView>()) {
  // Read outside a call: no bar of its own, the callbacks answer.
  closed_->bar = -1;
}

CompiledModule::~CompiledModule() { ReleaseCode(); }

std::string CompiledModule::EntryName(const std::string& cls, const std::string& cName,
                                      const std::string& suffix) {
  std::string lower = cName;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return (cls == "msi" ? std::string("lsi") : cls) + "_" + lower + "_" + suffix;
}

void CompiledModule::Compile() {
  Link();
  Init();
}

bool CompiledModule::CompileShape(ParamSlots slots) {
  paramValues_ = std::move(slots.values);
  shape_ = std::move(slots.shape);
  try {
    Link();
  } catch (const QN2Error&) {
    ReleaseCode();
    paramValues_.clear();
    return false;
  }
  Init();
  return true;
}

bool CompiledModule::Knows(const std::string& name, const std::string& cls, const ParamSlots& slots) const {
  if (shape_.empty() || shape_ != slots.shape || formulaName_ != name || cls_ != cls) return false;
  return !ReadsSlots() || paramValues_.size() == slots.values.size();
}

void CompiledModule::TakeCode(CompiledModule& spare, const std::vector<double>& values) {
  ReleaseCode();
  std::swap(code_, spare.code_);
  init_ = spare.init_;
  call_ = spare.call_;
  viewSlot_ = spare.viewSlot_;
  view_ = spare.view_;
  // The vector's storage moves with it: the address in the code holds.
  paramValues_ = std::move(spare.paramValues_);
  shape_ = std::move(spare.shape_);
  spare.ReleaseCode();
  code_->RestoreImage();
  std::copy(values.begin(), values.end(), paramValues_.begin());
  OpenViews();
  Init();
}

void CompiledModule::Link() {
  state_ = tcc_new();
  if (!state_) throw QN2Error("tcc_add_file:%s result=%d", MessageHead(cFile_).c_str(), -1);
  tcc_set_error_func(state_, this, IgnoreCompilerMessage);
  // No C library and no host symbols: compiled code links only against the
  // registered callbacks and the compiler's runtime object.
  tcc_set_options(state_, "-nostdlib");
  tcc_set_output_type(state_, TCC_OUTPUT_MEMORY);
  tcc_define_symbol(state_, "_Q2_LINK", "");
  if (!paramValues_.empty()) {
    const auto address = reinterpret_cast<uintptr_t>(paramValues_.data());
    tcc_define_symbol(state_, kSlotName,
                      FormatString("((const double*)0x%llx)", static_cast<unsigned long long>(address)).c_str());
  }

  int result = tcc_add_file(state_, cFile_.c_str());
  if (result != 0) {
    ReleaseCode();
    throw QN2Error("tcc_add_file:%s result=%d", MessageHead(cFile_).c_str(), result);
  }
  for (const CapiSymbol& symbol : RegisteredCapiSymbols()) {
    tcc_add_symbol(state_, symbol.name, symbol.address);
  }
  tcc_add_file(state_, (workDir_ + "/libtcc.bin").c_str());

  result = tcc_relocate(state_, nullptr);
  const std::size_t used = result >= 0 ? static_cast<std::size_t>(result) : 0;
  if (result >= 0) {
    code_ = new CodeBlock(used);
    result = tcc_relocate(state_, code_->data());
  }
  if (result < 0) {
    ReleaseCode();
    throw QN2Error("tcc linking error: result=%d", result);
  }
  code_->RegisterUnwindInfo();
  // The module's statics as linked, for a later set of slot values.
  if (!paramValues_.empty()) code_->KeepImage(used);

  // The module reads prices and the bar's numbers from its own view, which
  // is closed outside its calls; through its view pointer it reads its own
  // view during a call and the closed one outside.
  auto* const* slot = static_cast<Q2_ModuleView** const*>(tcc_get_symbol(state_, "_view_slot"));
  auto* const* own = static_cast<Q2_ModuleView* const*>(tcc_get_symbol(state_, "_own_view_at"));
  viewSlot_ = slot ? *slot : nullptr;
  view_ = own ? *own : nullptr;
  if (!viewSlot_ || !view_) {
    ReleaseCode();
    throw QN2Error("tcc linking error(cannot find entry:_view): result=%d", -1);
  }
  OpenViews();

  init_ = reinterpret_cast<InitEntry>(FindEntry(state_, "init"));
  call_ = reinterpret_cast<CallEntry>(FindEntry(state_, "call"));
  // The code lives in the module's own block, so the state can go.
  tcc_delete(state_);
  state_ = nullptr;
}

void CompiledModule::OpenViews() {
  view_->bar = -1;
  env_->LinkModuleView(*view_);
  env_->LinkModuleView(*closed_);
  *viewSlot_ = closed_.get();
}

void* CompiledModule::FindEntry(TCCState* state, const char* suffix) {
  const FormulaTranslator& translator = GetFormulaTranslator();
  std::string cName = translator.cname ? translator.cname(formulaName_) : formulaName_;
  std::string name = EntryName(cls_, cName, suffix);
  void* entry = tcc_get_symbol(state, name.c_str());
  if (!entry) throw QN2Error("tcc linking error(cannot find entry:%s): result=%d", MessageHead(name).c_str(), -1);
  return entry;
}

void CompiledModule::Init() { self_ = init_(env_); }

// Defined here, the module's call, to be inlined into it.
inline void Q2_IndEnv::LinkModuleView(Q2_ModuleView& view) {
  view.should_call = &shouldCall_;
  view.funcs = &functionObjects_;
  view.env = this;
  view.span_bar = &currentBar_;
}

inline int Q2_IndEnv::FillModuleView(Q2_ModuleView& view, bool sameViews, int& length) const {
  view.bar = currentBar_;
  view.maxbarsback = maxBarsBack_;
  view.ser_index = ringPos_;
  view.currentbar = currentBar_ - maxBarsBack_ + 1;
  const PriceView& first = views_[0];
  const bool viewed = viewsBound_ && first.length >= 0;
  length = viewed ? first.length : 0;
  const double* const* prices = first.prices;
  if (!sameViews) {
#pragma GCC unroll 6
    for (int id = 0; id < kViewPrices; ++id) view.vec[id] = viewed ? const_cast<double*>(prices[id]) : nullptr;
  }
  if (!viewed || currentBar_ < 0 || currentBar_ >= first.length) return 0;
  return std::min(currentBar_, maxBarsBack_) + 1;
}

void CompiledModule::FillView() {
  Q2_ModuleView& view = *view_;
  const unsigned viewCount = env_->ViewCount();
  const bool sameViews = viewCount == viewCount_ && filledOnce_;
  const int limitBefore = view.maxbarsback;
  const int reach = env_->FillModuleView(view, sameViews, length_);
  viewCount_ = viewCount;
  filledOnce_ = true;
  if (reach <= 0) {
    // Nothing read directly (a view left open over a span may still show
    // the last bar's reaches).
    std::fill(std::begin(view.clean), std::end(view.clean), 0);
    nextBar_ = -2;
    return;
  }
  // Only the prices the module asked for are followed (pointed at the bar,
  // their clean reach worked out); the others keep a clean reach of 0 and
  // are read through the callback.
  static_assert(std::size(Q2_ModuleView{}.clean) == kPrices);
  const int asked = view.asked & ((1 << kPrices) - 1);
  if (sameViews && asked == followedAsked_ && view.bar == nextBar_) {
    // Grown by one bar from the last call's reaches: under another
    // look-back limit the bar beyond the last call's reach is taken as not
    // clean.
    if (view.maxbarsback != limitBefore) {
      const int before = view.bar - 1;
      const int reachBefore = std::min(before, limitBefore) + 1;
      for (int& unclean : unclean_) unclean = std::max(unclean, before - reachBefore);
    }
    FollowNextBar(view, view.bar, reach);
  } else {
    // Else the bars are looked at again, as far back as kCleanScan.
    const int scan = std::min(reach, kCleanScan);
    followedAsked_ = asked;
    for (int id = 0; id < kPrices; ++id) {
      int clean = 0;
      if (asked & (1 << id)) {
        const double* at = view.vec[id] + view.bar;
        view.at[id] = at;
        while (clean < scan && at[-clean] != NO_VALUE) ++clean;
      }
      // Scanned no further than kCleanScan: the bar before those is taken
      // as not clean, which later bars grow away from as they did before.
      unclean_[id] = view.bar - clean;
      view.clean[id] = clean;
    }
  }
  nextBar_ = view.bar + 1;
}

void CompiledModule::FollowRing(Q2_ModuleView& view) {
  const int position = view.ser_index;
  const int slots = view.maxbarsback + 1;
  for (int n = 1; n <= Q2_RING_SLOTS; ++n) view.ring[n - 1] = position - n + (position < n ? slots : 0);
  view.ring_reach = std::min(view.maxbarsback, Q2_RING_SLOTS);
}

void CompiledModule::MoveViewAfresh() {
  FillView();
  ringNext_ = -2;
  if (view_->asked & Q2_ASKED_RING) FollowRing(*view_);
}

void CompiledModule::Call() {
  if (!self_) Init();
  MoveView();
  // Closed again also when the call ends by an exception (a value that
  // does not exist on this bar, a fatal error).
  struct Closed {
    CompiledModule& module;
    ~Closed() { module.CloseSpan(); }
  } closed{*this};
  *viewSlot_ = view_;
  RunCode();
}

void CompiledModule::RunCodeOverBars(CallEntry call, Q2_IndEnv* env, Q2_ModuleView& view, int bar, int end) {
  view.span_last = end - 1;
  env->OpenModuleSpan(&view.span_last);
  // Also when the call ends by an exception on one of the bars.
  struct Closed {
    CompiledModule& module;
    Q2_IndEnv& env;
    Q2_ModuleView& view;
    int from;
    ~Closed() {
      view.span_last = 0;
      env.CloseModuleSpan(from);
      view.ser_index = env.GetSeriesIndex();
      module.nextBar_ = env.GetCurrentBar() + 1;
    }
  } closed{*this, *env, view, bar};
  RunCode(call, env, view);
}

void CompiledModule::OpenSpan() {
  if (!self_) Init();
  *viewSlot_ = view_;
}

void CompiledModule::CloseSpan() noexcept {
  *viewSlot_ = closed_.get();
  Q2_ModuleView& view = *view_;
  std::fill(std::begin(view.clean), std::end(view.clean), 0);
  view.bar = -1;
  view.span_last = 0;
}

void CompiledModule::ReleaseCode() {
  if (state_) {
    tcc_delete(state_);
    state_ = nullptr;
  }
  delete code_;
  code_ = nullptr;
  init_ = nullptr;
  call_ = nullptr;
  viewSlot_ = nullptr;
  view_ = nullptr;
}

}  // namespace QN2
