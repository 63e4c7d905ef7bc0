#pragma once
// The computations of the built-in formulas over an indicator's result
// lines, apart from the indicator that holds them.
#include <map>
#include <string>
#include <vector>

#include "LineData.h"
#include "OHLCData.h"

namespace QN2 {
namespace builtin {

// Periods of the Ichimoku lines, in the order of the formula's members.
struct IchimokuTerms {
  int standardTerm = 0;
  int turningTerm = 0;
  int preceding1Term = 0;
  int preceding2Term = 0;
  int delayedTerm = 0;
};

// Decimal integer with optional leading blanks and sign, read up to the
// first other character; 0 when there are no digits.
int ParseDecimal(const std::string& text);

// Reads the five terms from the parameters named by names (member order).
IchimokuTerms ReadIchimokuTerms(const std::map<std::string, std::string>& params, const std::string (&names)[5]);

// Lines 0 to 3 take open, high, low and close; a later run rewrites the
// last real bar and adds the bars the series gained.
void UpdatePriceLines(std::vector<LineData>& lines, const OHLCData& series);

// Line 0 takes the volume, extended in the same way.
void UpdateVolumeLine(std::vector<LineData>& lines, const OHLCData& series);

// Begin bars, shifts, band roles and legends of the five Ichimoku lines.
void SetIchimokuProperties(std::vector<LineData>& lines, const IchimokuTerms& terms);

// Recomputes the five Ichimoku lines over the whole series.
void ComputeIchimoku(std::vector<LineData>& lines, const OHLCData& series, const IchimokuTerms& terms);

}  // namespace builtin
}  // namespace QN2
