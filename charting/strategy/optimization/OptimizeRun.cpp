// Engine headers before anything that may pull Qt in.
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"
#include "SySignal.h"

#include "OptimizeRun.h"

#include <cstdio>
#include <exception>
#include <system_error>

#include "QNLog.h"
#include "platform/win.h"

namespace sysopt {
namespace {

// Texts of the message boxes raised on the current worker; null on every
// other thread.
thread_local std::vector<std::string>* t_boxes = nullptr;

// While workers run, their message boxes are kept instead of shown; boxes
// of other threads go to the hook that was installed before. The one
// installation is shared by the runs of the process.
class WorkerBoxes {
 public:
  static void Enter() {
    std::lock_guard guard(Lock());
    if (Users()++ > 0) return;
    Previous() = platform::SetMessageBoxHook(
        [](HWND owner, const std::string& text, const std::string& caption, UINT type) -> int {
          if (t_boxes) {
            t_boxes->push_back(text);
            return IDOK;
          }
          platform::MessageBoxHook previous;
          {
            std::lock_guard guard(Lock());
            previous = Previous();
          }
          if (previous) return previous(owner, text, caption, type);
          // No hook before: what the layer does without one.
          std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
          return IDOK;
        });
  }
  static void Leave() {
    std::lock_guard guard(Lock());
    if (--Users() > 0) return;
    platform::SetMessageBoxHook(Previous());
    Previous() = {};
  }

 private:
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static int& Users() {
    static int users = 0;
    return users;
  }
  static platform::MessageBoxHook& Previous() {
    static platform::MessageBoxHook previous;
    return previous;
  }
};

}  // namespace

namespace {

// The values as parameter sets, one per enabled signal of the strategy;
// `onInputs` also sets them on the signals' inputs.
QN2::ParamSets SetsOf(QN2::Strategy& strategy, const RowLayout& layout, const std::vector<std::string>& values,
                      bool onInputs) {
  QN2::ParamSets sets;
  std::size_t p = 0;
  std::size_t signal = 0;
  for (QN2::SySignal* s : strategy.GetSySignalList()) {
    if (s->GetOff()) continue;
    const int rows = signal < layout.rowCounts.size() ? layout.rowCounts[signal] : 0;
    ++signal;
    std::vector<std::pair<std::string, std::string>> set;
    for (int i = 0; i < rows && p < values.size() && p < layout.names.size(); ++i, ++p) {
      if (onInputs) s->SetIndiParam(layout.names[p], values[p], 1);
      set.emplace_back(layout.names[p], values[p]);
    }
    sets.push_back(std::move(set));
  }
  return sets;
}

}  // namespace

void Evaluator::Forget() {
  // A failed step may leave a formula built with other values, or none:
  // the next one builds afresh with the values it sets.
  strategy_.ClearResult();
  built_ = false;
  prepared_ = false;
}

bool Evaluator::Prepare(const RowLayout& layout, const std::vector<std::string>& values, std::string* error) {
  try {
    SetsOf(strategy_, layout, values, !built_);
    if (!built_) strategy_.Build();
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    Forget();
    return false;
  }
  prepared_ = !built_;
  return true;
}

bool Evaluator::Evaluate(const RowLayout& layout, const std::vector<std::string>& values, OptimizeResult* result,
                         std::string* error) {
  try {
    // Until one combination has run, the strategy has no built formula for
    // parameter sets to go to: the values go onto the inputs (a prepared
    // combination has them there already).
    const QN2::ParamSets sets = SetsOf(strategy_, layout, values, !built_ && !prepared_);
    if (built_) strategy_.SetupParams(sets);
    strategy_.ExecScript(series_);
    built_ = true;
    prepared_ = false;
    performance_.MakePerformanceReport(series_, strategy_.GetTradeProp(), strategy_.GetTradeLogsForReport());
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    Forget();
    return false;
  }
  if (result) *result = MakeResult(values, performance_);
  return true;
}

struct ParallelRun::Worker {
  bool ended = false;  // the thread left its loop
  bool copied = false;  // the series copy was made (or failed: broken)
  bool broken = false;  // no copy of the series: the worker runs nothing
  QN2::IndiManager manager;
  QN2::Strategy* strategy = nullptr;
  QN2::OHLCData* series = nullptr;
  std::unique_ptr<Evaluator> evaluator;
  std::thread thread;
  // The combination prepared on the calling thread, the thread's first,
  // with the message boxes its preparation raised.
  bool hasFirst = false;
  int64_t firstIndex = 0;
  std::vector<std::string> firstValues;
  std::vector<std::string> firstMessages;
};

ParallelRun::ParallelRun(QN2::Strategy& strategy, QN2::OHLCData& series, RowLayout layout, ValueLists lists,
                         int workers)
    : source_(&series), layout_(std::move(layout)), lists_(std::move(lists)) {
  counter_ = std::make_unique<CombinationCounter>(lists_);
  total_ = counter_->Total();
  if (workers <= 0) workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (total_ < workers) workers = static_cast<int>(std::max<int64_t>(1, total_));
  for (int i = 0; i < workers; ++i) {
    auto w = std::make_unique<Worker>();
    w->strategy = w->manager.NewStrategy();
    *w->strategy = strategy;
    w->series = w->manager.NewOHLCData();
    w->evaluator = std::make_unique<Evaluator>(*w->strategy, *w->series);
    workers_.push_back(std::move(w));
  }
}

ParallelRun::~ParallelRun() {
  Stop();
  Join();
}

void ParallelRun::Start() {
  WorkerBoxes::Enter();
  entered_ = true;
  // One copy of the caller's series, which the workers copy from as they
  // start: the caller's goes on taking prices while the run goes, and the
  // workers are built one by one between the caller's turns.
  try {
    ownManager_ = std::make_unique<QN2::IndiManager>();
    own_ = ownManager_->NewOHLCData();
    *own_ = *source_;
  } catch (const std::exception& e) {
    copyError_ = e.what();
    own_ = nullptr;
  }
  source_ = own_;
}

void ParallelRun::Serve() {
  for (auto& w : workers_) {
    Worker& worker = *w;
    {
      std::lock_guard guard(mutex_);
      if (worker.broken || (worker.thread.joinable() && !worker.ended)) continue;
    }
    if (worker.thread.joinable()) worker.thread.join();
    // The first step of a worker (inputs set, the formula translated and
    // built) runs here, on the calling thread, for its first combination;
    // the thread runs that combination. One such step a call: the caller
    // serves its window between the steps.
    int64_t index = 0;
    std::vector<std::string> values;
    if (!worker.evaluator->Built() && !worker.hasFirst) {
      if (!Next(&index, &values)) continue;
      Prepare(worker, index, values);
      if (!worker.hasFirst) return;  // failed: the next call tries the next combination
      StartWorker(worker);
      return;
    }
    StartWorker(worker);
  }
}

void ParallelRun::StartWorker(Worker& worker) {
  std::unique_lock guard(mutex_);
  // A prepared combination was handed out: it runs even when nothing more
  // will be.
  if (!worker.hasFirst && (stopped_ || counter_->Finished())) return;
  worker.ended = false;
  ++running_;
  try {
    worker.thread = std::thread([this, &worker] { Work(worker); });
  } catch (const std::system_error& e) {
    // No thread to spare: the calling thread does the worker's share.
    FStrLog2("Fail! optimisation worker thread: %s", e.what());
    guard.unlock();
    Work(worker);
  }
}

void ParallelRun::Prepare(Worker& worker, int64_t index, const std::vector<std::string>& values) {
  std::vector<std::string> messages;
  std::vector<std::string>* before = t_boxes;
  t_boxes = &messages;
  std::string error;
  const bool ok = worker.evaluator->Prepare(layout_, values, &error);
  t_boxes = before;
  if (!ok) {
    Outcome outcome;
    outcome.index = index;
    outcome.messages = std::move(messages);
    outcome.messages.push_back(error);
    Finish(std::move(outcome));
    return;
  }
  worker.hasFirst = true;
  worker.firstIndex = index;
  worker.firstValues = values;
  worker.firstMessages = std::move(messages);
}

void ParallelRun::Record(Worker& worker, int64_t index, const std::vector<std::string>& values,
                         std::vector<std::string> messages) {
  Outcome outcome;
  outcome.index = index;
  outcome.messages = std::move(messages);
  std::vector<std::string>* before = t_boxes;
  t_boxes = &outcome.messages;
  std::string error;
  outcome.ok = worker.evaluator->Evaluate(layout_, values, &outcome.result, &error);
  t_boxes = before;
  if (!outcome.ok) outcome.messages.push_back(error);
  Finish(std::move(outcome));
}

void ParallelRun::Finish(Outcome outcome) {
  std::lock_guard guard(mutex_);
  const int64_t index = outcome.index;
  finished_.emplace(index, std::move(outcome));
  ++done_;
  changed_.notify_all();
}

void ParallelRun::Stop() {
  std::lock_guard guard(mutex_);
  stopped_ = true;
}

void ParallelRun::Join() {
  for (auto& w : workers_)
    if (w->thread.joinable()) w->thread.join();
  if (entered_) WorkerBoxes::Leave();
  entered_ = false;
}

void ParallelRun::WaitForChange(int milliseconds) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] {
    return running_ == 0 || finished_.count(nextTaken_) > 0;
  });
}

int64_t ParallelRun::Done() const {
  std::lock_guard guard(mutex_);
  return done_;
}

bool ParallelRun::Finished() const {
  std::lock_guard guard(mutex_);
  return done_ == handedOut_ && (stopped_ || counter_->Finished());
}

std::vector<Outcome> ParallelRun::TakeInOrder() {
  std::lock_guard guard(mutex_);
  std::vector<Outcome> out;
  for (auto it = finished_.find(nextTaken_); it != finished_.end(); it = finished_.find(nextTaken_)) {
    out.push_back(std::move(it->second));
    finished_.erase(it);
    ++nextTaken_;
  }
  return out;
}

bool ParallelRun::Next(int64_t* index, std::vector<std::string>* values) {
  std::lock_guard guard(mutex_);
  if (stopped_ || counter_->Finished()) return false;
  *index = counter_->Done();
  *values = counter_->Current();
  counter_->Advance();
  ++handedOut_;
  return true;
}

// The worker's own copy of the run's series, made on the worker's thread
// while the calling thread builds the next worker. False when it failed: the worker's first combination fails
// with the reason and the worker runs no other.
bool ParallelRun::CopySeries(Worker& worker) {
  std::string error = copyError_;
  try {
    if (source_) *worker.series = *source_;
  } catch (const std::exception& e) {
    error = e.what();
  }
  {
    std::lock_guard guard(mutex_);
    worker.copied = true;
    worker.broken = !error.empty();
    changed_.notify_all();
  }
  if (error.empty()) return true;
  Outcome outcome;
  outcome.index = worker.firstIndex;
  outcome.messages = std::move(worker.firstMessages);
  outcome.messages.push_back(error);
  worker.hasFirst = false;
  Finish(std::move(outcome));
  return false;
}

void ParallelRun::Work(Worker& worker) {
  const bool copied = worker.copied || CopySeries(worker);
  if (copied && worker.hasFirst) {
    worker.hasFirst = false;
    Record(worker, worker.firstIndex, worker.firstValues, std::move(worker.firstMessages));
    worker.firstMessages.clear();
  }
  int64_t index = 0;
  std::vector<std::string> values;
  // A failed combination leaves the worker without a built formula: it
  // ends, and the calling thread builds it again (Serve).
  while (copied && worker.evaluator->Built() && Next(&index, &values)) Record(worker, index, values);
  std::lock_guard guard(mutex_);
  worker.ended = true;
  --running_;
  changed_.notify_all();
}

}  // namespace sysopt
