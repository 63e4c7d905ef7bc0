#pragma once
// The base of the engine controls that own a window (IUXWindow): window
// opacity, drop shadow, the window menu and the window-aware versions of
// the text and the enabled state. Their children are windowless controls
// drawn in that window.
#include <cstdlib>
#include <string>

#include "ControlImpl.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "zb_eng/IUXMngMenu.h"
#include "zb_eng/IUXWindow.h"

template <class Iface>
class CUXWindowImpl : public CUXControlImpl<Iface> {
  using Base = CUXControlImpl<Iface>;

 public:
  // ---- IUXWindow ----
  HRESULT get_AlphaBlend(LONG* pVal) override {
    if (pVal) *pVal = m_nAlphaBlend;
    return S_OK;
  }
  // Only the low byte reaches the window, which becomes layered.
  HRESULT put_AlphaBlend(LONG value) override {
    m_nAlphaBlend = value;
    if (HWND window = this->OwnWindow()) {
      SetWindowLong(window, GWL_EXSTYLE, GetWindowLong(window, GWL_EXSTYLE) | WS_EX_LAYERED);
      SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(value & 0xFF), LWA_ALPHA);
    }
    return S_OK;
  }
  HRESULT get_DropShadow(VARIANT_BOOL* pVal) override {
    if (pVal) *pVal = m_bDropShadow;
    return S_OK;
  }
  HRESULT put_DropShadow(VARIANT_BOOL value) override {
    m_bDropShadow = value;
    return S_OK;
  }
  // The window carries the menu of that name, or none when the menu
  // manager has none; the answer is S_FALSE either way.
  HRESULT SetFrameMenu(char* pszMnu) override {
    HMENU menu = nullptr;
    if (IUXMngMenu* menus = ux::MenuManager()) {
      menus->GetMenu(pszMnu, &menu);
      menus->Release();
    }
    if (HWND window = this->OwnWindow()) CWnd::FromHandle(window)->SetMenu(menu ? CMenu::FromHandle(menu) : nullptr);
    return S_FALSE;
  }

  // ---- IUXControl, window-aware ----
  // The common steps; then the window shows the text (ANSI bytes).
  HRESULT put_Text(BSTR value) override {
    const HRESULT hr = Base::put_Text(value);
    HWND window = this->OwnWindow();
    if (hr != S_OK || !window) return hr;
    return SetWindowTextA(window, SjisFromBSTR(value).c_str()) ? S_OK : S_FALSE;
  }
  HRESULT EnableControl(VARIANT_BOOL bEnable) override {
    if (HWND window = this->OwnWindow()) EnableWindow(window, bEnable ? TRUE : FALSE);
    return Base::EnableControl(bEnable);
  }

 protected:
  CUXWindowImpl() = default;

  // The window's new client size: the position rectangle keeps its left
  // and top; when it changed the children are laid out again.
  void OnWindowSize(LONG width, LONG height) {
    const RECT now{this->rect_.left, this->rect_.top, this->rect_.left + width, this->rect_.top + height};
    const RECT& was = this->rect_;
    if (now.left == was.left && now.top == was.top && now.right == was.right && now.bottom == was.bottom) return;
    this->rect_ = now;
    this->ContainerSide()->OnChangeRect(nullptr);
  }

  // The attributes every windowed control takes after the common ones:
  // "menu", "blend" and "drop-shadow"; S_FALSE for any other.
  HRESULT LoadWindowParam(const char* key, char* value) {
    const std::string text = value ? value : "";
    if (platform::SameNameIgnoringCase(key, "menu")) {
      this->SetFrameMenu(value);
      return S_OK;
    }
    if (platform::SameNameIgnoringCase(key, "blend")) return this->put_AlphaBlend(std::atoi(text.c_str()));
    if (platform::SameNameIgnoringCase(key, "drop-shadow"))
      return this->put_DropShadow(platform::SameNameIgnoringCase(text, "true") ? VARIANT_TRUE : VARIANT_FALSE);
    return S_FALSE;
  }

  int m_bTracking = 0;
  LONG m_nAlphaBlend = 0;
  SHORT m_bDropShadow = 0;
  POINT m_ptDown{0, 0};
};
