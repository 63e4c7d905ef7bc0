#pragma once
// The main frame base of the application: command bars of the
// application's classes, the caption, flashing, swapping MDI clients (one
// per workspace tab), the menu hook, toolbars shown as the active child
// frame claims them, the saved window position, and the hooks of the
// shell's alert and event indicators.
#include <memory>

#include "QNFrameParts.h"
#include "QNToolBar.h"
#include "platform/toolkit/frame.h"

class CQNChildFrm;

class CQNMainFrame : public CXTPMDIFrameWnd {
  DECLARE_DYNAMIC(CQNMainFrame)

 public:
  CQNMainFrame();
  ~CQNMainFrame() override;

  // Restores the saved placement and shows the frame as it was saved.
  virtual BOOL ShowWindowEX(int showCommand);
  virtual BOOL HasResourceID(UINT) { return FALSE; }
  virtual CQNChildFrm* GetActiveChildWnd() { return nullptr; }

  void SetTitleEx(const CString& text);
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

  HWND MDIClient(HWND client);
  BOOL SubclassMDIClientWnd(CWnd* window);
  BOOL UnSubClassMDIClientWnd(CWnd* window);
  void InstallMenuHook(CWnd* window);
  void UnInstallMenuHook(CWnd* window);
  // Shows the toolbars the frame or the active child claim; the others
  // hide (a toolbar the user switched off stays hidden).
  void SwitchToolbar(CWnd* activeChild, CWnd* previousChild);

  void BeginEvent() { DoBeginEvent(); }
  void EndEvent() { DoEndEvent(); }
  void BeginAlert() { DoBeginAlert(); }
  void EndAlert() { DoEndAlert(); }
  void ChildFramesTitleBarVisible(BOOL visible) { DoChildFramesTitleBarVisible(visible); }
  BOOL ModifyChildFrameMenu(CMenu* menu) { return DoModifyChildFrameMenu(menu); }

  CXTPToolBar* MainToolbar() const { return mainToolbar_; }
  void MainToolbar(CXTPToolBar* bar) { mainToolbar_ = bar; }
  CXTPToolBar* WindowToolbar() const { return windowToolbar_; }
  void WindowToolbar(CXTPToolBar* bar) { windowToolbar_ = bar; }

  // The system's flash when it has one, else flashing by timer 1024.
  BOOL FlashWindowEx(DWORD flags, UINT count, DWORD timeout);

 protected:
  virtual void DoBeginEvent() {}
  virtual void DoEndEvent() {}
  virtual void DoBeginAlert() {}
  virtual void DoEndAlert() {}
  virtual void DoChildFramesTitleBarVisible(BOOL) {}
  virtual BOOL DoModifyChildFrameMenu(CMenu*) { return FALSE; }

  int OnCreate(LPCREATESTRUCT cs);
  void OnClose();
  void OnDestroy();
  void OnTimer(UINT_PTR id);
  void OnSetFocus(CWnd* old);
  DECLARE_MESSAGE_MAP()

 private:
  void HideAllToolbar();
  CXTPToolBar* mainToolbar_ = nullptr;
  CXTPToolBar* windowToolbar_ = nullptr;
  CString titleBase_;
  void* user32_ = nullptr;
  void* systemFlash_ = nullptr;
  qnwinif::FrameFlasher flasher_;
};
