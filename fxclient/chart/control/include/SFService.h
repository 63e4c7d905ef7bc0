#pragma once
// Service functions of the chart library that chart objects and plug-ins
// call.

// A decode word ("_SOLID", "_INDICATOR": '_' and at least one more byte)
// looked up in the engine manager's table: 1 and `value` set, or 0 with
// `value` unchanged when the table lacks it. Any other text is converted
// as a plain number.
int SF_GetDecodeInfo(const char* word, int& value);
