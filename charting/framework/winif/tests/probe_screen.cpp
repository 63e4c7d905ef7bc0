// A screen library for the registry tests. Its screen answers CallFunction
// with code + value and keeps what it was asked; the init map "Fail" = "1"
// makes DlgDllLoad fail, "Throw" = "1" makes it throw.
#include <stdexcept>

#include "QNWinIF.h"
#include "probe.h"

namespace {

ProbeRecord g_record;

struct Probe : CQNBaseDlg {
  BOOL CallFunction(int code, CString text, int value, UINT, LPARAM) override {
    g_record.calls.push_back(code);
    if (text == "close") CloseWindow();
    return code + value;
  }
  void OnSaveWorkspaceData() override {
    if (!g_record.saveValue.IsEmpty()) SetParam("Saved", g_record.saveValue);
  }
};

}  // namespace

extern "C" CQNBaseDlg* DlgDllLoad(CWnd* parent, UINT mode, CMapStringToString* values, UINT show) {
  g_record.parent = parent;
  g_record.mode = mode;
  g_record.show = show;
  g_record.values.RemoveAll();
  if (values) {
    for (POSITION pos = values->GetStartPosition(); pos;) {
      CString key, value;
      values->GetNextAssoc(pos, key, value);
      g_record.values.SetAt(key, value);
    }
    CString flag;
    if (values->Lookup("Throw", flag) && flag == "1") throw std::runtime_error("screen failed");
  }
  auto* screen = new Probe;
  CString fail;
  if (!screen->CreateWnd(mode, values, show) || (values && values->Lookup("Fail", fail) && fail == "1")) {
    delete screen;
    return nullptr;
  }
  return screen;
}

extern "C" ProbeRecord* WinIFProbeRecord() { return &g_record; }
