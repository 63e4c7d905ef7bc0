#pragma once
// Service functions of the chart library that chart objects and plug-ins
// call.
#include <string>

// A decode word ("_SOLID", "_INDICATOR": '_' and at least one more byte)
// looked up in the engine manager's table: 1 and `value` set, or 0 with
// `value` unchanged when the table lacks it. Any other text is converted
// as a plain number.
int SF_GetDecodeInfo(const char* word, int& value);

// The text of a message id ("D-00040", "W-00013" ...) from the chart's
// message file: non-zero and `text` replaced when the file has a non-empty
// "disp" for the id, else 0 with the caller's default kept. No message file
// is read yet, so every id keeps its default.
int SF_GetMsg(const char* id, std::string& text);

// Stores a user default series style under its key ("T%02dE0x%08x") in the
// user-style folder of the engine manager.
void SF_SetUSFData(const char* key, const char* text);
