#pragma once
// The event manager screen: the log records of every library in one list
// under a tool bar. Each record becomes the top row and a line of the
// day's event log; Error records make the main frame signal until the user
// turns to the screen. When made, the screen deletes dated log files older
// than the keep days of the server information file.
#include "ManagerScreen.h"

class CEventManagerDlg : public CManagerScreen {
  DECLARE_DYNAMIC(CEventManagerDlg)

 public:
  enum { IDD = 4000 };
  explicit CEventManagerDlg(CWnd* parent = nullptr);

  // Code 10: kind 1 a log record with its level as value (0 Error, 1
  // Warning, 2 Information); kinds 2 and 3 (notifier requests) are taken
  // without effect.
  BOOL CallFunction(int code, CString record, int kind, UINT parameter, LPARAM level) override;

  CListCtrl& List() { return list_; }
  int KeepDays() const { return keepDays_; }

  // The keep days of "<home>\Data\ServerInfo.ini": the line two after each
  // "[EVENTLOG]" line, after its first "=" (a header without that line
  // keeps what was read before); `fallback` when there is none.
  static int ReadKeepDays(const CString& path, int fallback);
  // Deletes the files "*.txt" of the folder whose names start with a date
  // (yyyymmdd) at least `keepDays` days before `now`; others stay, as do
  // files that cannot be deleted. The number deleted.
  static int DeleteOldLogs(const CString& folder, int keepDays, time_t now);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void EndSignal() override;
  void OnSave();
  void OnTopmost() { ToggleTopmost(37100); }
  DECLARE_MESSAGE_MAP()

 private:
  CListCtrl list_;
  BOOL opened_ = FALSE;
  CString fileName_;
  int keepDays_ = 10;
};
