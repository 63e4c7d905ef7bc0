#pragma once
// Compiled formulas: the formula kinds that run formula-language code
// compiled to C and linked in memory by the formula runtime.
//
// QL2Formula runs a compiled indicator (module type "lid"). It builds the
// run environment of its indicator on the first run and keeps it, so later
// runs only re-run the bar where the last run stopped and the bars added
// since; a formula that looks further back than the environment keeps
// starts the run again with the larger look-back. A failed build makes the
// formula invalid for good ("indicator invalid").
//
// QL2SiFormula runs the signals of a strategy (module types "lsi", "msi"):
// the first run back-tests every bar, later runs follow the real-time
// series tick by tick and bar by bar. It keeps the strategy's trade
// properties, the system signals of the last run, and applies parameter
// sets without compiling the formula source again ("Signal invalid" after
// a failed build).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Formula.h"
#include "OHLCData.h"
#include "Strategy.h"
#include "SystemSignal.h"
#include "TradeProp.h"

namespace QN2 {

class CompiledModule;
class Q2_IndEnv;
class Q2_SigEnv;

class QL2Formula : public Formula {
 public:
  QL2Formula();
  ~QL2Formula() override;

  // Drops the environment: the next run starts from the first bar.
  void ClearResult(Indicator* owner) override;
  // Binds the formula to the stored indicator formula of that name.
  void SetupIndicator(Indicator* owner, const std::string& name) override;
  // Check-compiles the formula with the indicator's parameter text; on
  // success the next run builds the environment with the new parameters.
  void OnSetupAsFunc(Indicator* owner) override;
  void ExecIndicator(Indicator& indicator, OHLCData& data) override;

  const std::string& GetFormulaName() const { return formulaName; }
  const std::string& GetModuleType() const { return moduleType; }
  bool IsInvalid() const { return invalid; }
  bool HasEnvironment() const { return env != nullptr; }

 protected:
  // Sets the work folder of the builds, then lets `build` add the modules.
  // The environment is kept on success; on any exception it is deleted,
  // the formula becomes invalid and the exception goes on.
  void BuildEnvironment(std::unique_ptr<Q2_IndEnv> fresh, const std::function<void(Q2_IndEnv&)>& build);
  // Starts the run again from the first bar when the formula asked for a
  // longer look-back than the environment keeps; true when it did.
  bool GrowLookBack();
  // One call of the formula for the current bar; a value that does not
  // exist on this bar ends only this bar's call.
  void RunBarGuarded();
  virtual void DropEnvironment();

  std::string formulaName;
  std::string moduleType;
  Q2_IndEnv* env = nullptr;
  bool invalid = false;
};

class QL2SiFormula : public QL2Formula, public StrategyRunResults {
 public:
  QL2SiFormula();
  ~QL2SiFormula() override;

  void ClearResult(Indicator* owner) override;
  void SetupSignal(Indicator* owner, const std::string& name, const std::string& moduleType) override;
  void ExecStrategy(Strategy& strategy, OHLCData& data) override;
  void BuildStrategy(Strategy& strategy) override;
  TradeProp& GetTradeProp() override { return tradeProp; }
  void SetTradeProp(const TradeProp& prop) override { tradeProp = prop; }
  // The system signals of the trade log as last published, made when first
  // asked for after a run: a run nobody reads them of (an optimisation
  // step) keeps no second form of its trades. Without an environment
  // (after ClearResult or SetupParams) there are none, as there is no
  // trade log.
  const std::vector<_QN_SYSTEM_SIGNAL>& GetSystemSignals() override;
  // The trade log of the last run: closed trades and the entries still
  // open, by entry order.
  const std::vector<TradeLog>& GetTradeLogs() override;
  // Rebuilds the environment from the kept module sources with other
  // parameter values (one list of pairs per signal that is on).
  void SetupParams(Strategy* strategy, const ParamSets& paramSets) override;

  // The same trade log in a buffer of its own, for the performance report.
  const std::vector<TradeLog>& GetTradeLogsForReport() override;
  // Largest position of the last run: side 1 long, 2 short, else all.
  int32_t GetMaxSharesHeld(int32_t side) override;
  int32_t GetMaxSharesHeldBuy() { return GetMaxSharesHeld(1); }
  int32_t GetMaxSharesHeldSell() { return GetMaxSharesHeld(2); }

 protected:
  void DropEnvironment() override;

 private:
  Q2_SigEnv& SigEnv() const;
  // `spares`: modules of an environment before, for the build to take up.
  void BuildSignalEnvironment(Strategy& strategy, bool compile, const std::vector<std::string>* sources,
                              const ParamSets* paramSets, std::vector<std::unique_ptr<CompiledModule>> spares);
  void FullRun(Strategy& strategy, OHLCData& data, int skip);
  void Update(OHLCData& data, int skip);
  void EStep(OHLCData& data, int skip);
  // False when it waits (a session break, out of session) and runs nothing.
  bool MarketSessionStep(OHLCData& data, int skip);
  // The run of the environment's bar once it is complete, then the move
  // to the next bar (the market-session step after its session checks).
  void RunCompletedBar(OHLCData& data, int skip);
  // Bars the series gained behind the environment's bar in one update.
  void CatchUp(OHLCData& data, int skip, bool eData);
  void OpenStage();
  void CloseStage();
  void BeginNextBar(OHLCData& data);
  void RecomputePositionIndicators(Strategy& strategy, OHLCData& data);
  // Rebuilds the trade-log views and the system signals; without `force`
  // only when a fill changed the trades or the open position since the last
  // time, so that a tick without a fill copies nothing.
  void PublishTradeLogs(bool force);

  TradeProp tradeProp;
  std::vector<_QN_SYSTEM_SIGNAL> systemSignals;
  bool signalsMade = false;  // systemSignals hold the published trade log's signals
  bool closeStageDone = false;
  bool dataBound = false;
  SessionTime lastMarketTime = InSession;
  // The environment's trade-log views as last published, and the size of
  // the trades and of the open position they were built from.
  const std::vector<TradeLog>* tradeLogs = nullptr;
  const std::vector<TradeLog>* reportTradeLogs = nullptr;
  std::size_t publishedTrades = 0;
  std::size_t publishedEntries = 0;
  int32_t publishedContracts = 0;
};

// Factories for the formula registry (null when memory is exhausted).
Formula* NewQL2Formula();
Formula* NewQL2SiFormula();

}  // namespace QN2
