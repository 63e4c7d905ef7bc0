#pragma once
// The drop target of a chart window: it serves only its own window and
// hands the drag-enter, drag-over and drop decisions to the window.
#include "platform/mfc/oledrop.h"

class CQuorvChartWnd;

class CQNDropTarget : public COleDropTarget {
 public:
  // FALSE without a message when already registered; a message box and
  // FALSE without a window or for a window that is no chart window.
  BOOL Register(CWnd* window);
  void Revoke() override;

  DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
  void OnDragLeave(CWnd* window) override;
  DROPEFFECT OnDragScroll(CWnd* window, DWORD keyState, CPoint point) override;

  CQuorvChartWnd* m_pChartWnd = nullptr;
  BOOL m_bRegistered = FALSE;

 private:
  BOOL Mine(CWnd* window) const;
};
