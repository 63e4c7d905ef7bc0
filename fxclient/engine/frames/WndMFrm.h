#pragma once
// The main frame ("mdi" screens): the one top-level window of the FX
// client. At WM_CREATE it makes the MDI client window every MDI child
// frame lives in (identifier 0xE900, children numbered from 0xFF00) and
// answers UXM_GETMDICLIENT with it; its activation reaches the frame
// manager, and its end ends the message loop.
#include "FrameBase.h"

class CUXWndMFrm : public CUXFrameBaseImpl<IUXWndMFrm> {
 public:
  static HRESULT Create(IUnknown** object);

  // IUXWindow: a top-level window at the element's place.
  HRESULT CreateFrame(LONG nLeft, LONG nTop, LONG nWdith, LONG nHeight) override;

  LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hwnd) override;

  HWND MDIClient() const { return client_; }
  // Its tool rows and dock places take the room their texts ask (the
  // table's rows, ChgDockRect); the window keeps the size it is given.
  bool GrowsWithTexts() const override { return false; }

 private:
  CUXWndMFrm() = default;
  ~CUXWndMFrm() override { EndOfLife(); }
  HWND CreateMDIClient(HMENU windowMenu, UINT id, UINT firstChild);
  void OnWindowActivate(WPARAM wParam);
  void OnActivateApp(HWND hwnd, WPARAM wParam, LPARAM lParam);

  HWND client_ = nullptr;
};
