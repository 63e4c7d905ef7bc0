#pragma once
// One formula module compiled and linked in memory by the embedded C
// compiler against the registered q2_* callbacks.
#include <memory>
#include <string>
#include <vector>
#include "QNHot.h"

struct TCCState;
struct Q2_ModuleView;

namespace QN2 {

class Q2_IndEnv;
class CodeBlock;
struct ParamSlots;

class CompiledModule {
 public:
  using InitEntry = void* (*)(Q2_IndEnv* env);
  using CallEntry = void (*)(Q2_IndEnv* env, void* self);

  CompiledModule(Q2_IndEnv* env, std::string formulaName, std::string cls, std::string workDir,
                 std::string cFile);
  CompiledModule(const CompiledModule&) = delete;
  CompiledModule& operator=(const CompiledModule&) = delete;
  ~CompiledModule();

  // Compiles, links, finds both entries, keeps the code and runs Init once.
  // Throws QN2Error with the build message on failure.
  void Compile();
  // Compiles the C file written with the slots' shape, so that the code
  // can serve later values too (TakeCode). False, with nothing built, when
  // the shape does not build: the caller compiles the literal source then.
  bool CompileShape(ParamSlots slots);
  // The shape of a source whose literal form this module was compiled from
  // after the shape failed to build: later builds of it go the same way.
  void NoteShapeFailed(std::string shape) { shape_ = std::move(shape); }
  // True when a build of this source (its slots' shape) needs no compile:
  // this module's code reads the slots of that shape, or the shape failed.
  bool Knows(const std::string& name, const std::string& cls, const ParamSlots& slots) const;
  bool ReadsSlots() const { return code_ && !paramValues_.empty(); }
  // Takes over the code of `spare`, a module that reads the slots of the
  // same shape, as a fresh build would be: its data as linked, these
  // values in the slots, then Init.
  void TakeCode(CompiledModule& spare, const std::vector<double>& values);
  void* FindEntry(TCCState* state, const char* suffix);
  void Init();
  // Runs Init first when the environment has freed the module object.
  QN_HOT void Call();
  // Calls on consecutive bars with nothing of the module's code run between
  // them (the bars of a span): OpenSpan before the first, CallInSpan for
  // each bar, CloseSpan after the last, also after an exception. The view
  // is opened once for them all and moved on from bar to bar; each call
  // reads what Call would give it.
  // CallInSpan is inline in CompiledModuleCalls.h, for the engine's loop.
  // OpenSpan sits on a page boundary, and with it the library's section of
  // hot code (see the engine's CMakeLists), which takes the largest
  // alignment of its functions: where the hot code falls within a page
  // (which the processor's caches and branch predictor see) stays put when
  // the code before the section grows or shrinks. In the normal build it is
  // the section's first function.
  [[gnu::hot, gnu::aligned(4096)]] void OpenSpan();
  [[gnu::always_inline]] inline void CallInSpan();
  // CallInSpan on the bars of a span after the current one up to `end`
  // (exclusive), while the view follows the close alone and moves on the
  // short way (see MoveView): on each bar `advance` moves the environment
  // to it, `guard` runs the call it is given (and takes what it may throw),
  // and `ended` tells after it whether the span ends there. It leaves the
  // environment on the last bar called; where the view does not move on
  // so (or the call before was not on the bar before), it leaves before
  // that bar, which CallInSpan takes. The closes of the bars before `end`
  // are there (none is the missing-value mark). Inline in
  // CompiledModuleCalls.h.
  template <typename Advance, typename Guard, typename Ended>
  [[gnu::always_inline]] inline void CallOverCloses(int end, Advance advance, Guard guard, Ended ended);
  QN_HOT void CloseSpan() noexcept;
  // Whether the module's calls may go on over the bars after their own in
  // CallOverCloses (see the view's span_last): its code reads no ring slot
  // of the series (the environment moves it on only when such a call
  // returns). Set by the environment from the module's C text.
  void AllowBarsInOneCall(bool allow) { barsInOneCall_ = allow; }
  // The environment freed the module object (its run state was reset).
  void ForgetObject() { self_ = nullptr; }
  void ReleaseCode();

  // "%s_%s_%s": prefix (cls, lsi for msi), lower-case C name, suffix.
  static std::string EntryName(const std::string& cls, const std::string& cName,
                               const std::string& suffix);
  const std::string& GetCFile() const { return cFile_; }
  void* GetModuleObject() const { return self_; }
  // What the module reads straight from memory during a call: its own view,
  // in its code, closed (no direct reads) outside its calls. Once compiled.
  const Q2_ModuleView& View() const { return *view_; }
  // The view the module's code reads now.
  const Q2_ModuleView* ViewInUse() const { return viewSlot_ ? *viewSlot_ : nullptr; }

 private:
  // The view of the environment's current bar, filled for one call.
  void FillView();
  // The followed prices' pointers and clean reaches on `bar`, the bar
  // after the last call's.
  [[gnu::always_inline]] inline void FollowNextBar(Q2_ModuleView& view, int bar, int reach);
  // The same of one followed price. Inline too: a call of its own on every
  // bar costs more than its body.
  [[gnu::always_inline]] inline void FollowPrice(Q2_ModuleView& view, int id, int bar, int reach);
  // The view of the current bar made ready for a call: moved on from the
  // last call's bar where it follows on, else filled afresh
  // (MoveViewAfresh). Inline in CompiledModuleCalls.h.
  [[gnu::always_inline]] inline void MoveView();
  [[gnu::noinline]] void MoveViewAfresh();
  // The ring slots of the series a few bars back, as the module works them
  // out. Out of the call's line: most modules never ask for them.
  [[gnu::noinline]] static void FollowRing(Q2_ModuleView& view);
  // The module's code run on the view made ready; a call that ends by an
  // exception is marked in the view for the next (Q2_RESUME_FAILED).
  // Inline in CompiledModuleCalls.h.
  [[gnu::always_inline]] inline void RunCode();
  // The same with the entry, the environment and the view at hand.
  [[gnu::always_inline]] inline void RunCode(CallEntry call, Q2_IndEnv* env, Q2_ModuleView& view);
  // RunCode on the view made ready for `bar`, the call going on over the
  // bars after it up to `end` (exclusive) until something ends the stretch
  // (the view's span_last); the view and the module's follow of the close
  // left on the last bar called. Out of line: a call of it goes over many
  // bars.
  [[gnu::noinline]] void RunCodeOverBars(CallEntry call, Q2_IndEnv* env, Q2_ModuleView& view, int bar, int end);
  // Compile without Init.
  void Link();
  // Its own view closed, the closed one in use: as after linking.
  void OpenViews();

  std::string formulaName_;
  std::string cFile_;
  std::string cls_;
  std::string workDir_;
  InitEntry init_ = nullptr;
  CallEntry call_ = nullptr;
  void* self_ = nullptr;
  Q2_IndEnv* env_;
  TCCState* state_ = nullptr;
  CodeBlock* code_ = nullptr;
  // The parameter values the code reads (its slots; the code holds their
  // address) and the shape of the source.
  std::vector<double> paramValues_;
  std::string shape_;
  // The module's own view, filled for each call.
  Q2_ModuleView* view_ = nullptr;
  // What the module reads outside its calls: no clean reach, so nothing is
  // read directly. Its own, as reads through it mark the prices asked for.
  std::unique_ptr<Q2_ModuleView> closed_;
  // The module's own pointer to the view it reads.
  Q2_ModuleView** viewSlot_ = nullptr;
  // The bar after the last call with a view (-2: none), the taking of the
  // views its clean reaches were seen under and the bars those views show.
  static constexpr int kCleanScan = 64;
  int nextBar_ = -2;
  int length_ = 0;
  // The asked prices whose clean reaches are followed.
  static constexpr int kPrices = 6;
  int followedAsked_ = 0;
  // Of each followed price (by id), the last bar seen not clean: its clean
  // reach on a later bar is the distance back to it (within the look-back
  // limit). The view's own reaches are cleared after each call.
  int unclean_[kPrices] = {};
  // The bar after the last call whose view's ring slots were worked out
  // (-2: none): the next bar's follow from them.
  int ringNext_ = -2;
  unsigned viewCount_ = 0;
  bool filledOnce_ = false;
  bool barsInOneCall_ = false;
};

}  // namespace QN2
