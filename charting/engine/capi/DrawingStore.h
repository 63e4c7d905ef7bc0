#pragma once
// The trend lines and texts that formula code draws on the chart of the
// indicator that runs it (the q2_tl_* and q2_text_* callbacks). They are
// kept in the indicator's own lists (Indicator::GetTLVec, GetTEXTVec),
// where the chart reads them.
//
// A drawing's reference number is its position in its list: a deleted
// drawing stays as a record marked deleted until no live drawing follows
// it, so the numbers of the others never move, and a new drawing gets the
// highest live number + 1. Points are kept as the date (yyyymmdd) and time
// (hhmmss) of the bar of data 0 that the formula's date and time fall in.

namespace QN2 {

class Indicator;

// Empties both drawing lists of the indicator (a new or reset run).
void ClearFormulaDrawings(Indicator* indicator);

}  // namespace QN2
