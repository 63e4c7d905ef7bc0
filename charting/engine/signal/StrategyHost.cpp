// The strategy host over a Strategy of the indicator model.
#include "FormulaRow.h"
#include "Indicator.h"
#include "Q2_SigEnv.h"
#include "Strategy.h"
#include "SySignal.h"

namespace QN2 {
namespace {

class ModelStrategyHost : public StrategyHost {
 public:
  explicit ModelStrategyHost(Strategy& strategy) : s_(strategy) {}

  Indicator* TextIndicator() override { return &s_.GetTempIndiForText(); }

  std::vector<SignalSource> Signals() override {
    std::vector<SignalSource> out;
    for (SySignal* signal : s_.GetSySignalList()) {
      SignalSource source;
      source.title = signal->GetTitle();
      source.cls = signal->GetField(FD_CLS);
      source.parameter = signal->GetField(FD_PARAMETER);
      source.verified = signal->GetField(FD_VERIFIED) == "1";
      source.off = signal->GetOff();
      out.push_back(source);
    }
    return out;
  }

  // Asked for every order placed: the first signal of the title, found
  // without making a string of it.
  bool SignalMayPlace(const std::string& title, int type) override {
    for (const SySignal* signal : s_.GetSySignalList()) {
      if (signal->GetTitle() == title) return signal->GetSigCheck(static_cast<SIGNAL>(type));
    }
    return true;
  }

  void SetAlert(const std::string& title, const std::string& message) override { s_.SetAlert(title, message); }

  void CollectTexts() override {
    const auto& signals = s_.GetSySignalList();
    if (signals.empty()) return;
    signals.front()->GetTEXTVec() = s_.GetTempIndiForText().GetTEXTVec();
  }

  // The vectors as written: the spans of a run go apart, into HeldSpans.
  std::vector<double>& AvgEntryPrice() override { return s_.ResultsAsWritten().avgEntryPrice; }
  std::vector<double>& ClosedEquity() override { return s_.ResultsAsWritten().closedEquity; }
  std::vector<double>& OpenEquity() override { return s_.ResultsAsWritten().openEquity; }
  std::vector<int32_t>& CurrentContracts() override { return s_.ResultsAsWritten().currentContracts; }
  std::vector<int32_t>& MarketPosition() override { return s_.ResultsAsWritten().marketPosition; }
  DetailedEquityStore& DetailedEquities() override { return s_.DetailedEquities(); }
  HeldBarSpans* HeldSpans() override { return &s_.ResultsAsWritten().spans; }

 private:
  Strategy& s_;
};

}  // namespace

std::unique_ptr<StrategyHost> MakeStrategyHost(Strategy& strategy) {
  return std::make_unique<ModelStrategyHost>(strategy);
}

}  // namespace QN2
