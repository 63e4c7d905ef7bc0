#pragma once
// The frame of both monitoring screens: a tool bar across the top, list
// pages on a tab control below it, Cancel hiding the screen, and the main
// frame's signal ended when the user turns to the screen.
#include "ManagerParts.h"
#include "QNBaseDlg.h"
#include "platform/mfc/commctrl.h"
#include "platform/toolkit/toolbar.h"

class CManagerScreen : public CQNBaseDlg {
  DECLARE_DYNAMIC(CManagerScreen)

 public:
  CManagerScreen(UINT templateId, CWnd* parent) : CQNBaseDlg(templateId, parent) {}

  CTabCtrl& Tabs() { return tab_; }
  CToolBar& ToolBar() { return toolBar_; }
  CWnd* ActivePage() const { return pages_.ActivePage(); }
  void SetActivePage(int page) { pages_.SetActivePage(page); }

 protected:
  // Ends the main frame's alert or event signal.
  virtual void EndSignal() = 0;
  void OnOK() override {}
  void OnCancel() override { ShowWnd(FALSE); }
  // Host title, tool bar and tab control of the screen's resources.
  void MakeFrame(UINT title, UINT toolBar);
  void ToggleTopmost(UINT button);

  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnShowWindow(BOOL show, UINT status);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnRButtonDblClk(UINT flags, CPoint point);
  // A click in a list that ends the signal.
  void OnListClick(NMHDR* header, LRESULT* result);
  void OnTabChange(UINT id, NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

  CTabCtrl tab_;
  CToolBar toolBar_;
  qnmanagers::PageTabs pages_;
};
