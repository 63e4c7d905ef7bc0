// The compiled strategy formula: back-tests the signals of a strategy over
// every bar, then follows the real-time series, and turns the trades into
// the strategy's system signals.
#include <new>

#include "CompiledModule.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "Q2_SigEnv.h"
#include "QL2Formula.h"
#include "QN2Error.h"

namespace QN2 {

namespace {

const std::vector<TradeLog>& NoTrades() {
  static const std::vector<TradeLog> none;
  return none;
}

// Data whose bars come from end-of-day records.
bool IsEData(const OHLCData& data) {
  const std::string flag = data.GetDataAttributeFlag();
  return flag == "E" || flag == "e";
}

}  // namespace

QL2SiFormula::QL2SiFormula() = default;

QL2SiFormula::~QL2SiFormula() {
  // The environment refers to the trade properties: it goes first.
  DropEnvironment();
}

Q2_SigEnv& QL2SiFormula::SigEnv() const { return *static_cast<Q2_SigEnv*>(env); }

void QL2SiFormula::DropEnvironment() {
  tradeLogs = nullptr;
  reportTradeLogs = nullptr;
  // The signals go with the trade log they were made of; the list keeps
  // its room for the next run's.
  systemSignals.clear();
  signalsMade = false;
  QL2Formula::DropEnvironment();
}

void QL2SiFormula::ClearResult(Indicator*) { DropEnvironment(); }

void QL2SiFormula::SetupSignal(Indicator*, const std::string& name, const std::string& type) {
  formulaName = name;
  moduleType = type;
}

const std::vector<TradeLog>& QL2SiFormula::GetTradeLogs() {
  return tradeLogs ? *tradeLogs : Formula::GetTradeLogs();
}

const std::vector<TradeLog>& QL2SiFormula::GetTradeLogsForReport() {
  return reportTradeLogs ? *reportTradeLogs : NoTrades();
}

int32_t QL2SiFormula::GetMaxSharesHeld(int32_t side) { return env ? SigEnv().GetMaxSharesHeld(side) : 0; }

void QL2SiFormula::BuildSignalEnvironment(Strategy& strategy, bool compile,
                                          const std::vector<std::string>* sources, const ParamSets* paramSets,
                                          std::vector<std::unique_ptr<CompiledModule>> spares) {
  BuildEnvironment(std::make_unique<Q2_SigEnv>(strategy, tradeProp), [&](Q2_IndEnv& fresh) {
    Q2_SigEnv& sig = static_cast<Q2_SigEnv&>(fresh);
    sig.AdoptSpareModules(std::move(spares));
    sig.BuildSignals(compile);
    if (sources && paramSets) sig.setup_params(*sources, *paramSets);
  });
  closeStageDone = false;
  dataBound = false;
}

void QL2SiFormula::SetupParams(Strategy* strategy, const ParamSets& paramSets) {
  if (!env || !strategy) return;
  const std::vector<std::string> sources = env->GetSources();
  tradeLogs = reportTradeLogs = nullptr;  // they live in the lists handed over
  Q2_SigEnv::RunBuffers spare = SigEnv().ReleaseRunBuffers();
  // The modules of these values serve the new ones where only the values
  // of parameters differ.
  std::vector<std::unique_ptr<CompiledModule>> modules = env->ReleaseModules();
  DropEnvironment();
  BuildSignalEnvironment(*strategy, false, &sources, &paramSets, std::move(modules));
  if (env) SigEnv().AdoptRunBuffers(std::move(spare));
}

void QL2SiFormula::BuildStrategy(Strategy& strategy) {
  if (invalid) throw QN2Error("Signal invalid");
  if (!env) BuildSignalEnvironment(strategy, true, nullptr, nullptr, {});
}

void QL2SiFormula::ExecStrategy(Strategy& strategy, OHLCData& data) {
  BuildStrategy(strategy);
  // No order is processed on the bars up to this index.
  const int skip = strategy.GetTradeProp().maxBarsBack;
  if (env->GetBarCount() <= 0) {
    FullRun(strategy, data, skip);
  } else {
    Update(data, skip);
  }
}

void QL2SiFormula::OpenStage() {
  Q2_SigEnv& e = SigEnv();
  const double open = e.GetPrice(OHLCData::OPEN, 0);
  e.ProcessPendingOrders(OHLCData::OPEN, open);
  e.ProcessCloseOrders(OHLCData::OPEN, open);
}

void QL2SiFormula::CloseStage() {
  Q2_SigEnv& e = SigEnv();
  const double close = e.GetPrice(OHLCData::CLOSE, 0);
  e.ProcessPendingOrders(OHLCData::CLOSE, close);
  e.ProcessCloseOrders(OHLCData::CLOSE, close);
}

void QL2SiFormula::FullRun(Strategy& strategy, OHLCData& data, int skip) {
  Q2_SigEnv& e = SigEnv();
  e.set_data(0, &data);
  {
    Q2_SigEnv::HeldResultsScope held(e);
    e.ResetRunState();
    dataBound = true;
    e.SetLiveUpdate(false);
    if (e.RunFullBars(skip, true)) closeStageDone = true;
  }
  e.RecordBarEquity();
  PublishTradeLogs(true);
  e.CollectTexts();
  e.ReportActiveOrders();
  RecomputePositionIndicators(strategy, data);
  lastMarketTime = data.GetMarketTime();
}

// Indicators that read the strategy's position recompute with the new
// results; the price lines never do.
void QL2SiFormula::RecomputePositionIndicators(Strategy& strategy, OHLCData& data) {
  IndiManager* manager = strategy.GetIndiMgr();
  if (!manager) return;
  for (Indicator* indicator : manager->GetIndicatorList()) {
    if (indicator->GetTitle() == "OHLC" || !indicator->GetUsingIunderscorefxn()) continue;
    indicator->ClearResult();
    indicator->ExecScript(data);
  }
}

void QL2SiFormula::Update(OHLCData& data, int skip) {
  Q2_SigEnv& e = SigEnv();
  const bool rebind = !dataBound;
  if (rebind) {
    e.set_data(0, &data);
    e.ResetRunState();
    dataBound = true;
  }
  e.SetLiveUpdate(true);
  const bool eData = IsEData(data);
  // The series' new-bar flag is read and cleared here, once per update.
  bool ended = false;
  if (eData && data.GetPeriodType() == Day) {
    ended = data.CheckNewBarCreatedFlag();
  } else if (eData) {
    ended = data.CheckNewBarCreatedFlag() || data.IsLastBarCompleted();
  } else {
    ended = data.CheckNewBarCreatedFlag() || data.IsBarCompleted();
  }
  if (ended) {
    // (A step that waits out a session break or the time out of session
    // leaves the bars behind it waiting as well.)
    if (eData) {
      EStep(data, skip);
      CatchUp(data, skip, true);
    } else if (MarketSessionStep(data, skip)) {
      CatchUp(data, skip, false);
    }
  } else if (e.GetCurrentBar() > skip) {
    e.ProcessOrdersAtPrice(data.GetCurrentPrice(), 8, NO_VALUE);
  }
  e.RecordBarEquity();
  e.CollectTexts();
  PublishTradeLogs(rebind);
}

// Moves to the next bar, if there is one, and processes its opening. The
// series' current price is the last bar's: a bar passed over on the way
// (see CatchUp) fills along its own path only.
void QL2SiFormula::BeginNextBar(OHLCData& data) {
  Q2_SigEnv& e = SigEnv();
  if (!e.NextBar(0)) return;
  OpenStage();
  if (e.IsLastBar(0)) e.ProcessOrdersAtPrice(data.GetCurrentPrice(), 0, NO_VALUE);
  closeStageDone = false;
}

// Trades of several bars can reach the series before the chart runs the
// strategy again (a burst from the feed, one notice for all of them). A
// step moves the environment one bar on; every bar still behind the
// series' last one is complete, so it runs and closes as its own update
// would have run it, and the next bar opens. Without this the strategy
// would stay that many bars behind the series for good.
void QL2SiFormula::CatchUp(OHLCData& data, int skip, bool eData) {
  Q2_SigEnv& e = SigEnv();
  while (!e.IsLastBar(0)) {
    const int before = e.GetCurrentBar();
    // The bar's results after its opening, as its own update records them.
    e.RecordBarEquity();
    if (eData && data.GetPeriodType() == Day) {
      EStep(data, skip);
    } else if (eData && e.GetCurrentBar() > skip) {
      e.FillOnBarPath();
      RunBarGuarded();
      CloseStage();
      BeginNextBar(data);
    } else {
      RunCompletedBar(data, skip);
    }
    if (e.GetCurrentBar() == before) return;
  }
}

void QL2SiFormula::EStep(OHLCData& data, int skip) {
  Q2_SigEnv& e = SigEnv();
  if (e.GetCurrentBar() <= skip) {
    if (data.GetPeriodType() != Day && data.IsLastBarCompleted()) {
      e.FillOnBarPath();
      RunBarGuarded();
    }
    e.NextBar(0);
    return;
  }
  if (data.GetPeriodType() == Day) {
    // One run per new daily bar, on the new bar.
    if (!e.NextBar(0)) return;
    OpenStage();
    e.ProcessOrdersAtPrice(data.GetCurrentPrice(), 0, NO_VALUE);
    closeStageDone = false;
    e.FillOnBarPath();
    RunBarGuarded();
    CloseStage();
    return;
  }
  if (data.IsLastBarCompleted()) {
    e.FillOnBarPath();
    RunBarGuarded();
    CloseStage();
    return;
  }
  BeginNextBar(data);
}

bool QL2SiFormula::MarketSessionStep(OHLCData& data, int skip) {
  for (;;) {
    const SessionTime now = data.GetMarketTime();
    if (now != lastMarketTime) {
      lastMarketTime = now;
      // Day bars and longer wait out a session break.
      if (data.GetPeriodType() <= Day && now == SessionBreak) return false;
      break;
    }
    if (now != OutOfSession) break;
    data.UpdateMarketTime(data.GetLastTime());
    if (data.GetMarketTime() == OutOfSession) return false;
  }
  RunCompletedBar(data, skip);
  return true;
}

void QL2SiFormula::RunCompletedBar(OHLCData& data, int skip) {
  Q2_SigEnv& e = SigEnv();
  e.FillOnBarPath();
  RunBarGuarded();
  if (e.GetCurrentBar() <= skip) {
    e.NextBar(0);
    return;
  }
  if (e.GetNextBarFlag()) {
    // A formula that trades on the next bar has its close stage once.
    if (!closeStageDone) CloseStage();
    if (e.IsLastBar(0)) closeStageDone = true;
  } else {
    CloseStage();
  }
  BeginNextBar(data);
}

void QL2SiFormula::PublishTradeLogs(bool force) {
  Q2_SigEnv& e = SigEnv();
  const std::size_t trades = e.GetTradeRecords().size();
  const std::size_t entries = e.CurrentPosition().entries.size();
  const int32_t contracts = e.CurrentPosition().CurrentContracts();
  if (!force && tradeLogs && trades == publishedTrades && entries == publishedEntries &&
      contracts == publishedContracts) {
    return;
  }
  // The report reads the same records: one view serves both.
  tradeLogs = &e.BuildTradeLogView();
  reportTradeLogs = tradeLogs;
  publishedTrades = trades;
  publishedEntries = entries;
  publishedContracts = contracts;
  signalsMade = false;
}

// The system signals of the closed trades and of the entries still open.
// The trade-log view holds exactly those records; the signals are ordered
// by fill number whatever the order of the records. Between two
// publications the view does not change, so signals made later from it
// are the ones the publication would have made.
const std::vector<_QN_SYSTEM_SIGNAL>& QL2SiFormula::GetSystemSignals() {
  if (!signalsMade && tradeLogs) Q2_SigEnv::BuildSystemSignals(*tradeLogs, systemSignals);
  signalsMade = true;
  return systemSignals;
}

Formula* NewQL2SiFormula() { return new (std::nothrow) QL2SiFormula; }

}  // namespace QN2
