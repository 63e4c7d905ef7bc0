#pragma once
// Drag and drop between windows of this process.
//
// A window takes drops by registering a COleDropTarget for itself; a drag
// source hands a data object (clipboard.h) to DoDragDrop, which offers it to
// the target of the window under the point: enter, over, then drop or
// leave, each answered with the effect the target accepts. Only windows of
// this process take part, so the data may hold pointers of this process.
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

namespace platform::mfc {

// One drag of `data` over `target` at a client point of it: enter, over,
// then the drop when `drop` is set (with the effect the target last
// answered) or the leave. The effect of the drop, DROPEFFECT_NONE when the
// window has no target or the target refused.
DROPEFFECT DragOverWindow(HWND target, COleDataObject* data, DWORD keyState, CPoint point, bool drop);

}  // namespace platform::mfc
