#pragma once
// The dock place ("dockplace"): a child window along one side of a frame
// that holds dock bars in rows. Its layout object knows the orientation
// (bars left to right in rows stacked downwards, or top to bottom in rows
// stacked rightwards); every row has the thickness of the first bar ever
// added. While a docked bar is dragged by its grip the place moves it
// within its row, into a neighbouring or a new row, or hands it to its
// floating frame; floating frames find the live place under the cursor
// and dock their bar there.
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "ControlWnd.h"
#include "WindowImpl.h"
#include "zb_eng/IUXDock.h"

namespace ux {

// The window of any control (its own, or the one it draws in); null when
// there is none.
HWND ControlWindow(IUnknown* control);
// Places a bar's window (negative coordinates become 0) and reports the
// new geometry to the control; with SWP_NOMOVE the current place, with
// SWP_NOSIZE the current client size is reported.
void MoveBar(IUXDockBar* bar, LONG x, LONG y, LONG cx, LONG cy, UINT flags);
// The first live dock place whose window, grown by 10 pixels on every
// side, holds the screen point; null when there is none. No reference.
IUXDockPlace* FindDockPlaceAt(LONG x, LONG y);

// What every frame does with a floating bar. FloatBarIn makes the bar's
// window the frame's child at the client origin, gives the frame the
// bar's text, tells `sized` the frame's new outer size, places the frame
// around the bar so that the cursor keeps its grip on it, posts the frame
// a caption press so that the user's drag goes on as a move, and marks the
// bar floating. DockFloatingBar, when the frame moved: the place under
// the cursor that takes the bar docks it there and the frame hides; true
// when the bar left the frame.
void FloatBarIn(HWND frame, IUXDockBar* bar, const std::function<void(LONG width, LONG height)>& sized);
// The frame that holds the bar floating sized around it again where it
// stands (after the bar's window changed its size); `sized` is told the
// new outer size first.
void FitFrameToBar(HWND frame, IUXDockBar* bar, const std::function<void(LONG width, LONG height)>& sized);
bool DockFloatingBar(HWND frame, IUXDockBar* bar);

// The bar a frame holds floating, without a reference: it counts only
// while the bar's window still lies in the frame (a bar that went, or was
// docked elsewhere, is no longer the frame's).
class FloatingBar {
 public:
  void Set(IUXDockBar* bar) {
    bar_ = bar;
    window_ = ControlWindow(bar);
  }
  void Clear() { Set(nullptr); }
  IUXDockBar* In(HWND frame) const {
    return bar_ && window_ && IsWindow(window_) && GetParent(window_) == frame ? bar_ : nullptr;
  }

 private:
  IUXDockBar* bar_ = nullptr;
  HWND window_ = nullptr;
};

// The orientation of a place: the main axis runs along a row, the cross
// axis across the rows.
class CUXLPosBase {
 public:
  virtual ~CUXLPosBase() = default;
  virtual RECT PackAfter(HWND place, IUXDockBar* bar, const RECT& previous) = 0;
  virtual RECT PlaceOnRow(HWND place, IUXDockBar* bar, const RECT& previous, LONG row, LONG rowHeight) = 0;
  virtual void ShiftBar(HWND place, IUXDockBar* bar, LONG dx, LONG dy) = 0;
  virtual void ResizePlace(LONG rows, LONG rowHeight, IUXControl* place) = 0;
  LONG LearnThickness(IUXDockBar* bar, LONG minimum);
  // 101 before the bar's band, 102 beyond it, 100 inside it.
  LONG HitTest(HWND place, IUXDockBar* bar, LONG x, LONG y);
  virtual LONG MainAxis(LONG a, LONG b) const = 0;
  virtual LONG CrossAxis(LONG a, LONG b) const = 0;
  LONG MainExtent(LONG width, LONG height) const { return MainAxis(width, height); }
  size_t FindInsertPos(HWND place, const std::vector<IUXDockBar*>& row, LONG x, LONG y);
  bool InLeadingHalf(HWND place, LONG a, LONG b);
  static size_t Neighbour(const std::vector<IUXDockBar*>& row, size_t position, LONG dm);
  bool HasRoom(HWND place, const std::vector<IUXDockBar*>& row, size_t position, size_t neighbour, LONG dx, LONG dy,
               POINT* gap);
  LONG RowAt(LONG a, LONG b) const;
  LONG Thickness() const { return thickness_; }
  LONG Code() const { return code_; }

 protected:
  explicit CUXLPosBase(LONG code) : code_(code) {}
  LONG thickness_ = 0;
  LONG code_;
};

class CUXLHoriDock final : public CUXLPosBase {
 public:
  CUXLHoriDock() : CUXLPosBase(DOCK_HORI) {}
  RECT PackAfter(HWND place, IUXDockBar* bar, const RECT& previous) override;
  RECT PlaceOnRow(HWND place, IUXDockBar* bar, const RECT& previous, LONG row, LONG rowHeight) override;
  void ShiftBar(HWND place, IUXDockBar* bar, LONG dx, LONG dy) override;
  void ResizePlace(LONG rows, LONG rowHeight, IUXControl* place) override;
  LONG MainAxis(LONG a, LONG) const override { return a; }
  LONG CrossAxis(LONG, LONG b) const override { return b; }
};

class CUXLVertDock final : public CUXLPosBase {
 public:
  CUXLVertDock() : CUXLPosBase(DOCK_VERT) {}
  RECT PackAfter(HWND place, IUXDockBar* bar, const RECT& previous) override;
  RECT PlaceOnRow(HWND place, IUXDockBar* bar, const RECT& previous, LONG row, LONG rowHeight) override;
  void ShiftBar(HWND place, IUXDockBar* bar, LONG dx, LONG dy) override;
  void ResizePlace(LONG rows, LONG rowHeight, IUXControl* place) override;
  LONG MainAxis(LONG, LONG b) const override { return b; }
  LONG CrossAxis(LONG a, LONG) const override { return a; }
};

}  // namespace ux

class CUXDockPlace : public CUXWindowImpl<IUXDockPlace>, public ux::WindowedControl {
  using Base = CUXWindowImpl<IUXDockPlace>;

 public:
  // Its children are placed by its own layout: the rows grow across by
  // what the texts of their bars ask (FitPlacedChildren).
  bool PlacesChildrenItself() const override { return true; }
  SIZE FitPlacedChildren(SIZE ownGrow) override;
  static HRESULT Create(IUnknown** object);

  HRESULT QueryInterface(const IID& iid, void** object) override;
  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override;
  HRESULT CreateFrame(LONG, LONG, LONG, LONG) override { return S_FALSE; }

  // IUXDockPlace
  HRESULT AddDockBar(IUXDockBar* pbar, LONG x, LONG y, LONG nflag) override;
  HRESULT DockDockBar(IUXDockBar* pbar, LONG x, LONG y, LONG cx, LONG cy) override;
  HRESULT RemoveDockBar(IUXDockBar* pbar) override;
  HRESULT GetRowCount(LONG* pVal) override;
  HRESULT GetDockBarEnum(LONG nRow, IEnumUnknown** peum) override;
  HRESULT AlignDockPlace(LONG nAlign) override;
  HRESULT QueryDockAble(IUXDockBar* pbar) override;
  HRESULT GetRowHeight(LONG* pVal) override;

  HWND OwnWindow() override;
  void MakeOwnWindow(HWND parent, const RECT& pos) override;

  // ux::WindowedControl
  LRESULT OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;
  bool SharedWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    return WindowMessage(hwnd, message, wParam, lParam, result);
  }

  const ux::CUXLPosBase& Layout() const { return *layout_; }

 private:
  // Docking takes no events of controls and no data.
  bool Withholds(const IID& iid) const override {
    return iid == IID_IUXEventHandler || iid == IID_IUXDataConsumer;
  }
  using Row = std::vector<IUXDockBar*>;
  using Rows = std::list<std::unique_ptr<Row>>;

  CUXDockPlace();
  ~CUXDockPlace() override;
  // Its destructor fires "ondestroy" in the order of its own teardown.
  void FinalRelease() override {}

  Rows::iterator RowOf(IUXDockBar* bar);
  static size_t PositionIn(const Row& row, IUXDockBar* bar);
  void InsertIntoRow(Row& row, LONG x, LONG y, IUXDockBar* bar, bool exact);
  void RelayoutRows();
  // Takes the bar out of the row; true when that emptied the row, which
  // is then removed from the rows (when it is still there) and destroyed.
  bool RemoveFromRow(Row* row, IUXDockBar* bar);
  void PackRow(Row& row);
  POINT PushBars(Row& row, size_t position, LONG dx, LONG dy);
  bool SettleRow(Row& row, size_t position, LONG dx, LONG dy, bool pullPrevious);
  bool RowIsFull(const Row& row, IUXDockBar* extra);
  void MoveInRow(IUXDockBar* bar, LONG x, LONG y);
  void HopPast(Row& row, size_t position, LONG dx, LONG dy);
  void OnDockDragMove(IUXDockBar* bar, POINT screen);
  LONG DecideUp(Rows::iterator row, IUXDockBar* bar, POINT c);
  LONG DecideDown(Rows::iterator row, IUXDockBar* bar, POINT c);
  void UndockToFloat(std::unique_ptr<Row> oldRow, IUXDockBar* bar);
  RECT BarRect(IUXDockBar* bar);
  RECT ClientRect();

  Rows rows_;
  std::unique_ptr<ux::CUXLPosBase> layout_;
  LONG rowHeight_ = 0;
  // What the bars' texts added to the rows' thickness.
  LONG fitAdded_ = 0;
  POINT reference_{0, 0};
  std::unique_ptr<ux::ControlWnd> wnd_;
};
