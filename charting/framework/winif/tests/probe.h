#pragma once
// What the probe screen library records, read by the tests.
#include <vector>

#include "QNWinIF.h"

struct ProbeRecord {
  CWnd* parent = nullptr;
  UINT mode = 0;
  UINT show = 0;
  CMapStringToString values;
  std::vector<int> calls;
  CString saveValue;  // what OnSaveWorkspaceData writes under "Saved"
};
