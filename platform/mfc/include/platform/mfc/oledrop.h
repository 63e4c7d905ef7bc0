#pragma once
// Drag and drop between windows of this process.
//
// A window takes drops by registering a COleDropTarget for itself; a drag
// source hands a data object (clipboard.h) to DoDragDrop, which offers it to
// the target of the window under the point: enter, over, then drop or
// leave, each answered with the effect the target accepts.
//
// The drag itself is Qt's: the offered formats travel as MIME data (text
// as text, a registered format as "application/x-qn-<name>"), so a drop
// target also sees drags of other programs. Blocks of registered formats
// reach a target only from the drag this process runs at that moment:
// COleDataObject::IsFromRunningDrag tells a target that its blocks (which
// may hold pointers) come from there.
#include <functional>

#include "platform/mfc/clipboard.h"

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2, DROPEFFECT_LINK = 4,
                     DROPEFFECT_SCROLL = 0x80000000;

class COleDropTarget : public CCmdTarget {
  DECLARE_DYNAMIC(COleDropTarget)

 public:
  COleDropTarget() = default;
  ~COleDropTarget() override;
  // FALSE when the window has no handle or another target already serves it.
  BOOL Register(CWnd* window);
  virtual void Revoke();
  // The target registered for the window; null when none.
  static COleDropTarget* FromWindow(HWND window);

  virtual DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
  virtual BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point);
  virtual void OnDragLeave(CWnd* window);
  virtual DROPEFFECT OnDragScroll(CWnd* window, DWORD keyState, CPoint point);

 protected:
  HWND m_hWnd = nullptr;  // the registered window
};

// The data of a drag this process starts: global blocks by format.
class COleDataSource : public CCmdTarget {
  DECLARE_DYNAMIC(COleDataSource)

 public:
  COleDataSource() = default;
  ~COleDataSource() override;
  // Offers a block in a format; the source owns (and frees) it from now on.
  void CacheGlobalData(UINT format, HGLOBAL block);
  // Frees every block offered.
  void Empty();
  // The block offered in a format; null when none.
  HGLOBAL GetGlobalData(UINT format) const;
  // Runs the drag until the button is released or the drag is cancelled;
  // the effect the target took, DROPEFFECT_NONE when dropped nowhere,
  // refused or cancelled. One drag at a time: a second one while a drag
  // runs answers DROPEFFECT_NONE at once.
  DROPEFFECT DoDragDrop(DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);

 private:
  std::vector<std::pair<UINT, HGLOBAL>> blocks_;
};

namespace platform::mfc {

// The data source of the drag this process runs; null when none runs.
COleDataSource* RunningDragSource();

// Tests: stands in for the user's mouse while DoDragDrop runs. The hook
// moves the drag with DragMoveTo and ends it with DragDropHere; a drag it
// leaves without dropping is cancelled when it returns. The old hook.
using DragHook = std::function<void()>;
DragHook SetDragHook(DragHook hook);
// Moves the running drag over a window (or the nearest window above it
// that takes drops) at a client point of the given window, as Qt delivers
// it; the effect the target answers.
DROPEFFECT DragMoveTo(HWND window, CPoint point, DWORD keyState = MK_LBUTTON);
// Drops the running drag where it was last moved; the effect of the drop.
DROPEFFECT DragDropHere();

// One drag of `data` over `target` at a client point of it: enter, over,
// then the drop when `drop` is set (with the effect the target last
// answered) or the leave. The effect of the drop, DROPEFFECT_NONE when the
// window has no target or the target refused.
DROPEFFECT DragOverWindow(HWND target, COleDataObject* data, DWORD keyState, CPoint point, bool drop);

}  // namespace platform::mfc
