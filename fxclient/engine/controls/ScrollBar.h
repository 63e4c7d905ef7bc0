#pragma once
// The engine's own scroll bar ("scroll"): a window of its own whose parts
// are three engine buttons (first arrow, second arrow, thumb). Mouse input
// becomes positions, and every change of position goes to the owner (the
// control whose container holds the bar) through its OnUpdateScroll.
#include <memory>

#include "ControlWnd.h"
#include "WindowImpl.h"

class CUXCtlScrollBar : public CUXWindowImpl<IUXCtlScrollBar>, public ux::WindowedControl {
  using Base = CUXWindowImpl<IUXCtlScrollBar>;

 public:
  static HRESULT Create(IUnknown** object);

  HRESULT QueryInterface(const IID& iid, void** object) override;
  HRESULT CreateFrame(LONG, LONG, LONG, LONG) override { return S_FALSE; }

  // IUXCtlScrollBar
  HRESULT SetScrollInfo(LONG nType, LONG nMin, LONG nMax, LONG nPage, LONG nPos) override;
  HRESULT SetRange(LONG nMin, LONG nMax) override;
  HRESULT SetPos(LONG nPos) override;
  HRESULT SetPage(LONG nPage) override;
  HRESULT SetUpDownStep(LONG nstep) override;

  HWND OwnWindow() override;
  HRESULT SetObjectRects(const RECT& pos, const RECT* clip) override;
  void DrawTree(HDC dc) override;

  // ux::WindowedControl
  LRESULT OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;
  bool SharedWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    return WindowMessage(hwnd, message, wParam, lParam, result);
  }

  // The scroll actions: 0 line up, 1 line down, 2 page up, 3 page down,
  // 100 wheel up, 101 wheel down.
  void PerformAction(LONG action);
  // What a point of the window hits: -1 the thumb, else the action.
  LONG HitAction(POINT p);
  // Thumb length for the current range, page and track.
  LONG ThumbLength() const;
  LONG Position() const { return m_nPos; }
  LONG BarType() const { return m_nBarType; }
  IUXControl* Part(int index) const { return index == 0 ? m_pArrowUp : index == 1 ? m_pArrowDown : m_pThumb; }

 private:
  CUXCtlScrollBar() = default;
  ~CUXCtlScrollBar() override;
  // Its destructor fires "ondestroy" in the order of its own teardown.
  void FinalRelease() override {}
  LONG Length() const;
  LONG Track() const { return Length() - 2 * m_nArrowSize; }
  void CreateParts(LONG type);
  void PlaceThumb();
  void UpdateUnitsPerPixel();
  void NotifyOwner();
  void StoreAndNotify(LONG pos);
  void StopRepeat();

  int m_bPartsCreated = 0;
  int m_bDragging = 0;
  LONG m_nMin = 0, m_nMax = 0, m_nPage = 0, m_nPos = 0;
  LONG m_nDragStartPos = 0;
  LONG m_nStep = 10;
  LONG m_nBarType = 0;
  LONG m_nArrowSize = 0;
  LONG m_nRepeatAction = 0;
  float m_fUnitsPerPixel = 0;
  IUXControl* m_pArrowUp = nullptr;    // held
  IUXControl* m_pArrowDown = nullptr;  // held
  IUXControl* m_pThumb = nullptr;      // held
  IUXControl* m_pOwner = nullptr;      // not held
  POINT m_ptDragStart{0, 0};
  RECT given_{};  // the rectangle the site gave, before the move into the strip
  RECT clip_{};
  bool placed_ = false;
  std::unique_ptr<ux::ControlWnd> wnd_;
};
