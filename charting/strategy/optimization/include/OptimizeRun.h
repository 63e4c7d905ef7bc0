#pragma once
// Running the combinations of an optimisation.
//
// An Evaluator sets one combination on a strategy and back-tests it: the
// first combination that runs goes onto the signals' inputs, every later
// one through the strategy's parameter sets (the formula is then not
// translated again). The screen's one-thread run evaluates on its working
// strategy on the user-interface thread.
//
// A ParallelRun does the same on one worker thread per core. Each worker
// owns an indicator manager with its own copy of the strategy and of the
// price series (the series copied on the worker's thread as it starts,
// while the calling thread builds the next worker; Start returns once
// every copy is made, so the caller's series is read only during Start);
// combinations are handed out in the odometer's order and
// every outcome keeps its index, so the outcomes come back in that order
// however the runs finish. A worker's first combination sets the inputs
// and translates and builds the formula; that step reads the formula store
// and uses the formula translator, which belong to the user-interface
// thread, so it runs on the calling thread (Start, Serve), as does the
// rebuild of a worker whose combination failed; the worker's thread then
// runs that combination. The threads only set parameter sets and run; the compile of each parameter set is serialised by the engine. Message boxes that the engine raises on a worker are
// kept with the combination and shown by the user-interface thread in
// combination order. Stop hands out nothing more; started combinations
// finish.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "OptimizeRules.h"
#include "SysPerformance.h"

namespace QN2 {
class IndiManager;
class OHLCData;
class Strategy;
}  // namespace QN2

namespace sysopt {

// The parameter rows of a strategy: per enabled signal (in list order) the
// number of its rows; names hold one name per row over all signals.
struct RowLayout {
  std::vector<int> rowCounts;
  std::vector<std::string> names;
};

class Evaluator {
 public:
  Evaluator(QN2::Strategy& strategy, QN2::OHLCData& series) : strategy_(strategy), series_(series) {}
  // Sets the values on the strategy, runs it and fills the result; false
  // with the exception's text when setting or running throws.
  bool Evaluate(const RowLayout& layout, const std::vector<std::string>& values, OptimizeResult* result,
                std::string* error);
  // Before the first combination: sets its values on the inputs and builds
  // the formula without running it, so that Evaluate of the same values
  // (on another thread) only runs; false with the exception's text when
  // that throws. Nothing to do once a combination has run.
  bool Prepare(const RowLayout& layout, const std::vector<std::string>& values, std::string* error);
  bool Built() const { return built_; }

 private:
  void Forget();

  QN2::Strategy& strategy_;
  QN2::OHLCData& series_;
  QN2::SysPerformance performance_;
  bool built_ = false;
  bool prepared_ = false;
};

// What one combination gave: its result, or the texts to show for it (the
// engine's message boxes, then the exception's text).
struct Outcome {
  int64_t index = 0;
  bool ok = false;
  OptimizeResult result;
  std::vector<std::string> messages;
};

class ParallelRun {
 public:
  // Copies the strategy once per worker on the calling thread; `workers`
  // 0 takes one per core. The series must stay as it is until Start
  // returns (Start copies it).
  ParallelRun(QN2::Strategy& strategy, QN2::OHLCData& series, RowLayout layout, ValueLists lists, int workers);
  ~ParallelRun();
  ParallelRun(const ParallelRun&) = delete;
  ParallelRun& operator=(const ParallelRun&) = delete;

  // Takes the run's own copy of the series; the workers are built and
  // started by Serve.
  void Start();
  // Builds, on the calling thread, one worker that is not running (a new
  // one, or one that ended after a failed combination) and starts it;
  // starts at once those that need no build. Called again until the run
  // ends, so that the caller serves its window between two builds.
  void Serve();
  // Hands out nothing more.
  void Stop();
  // Waits for every worker to end.
  void Join();
  // Waits until an outcome arrives, the run ends or the time passes.
  void WaitForChange(int milliseconds);

  int Workers() const { return static_cast<int>(workers_.size()); }
  int64_t Total() const { return total_; }
  // Combinations finished so far.
  int64_t Done() const;
  // Every handed-out combination finished and nothing more will be handed out.
  bool Finished() const;
  // The outcomes that follow the ones taken before without a gap, in index order.
  std::vector<Outcome> TakeInOrder();

 private:
  struct Worker;
  bool Next(int64_t* index, std::vector<std::string>* values);
  void Prepare(Worker& worker, int64_t index, const std::vector<std::string>& values);
  void StartWorker(Worker& worker);
  void Record(Worker& worker, int64_t index, const std::vector<std::string>& values,
              std::vector<std::string> messages = {});
  void Finish(Outcome outcome);
  void Work(Worker& worker);
  bool CopySeries(Worker& worker);

  // The caller's series until Start, then the run's copy of it (null when
  // that copy failed, with the reason).
  const QN2::OHLCData* source_ = nullptr;
  std::unique_ptr<QN2::IndiManager> ownManager_;
  QN2::OHLCData* own_ = nullptr;
  std::string copyError_;
  RowLayout layout_;
  ValueLists lists_;
  std::unique_ptr<CombinationCounter> counter_;
  std::vector<std::unique_ptr<Worker>> workers_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int64_t total_ = 0;
  int64_t handedOut_ = 0;
  int64_t done_ = 0;
  int64_t nextTaken_ = 0;
  int running_ = 0;
  bool stopped_ = false;
  bool entered_ = false;
  std::map<int64_t, Outcome> finished_;
};

}  // namespace sysopt
