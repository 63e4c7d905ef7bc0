#pragma once
// The parameter entries of a series' editable list, shared by the series
// and non-time series dialogs: one per parameter with its display name,
// value text, type and (for a choice parameter) the series' choices.
#include "KVPPage.h"

class CDOSeries;

namespace kvp {
MultiValArray ParamEntries(CDOSeries& series);
}  // namespace kvp
