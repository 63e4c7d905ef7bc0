// A stand-in for the symbol selection screen: a modal screen whose test
// answers it through the modal hook and sets its "CODE" and "NAME"
// parameters; the screens closed (deleted) are counted.
#include "QNWinIF.h"
#include "platform/resource.h"

namespace {

const char kScript[] =
    "100 DIALOGEX 0, 0, 120, 40\n"
    "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION\n"
    "CAPTION \"select\"\n"
    "FONT 9, \"MS UI Gothic\"\n"
    "BEGIN\n"
    "  DEFPUSHBUTTON \"OK\", 1, 10, 10, 40, 14\n"
    "END\n";
QN_REGISTER_RESOURCE("QMSelectSymbol", "RC", 1, reinterpret_cast<const unsigned char*>(kScript), sizeof kScript);

int g_closed = 0;

struct StandInScreen : CQNBaseDlg {
  StandInScreen() : CQNBaseDlg(100) {}
  ~StandInScreen() override { ++g_closed; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) CQNBaseDlg* DlgDllLoad(CWnd*, UINT mode, CMapStringToString* values,
                                                                          UINT show) {
  auto* screen = new StandInScreen;
  screen->CreateWnd(mode, values, show);
  return screen;
}

extern "C" __attribute__((visibility("default"))) int* SelectSymbolClosed() { return &g_closed; }
