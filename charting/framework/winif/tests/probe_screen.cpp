// A screen library for the registry tests: its screen answers
// CallFunction with code + kind, and the last DlgDllLoad call is kept.
#include "QNWinIF.h"

namespace {

struct Probe : CQNBaseDlg {
  int CallFunction(int code, std::string, int kind, unsigned, long) override { return code + kind; }
  void ActivateScreen() override { ++activations; }
  int activations = 0;
};

struct LastLoad {
  HWND parent;
  unsigned mode;
  CMapStringToString values;
  unsigned extra;
} g_last;

}  // namespace

extern "C" CQNBaseDlg* DlgDllLoad(HWND parent, unsigned mode, CMapStringToString* values, unsigned extra) {
  g_last = {parent, mode, values ? *values : CMapStringToString{}, extra};
  return new Probe;
}

extern "C" const LastLoad* WinIFProbeLastLoad() { return &g_last; }
extern "C" int WinIFProbeActivations(CQNBaseDlg* screen) { return static_cast<Probe*>(screen)->activations; }
