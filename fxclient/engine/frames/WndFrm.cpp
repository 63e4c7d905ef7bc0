#include "WndFrm.h"

#include <algorithm>

#include "platform/mfc/frame.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_utl/ShownArea.h"

template <>
const IID& CUXControlImpl<IUXWndFrm>::InterfaceId() {
  return IID_IUXWndFrm;
}

namespace {

// The frame manager's MDI mode and main frame window.
bool MdiMode(IUXMngFrame* frames) {
  VARIANT_BOOL mdi = VARIANT_FALSE;
  return frames && frames->get_MDIFrame(&mdi) == S_OK && mdi != VARIANT_FALSE;
}

HWND MainFrameWindow(IUXMngFrame* frames) {
  HWND main = nullptr;
  if (frames) frames->GetMainFrame(&main, nullptr);
  return main && IsWindow(main) ? main : nullptr;
}

constexpr DWORD kFrameStyle = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_THICKFRAME;

// One edge pair [low, high) moved into [first, last): before the far edge
// when it reaches past it, never before the near one, so that a screen
// wider than the area starts at the area's edge with its caption showing.
void MoveInside(LONG& low, LONG& high, LONG first, LONG last) {
  const LONG extent = high - low;
  low = std::max(std::min(low, last - extent), first);
  high = low + extent;
}

// A screen opens inside the part of the MDI client that shows, as a dialog
// stays inside it: its size is kept, its place moves as little as it must.
// A client not laid out yet (still the 1 x 1 it is made with) leaves the
// place as the screen file gives it.
RECT InsideClientArea(HWND client, RECT rect) {
  RECT shown = ShownClientArea(client);
  MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&shown), 2);
  if (shown.right - shown.left <= 1 || shown.bottom - shown.top <= 1) return rect;
  MoveInside(rect.left, rect.right, shown.left, shown.right);
  MoveInside(rect.top, rect.bottom, shown.top, shown.bottom);
  return rect;
}

}  // namespace

HRESULT CUXWndFrm::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  auto* frame = new CUXWndFrm;
  BSTR gdi = SysAllocStringSjis("frame");
  frame->put_GDI(gdi);
  SysFreeString(gdi);
  *object = static_cast<IUXWndFrm*>(frame);
  return S_OK;
}

HRESULT CUXWndFrm::CreateFrame(LONG nLeft, LONG nTop, LONG nWdith, LONG nHeight) {
  return CreateControlWindow(nullptr, RECT{nLeft, nTop, nLeft + nWdith, nTop + nHeight}) ? S_OK : S_FALSE;
}

HWND CUXWndFrm::CreateControlWindow(HWND parent, const RECT& rect) {
  DWORD exStyle = 0, style = kFrameStyle;
  HWND client = nullptr;
  quitOnClose_ = false;
  IUXMngFrame* frames = ux::FrameManager();
  if (MdiMode(frames)) {
    if (!parent) parent = MainFrameWindow(frames);
    if (parent) {
      client = reinterpret_cast<HWND>(SendMessage(parent, UXM_GETMDICLIENT, 0, 0));
      // Inside the MDI client; without one, a top-level window the main
      // frame owns.
      if (client) {
        parent = client;
        exStyle = WS_EX_MDICHILD;
        style |= WS_CHILD;
      }
    } else {
      quitOnClose_ = true;
    }
  } else {
    parent = nullptr;
  }
  if (frames) frames->Release();
  if (!CreateWnd(exStyle, style, client ? InsideClientArea(client, rect) : rect, parent)) return nullptr;
  // A new MDI child becomes the client's active child, as the system
  // activates every child made in an MDI client.
  if (client) SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(OwnWindow()), 0);
  return OwnWindow();
}

HRESULT CUXWndFrm::OnCreate() {
  if (State() & NST_CREATED) return S_FALSE;
  const HRESULT hr = CUXFrameBaseImpl<IUXWndFrm>::OnCreate();
  HWND window = OwnWindow();
  IUXMngFrame* frames = ux::FrameManager();
  if (frames && window && !IsToolFrame()) {
    frames->RegistFrame(window, static_cast<IOleInPlaceActiveObject*>(&active_));
    // Drawn active, and the frame manager's active frame once it shows.
    PostMessage(window, WM_NCACTIVATE, TRUE, 0);
  }
  if (frames) frames->Release();
  return hr;
}

void CUXWndFrm::OnNcActivatePre(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  ReportActivation(hwnd, wParam);
  IUXMngFrame* frames = ux::FrameManager();
  if (!frames) return;
  MSG record{};
  record.hwnd = hwnd;
  record.message = WM_NCACTIVATE;
  record.wParam = wParam;
  record.lParam = lParam;
  frames->TranslateAccelerator(&record);
  frames->Release();
}

void CUXWndFrm::OnMDIActivate(HWND hwnd, LPARAM lParam) {
  IUXMngFrame* frames = ux::FrameManager();
  if (!frames) return;
  HWND active = nullptr;
  frames->GetActiveWnd(&active);
  frames->Release();
  if (reinterpret_cast<HWND>(lParam) == hwnd && hwnd != active) SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
}

LRESULT CUXWndFrm::FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The keyboard never opens the system menu; a minimisation lays nothing
  // out.
  if (message == WM_SYSCOMMAND && wParam == SC_KEYMENU) return 0;
  if (message == WM_SIZE && wParam == SIZE_MINIMIZED) return 0;
  if (message == WM_NCACTIVATE) {
    OnNcActivatePre(hwnd, wParam, lParam);
    // A drop-down list or pop-up of this frame holds the activation: the
    // caption stays active.
    if (!wParam && ux::GetActiveFrameWnd() == hwnd) wParam = TRUE;
  }
  LRESULT result = 0;
  if (CaptionBarMessage(hwnd, message, wParam, lParam, &result)) return result;
  // A press inside an inactive MDI child activates it.
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
    HWND client = GetParent(hwnd);
    if ((GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_MDICHILD) && client &&
        reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)) != hwnd)
      SendMessage(hwnd, WM_CHILDACTIVATE, 0, 0);
  }
  if (SharedMessage(hwnd, message, wParam, lParam, &result)) return result;
  if (message == WM_MDIACTIVATE) OnMDIActivate(hwnd, lParam);
  return DefMDIChildProc(hwnd, message, wParam, lParam);
}

void CUXWndFrm::OnFinalMessage(HWND hwnd) {
  if (quitOnClose_) PostQuitMessage(0);
  CUXFrameBaseImpl<IUXWndFrm>::OnFinalMessage(hwnd);
}
