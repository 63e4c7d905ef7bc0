#pragma once
// The formulas the engine computes itself instead of compiled formula code:
// the price lines of a chart ("OHLC"), the traded volume ("TradeVolume")
// and the Ichimoku chart ("ILMOK"), registered under module type "bid".
// Their result lines come with the indicator from its formula row; these
// formulas fill the values and a few line properties.
#include "Formula.h"

namespace QN2 {

// Lines 0-3: open, high, low and close, extended as the series grows.
class OHLCFormula : public Formula {
 public:
  ~OHLCFormula() override;
  void OnSetupAsFunc(Indicator* indicator) override;  // four result lines
  void ExecIndicator(Indicator& indicator, OHLCData& data) override;
};

// Line 0: the volume, extended as the series grows.
class TradeVolumeFormula : public Formula {
 public:
  ~TradeVolumeFormula() override;
  void OnSetupAsFunc(Indicator* indicator) override;
  void ExecIndicator(Indicator& indicator, OHLCData& data) override;
};

// Lines 0-4: standard line, turning line, first and second preceding span
// (shifted forward) and the delayed line; recomputed on every run.
class IchimokuFormula : public Formula {
 public:
  ~IchimokuFormula() override;
  // Reads the five periods from the parameters and sets the lines' begin
  // bars, shifts, band roles and legends.
  void OnSetupAsFunc(Indicator* indicator) override;
  void ExecIndicator(Indicator& indicator, OHLCData& data) override;

  int standardTerm = 0;
  int turningTerm = 0;
  int preceding1Term = 0;
  int preceding2Term = 0;
  int delayedTerm = 0;
};

// Factories for the formula registry (null when memory is exhausted).
Formula* NewOHLCFormula();
Formula* NewTradeVolumeFormula();
Formula* NewIchimokuFormula();

}  // namespace QN2
