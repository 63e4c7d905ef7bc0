#pragma once
// The trend lines and texts that formula code draws on the chart of the
// indicator that runs it (the q2_tl_* and q2_text_* callbacks of
// q2_capi.h, defined in DrawingStore.cpp). They are kept in the
// indicator's own lists (Indicator::GetTLVec, GetTEXTVec), where the chart
// reads them.
//
// - A new drawing gets the highest reference number of its list + 1 (0 in
//   an empty list); trend lines and texts are numbered apart. A deleted
//   drawing leaves the list, the others keep their order and numbers.
// - Points are bar indexes of data 0: a formula's date (yyyymmdd) and time
//   (hhmmss) name the bar that OHLCData::GetIndex gives for that local
//   time, and read back as that bar's own date and time. A new trend line
//   runs from the earlier bar to the later one.
// - The search callbacks take an origin selector: 1 or 2 the drawings of
//   that origin (those of formula code have 1), 3 every drawing.
// - While the should-call mark is set nothing changes.
//
// The run environment empties both lists when it is made, reset and
// destroyed (ClearFormulaDrawings, runtime/IndicatorAccess.h).
