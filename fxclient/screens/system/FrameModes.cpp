// The two frame modes of the main window: every screen a child of the
// main window's MDI client, or every screen a top-level window of its own
// with the main window shrunk to its tool area; one screen popped out on
// its own by its caption's check box; and a table row or column that
// follows its dock area.
#include <cstdlib>
#include <string>

#include "ScrSystem.h"
#include "platform/com/enumunknown.h"
#include "platform/mfc/styles.h"
#include "platform/sjis_bytes.h"
#include "platform/window.h"
#include "zb_utl/ZBConfig.h"

using zb_ctl::Held;

namespace {

// Sent to the main window, which answers with the handle of its MDI client.
constexpr UINT kGetMdiClient = 9144;
constexpr LONG kMainFrameStyle = 0x80000;
// The lowest id FrameToChild gives a frame that brings no usable id of its own.
constexpr LONG kFirstChildId = 0xFF00;
constexpr LONG kMainMinWidth = 600;
// Stands in when the saved placement has a bottom of 0.
constexpr LONG kDefaultMdiHeight = 600;

// A missing gate counts as screen 0, as does a missing manager in CurrentScreen.
LONG FrameScreen(IUXGateWay* gate) {
  LONG screen = 0;
  if (gate) gate->get_Virtual(&screen);
  return screen;
}

LONG CurrentScreen(IUXMngFrame* frames) {
  LONG screen = 0;
  if (frames) frames->get_VirScreen(&screen);
  return screen;
}

// Both bits are cleared before one is set, so a window is never child and popup at once.
void SetPopupStyle(HWND window, LONG kind) {
  const LONG style = GetWindowLong(window, GWL_STYLE);
  SetWindowLong(window, GWL_STYLE, (style & ~static_cast<LONG>(WS_CHILD | WS_POPUP)) | kind);
}

// Takes a frame out of the MDI client and makes it a top-level window, leaving behind what
// FrameToChild needs to put it back: its place in the keep control's hash data and its id in the
// window's user data. A window without a parent is left as it is.
void FrameToPopup(IUXMngFrame* frames, HWND window, IUXGateWay* gate, IUXControl* keep, int offset) {
  CWnd* wnd = window ? CWnd::FromHandle(window) : nullptr;
  if (!wnd) return;
  const HWND parent = GetParent(window);
  if (!parent) return;
  const bool current = FrameScreen(gate) == CurrentScreen(frames);
  CRect rect;
  wnd->GetWindowRect(&rect);
  POINT corner{rect.left, rect.top};
  // The place is kept relative to the MDI client, since that is what a child window is positioned
  // by. It has to be read before SetParent.
  CWnd::FromHandle(parent)->ScreenToClient(&corner);
  if (keep)
    keep->put_HashData(scrsystem::kMdiPositionKey, scrsystem::PackPosition(corner.x, corner.y));
  // Only a frame on the current virtual screen is hidden and shown again; showing the others would
  // bring up frames of a screen not in view.
  if (current) wnd->ShowWindow(SW_HIDE);
  // Moves the MDI activation to another child while this window is still one of the client's
  // children.
  SendMessage(parent, WM_MDINEXT, reinterpret_cast<WPARAM>(window), 0);
  SetParent(window, nullptr);
  // SetParent does not touch the style bits. They are changed after it when a window becomes
  // top-level and before it when it becomes a child, as Windows asks.
  SetPopupStyle(window, static_cast<LONG>(WS_POPUP));
  SetWindowLong(window, GWL_EXSTYLE, GetWindowLong(window, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_MDICHILD));
  // The id is saved before the next line clears it.
  SetWindowLongPtrA(window, GWLP_USERDATA, GetDlgCtrlID(window));
  SetWindowLongPtrA(window, GWLP_ID, 0);
  CRect client;
  wnd->GetClientRect(&client);
  // Reports a client size one larger each way, such as 301 by 201 for 300 by 200, so the size
  // handler sees a change although the window kept its size.
  SendMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width() + 1, client.Height() + 1));
  // The offset moves the window right and up: with 20, a corner at 100,100 goes to 120,80.
  // SWP_FRAMECHANGED makes the new styles take effect on the frame.
  wnd->SetWindowPos(nullptr, rect.left + offset, rect.top - offset, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  if (current) wnd->ShowWindow(SW_SHOW);
  SendMessage(window, WM_NCACTIVATE, TRUE, 0);
}

// Reverses FrameToPopup, using the id and the place it stored. Without a main window or MDI client
// the frame stays as it is.
void FrameToChild(IUXMngFrame* frames, HWND window, IUXGateWay* gate, IUXControl* keep) {
  CWnd* wnd = window ? CWnd::FromHandle(window) : nullptr;
  const HWND main = scrsystem::MainWindow();
  const HWND client = main ? reinterpret_cast<HWND>(SendMessage(main, kGetMdiClient, 0, 0)) : nullptr;
  if (!wnd || !client) return;
  const bool current = FrameScreen(gate) == CurrentScreen(frames);
  if (current) wnd->ShowWindow(SW_HIDE);
  SetPopupStyle(window, static_cast<LONG>(WS_CHILD));
  SetWindowLong(window, GWL_EXSTYLE, GetWindowLong(window, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_MDICHILD));
  LONG id = static_cast<LONG>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // A saved id below the child range is replaced by one counted from the present children: with
  // three of them it is 0xFF00 + 3. This window is not counted, as SetParent comes later.
  if (id < kFirstChildId) {
    LONG children = 0;
    for (HWND child = GetWindow(client, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++children;
    id = kFirstChildId + children;
  }
  SetParent(window, client);
  SetWindowLongPtrA(window, GWLP_ID, id);
  LONG packed = 0;
  // With no keep control the packed value stays 0.
  if (keep) keep->get_HashData(scrsystem::kMdiPositionKey, &packed);
  const POINT place = scrsystem::UnpackPosition(packed);
  int x = place.x;
  const int y = place.y;
  if (current) wnd->ShowWindow(SW_RESTORE);
  CRect rect;
  wnd->GetWindowRect(&rect);
  // A window wholly left of the client's edge is brought back by the right edge of the monitors: x
  // -900 with width 400 and a right edge of 1920 becomes 1020.
  if (x + rect.Width() < 0) x += GetMonitorsRect().right;
  wnd->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  SendMessage(window, WM_NCACTIVATE, TRUE, 0);
}

// Every frame of every virtual screen in the manager's order.
template <class F>
void EachFrame(IUXMngFrame* frames, F&& visit) {
  Held<IEnumUnknown> list;
  if (frames->GetFrameEnum(-1, 100, &list, nullptr) != S_OK || !list) return;
  for (IUnknown* item = nullptr; list->Next(1, &item, nullptr) == S_OK && item; item = nullptr) {
    Held<IUnknown> object;
    // Next hands over a reference, which the holder takes without adding another. The gate and
    // control queried below may be null, so a visitor has to allow for that.
    object.p = item;
    Held<IUXGateWay> gate;
    object->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate));
    Held<IUXControl> control;
    object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    visit(scrsystem::WindowOf(object.p), gate.p, control.p);
  }
}

bool FindTable(IUXControl* scope, const char* name, Held<IUXCtlTable>& table) {
  Held<IUXControl> found;
  if (!scope || !GetControl(scope, name, &found) || !found) return false;
  return found->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&table)) == S_OK && table;
}

// The main frame's size limits, through the gate of the main table.
void SetLimits(IUXCtlTable* table, LONG minWidth, LONG maxWidth, LONG minHeight, LONG maxHeight) {
  // Gives up silently if any step to the frame is missing. Callers pass -1 for a limit they give
  // no size.
  Held<IUXControl> control;
  if (table->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control)) != S_OK || !control) return;
  Held<IUXGateWay> gate;
  if (control->GetGateCtrl(&gate) != S_OK || !gate) return;
  Held<IUXFrameBase> frame;
  if (gate->QueryInterface(IID_IUXFrameBase, reinterpret_cast<void**>(&frame)) != S_OK || !frame) return;
  frame->put_MinWidth(minWidth);
  frame->put_MaxWidth(maxWidth);
  frame->put_MinHeight(minHeight);
  frame->put_MaxHeight(maxHeight);
}

void DestroyNoticeWindow() {
  // A reference to the shared handle, so setting it to null clears it for the other users too.
  HWND& notice = scrsystem::NoticeWindow();
  if (notice && IsWindow(notice)) DestroyWindow(notice);
  notice = nullptr;
}

void ResizeMain(HWND main, int width, int height) {
  CWnd::FromHandle(main)->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

}  // namespace

// Does nothing if the frames are already separate windows. Otherwise it pops them all out, saves
// the main window's placement for ChgFrameMDI and shrinks the window to its tool row.
SCR_EXPORT int ChgFrameSDIEx(IUXControl* sender, int keepHeight) {
  Held<IUXMngFrame> frames;
  if (!scrsystem::FrameManager(frames)) return 1;
  VARIANT_BOOL mdi = VARIANT_TRUE;
  frames->get_MDIFrame(&mdi);
  if (!mdi) return 1;
  EachFrame(frames.p, [&](HWND window, IUXGateWay* gate, IUXControl* control) {
    FrameToPopup(frames.p, window, gate, control, 0);
  });
  Held<IUXCtlTable> table;
  HWND main = nullptr;
  Held<IUXControl> mainControl;
  frames->GetMainFrame(&main, &mainControl);
  if (!FindTable(sender, "tblMain", table) || !main || !mainControl) return 1;
  CWnd* wnd = CWnd::FromHandle(main);
  WINDOWPLACEMENT& saved = scrsystem::SavedPlacement();
  saved.length = sizeof saved;
  wnd->GetWindowPlacement(&saved);
  // A bottom of 0 tells ChgFrameMDI to use the default height instead of the old one.
  if (keepHeight == 0) saved.rcNormalPosition.bottom = 0;
  scrsystem::MoveBottomBarsToTop();
  CRect window, client;
  wnd->GetWindowRect(&window);
  wnd->GetClientRect(&client);
  LONG toolHeight = 0;
  table->GetRowHeight(1, &toolHeight);
  table->RowHide(2, VARIANT_TRUE);
  // Borders and caption plus the tool row: a window 700 high with a client area of 660 and a row
  // of 90 becomes 130.
  const LONG height = window.Height() - client.Height() + toolHeight;
  SetLimits(table.p, kMainMinWidth, -1, -1, height);
  ResizeMain(main, window.Width(), height);
  scrsystem::FloatMyMenuBar();
  frames->put_MDIFrame(VARIANT_FALSE);
  mainControl->Modify_Style(kMainFrameStyle, 0);
  DestroyNoticeWindow();
  return 1;
}

SCR_EXPORT int ChgFrameSDI(IUXControl* sender) { return ChgFrameSDIEx(sender, 1); }

// The way back from ChgFrameSDIEx; it returns at once if the MDI mode is already on.
SCR_EXPORT int ChgFrameMDI(IUXControl* sender) {
  Held<IUXMngFrame> frames;
  if (!scrsystem::FrameManager(frames)) return 1;
  VARIANT_BOOL mdi = VARIANT_TRUE;
  frames->get_MDIFrame(&mdi);
  if (mdi) return 1;
  EachFrame(frames.p, [&](HWND window, IUXGateWay* gate, IUXControl* control) {
    FrameToChild(frames.p, window, gate, control);
    // Every frame is a child again, so a pop-out box still checked would no longer be true.
    Held<IUXControl> box;
    Held<IUXCtlCheck> check;
    if (control && GetControl(control, "chkPopMSDI", &box) && box &&
        box->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check)) == S_OK && check)
      check->put_Checked(VARIANT_FALSE);
  });
  Held<IUXCtlTable> table;
  if (!FindTable(sender, "tblMain", table)) return 1;
  HWND main = nullptr;
  Held<IUXControl> mainControl;
  frames->GetMainFrame(&main, &mainControl);
  if (!main) return 1;
  CWnd* wnd = CWnd::FromHandle(main);
  RECT target{};
  if (wnd->IsZoomed()) {
    target = GetMonitorsRect();
  } else {
    RECT& normal = scrsystem::SavedPlacement().rcNormalPosition;
    // A top of 100 gives a bottom of 700. As normal is a reference, the saved placement is changed
    // as well.
    if (normal.bottom == 0) normal.bottom = normal.top + kDefaultMdiHeight;
    target = normal;
  }
  table->RowHide(2, VARIANT_FALSE);
  frames->put_MDIFrame(VARIANT_TRUE);
  if (mainControl) {
    mainControl->Modify_Style(0, kMainFrameStyle);
    scrsystem::RestoreBottomBars();
    scrsystem::DockMyMenuBar();
  }
  // The height limit set for the tool area is lifted before the resize; otherwise it would hold
  // the window down.
  SetLimits(table.p, kMainMinWidth, -1, -1, -1);
  ResizeMain(main, target.right - target.left, target.bottom - target.top);
  DestroyNoticeWindow();
  return 1;
}

SCR_EXPORT int ChgFrameMSDI(IUXControl* sender) {
  // Read once, so the switch and the radio checked afterwards agree.
  const bool multi = scrsystem::MultiWindowMode();
  if (multi)
    ChgFrameSDIEx(sender, 1);
  else
    ChgFrameMDI(sender);
  Held<IUXMngFrame> frames;
  Held<IUXControl> mainControl;
  if (scrsystem::FrameManager(frames)) frames->GetMainFrame(nullptr, &mainControl);
  scrsystem::CheckRadio(mainControl.p, multi ? "rdoSdi" : "rdoMdi");
  return 1;
}

// Works only in the multi-window mode. The sender's own check state decides the direction, and the
// sender also keeps the frame's MDI position.
SCR_EXPORT int ChgFrameAndPopup(IUXControl* sender) {
  Held<IUXMngFrame> frames;
  if (!sender || !scrsystem::FrameManager(frames) || !scrsystem::MultiWindowMode()) return 1;
  Held<IUXCtlCheck> check;
  VARIANT_BOOL checked = VARIANT_FALSE;
  if (sender->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check)) == S_OK && check)
    check->get_Checked(&checked);
  Held<IUXGateWay> gate;
  sender->GetGateCtrl(&gate);
  const HWND window = scrsystem::WindowOf(gate.p ? static_cast<IUnknown*>(gate.p) : sender);
  if (checked)
    FrameToPopup(frames.p, window, gate.p, sender, 20);
  else
    FrameToChild(frames.p, window, gate.p, sender);
  return 1;
}

SCR_EXPORT int ChgDockRect(IUXControl* sender, intptr_t, intptr_t, intptr_t width, intptr_t height) {
  if (!sender) return 1;
  BSTR text = nullptr;
  sender->get_Param(&text);
  const std::string param = SjisFromBSTR(text);
  SysFreeString(text);
  // Param reads "table;index;kind": "tblMain;2;height" means row 2 of tblMain. Without a second
  // semicolon the kind is empty and the index is taken as a column; without any, the index is 0.
  const size_t first = param.find(';');
  const size_t second = first == std::string::npos ? std::string::npos : param.find(';', first + 1);
  const std::string name = param.substr(0, first);
  const LONG index = first == std::string::npos ? 0 : std::atoi(param.substr(first + 1).c_str());
  const std::string kind = second == std::string::npos ? "" : param.substr(second + 1);
  Held<IUXCtlTable> table;
  if (!FindTable(sender, name.c_str(), table)) return 1;
  // A row or column that has the dock area's size already is left alone:
  // laying the table out again moves the dock area, whose rectangle event
  // would come back here without end.
  if (kind != "height") {
    LONG current = -1;
    table->GetColumnWidth(index, &current);
    if (current != static_cast<LONG>(width)) table->ColumnWidth(index, static_cast<LONG>(width));
    return 1;
  }
  LONG currentHeight = -1;
  table->GetRowHeight(index, &currentHeight);
  if (currentHeight == static_cast<LONG>(height)) return 1;
  const bool single = !scrsystem::MultiWindowMode();
  const HWND main = scrsystem::MainWindow();
  CWnd* wnd = single && main ? CWnd::FromHandle(main) : nullptr;
  if (wnd && index != 1) {
    LONG current = 0;
    table->GetRowHeight(index, &current);
    CRect window;
    wnd->GetWindowRect(&window);
    // The window grows or shrinks by the row's change: a row going from 30 to 50 makes a window of
    // 800 into 820.
    ResizeMain(main, window.Width(), window.Height() + static_cast<int>(height) - current);
  }
  table->RowHeight(index, static_cast<LONG>(height));
  if (wnd) {
    CRect window, client;
    wnd->GetWindowRect(&window);
    wnd->GetClientRect(&client);
    // Borders and caption plus the new row height, measured again because the window may have been
    // resized above.
    const LONG fitted = window.Height() - client.Height() + static_cast<LONG>(height);
    // The main window's height limit keeps it at its tool area: the limit
    // follows, or the window could not take its new height.
    Held<IUXCtlTable> mainTable;
    if (FindTable(sender, "tblMain", mainTable)) SetLimits(mainTable.p, kMainMinWidth, -1, -1, fitted);
    ResizeMain(main, window.Width(), fitted);
  }
  return 1;
}
