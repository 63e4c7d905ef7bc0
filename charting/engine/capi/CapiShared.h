#pragma once
// What the plot, drawing and output callbacks share: the link-section
// colour table and the rule that side effects wait while generated code
// only keeps a function's series current.
#include <cstdint>

#include "q2_capi.h"

namespace QN2 {

// The colour value (red in the low byte) of a colour index 1 .. 16; -1
// for any other index.
int32_t ColorOfIndex(int index);
// The first index 1 .. 16 whose colour equals the value; 0 when none does.
int IndexOfColor(int32_t color);

// True while the environment's should-call mark is set.
bool InShouldCallMode(Q2_IndEnv* env);

}  // namespace QN2
