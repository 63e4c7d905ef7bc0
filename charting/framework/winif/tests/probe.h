#pragma once
// What the probe screen library records, read by the tests.
#include <string>
#include <vector>

#include "QNWinIF.h"

struct ProbeRecord {
  CWnd* parent = nullptr;
  UINT mode = 0;
  UINT show = 0;
  CMapStringToString values;
  std::vector<int> calls;
  std::vector<int> commands;
  int templatesMade = 0;  // IDOK / IDCANCEL the dialog received
  int ownPagesPrinted = 0;  // pages the screen's own DoPrint drew
  CString saveValue;  // what OnSaveWorkspaceData writes under "Saved"
  // The symbols ListenChangeSymbol was given, each after the screen's
  // parameter "Name".
  std::vector<std::string> listened;
};
