/*
 * Runs an ordered list of signals through one shared formula, which also keeps the trade
 * properties and the results. The strategy owns both the signals and the formula. The formula is
 * created from the first signal, so signals have to be in place before MakeFormula. Calls for one
 * signal look it up by title, and calls for results go to the formula; either may be absent, in
 * which case getters give an empty or default answer and setters do nothing.
 */
#include "Strategy.h"

#include <algorithm>
#include <memory>

#include "IndiManager.h"
#include "Indicator.h"
#include "OHLCData.h"

namespace QN2 {

namespace {

// Stands in for an unknown title. It does not go through Initialize, unlike the fallback in
// SySignal::GetSignalProperty.
const SignalProperty& NoSignalProperty() {
  static const SignalProperty none;
  return none;
}

}  // namespace

Strategy::Strategy(IndiManager* manager) : indiMgr_(manager) {}

Strategy::~Strategy() {
  deleteAllSignals_();
  // Kept out of deleteAllSignals_, so the helper indicator survives Setup and assignment.
  delete tempIndiForText_;
}

// The signals go before the formula that was created from one of them, so a formula's destructor
// must not use them. Afterwards the strategy is empty and can be filled again.
void Strategy::deleteAllSignals_() {
  for (SySignal* signal : signals_) delete signal;
  signals_.clear();
  delete formula_;
  formula_ = nullptr;
}

// Needs at least one signal and a null formula_, since it overwrites the pointer without deleting.
// Setup and assignment ensure both by clearing first and testing for an empty list.
void Strategy::MakeFormula() { formula_ = CreateFormula(signals_[0], signals_[0]->GetTitle(), "lsi"); }

Strategy& Strategy::operator=(const Strategy& other) {
  // Without this test, clearing would destroy the signals about to be copied.
  if (&other == this) return *this;
  deleteAllSignals_();
  // Signals are deep copies, and the formula is made anew rather than shared. The manager,
  // previews and alerts of this strategy stay as they are.
  for (const SySignal* source : other.signals_) {
    std::unique_ptr<SySignal> copy(new SySignal(*source));
    signals_.push_back(copy.release());
  }
  if (signals_.empty()) return *this;
  MakeFormula();
  // A factory may make no formula: SetTradeProp then does nothing.
  SetTradeProp(other.formula_ ? other.formula_->GetTradeProp() : TradeProp());
  return *this;
}

void Strategy::Setup(const std::vector<std::string>& ids, const std::string& cls) {
  deleteAllSignals_();
  for (const std::string& id : ids) AddSySignal(id, cls);
  // The strategy formula is always a signal formula, whatever cls the
  // signals have.
  if (!ids.empty()) MakeFormula();
}

void Strategy::AddSySignal(const std::string& id, const std::string& cls) {
  std::unique_ptr<SySignal> signal(new SySignal);
  // Set up before it is listed, so a Setup that throws leaves the list unchanged and the new
  // signal is freed.
  signal->Setup(id, cls, false);
  signals_.push_back(signal.release());
}

void Strategy::DelSySignal(const char* title) {
  // Goes from the end, so erasing does not shift the entries still to be visited. Every signal
  // with the title is removed. The formula stays even if the list becomes empty.
  for (size_t i = signals_.size(); i-- > 0;) {
    if (signals_[i]->GetTitle() != title) continue;
    delete signals_[i];
    signals_.erase(signals_.begin() + static_cast<long>(i));
  }
}

void Strategy::DelSySignal(int index) {
  if (index < 0 || static_cast<size_t>(index) >= signals_.size()) return;
  delete signals_[index];
  signals_.erase(signals_.begin() + index);
}

// With duplicate titles the first signal in list order is the one found.
SySignal* Strategy::FindSignal(const std::string& title) const {
  for (SySignal* signal : signals_)
    if (signal->GetTitle() == title) return signal;
  return nullptr;
}

SySignal* Strategy::GetSySignal(const char* title) { return FindSignal(title); }

void Strategy::MoveSigUp(const std::string& title) {
  // An unknown title gives a null pointer, which is not in the list, so the search ends at end()
  // and nothing moves. With A, B, C, moving C up gives A, C, B.
  auto it = std::find(signals_.begin(), signals_.end(), FindSignal(title));
  if (it == signals_.end() || it == signals_.begin()) return;
  std::iter_swap(it, it - 1);
}

void Strategy::MoveSigDown(const std::string& title) {
  auto it = std::find(signals_.begin(), signals_.end(), FindSignal(title));
  if (it == signals_.end() || it + 1 == signals_.end()) return;
  std::iter_swap(it, it + 1);
}

// Returns titles, and includes signals that are switched off, unlike GetTitle.
void Strategy::GetIdList(std::vector<std::string>& out) const {
  out.clear();
  for (const SySignal* signal : signals_) out.push_back(signal->GetTitle());
}

void Strategy::Disable() {
  for (SySignal* signal : signals_) signal->SetOff(true);
}

// Names the active signals only: with A on, B off and C on the result is "A, C".
std::string Strategy::GetTitle() const {
  std::string title;
  for (const SySignal* signal : signals_) {
    if (signal->GetOff()) continue;
    if (!title.empty()) title += ", ";
    title += signal->GetTitle();
  }
  return title;
}

// An unknown title gives all zeros, while a known signal without stored properties answers with
// its own fallback.
_SIGNAL_DISPLAY Strategy::GetSignalDisplay(const std::string& title, SIGNAL kind) {
  const SySignal* signal = FindSignal(title);
  return signal ? signal->GetSignalDisplay(kind) : _SIGNAL_DISPLAY{0, 0, 0};
}

SignalProperty Strategy::GetSignalProperty(const std::string& title, SIGNAL kind) {
  const SySignal* signal = FindSignal(title);
  return signal ? signal->GetSignalProperty(kind) : NoSignalProperty();
}

void Strategy::SetSignalProperty(const std::string& title, SIGNAL kind, const SignalProperty& prop) {
  if (SySignal* signal = FindSignal(title)) signal->SetSignalProperty(kind, prop);
}

_SIGNAL_TICK Strategy::GetSignalTickProp(const std::string& title, SIGNAL kind) {
  const SignalProperty prop = GetSignalProperty(title, kind);
  return {prop.tickType, prop.tickColor};
}

_TRADE_LINE Strategy::GetTradeLineProp(const std::string& title, SIGNAL kind, bool win) {
  const SignalProperty prop = GetSignalProperty(title, kind);
  if (win) return {prop.winLineShow, prop.winLineStyle, prop.winLineColor};
  return {prop.loseLineShow, prop.loseLineStyle, prop.loseLineColor};
}

// Without a formula, one static object serves all strategies, and its decimals are refreshed from
// series 0 when there is one. Copy the result rather than keep the reference.
const TradeProp& Strategy::GetTradeProp() {
  if (formula_) return formula_->GetTradeProp();
  static TradeProp shared;
  const OHLCData* series = indiMgr_ ? indiMgr_->GetOHLCData(0) : nullptr;
  if (series) shared.decimalsPrice = series->GetSymbolInfo().decimals;
  return shared;
}

void Strategy::SetTradeProp(const TradeProp& prop) {
  if (formula_) formula_->SetTradeProp(prop);
}

void Strategy::ExecScript(OHLCData& data) {
  // Returns before the pending flag is looked at, so a changed big point value waits for the first
  // run that has data.
  if (signals_.empty() || data.GetLength() == 0) return;
  if (tradePropChanged_) {
    // The symbol info is copied, changed in one field and written back, so its other fields
    // survive.
    SymbolInfo info = data.GetSymbolInfo();
    info.bigPointValue = GetTradeProp().bigPointValue;
    data.SetSymbolInfo(info);
    tradePropChanged_ = false;
  }
  if (formula_) formula_->ExecStrategy(*this, data);
}

void Strategy::Build() {
  if (!signals_.empty() && formula_) formula_->BuildStrategy(*this);
}

void Strategy::ClearResult() {
  // With no signals left the formula is passed null, so its ClearResult has to accept that.
  if (formula_) formula_->ClearResult(signals_.empty() ? nullptr : signals_[0]);
}

void Strategy::SetupParams(const ParamSets& paramSets) {
  if (formula_) formula_->SetupParams(this, paramSets);
}

// Run results are an optional extra interface of a formula. The cast gives null for a formula
// without it and for no formula at all, and callers test for that.
StrategyRunResults* Strategy::RunResults() const { return dynamic_cast<StrategyRunResults*>(formula_); }

const std::vector<_QN_SYSTEM_SIGNAL>& Strategy::GetSignals() {
  static const std::vector<_QN_SYSTEM_SIGNAL> none;
  return formula_ ? formula_->GetSystemSignals() : none;
}

const std::vector<TradeLog>& Strategy::GetTradeLogs() {
  static const std::vector<TradeLog> none;
  return formula_ ? formula_->GetTradeLogs() : none;
}

// Prefers the report's own logs and falls back to the ordinary trade logs.
const std::vector<TradeLog>& Strategy::GetTradeLogsForReport() {
  static const std::vector<TradeLog> none;
  if (StrategyRunResults* results = RunResults()) return results->GetTradeLogsForReport();
  return formula_ ? formula_->GetTradeLogs() : none;
}

// The argument selects the side: 0 here, 1 for buys and 2 for sells. Without run results the
// answer is 0.
int32_t Strategy::GetMaxSharesHeld() {
  StrategyRunResults* results = RunResults();
  return results ? results->GetMaxSharesHeld(0) : 0;
}

int32_t Strategy::GetMaxSharesHeldBuy() {
  StrategyRunResults* results = RunResults();
  return results ? results->GetMaxSharesHeld(1) : 0;
}

int32_t Strategy::GetMaxSharesHeldSell() {
  StrategyRunResults* results = RunResults();
  return results ? results->GetMaxSharesHeld(2) : 0;
}

void Strategy::SetSignalsPreview(const std::vector<_QN_SYSTEM_SIGNAL>& signals) {
  if (&signals != &signalsPreview_) signalsPreview_ = signals;
}

void Strategy::SetTradeLogsPreview(const std::vector<TradeLog>& logs) {
  if (&logs != &tradeLogsPreview_) tradeLogsPreview_ = logs;
}

void Strategy::SetAlert(const std::string& title, const std::string& message) {
  // Messages are appended in order of arrival, so one title can occur several times.
  alertMessages_.emplace_back(title, message);
}

// Created on first use and then reused, so it still holds whatever the previous caller left in it.
Indicator& Strategy::GetTempIndiForText() {
  if (!tempIndiForText_) tempIndiForText_ = new Indicator;
  return *tempIndiForText_;
}

}  // namespace QN2
