#include "WndFlatbar.h"

#include "platform/mfc/app.h"
#include "zb_eng/IUXMngFrame.h"

template <>
const IID& CUXControlImpl<IUXWndFlatbar>::InterfaceId() {
  return IID_IUXWndFlatbar;
}

HRESULT CUXWndFlatbar::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  auto* bar = new CUXWndFlatbar;
  BSTR gdi = SysAllocStringSjis("flatbar");
  bar->put_GDI(gdi);
  SysFreeString(gdi);
  *object = static_cast<IUXWndFlatbar*>(bar);
  return S_OK;
}

HRESULT CUXWndFlatbar::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUXWndFlatbar) {
    *object = static_cast<IUXWndFlatbar*>(this);
    AddRef();
    return S_OK;
  }
  return CUXFrameBaseImpl<IUXWndFlatbar>::QueryInterface(iid, object);
}

HRESULT CUXWndFlatbar::CreateFrame(LONG nLeft, LONG nTop, LONG nWdith, LONG nHeight) {
  AfxRegisterClassCopy("AfxWnd", kFlatbarClass);
  HWND owner = nullptr;
  if (IUXMngFrame* frames = ux::FrameManager()) {
    frames->GetMainFrame(&owner, nullptr);
    frames->Release();
  }
  if (owner && !IsWindow(owner)) owner = nullptr;
  const RECT rect{nLeft, nTop, nLeft + nWdith, nTop + nHeight};
  return CreateWnd(WS_EX_TOOLWINDOW, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION, rect, owner,
                   kFlatbarClass)
             ? S_OK
             : S_FALSE;
}

LRESULT CUXWndFlatbar::FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (CaptionBarMessage(hwnd, message, wParam, lParam, &result)) return result;
  if (SharedMessage(hwnd, message, wParam, lParam, &result)) return result;
  return Wnd()->Default(message, wParam, lParam);
}
