#pragma once
// One entry of the chart library's lists (groups, chart types, series,
// line studies) and one column of the volume-width time axis: five words.
#include "platform/mfc/cstring.h"

struct _ST_VALUE_INFO {
  int nCenter = 0;  // series lists: the kind
  int nHalf = 0;    // series lists: the id
  int nSpare = 0;   // series lists: the group id
  CString strText;  // the name
  int nSpare2 = 0;
};
