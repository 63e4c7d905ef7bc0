#pragma once
// Helpers shared by the callback families of the formula C API.
#include <string>

#include "q2_capi.h"

namespace QN2 {

class OHLCData;

// The series bound to the data number; throws QN2Error "Not Existing Data"
// when none is.
OHLCData& RequireData(Q2_IndEnv* env, int datano);

// Calendar values of a time in seconds since 1970, in local time:
// yyyymmdd and hhmmss; 0 for the time 0 or one that cannot be converted.
int LocalDateValue(long time);
int LocalTimeValue(long time);

// A new string of the store holding the bytes.
Str NewString(Q2_IndEnv* env, const std::string& text);

}  // namespace QN2
