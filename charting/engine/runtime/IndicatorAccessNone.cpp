// Used while the engine is built without its indicator model: an
// environment then runs without result lines.
#include "IndicatorAccess.h"

namespace QN2 {

std::string IndicatorParameterText(Indicator*) { return {}; }
void ClearIndicatorResults(Indicator*) {}
void ClearFormulaDrawings(Indicator*) {}
int IndicatorLineCount(Indicator*) { return 0; }
double StrategyValueAt(Indicator*, StrategyVector, int) { return 0; }

}  // namespace QN2
