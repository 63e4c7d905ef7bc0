/*
 * Reads values from an indicator and clears its results and drawings on behalf of the formula
 * environment, which needs only these free functions. Each accepts a null indicator, giving an
 * empty or zero answer or doing nothing.
 */
#include "IndicatorAccess.h"

#include "IndiManager.h"
#include "Indicator.h"
#include "Strategy.h"

namespace QN2 {

std::string IndicatorParameterText(Indicator* indicator) {
  return indicator ? std::string(indicator->GetField(FD_PARAMETER)) : std::string();
}

int IndicatorLineCount(Indicator* indicator) { return indicator ? indicator->Dimension() : 0; }

namespace {

// Past the end the last value carries on: with 3 values, bar 5 reads the one at index 2. An empty
// vector or a negative bar gives 0.
template <typename T>
double ValueAt(const std::vector<T>& values, int bar) {
  if (values.empty() || bar < 0) return 0;
  if (values.size() < static_cast<std::size_t>(bar) + 1) return static_cast<double>(values.back());
  return static_cast<double>(values[static_cast<std::size_t>(bar)]);
}

}  // namespace

// The strategy is reached through the indicator's manager; if any link is null the answer is 0,
// the same as a genuine zero value.
double StrategyValueAt(Indicator* indicator, StrategyVector vector, int bar) {
  IndiManager* manager = indicator ? indicator->GetIndiMgr() : nullptr;
  Strategy* strategy = manager ? manager->GetStrategy() : nullptr;
  if (!strategy) return 0;
  switch (vector) {
    case StrategyVector::AvgEntryPrice: return ValueAt(strategy->AvgEntryPrice(), bar);
    case StrategyVector::ClosedEquity: return ValueAt(strategy->ClosedEquity(), bar);
    case StrategyVector::OpenEquity: return ValueAt(strategy->OpenEquity(), bar);
    case StrategyVector::CurrentContracts: return ValueAt(strategy->CurrentContracts(), bar);
    case StrategyVector::MarketPosition: return ValueAt(strategy->MarketPosition(), bar);
  }
  return 0;
}

void ClearIndicatorResults(Indicator* indicator) {
  if (indicator) indicator->InitResultData();
}

void ClearFormulaDrawings(Indicator* indicator) {
  if (!indicator) return;
  indicator->GetTLVec().clear();
  indicator->GetTEXTVec().clear();
}

}  // namespace QN2
