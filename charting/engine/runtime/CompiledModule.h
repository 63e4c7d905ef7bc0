#pragma once
// One formula module compiled and linked in memory by the embedded C
// compiler against the registered q2_* callbacks.
#include <memory>
#include <string>
#include <vector>
#include "QNHot.h"

struct TCCState;
struct Q2_ModuleView;
struct Q2_SpanRun;

namespace QN2 {

class Q2_IndEnv;
class CodeBlock;
struct ParamSlots;

class CompiledModule {
 public:
  using InitEntry = void* (*)(Q2_IndEnv* env);
  using CallEntry = void (*)(Q2_IndEnv* env, void* self);
  using LoopEntry = int (*)(Q2_IndEnv* env, void* self);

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
  // The entry or null.
  void* FindOptionalEntry(TCCState* state, const char* suffix) const;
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
  QN_HOT void CloseSpan() noexcept;
  // Within a span, the bars after the environment's current one up to
  // `end` (exclusive), each as AdvanceBar and CallInSpan take it; a value
  // that does not exist on a bar (InvalidValueError) ends that bar's call
  // only, the bar keeping what was written. Stops after a bar on which
  // `placed` is set or a restart is asked. The bars whose view moves on
  // from the bar before run in the module's own loop (its loop entry) in
  // one call, where the module has one and the environment no series
  // rings; the others through CallInSpan.
  QN_HOT void CallOverBars(int end, const bool& placed);
  // Whether CallOverBars runs bars in the module's loop entry, for every
  // module of the process (on at first; both ways give the same results).
  static void SetLoopEntry(bool on);
  bool HasLoopEntry() const { return loop_ != nullptr; }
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
  // The view of the current bar made ready for a call: moved on from the
  // last call's bar where it follows on, else filled afresh
  // (MoveViewAfresh). Inline in CompiledModuleCalls.h.
  [[gnu::always_inline]] inline void MoveView();
  [[gnu::noinline]] void MoveViewAfresh();
  // The ring slots of the series a few bars back, as the module works them
  // out. Out of the call's line: most modules never ask for them.
  [[gnu::noinline]] static void FollowRing(Q2_ModuleView& view);
  // The C name of an entry of this module's formula.
  std::string EntryOf(const char* suffix) const;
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
  LoopEntry loop_ = nullptr;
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
  // The taking of the views the clean reaches were seen under.
  static constexpr int kCleanScan = 64;
  static constexpr int kPrices = 6;
  // The state of the view's move, in the module's memory beside its view,
  // where its loop entry moves the view on too: the bar after the last
  // call with a view (-2: none) and the bars the views show; the asked
  // prices whose clean reaches are followed and, of each (by id), the last
  // bar seen not clean (its clean reach on a later bar is the distance
  // back to it, within the look-back limit; the view's own reaches are
  // cleared after each call); the bar after the last call whose view's
  // ring slots were worked out (-2: none), the next bar's follow from them.
  Q2_SpanRun* run_ = nullptr;
  unsigned viewCount_ = 0;
  bool filledOnce_ = false;
};

}  // namespace QN2
