#include "platform/mfc/oledrop.h"

#include <map>

IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

namespace {

// The targets of the windows of this thread's process, by window.
std::map<HWND, COleDropTarget*>& Targets() {
  static std::map<HWND, COleDropTarget*> targets;
  return targets;
}

}  // namespace

COleDropTarget::~COleDropTarget() {
  if (m_hWnd) COleDropTarget::Revoke();
}

BOOL COleDropTarget::Register(CWnd* window) {
  if (!window || !window->m_hWnd || m_hWnd) return FALSE;
  auto [it, added] = Targets().emplace(window->m_hWnd, this);
  if (!added) return FALSE;
  m_hWnd = window->m_hWnd;
  return TRUE;
}

void COleDropTarget::Revoke() {
  if (!m_hWnd) return;
  auto it = Targets().find(m_hWnd);
  if (it != Targets().end() && it->second == this) Targets().erase(it);
  m_hWnd = nullptr;
}

COleDropTarget* COleDropTarget::FromWindow(HWND window) {
  auto it = Targets().find(window);
  return it == Targets().end() ? nullptr : it->second;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
void COleDropTarget::OnDragLeave(CWnd*) {}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }

namespace platform::mfc {

DROPEFFECT DragOverWindow(HWND target, COleDataObject* data, DWORD keyState, CPoint point, bool drop) {
  COleDropTarget* dropTarget = COleDropTarget::FromWindow(target);
  if (!dropTarget || !::IsWindow(target)) return DROPEFFECT_NONE;
  CWnd* window = CWnd::FromHandle(target);
  dropTarget->OnDragScroll(window, keyState, point);
  DROPEFFECT effect = dropTarget->OnDragEnter(window, data, keyState, point);
  if (COleDropTarget::FromWindow(target) != dropTarget) return DROPEFFECT_NONE;
  effect = dropTarget->OnDragOver(window, data, keyState, point);
  if (COleDropTarget::FromWindow(target) != dropTarget) return DROPEFFECT_NONE;
  if (!drop || effect == DROPEFFECT_NONE) {
    dropTarget->OnDragLeave(window);
    return DROPEFFECT_NONE;
  }
  return dropTarget->OnDrop(window, data, effect, point) ? effect : DROPEFFECT_NONE;
}

}  // namespace platform::mfc
