#pragma once
// The flat bar ("flatbar" screens): a small floating tool window owned by
// the main frame, with the caption band and borders of every frame and a
// client area of controls. A dock bar pulled off its dock place floats in
// one (the installation's FILE/FlatWnd screen) and docks again when the
// flat bar is dropped over a place. Its window class is "THFloatBar"; it
// does not snap to other windows and is neither a drag source nor a drop
// target of export data itself.
#include "FrameBase.h"
#include "zb_eng/IUXDock.h"

class CUXWndFlatbar : public CUXFrameBaseImpl<IUXWndFlatbar> {
 public:
  static HRESULT Create(IUnknown** object);

  HRESULT QueryInterface(const IID& iid, void** object) override;
  // IUXWindow: the pop-up tool window at the element's place.
  HRESULT CreateFrame(LONG nLeft, LONG nTop, LONG nWdith, LONG nHeight) override;

  LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  // The flat bar keeps its value only: it never comes back at a saved
  // placement.
  void ExchangeProperties(ux::PropertyExchange& x) override { CUXGateWayImpl<IUXWndFlatbar>::ExchangeProperties(x); }

  // It goes around the bar floating in it (UXM_BARSIZED).
  bool GrowsWithTexts() const override { return false; }
  bool GivesDrags() const override { return false; }
  bool Snaps() const override { return false; }

 private:
  CUXWndFlatbar() = default;
  ~CUXWndFlatbar() override { EndOfLife(); }
};

// The window class of flat bars.
inline constexpr const char* kFlatbarClass = "THFloatBar";
