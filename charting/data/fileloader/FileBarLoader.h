#pragma once
// FileBarLoader: fills a chart's price series from a user's text file of
// "#KEY=value" header lines (PERIOD, PERIODCOUNT, FLOATCOUNT, SYMBOLNAME,
// SYMBOLCODE) and comma-separated bar or tick lines
// "MM/DD/YYYY,HHMMSS,open,high,low,close,volume,open interest". The chart
// screen loads the plug-in by name and finds both functions by name.
#include "QuorvChartCtrl.h"
#include "platform/mfc/cstring.h"

// RoadFileData results.
enum FileBarLoaderResult {
  FBL_LOADED = 0,
  FBL_NO_FILE = 1,       // empty path, unreadable file, or no such series
  FBL_NO_PERIOD = 2,     // PERIOD or PERIODCOUNT missing or empty, or an unknown period word
  FBL_BAD_DATE = 3,      // a data line with a bad date; the lines before it are loaded
};

extern "C" {
// `period` -1 takes period and interval from the file; otherwise the
// caller's are used (PERIOD and PERIODCOUNT must still be present).
int RoadFileData(CQuorvChartCtrl* chart, int seriesId, CString& path, int period, int interval);
// The value of the first SYMBOLCODE header line, empty when none.
CString GetSymbolCodeOfFileData(CString& path);
}
