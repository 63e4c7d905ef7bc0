#pragma once
// Reference loops of the engine's calculators: each one scalar pass over
// plain arrays of the prices, written from the calculator's definition the
// way a C indicator library writes it (running sums, one loop, no work
// series beyond what the definition reads back).
#include <vector>

#include "OHLCData.h"
#include "QN2Func.h"

namespace funcbench {

// The prices a reference loop reads.
struct Prices {
  const double* high;
  const double* low;
  const double* close;
  int n;
};

Prices PricesOf(const QN2::OHLCData& bars);

// The lines of a calculator, the engine's or a reference's.
using Lines = std::vector<QN2::QN2Func::Series>;

// Sizes each line to n bars once: later runs write over what is there, as
// a chart keeps its lines from run to run.
void SizeLines(Lines& lines, std::size_t count, int n);

// Simple average of the close.
void ReferenceSMA(const Prices& p, int period, Lines& out);
// Exponential average of the close from its first value.
void ReferenceEMA(const Prices& p, int period, Lines& out);
// RSI of the close over the window's simple averages of rises and falls.
void ReferenceRSI(const Prices& p, int period, Lines& out);
// The MACD line and, with a signal period above 0, its signal line.
void ReferenceMACD(const Prices& p, int fast, int slow, int signal, Lines& out);
// Bollinger bands of the typical price: middle, upper, lower.
void ReferenceBollinger(const Prices& p, int period, double width, Lines& out);
// Stochastic %K.
void ReferenceStochastic(const Prices& p, int period, Lines& out);
// The parabolic stop and reverse.
void ReferenceSAR(const Prices& p, double step, double maxFactor, Lines& out);
// +DI, -DI and, with `adx`, their ADX, in one pass.
void ReferenceDirectional(const Prices& p, int period, bool adx, Lines& out);

}  // namespace funcbench
