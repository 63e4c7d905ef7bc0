#include "WndMClient.h"

#include <map>

#include "ControlWnd.h"

template <>
const IID& CUXControlImpl<IUXWndMClient>::InterfaceId() {
  return IID_IUXWndMClient;
}

namespace {

// The adopted windows and their elements (UI thread only).
std::map<HWND, CUXWndMClient*>& Adopted() {
  static auto* windows = new std::map<HWND, CUXWndMClient*>;
  return *windows;
}

}  // namespace

HRESULT CUXWndMClient::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  auto* client = new CUXWndMClient;
  BSTR gdi = SysAllocStringSjis("mdiclient");
  client->put_GDI(gdi);
  SysFreeString(gdi);
  *object = static_cast<IUXWndMClient*>(client);
  return S_OK;
}

CUXWndMClient::~CUXWndMClient() {
  Fire(ux::kEventDestroy, {});
  HWND window = window_;
  GiveWindowBack();
  if (window && IsWindow(window)) DestroyWindow(window);
  Fire(1104, {});
  ReleaseChildren();
}

HRESULT CUXWndMClient::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUXWindow) {
    *object = static_cast<IUXWndMClient*>(this);
    AddRef();
    return S_OK;
  }
  return CUXWindowImpl<IUXWndMClient>::QueryInterface(iid, object);
}

HRESULT CUXWndMClient::LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) {
  if (CUXWindowImpl<IUXWndMClient>::LoadParam(pszKey, pszVal, pVoid) == S_OK) return S_FALSE;
  return pszKey ? LoadWindowParam(pszKey, pszVal) : S_FALSE;
}

// The screen's root (the main frame) is asked for its MDI client window,
// which from then on is this element's window, at the element's place.
HRESULT CUXWndMClient::OnLoadComplete(CComNode*) {
  if (window_) return S_OK;
  IUXControl* root = static_cast<IUXControl*>(this);
  root->AddRef();
  for (IUXControl* up = nullptr; root->GetParentCtrl(&up) == S_OK && up;) {
    root->Release();
    root = up;
    up = nullptr;
  }
  HWND frame = nullptr;
  IOleWindow* ole = nullptr;
  if (root->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) {
    ole->GetWindow(&frame);
    ole->Release();
  }
  root->Release();
  HWND client = frame ? reinterpret_cast<HWND>(SendMessage(frame, UXM_GETMDICLIENT, 0, 0)) : nullptr;
  if (!client || !IsWindow(client) || Adopted().count(client)) return S_OK;
  const LONG_PTR old = SetWindowLongPtrA(client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AdoptedProc));
  if (!old) return S_OK;
  previous_ = reinterpret_cast<WNDPROC>(old);
  window_ = client;
  Adopted()[client] = this;
  const RECT pos = rect_;
  SetWindowPos(client, nullptr, pos.left, pos.top, pos.right - pos.left, pos.bottom - pos.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return S_OK;
}

void CUXWndMClient::OnRectChanged() {
  CUXWindowImpl<IUXWndMClient>::OnRectChanged();
  if (window_) InvalidateRect(window_, nullptr, TRUE);
}

void CUXWndMClient::GiveWindowBack() {
  if (!window_) return;
  Adopted().erase(window_);
  if (IsWindow(window_) && previous_)
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
  window_ = nullptr;
}

LRESULT CUXWndMClient::AdoptedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = Adopted().find(hwnd);
  if (it == Adopted().end()) return DefWindowProcA(hwnd, message, wParam, lParam);
  return it->second->Message(hwnd, message, wParam, lParam);
}

LRESULT CUXWndMClient::Message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC previous = previous_;
  // The focus stays on the client itself; a click gives it to it.
  if (message == WM_SETFOCUS) return 0;
  if (message == WM_LBUTTONDOWN) SetFocus(hwnd);
  if (message == WM_NCDESTROY) {
    GiveWindowBack();
    return CallWindowProcA(previous, hwnd, message, wParam, lParam);
  }
  LRESULT result = 0;
  if (WindowMessage(hwnd, message, wParam, lParam, &result)) return result;
  if (ux::ReflectNotification(hwnd, message, wParam, lParam, &result)) return result;
  return CallWindowProcA(previous, hwnd, message, wParam, lParam);
}
