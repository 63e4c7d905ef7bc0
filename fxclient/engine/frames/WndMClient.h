#pragma once
// The "mdiclient" element of the main screen: it takes the main frame's
// MDI client window over (subclassing it) and from then on is a windowed
// control on it: placed and anchored like any control, painted with its
// style, hosting child controls on that background. Without a main frame
// it stays a windowless control.
#include "WindowImpl.h"

class CUXWndMClient : public CUXWindowImpl<IUXWndMClient> {
 public:
  // Its children are placed by its own layout.
  bool PlacesChildrenItself() const override { return true; }
  static HRESULT Create(IUnknown** object);

  HRESULT QueryInterface(const IID& iid, void** object) override;
  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override;
  // The element never makes a window of its own.
  HRESULT CreateFrame(LONG, LONG, LONG, LONG) override { return S_FALSE; }

  HWND OwnWindow() override { return window_; }

 protected:
  HRESULT OnLoadComplete(CComNode* pVoid) override;
  // "onchangerect", then the whole background again.
  void OnRectChanged() override;

 private:
  // The client area is no data consumer.
  bool Withholds(const IID& iid) const override { return iid == IID_IUXDataConsumer; }
  CUXWndMClient() = default;
  ~CUXWndMClient() override;
  // Its destructor fires "ondestroy" in the order of its own teardown.
  void FinalRelease() override {}
  static LRESULT AdoptedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void GiveWindowBack();

  HWND window_ = nullptr;
  WNDPROC previous_ = nullptr;
};
