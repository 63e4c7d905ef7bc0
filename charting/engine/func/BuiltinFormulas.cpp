// The built-in formulas over an indicator's result lines.
#include "BuiltinFormulas.h"

#include <new>

#include "BuiltinLines.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QNLog.h"

namespace QN2 {

OHLCFormula::~OHLCFormula() = default;

// UpdatePriceLines writes nothing when there are fewer than four lines: open, high, low, close.
void OHLCFormula::OnSetupAsFunc(Indicator* indicator) {
  if (indicator != nullptr) indicator->SetPlotSize(4);
}

// The first run copies whole price vectors; later runs at an unchanged length rewrite only the
// last real bar, so edits to older bars don't show.
void OHLCFormula::ExecIndicator(Indicator& indicator, OHLCData& data) {
  builtin::UpdatePriceLines(indicator.ResultLines(), data);
}

TradeVolumeFormula::~TradeVolumeFormula() = default;

void TradeVolumeFormula::OnSetupAsFunc(Indicator* indicator) {
  if (indicator != nullptr && indicator->Dimension() > 0) indicator->LineProp(0).beginBar = 0;
}

void TradeVolumeFormula::ExecIndicator(Indicator& indicator, OHLCData& data) {
  builtin::UpdateVolumeLine(indicator.ResultLines(), data);
}

IchimokuFormula::~IchimokuFormula() = default;

// ExecIndicator reads the stored terms, not the parameters, so a changed parameter needs another
// setup. A missing one parses as 0.
void IchimokuFormula::OnSetupAsFunc(Indicator* indicator) {
  if (indicator == nullptr) return;
  // The parameters are named by the message texts of these keys.
  const std::string names[5] = {FGetIdMsg2("MCTT_LONGTERM"), FGetIdMsg2("MCTT_SHORTTERM"),
                                FGetIdMsg2("MCTT_PRECEDING1TERM"), FGetIdMsg2("MCTT_PRECEDING2TERM"),
                                FGetIdMsg2("MCTT_DELAYEDTERM")};
  const builtin::IchimokuTerms t = builtin::ReadIchimokuTerms(indicator->GetParameters(), names);
  standardTerm = t.standardTerm;
  turningTerm = t.turningTerm;
  preceding1Term = t.preceding1Term;
  preceding2Term = t.preceding2Term;
  delayedTerm = t.delayedTerm;
  builtin::SetIchimokuProperties(indicator->ResultLines(), t);
}

// The shifts come from the line properties, so setup must run first. Nothing is computed until the
// length exceeds the longest term: 52 needs 53 slots.
void IchimokuFormula::ExecIndicator(Indicator& indicator, OHLCData& data) {
  const builtin::IchimokuTerms t{standardTerm, turningTerm, preceding1Term, preceding2Term, delayedTerm};
  builtin::ComputeIchimoku(indicator.ResultLines(), data, t);
}

// Null when allocation fails, so callers must check.
Formula* NewOHLCFormula() { return new (std::nothrow) OHLCFormula(); }
Formula* NewTradeVolumeFormula() { return new (std::nothrow) TradeVolumeFormula(); }
Formula* NewIchimokuFormula() { return new (std::nothrow) IchimokuFormula(); }

}  // namespace QN2
