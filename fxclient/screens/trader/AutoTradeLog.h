#pragma once
// The automatic-trading log of the trader module: every trading text goes
// through WriteATLog, which writes it to the day's "_ST.log" and, before it
// returns, to the top of every log-detail screen showing today.
#include <cstddef>
#include <string>

namespace scrtrader {

// The most bytes of one log text.
constexpr size_t kMaxATLogText = 2047;

// Log types: 0 no tag (start, stop, the registered strategies), 2
// "[SIGNAL]", 3 "[ORDER]", 4 "[ORDER_R]". The text is Shift-JIS, at most
// kMaxATLogText bytes: a longer text is cut before the first character that
// would reach past them. Returns the bytes of the text that were written.
size_t WriteATLog(const std::string& sjisText, int type);

}  // namespace scrtrader
