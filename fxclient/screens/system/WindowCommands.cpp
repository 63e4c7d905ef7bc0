// The window commands of every frame's caption and of the main menu:
// minimise, maximise and restore, close (the main window's close also
// tells the strategy-charting application to shut down), close by the
// caption icon, caption drag, the caption title and the title's style.
#include <cstdlib>
#include <string>

#include "ScrSystem.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis_bytes.h"
#include "platform/window.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

using zb_ctl::Held;

namespace {

constexpr UINT kShutdownCharts = 8227;
// The caption icon's box at the top-left corner of a window.
constexpr int kIconBoxWidth = 30, kIconBoxHeight = 28;


void TellChartsToShutDown() {
  if (HWND charts = Get_hSTWnd()) PostMessage(charts, kShutdownCharts, 0, 0);
}

CWnd* WndOf(HWND window) { return window ? CWnd::FromHandle(window) : nullptr; }



void PutGdi(IUXControl* control, const char* style) {
  if (!control) return;
  BSTR wide = SysAllocStringSjis(style);
  control->put_GDI(wide);
  SysFreeString(wide);
}

}  // namespace

SCR_EXPORT int WindowMinimize(IUXControl* sender) {
  if (CWnd* wnd = WndOf(scrsystem::WindowOf(sender))) wnd->ShowWindow(SW_MINIMIZE);
  return 1;
}

SCR_EXPORT int WindowMaximize(IUXControl* sender) {
  CWnd* wnd = WndOf(scrsystem::WindowOf(sender));
  if (!wnd) return 1;
  Held<IUXControl> button;
  GetControl(sender, "btnMAX", &button);
  const bool multi = scrsystem::MultiWindowMode();
  if (wnd->IsZoomed()) {
    if (multi) wnd->SetWindowPlacement(&scrsystem::SavedPlacement());
    PutGdi(button.p, "capmax_b");
    wnd->ShowWindow(SW_RESTORE);
  } else {
    if (multi) {
      scrsystem::SavedPlacement().length = sizeof(WINDOWPLACEMENT);
      wnd->GetWindowPlacement(&scrsystem::SavedPlacement());
    }
    PutGdi(button.p, "capres_b");
    wnd->ShowWindow(SW_MAXIMIZE);
  }
  return 1;
}

SCR_EXPORT int AppQuit(IUXControl*) {
  if (HWND main = scrsystem::MainWindow()) {
    TellChartsToShutDown();
    PostMessage(main, WM_CLOSE, 0, 0);
  }
  return 1;
}

SCR_EXPORT int WindowClose(IUXControl* sender) {
  const HWND window = scrsystem::WindowOf(sender);
  if (!window) return 1;
  if (window == scrsystem::MainWindow()) TellChartsToShutDown();
  PostMessage(window, WM_CLOSE, 0, 0);
  return 1;
}

SCR_EXPORT int WindowCloseBySys(IUXControl* sender) {
  CWnd* wnd = WndOf(scrsystem::WindowOf(sender));
  if (!wnd) return 1;
  CRect rect;
  wnd->GetWindowRect(&rect);
  POINT cursor{};
  GetCursorPos(&cursor);
  const CRect box(rect.left, rect.top, rect.left + kIconBoxWidth, rect.top + kIconBoxHeight);
  if (box.PtInRect(cursor)) wnd->PostMessage(WM_CLOSE);
  return 1;
}

SCR_EXPORT int MoveCaption(IUXControl* sender, intptr_t, intptr_t, intptr_t, intptr_t y) {
  CWnd* wnd = WndOf(scrsystem::WindowOf(sender));
  if (!wnd || y <= 3 || wnd->IsZoomed()) return 1;
  // The move loop follows the mouse from where it is now, so the screen
  // keeps its offset to the mouse instead of jumping by the mouse's place.
  POINT cursor{};
  GetCursorPos(&cursor);
  wnd->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(cursor.x), static_cast<WORD>(cursor.y)));
  return 1;
}

SCR_EXPORT int GetFrameTitle(IUXControl* sender) {
  CWnd* wnd = WndOf(scrsystem::WindowOf(sender));
  if (!wnd || !sender) return 1;
  CString title;
  wnd->GetWindowText(title);
  std::string text(static_cast<const char*>(title));
  if (text.size() > 254) text.resize(254);
  BSTR wide = SysAllocStringSjis(text);
  sender->put_Text(wide);
  SysFreeString(wide);
  return 1;
}

SCR_EXPORT int OnCreateTitle(IUXControl* title) {
  if (!title) return 1;
  const std::string value = scrsystem::Property(title, &IUXControl::get_Value);
  const std::string param = scrsystem::Property(title, &IUXControl::get_Param);
  Held<IUXGateWay> gate;
  if (title->GetGateCtrl(&gate) == S_OK && gate) {
    BSTR wide = SysAllocStringSjis(value);
    gate->put_MsgGroup(wide);
    SysFreeString(wide);
  }
  // The token buffer holds the whole Param: no token can be longer.
  std::string token(param.size() + 1, '\0');
  StrTokByIdx(token.data(), param.c_str(), "|", std::atoi(value.c_str()));
  PutGdi(title, token.c_str());
  return 1;
}
