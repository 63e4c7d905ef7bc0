#pragma once
// The MDI child frame ("frame" screens): in MDI mode a child of the main
// frame's MDI client (or, when the main frame has none, a top-level window
// it owns; without any main frame a top-level window whose end ends the
// message loop), otherwise a top-level window. It registers with the
// frame manager as an activatable frame and keeps its caption active while
// a drop-down list or pop-up of its own holds the activation.
#include "FrameBase.h"

class CUXWndFrm : public CUXFrameBaseImpl<IUXWndFrm> {
 public:
  static HRESULT Create(IUnknown** object);

  HRESULT OnCreate() override;
  // IUXWindow: the window at the element's place, parent chosen as above.
  HRESULT CreateFrame(LONG nLeft, LONG nTop, LONG nWdith, LONG nHeight) override;

  LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hwnd) override;

  // The window the frame was made in (the MDI client, the main frame as
  // owner, or none) and whether its end ends the message loop.
  bool QuitsOnClose() const { return quitOnClose_; }
  // The MDI child frame takes drops of export data.
  bool TakesDrops() const override { return true; }
  bool AnswersDragDrop() const override { return true; }

 private:
  CUXWndFrm() = default;
  ~CUXWndFrm() override { EndOfLife(); }
  HWND CreateControlWindow(HWND parent, const RECT& rect);
  void OnNcActivatePre(HWND hwnd, WPARAM wParam, LPARAM lParam);
  void OnMDIActivate(HWND hwnd, LPARAM lParam);

  bool quitOnClose_ = false;
};
