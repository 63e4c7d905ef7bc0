#pragma once
// The alert manager screen: three pages (indicator, market-scan and
// strategy alerts) on a tab control under a tool bar. Each alert record
// becomes the top row of its page and a line of the page's daily log file,
// and makes the main frame signal unseen alerts; an indicator alert can
// also ask for the alert pop-up or the task-bar notifier.
#include <memory>

#include "ManagerScreen.h"
#include "TaskbarNotifier.h"

class CAlertPopupDlg;

class CAlertManagerDlg : public CManagerScreen {
  DECLARE_DYNAMIC(CAlertManagerDlg)

 public:
  enum { IDD = 4500 };
  enum Page { kIndicatorPage = 0, kMarketScanPage = 1, kStrategyPage = 2 };
  explicit CAlertManagerDlg(CWnd* parent = nullptr);
  ~CAlertManagerDlg() override;

  // Code 10, kind 0: an alert record for the page; popup 0 the pop-up,
  // 1 the notifier, others none (indicator page only).
  BOOL CallFunction(int code, CString record, int kind, UINT popup, LPARAM page) override;

  CListCtrl& PageList(int page);
  CTaskbarNotifier& Notifier() { return notifier_; }
  CAlertPopupDlg* Popup() const { return popup_; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void EndSignal() override;
  void OnSave();
  void OnDeleteAll();
  void OnTopmost() { ToggleTopmost(37202); }
  DECLARE_MESSAGE_MAP()

 private:
  void MakePopup();
  void MakePages();
  void AddRecord(int page, const CString& record, UINT popup);

  CListCtrl marketScanList_;
  CListCtrl strategyList_;
  CListCtrl indicatorList_;
  CTaskbarNotifier notifier_;
  CAlertPopupDlg* popup_ = nullptr;
  CString bidName_;
  CString askName_;
  CString midName_;
};
