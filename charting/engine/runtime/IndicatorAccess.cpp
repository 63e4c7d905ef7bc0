#include "IndicatorAccess.h"

#include "Indicator.h"

namespace QN2 {

std::string IndicatorParameterText(Indicator* indicator) {
  return indicator ? std::string(indicator->GetField(FD_PARAMETER)) : std::string();
}

int IndicatorLineCount(Indicator* indicator) { return indicator ? indicator->Dimension() : 0; }

void ClearIndicatorResults(Indicator* indicator) {
  if (indicator) indicator->InitResultData();
}

}  // namespace QN2
