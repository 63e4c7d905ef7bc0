#include "WndMFrm.h"

#include "platform/mdi.h"
#include "platform/mfc/rc.h"
#include "platform/mfc/frame.h"
#include "zb_eng/IUXMngFrame.h"

template <>
const IID& CUXControlImpl<IUXWndMFrm>::InterfaceId() {
  return IID_IUXWndMFrm;
}

namespace {

constexpr DWORD kMainStyle = 0x06CF0000;     // overlapped window, clipping its children and siblings
constexpr DWORD kMainExStyle = 0x00040100;   // WS_EX_APPWINDOW | WS_EX_WINDOWEDGE
constexpr DWORD kClientStyle = 0x56000001;   // child, visible, clipping, MDIS_ALLCHILDSTYLES
constexpr UINT kClientId = 0xE900, kFirstChildId = 0xFF00;

}  // namespace

HRESULT CUXWndMFrm::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  auto* frame = new CUXWndMFrm;
  BSTR gdi = SysAllocStringSjis("mdi");
  frame->put_GDI(gdi);
  SysFreeString(gdi);
  *object = static_cast<IUXWndMFrm*>(frame);
  return S_OK;
}

HRESULT CUXWndMFrm::CreateFrame(LONG nLeft, LONG nTop, LONG nWdith, LONG nHeight) {
  return CreateWnd(kMainExStyle, kMainStyle, RECT{nLeft, nTop, nLeft + nWdith, nTop + nHeight}, nullptr) ? S_OK
                                                                                                         : S_FALSE;
}

HWND CUXWndMFrm::CreateMDIClient(HMENU windowMenu, UINT id, UINT firstChild) {
  HWND frame = OwnWindow();
  DWORD style = kClientStyle;
  // Scroll bars of the frame belong to the client.
  const DWORD frameStyle = static_cast<DWORD>(GetWindowLong(frame, GWL_STYLE));
  if (frameStyle & (WS_HSCROLL | WS_VSCROLL)) {
    style |= frameStyle & (WS_HSCROLL | WS_VSCROLL);
    SetWindowLong(frame, GWL_STYLE, static_cast<LONG>(frameStyle & ~(WS_HSCROLL | WS_VSCROLL)));
    SetWindowPos(frame, nullptr, 0, 0, 0, 0,
                 SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  CLIENTCREATESTRUCT create{windowMenu, firstChild};
  return CreateWindowExA(0, "MDIClient", nullptr, style, 0, 0, 1, 1, frame,
                         reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), AfxGetInstanceHandle(), &create);
}

void CUXWndMFrm::OnWindowActivate(WPARAM wParam) {
  IUXMngFrame* frames = ux::FrameManager();
  if (!frames) return;
  VARIANT_BOOL mdi = VARIANT_FALSE;
  frames->get_MDIFrame(&mdi);
  if (wParam && mdi && client_) {
    HWND active = nullptr;
    frames->GetActiveWnd(&active);
    HWND child = reinterpret_cast<HWND>(SendMessage(client_, WM_MDIGETACTIVE, 0, 0));
    // The active MDI child's caption is drawn active again.
    if (child && child != active) SendMessage(child, WM_NCACTIVATE, TRUE, 0);
  }
  frames->Release();
}

void CUXWndMFrm::OnActivateApp(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  IUXMngFrame* frames = ux::FrameManager();
  if (!frames) return;
  MSG record{};
  record.hwnd = hwnd;
  record.message = WM_ACTIVATEAPP;
  record.wParam = wParam;
  record.lParam = lParam;
  frames->TranslateAccelerator(&record);
  frames->Release();
}

LRESULT CUXWndMFrm::FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A disabled main frame (a modal dialog runs) neither moves, sizes nor
  // routes application activation.
  if ((message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED || message == WM_ACTIVATEAPP) &&
      !IsWindowEnabled(hwnd))
    return 0;
  if (message == WM_NCACTIVATE && !wParam && ux::GetActiveFrameWnd() == hwnd) wParam = TRUE;
  LRESULT result = 0;
  if (CaptionBarMessage(hwnd, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_CREATE: client_ = CreateMDIClient(nullptr, kClientId, kFirstChildId); break;
    case WM_ACTIVATE: OnWindowActivate(wParam); break;
    case WM_ACTIVATEAPP: OnActivateApp(hwnd, wParam, lParam); break;
    case UXM_GETMDICLIENT: return reinterpret_cast<LRESULT>(client_);
    default: break;
  }
  if (SharedMessage(hwnd, message, wParam, lParam, &result)) return result;
  return DefFrameProc(hwnd, client_, message, wParam, lParam);
}

// After the last message the loop is asked to end.
void CUXWndMFrm::OnFinalMessage(HWND hwnd) {
  client_ = nullptr;
  PostQuitMessage(0);
  CUXFrameBaseImpl<IUXWndMFrm>::OnFinalMessage(hwnd);
}
