#pragma once
// The pop-up ("popup"): a top-level window of hosted controls that a
// screen shows beside another control on demand and that hides itself when
// another window or program is activated or the left button is released on
// it. Pop-ups shown from inside a pop-up form a chain: a click closes the
// whole chain, HidePopup one pop-up.
#include <memory>

#include "ControlWnd.h"
#include "WindowImpl.h"
#include "zb_eng/IUXWindow.h"

inline constexpr UINT WM_POPUPNOTIFY = 2066;

class CUXCtlPopup : public CUXWindowImpl<IUXCtlPopup>, public ux::WindowedControl {
  using Base = CUXWindowImpl<IUXCtlPopup>;

 public:
  static HRESULT Create(IUnknown** object);

  HRESULT QueryInterface(const IID& iid, void** object) override;
  HRESULT CreateFrame(LONG, LONG, LONG, LONG) override { return S_FALSE; }

  // IUXCtlPopup
  HRESULT get_AlignPos(LONG* pVal) override;
  HRESULT put_AlignPos(LONG value) override;
  HRESULT ShowPopup(IUXControl* ppar, RECT* prc) override;
  HRESULT HidePopup() override;
  HRESULT HideChildPopup() override;

  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override;
  HRESULT PreTranslateMsg(MSG* pmsg) override;
  HWND OwnWindow() override;
  HRESULT SetObjectRects(const RECT& pos, const RECT* clip) override;
  void DrawTree(HDC dc) override;

  // ux::WindowedControl
  LRESULT OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;
  bool SharedWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    return WindowMessage(hwnd, message, wParam, lParam, result);
  }

  // The place for a w x h pop-up beside the anchor (screen coordinates).
  static RECT CalcPopupRect(const RECT& anchor, LONG align, LONG w, LONG h, POINT mouse);
  // The pop-up window among `window` and its parents (owners); null if none.
  static HWND FindPopupAncestor(HWND window);
  HWND ChildPopup() const { return m_hChildPopup; }

 private:
  CUXCtlPopup();
  ~CUXCtlPopup() override;
  void MakeWindow(const RECT& pos);
  void Hide(LPARAM from);
  void OnPopupNotify(WPARAM wParam, LPARAM lParam);
  void HideShowingLater(LPARAM to);

  LONG m_nAlignPos = 3;
  LONG m_nPosX = -1, m_nPosY = -1;
  LONG m_nWidth = 0, m_nHeight = 0;
  UINT m_nLastMsg = 0;
  BOOL m_bCloseOnClick = 0;
  HWND m_hChildPopup = nullptr;
  bool shown_ = false;  // shown at least once, wherever the screen lies
  HWND returnTo_ = nullptr;  // the window active before the last showing
  // Counts the showings: a hide asked for one showing (the pop-up or the
  // program lost the activation while it was shown) leaves a later one
  // alone.
  LPARAM showing_ = 0;
  LPARAM lostTo_ = 0;  // the window the activation went to, for that hide
  std::unique_ptr<ux::ControlWnd> wnd_;
};
