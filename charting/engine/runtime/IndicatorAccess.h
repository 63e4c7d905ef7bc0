#pragma once
// What the run environment reads and writes of the indicator it runs on.
#include <string>

namespace QN2 {

class Indicator;

// The indicator's stored `parameter` field; empty without an indicator.
std::string IndicatorParameterText(Indicator* indicator);
// Sets every result value of the indicator to the missing-value mark.
void ClearIndicatorResults(Indicator* indicator);
// The number of result lines; 0 without an indicator.
int IndicatorLineCount(Indicator* indicator);
// Empties the indicator's trend-line and text lists (the drawings of the
// formula): done when an environment is made, reset and destroyed.
void ClearFormulaDrawings(Indicator* indicator);

// The per-bar vectors of the strategy on the indicator's chart.
enum class StrategyVector { AvgEntryPrice, ClosedEquity, OpenEquity, CurrentContracts, MarketPosition };
// The vector's element at the bar, its last element when it is shorter,
// and 0 without a manager, a strategy, elements or a bar (bar below 0).
double StrategyValueAt(Indicator* indicator, StrategyVector vector, int bar);

}  // namespace QN2
