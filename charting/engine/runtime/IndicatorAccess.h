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

}  // namespace QN2
