#pragma once
// A trading system: an ordered list of signals back-tested together over one
// price series by one strategy formula (made on the first signal, module
// type "lsi"), which also keeps the trade properties and the run results.
// The strategy keeps the per-bar results that the runtime writes into it,
// the alerts of its signals, preview copies and a text-collecting indicator.
// Each IndiManager owns at most one strategy.
//
// Strategy text: trade properties, "__QN@TRADE@PROPERTY__", then per signal
// its indicator property text, "__QN@SYSIGNAL@EXTPROPERTY__", its switches
// and "__QN@SYSIGNAL@PROPERTY__".
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DetailedEquity.h"
#include "Formula.h"
#include "HeldBarSpans.h"
#include "SySignal.h"
#include "SystemSignal.h"
#include "TradeProp.h"

namespace QN2 {

class IndiManager;
class Indicator;
class OHLCData;

// What a strategy formula offers beyond the formula base class: the trade
// log prepared for the report and the largest position sizes of the run
// (side 1 long, 2 short, anything else all).
class StrategyRunResults {
 public:
  virtual ~StrategyRunResults() = default;
  virtual const std::vector<TradeLog>& GetTradeLogsForReport() = 0;
  virtual int32_t GetMaxSharesHeld(int32_t side) = 0;
};

class Strategy {
 public:
  using AlertList = std::vector<std::pair<std::string, std::string>>;

  Strategy(const Strategy&) = delete;
  // Copies the other's signals and trade properties; results stay.
  Strategy& operator=(const Strategy& other);

  // Signals.
  void Setup(const std::vector<std::string>& ids, const std::string& cls);
  void AddSySignal(const std::string& id, const std::string& cls);
  void DelSySignal(const char* title);
  void DelSySignal(int index);
  SySignal* GetSySignal(const char* title);
  void MoveSigUp(const std::string& title);
  void MoveSigDown(const std::string& title);
  const std::vector<SySignal*>& GetSySignalList() const { return signals_; }
  void GetIdList(std::vector<std::string>& out) const;
  void Disable();
  std::string GetTitle() const;  // titles of the signals that are on
  IndiManager* GetIndiMgr() const { return indiMgr_; }

  // Display settings by signal title and kind.
  _SIGNAL_DISPLAY GetSignalDisplay(const std::string& title, SIGNAL kind);
  SignalProperty GetSignalProperty(const std::string& title, SIGNAL kind);
  void SetSignalProperty(const std::string& title, SIGNAL kind, const SignalProperty& prop);
  _SIGNAL_TICK GetSignalTickProp(const std::string& title, SIGNAL kind);
  _TRADE_LINE GetTradeLineProp(const std::string& title, SIGNAL kind, bool win);

  // Trade properties (the formula's; a shared default without one).
  const TradeProp& GetTradeProp();
  void SetTradeProp(const TradeProp& prop);

  // Running.
  void ExecScript(OHLCData& data);
  // Translates and builds the formula the next ExecScript runs, without
  // running it; a formula that cannot be built throws, as ExecScript would.
  void Build();
  void ClearResult();
  void SetupParams(const ParamSets& paramSets);

  // Results of the last run.
  const std::vector<_QN_SYSTEM_SIGNAL>& GetSignals();
  const std::vector<TradeLog>& GetTradeLogs();
  const std::vector<TradeLog>& GetTradeLogsForReport();
  int32_t GetMaxSharesHeld();
  int32_t GetMaxSharesHeldBuy();
  int32_t GetMaxSharesHeldSell();
  // The per-bar results, every bar in place (the held spans of the last
  // run are written into them on the first read).
  std::vector<double>& AvgEntryPrice() { return WithHeldBars(avgEntryPrice_); }
  std::vector<double>& ClosedEquity() { return WithHeldBars(closedEquity_); }
  std::vector<double>& OpenEquity() { return WithHeldBars(openEquity_); }
  std::vector<int32_t>& CurrentContracts() { return WithHeldBars(currentContracts_); }
  std::vector<int32_t>& MarketPosition() { return WithHeldBars(marketPosition_); }
  // The same as the run environment writes them: without the bars of the
  // held spans, which it keeps apart.
  struct WrittenResults {
    std::vector<double>& avgEntryPrice;
    std::vector<double>& closedEquity;
    std::vector<double>& openEquity;
    std::vector<int32_t>& currentContracts;
    std::vector<int32_t>& marketPosition;
    HeldBarSpans& spans;
  };
  WrittenResults ResultsAsWritten() {
    return {avgEntryPrice_, closedEquity_, openEquity_, currentContracts_, marketPosition_, heldBars_};
  }
  // The detailed equity of all trades, of the long and of the short trades,
  // one record per bar; the views read the strategy's store as it is.
  DetailedEquityView GetDetailedEquities() const { return {detailedEquities_, kEquityAll}; }
  DetailedEquityView GetBuyDetailedEquities() const { return {detailedEquities_, kEquityLong}; }
  DetailedEquityView GetSellDetailedEquities() const { return {detailedEquities_, kEquityShort}; }
  DetailedEquityStore& DetailedEquities() { return detailedEquities_; }
  const std::vector<_QN_SYSTEM_SIGNAL>& GetSignalsPreview() const { return signalsPreview_; }
  const std::vector<TradeLog>& GetTradeLogsPreview() const { return tradeLogsPreview_; }
  void SetSignalsPreview(const std::vector<_QN_SYSTEM_SIGNAL>& signals);
  void SetTradeLogsPreview(const std::vector<TradeLog>& logs);

  // Alerts and drawn texts.
  void SetAlert(const std::string& title, const std::string& message);
  void ClearAlerts() { alertMessages_.clear(); }
  const AlertList& GetAlertMessages() const { return alertMessages_; }
  Indicator& GetTempIndiForText();

  // Strategy text. An empty filter writes every signal, else only the
  // signals whose titles are its keys.
  std::string SerializeProp(const std::map<std::string, std::string>& filter);
  // Appends the text's signals (and takes over its trade properties when
  // the strategy had no formula). A failure leaves the strategy unchanged.
  void RestoreProp(const std::string& text);
  std::vector<std::string> ExtractIdListFromTemplate(const std::string& text);

 protected:
  friend class IndiManager;
  explicit Strategy(IndiManager* manager);
  ~Strategy();

 private:
  void deleteAllSignals_();
  void MakeFormula();
  SySignal* FindSignal(const std::string& title) const;
  StrategyRunResults* RunResults() const;
  template <typename T>
  std::vector<T>& WithHeldBars(std::vector<T>& values) {
    if (!heldBars_.empty()) heldBars_.WriteInto(avgEntryPrice_, closedEquity_, currentContracts_, marketPosition_);
    return values;
  }

  Formula* formula_ = nullptr;
  std::vector<SySignal*> signals_;
  IndiManager* indiMgr_;
  std::vector<_QN_SYSTEM_SIGNAL> signalsPreview_;
  std::vector<TradeLog> tradeLogsPreview_;
  std::vector<double> avgEntryPrice_;
  std::vector<double> closedEquity_;
  std::vector<double> openEquity_;
  std::vector<int32_t> currentContracts_;
  std::vector<int32_t> marketPosition_;
  HeldBarSpans heldBars_;
  DetailedEquityStore detailedEquities_;
  bool tradePropChanged_ = false;
  AlertList alertMessages_;
  Indicator* tempIndiForText_ = nullptr;
};

}  // namespace QN2
