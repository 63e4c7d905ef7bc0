#pragma once
// The dock bar ("dockbar"): a child window of controls that docks into
// the dock place it names or lies in, or floats in a flat bar window of its
// own. A docked bar is dragged by the grip strip at its leading edge: the
// place moves it within and between rows, or floats it when it is pulled
// off; dropping the floating frame over a place docks it again. Where it
// was ("_left", "_top", "_dock", "_float") is kept in the screen state.
#include <memory>

#include "ControlWnd.h"
#include "WindowImpl.h"
#include "zb_eng/IUXDock.h"

class CUXDockBar : public CUXWindowImpl<IUXDockBar>, public ux::WindowedControl {
  using Base = CUXWindowImpl<IUXDockBar>;

 public:
  static HRESULT Create(IUnknown** object);

  HRESULT QueryInterface(const IID& iid, void** object) override;
  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override;
  HRESULT CreateFrame(LONG, LONG, LONG, LONG) override { return S_FALSE; }
  HRESULT OnCreate() override;

  // IUXDockBar
  HRESULT get_DockbarAlign(SHORT* pVal) override;
  HRESULT put_DockbarAlign(SHORT value) override;
  HRESULT get_DockbarStyle(LONG* pVal) override;
  HRESULT put_DockbarStyle(LONG value) override;
  HRESULT Drag_Begin(LONG cx, LONG cy) override;
  HRESULT Drag_End() override;
  HRESULT SetDockPlace(IUXDockPlace* pdock) override;
  HRESULT GetDockPlace(IUXDockPlace** pdock) override;
  HRESULT GetDragOffset(LONG* px, LONG* py) override;
  HRESULT SetDragOffset(LONG cx, LONG cy) override;
  HRESULT GetFlatWindow(IUXFrameBase** ppFrm) override;

  HWND OwnWindow() override;
  void MakeOwnWindow(HWND parent, const RECT& pos) override;
  void DrawTree(HDC dc) override;
  // Its screen grows with its texts, and the bar with it (its dock place
  // gives a docked bar the room).
  bool ChildWindowsFollowText() const override { return true; }
  // Its text is the title of its floating frame; docked, its content
  // covers it: it asks no room of its own.
  bool MeasureText(ux::TextFit*) override { return false; }
  // A new font size (101) fits the bar's texts again: floating, the bar
  // grows (shrinks) by what they ask and its frame goes around it.
  HRESULT OnSysNotify(LONG nflag, LONG wp, LONG lp) override;

  // The persisted docking state, recorded before the content is saved.
  void ExchangeProperties(ux::PropertyExchange& x) override;
  HRESULT OnContentStep(ux::ControlNode::ContentStep step, IStorage* storage, const ux::ContentTexts& texts) override;

  // ux::WindowedControl
  LRESULT OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;
  bool SharedWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    return WindowMessage(hwnd, message, wParam, lParam, result);
  }

  // Whether a point of the bar's client area lies in its grip strip (a
  // floating bar has none).
  bool HitGrip(LONG x, LONG y);
  bool Dragging() const { return dragging_; }
  LONG SavedLeft() const { return left_; }
  LONG SavedTop() const { return top_; }
  bool SavedFloating() const { return floating_ != 0; }
  std::string SavedDock() const { return dock_.Sjis(); }

 private:
  // Docking takes no events of controls and no data.
  bool Withholds(const IID& iid) const override {
    return iid == IID_IUXEventHandler || iid == IID_IUXDataConsumer;
  }
  CUXDockBar() = default;
  ~CUXDockBar() override;
  // Its destructor fires "ondestroy" in the order of its own teardown.
  void FinalRelease() override {}
  void StartDrag(LONG ox, LONG oy);
  void DragMove();
  void AttachOnCreate();
  void FitFloating();
  void CaptureDockState();

  SHORT align_ = DOCK_HORI;
  LONG dockStyle_ = 0;
  bool dragging_ = false;
  // A press in the grip waits here until the mouse leaves the drag
  // rectangle around it (a drag) or the button comes up (none).
  bool detecting_ = false;
  POINT start_{0, 0};
  bool moved_ = false;
  POINT last_{0, 0};
  POINT offset_{0, 0};
  IUXDockPlace* place_ = nullptr;  // not held
  IUXFrameBase* frame_ = nullptr;  // held
  LONG left_ = -1, top_ = -1;
  ux::OwnedText dock_;
  VARIANT_BOOL floating_ = VARIANT_FALSE;
  std::unique_ptr<ux::ControlWnd> wnd_;
};
