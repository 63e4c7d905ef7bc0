#pragma once
// The MDI child frame of screens (create modes 2 and 5). It can hide its
// caption and then paints a grip strip that drags it, keeps its position
// in doubles for proportional repositioning, forwards activation,
// visibility, size, help, capture and caption-button messages to its
// screen, and owns the screen.
#include <memory>

#include "QNContainerWindow.h"
#include "QNFrameParts.h"
#include "platform/deferpos.h"
#include "platform/mfc/frame.h"

// An MDI child that reaches its main frame through its own parent chain
// (child -> MDI client -> frame), so that it works in any of the MDI
// clients the shell swaps in and out of the main frame.
class CMultiWorkspaceMDIChildWnd : public CMDIChildWnd {
  DECLARE_DYNCREATE(CMultiWorkspaceMDIChildWnd)

 public:
  virtual CMDIFrameWnd* GetMDIFrameEx();
  virtual BOOL UpdateClientEdgeEx(RECT* clientRect);
};

class CQNChildFrm : public CMultiWorkspaceMDIChildWnd, public CQNContainerWindow<CQNChildFrm> {
  DECLARE_DYNCREATE(CQNChildFrm)

 public:
  using CRectF = qnwinif::CRectF;
  CQNChildFrm();
  ~CQNChildFrm() override;

  // A hidden MDI child of the main frame; the screen argument is not used.
  virtual BOOL CreateWnd(CWnd* screen, const char* title, long style, const RECT& rect, CMDIFrameWnd* mainFrame);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  BOOL TitleBarVisible() const { return m_bTitleBarVisible; }
  void TitleBarVisible(BOOL visible);
  void SetTitleBarVisible(BOOL visible, HDWP& batch);
  void WorkspaceTitle(const CString& title) { m_strWorkspaceTitle = title; }
  CString WorkspaceTitle() const { return m_strWorkspaceTitle; }

  void LockNCDraw() { m_bLockNCDraw = TRUE; }
  void UnlockNCDraw() { m_bLockNCDraw = FALSE; }
  BOOL IsLockNCDraw() const { return m_bLockNCDraw; }

  void ResetCalcRect();
  HDWP DeferWindowPosWithRatio(HDWP batch, int xOffset, int yOffset, float xRatio, float yRatio);
  const CRectF& StoredRect() const { return *m_pRect; }
  void ShowWinNoAnimate(int showCommand);
  virtual CString GetTitleEX();
  virtual BOOL HasResourceID(UINT toolbarId);
  const RECT& StripRect() const { return m_rcStrip; }

  BOOL DestroyWindow() override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnChangeControl(NMHDR* notify, LRESULT* result);
  LRESULT OnChangedTitleBarVisible(WPARAM wParam, LPARAM lParam);

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
  void OnShowWindow(BOOL show, UINT status);
  void OnWindowPosChanging(WINDOWPOS* pos);
  void OnWindowPosChanged(WINDOWPOS* pos);
  void OnSize(UINT type, int cx, int cy);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  LRESULT OnNcHitTest(CPoint point);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnNcPaint();
  BOOL OnNcActivate(BOOL active);
  void OnSysCommand(UINT id, LPARAM lParam);
  BOOL OnHelpInfo(HELPINFO* info);
  void OnCaptureChanged(CWnd* wnd);
  LRESULT OnClickButton(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void DoTitleBarVisible(BOOL visible, UINT swpFlags);
  RECT CalcVirtualTitleBar();
  void DrawVirtualTitleBar();
  CQNBaseDlg* LiveScreen() const;

  BOOL m_bTitleBarVisible = TRUE;
  CString m_strWorkspaceTitle;
  std::unique_ptr<CRectF> m_pRect;
  BOOL m_bLockNCDraw = FALSE;
  RECT m_rcStrip{0, 0, 0, 0};
  BOOL m_bNcActive = FALSE;
  class GripStrip;
  GripStrip* m_pStrip = nullptr;  // a child of the frame's widget
};
