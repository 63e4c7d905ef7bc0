#pragma once
// The Bollinger bands' passes at a chosen width: four lanes where the
// processor has them (four is true), two otherwise. Both widths give the
// same bits; BollingerBands::Calc takes the wider. The tests run both.
#include "QN2Func.h"

namespace QN2 {
namespace QN2Func {

void BollingerBandsOfWidth(BollingerBands& bands, const OHLCData& series, Series& mid, Series& upper, Series& lower,
                           int p, double width, bool four);

}  // namespace QN2Func
}  // namespace QN2
