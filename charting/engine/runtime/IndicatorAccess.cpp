#include "IndicatorAccess.h"

#include "Indicator.h"

namespace QN2 {

std::string IndicatorParameterText(Indicator* indicator) {
  return indicator ? std::string(indicator->GetField(parameter)) : std::string();
}

void ClearIndicatorResults(Indicator* indicator) {
  if (indicator) indicator->InitResultData();
}

}  // namespace QN2
