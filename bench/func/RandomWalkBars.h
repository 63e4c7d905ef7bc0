#pragma once
// The bars the calculator benchmarks run over.
#include "OHLCData.h"

namespace funcbench {

// `count` one-minute bars of a random walk in quarter points from 1,000
// (made once per count and kept): every change of a close is an exact
// double, so running sums of rises and falls are exact too.
const QN2::OHLCData& RandomWalkBars(int count);

}  // namespace funcbench
