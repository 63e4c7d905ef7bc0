#pragma once
// The web browser screen: a document-template screen (create mode 5) that
// shows web pages in the browser control, follows the command bar's
// address box, and offers back, forward, home, search, stop, refresh, five
// text sizes, printing, and new windows in duplicates of itself.
//
// Only http, https and file addresses are opened; any other address the
// user typed or the workspace stored shows a message and opens nothing.
#include "QNBaseDlg.h"
#include "QNChildFrm.h"
#include "platform/activex/browser.h"

class CQNBrowserCtrl : public CWebBrowser2 {
  DECLARE_DYNCREATE(CQNBrowserCtrl)

 public:
  BOOL CanGoBack() const { return m_bCanGoBack; }
  BOOL CanGoForward() const { return m_bCanGoForward; }
  BOOL UpdateCommands() const { return m_bUpdateCommands; }
  void OnBrowserEvent(BrowserEvent& event) override;

 private:
  BOOL m_bCanGoBack = FALSE;
  BOOL m_bCanGoForward = FALSE;
  BOOL m_bUpdateCommands = FALSE;
};

class CQNWebBrowserFrm : public CQNChildFrm {
  DECLARE_DYNCREATE(CQNWebBrowserFrm)

 public:
  BOOL HasResourceID(UINT id) override { return id == 3003; }

 protected:
  DECLARE_MESSAGE_MAP()
};

class CQNWebBrowserDlg : public CQNBaseDlg {
  DECLARE_DYNAMIC(CQNWebBrowserDlg)

 public:
  explicit CQNWebBrowserDlg(CWnd* parent = nullptr);
  ~CQNWebBrowserDlg() override;

  BOOL DestroyWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void DoChangedControl(CXTPControl* control) override;
  void OnSaveWorkspaceData() override;
  CMultiDocTemplate* InitDocTemplate() override;
  BOOL IsNeedSymbolLinkButton_() override { return FALSE; }
  BOOL DoHelp_() override;
  void DoFilePrint() override;
  void DoFilePrintPreview() override;
  BOOL DoGetToolMenu(CXTPControlButton* button) override;

  CQNBrowserCtrl& Browser() { return m_browser; }
  // Opens an address when it is an http, https or file address; any other
  // shows a message. FALSE when nothing was opened.
  BOOL NavigateTo(const CString& address);
  // The address of the online manual (a setting; a default otherwise).
  static void SetManualAddress(const CString& address);
  // The navigations completed since the last new-window request.
  static int NavigationCount();

 protected:
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  LRESULT OnCompleteNavigation(WPARAM wParam, LPARAM lParam);
  LRESULT OnNewWindow(WPARAM wParam, LPARAM lParam);
  void OnCommandRange(UINT id);
  void OnUpdateCommandRange(CCmdUI* ui);
  DECLARE_MESSAGE_MAP()

 private:
  void FitBrowser();
  void SetTextSize(LONG size);

  CQNBrowserCtrl m_browser;
  BOOL m_bBackPending = FALSE;
  BOOL m_bForwardPending = FALSE;
};
