#pragma once
// What the monitoring screens show, read through their own windows: the
// event manager's list of log records, the alert manager's three pages and
// the alert pop-up and notifier it opens. The tests of the libraries that
// log and raise alerts check what reaches the real screens with it.
//
// Rows come oldest first (the screens put each new row on top). A record
// is rebuilt from a row in the order its sender joined the fields, each
// followed by "|^^|"; a field the screen does not show is empty.
#include <cstring>
#include <string>
#include <vector>

#include "QNWinIF.h"
#include "platform/mfc/commctrl.h"
#include "platform/window.h"

namespace qntest {

inline constexpr const char* kEventScreen = "QNEventManager.dll";
inline constexpr const char* kAlertScreen = "QNAlertManager.dll";
enum AlertPage { kIndicatorAlerts = 0, kMarketScanAlerts = 1, kStrategyAlerts = 2 };

// The list with the control id on the screen, or null without the screen.
inline CListCtrl* ScreenList(const char* screen, int id) {
  CQNBaseDlg* window = FGetWndObject(screen);
  return window && window->m_hWnd ? dynamic_cast<CListCtrl*>(window->GetDlgItem(id)) : nullptr;
}

inline CListCtrl* EventList() { return ScreenList(kEventScreen, 4004); }

inline CListCtrl* AlertList(int page) {
  static constexpr int kLists[] = {4503, 4505, 4504};
  return page >= 0 && page <= 2 ? ScreenList(kAlertScreen, kLists[page]) : nullptr;
}

using Row = std::vector<std::string>;

inline std::vector<Row> Rows(CListCtrl* list) {
  std::vector<Row> rows;
  if (!list) return rows;
  const int columns = list->GetColumnCount();
  for (int row = list->GetItemCount() - 1; row >= 0; --row) {
    Row texts;
    for (int column = 0; column < columns; ++column) texts.push_back(list->GetItemText(row, column).GetString());
    rows.push_back(texts);
  }
  return rows;
}

inline void ClearRows(CListCtrl* list) {
  if (list) list->DeleteAllItems();
}

inline std::string Joined(const std::vector<std::string>& fields) {
  std::string record;
  for (const std::string& field : fields) record += field + "|^^|";
  return record;
}

// A log record: kind, message, source file, line, time.
inline std::string EventRecord(const Row& row) {
  if (row.size() < 5) return "";
  return Joined({row[2], row[3], row[1], row[4], row[0]});
}

inline std::vector<std::string> EventRecords() {
  std::vector<std::string> records;
  for (const Row& row : Rows(EventList())) records.push_back(EventRecord(row));
  return records;
}

// An alert record: workspace, frame, symbol, period, title, time, message
// (the market-scan page does not show the symbol field).
inline std::string AlertRecord(int page, const Row& row) {
  if (page == kMarketScanAlerts)
    return row.size() < 6 ? "" : Joined({row[5], row[4], "", row[0], row[1], row[2], row[3]});
  return row.size() < 7 ? "" : Joined({row[6], row[5], row[0], row[1], row[2], row[3], row[4]});
}

inline std::vector<std::string> AlertRecords(int page) {
  std::vector<std::string> records;
  for (const Row& row : Rows(AlertList(page))) records.push_back(AlertRecord(page, row));
  return records;
}

inline void ClearAlerts() {
  for (int page = 0; page < 3; ++page) ClearRows(AlertList(page));
}

// The visible windows of the class that the alert screen opened:
// "CAlertPopupDlg" (the pop-up) or "CTaskbarNotifier".
inline std::vector<CWnd*> AlertWindows(const char* className) {
  std::vector<CWnd*> found;
  CQNBaseDlg* screen = FGetWndObject(kAlertScreen);
  if (!screen || !screen->m_hWnd) return found;
  // A window the screen opens is owned by the screen's top-level window
  // (its host) and stands beside the host's child windows.
  const HWND host = GetAncestor(screen->m_hWnd, GA_ROOT);
  for (HWND h = GetWindow(host, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (GetWindow(h, GW_OWNER) != host) continue;
    CWnd* window = CWnd::FromHandlePermanent(h);
    if (window && IsWindowVisible(h) && std::strcmp(window->GetRuntimeClass()->m_lpszClassName, className) == 0)
      found.push_back(window);
  }
  return found;
}

inline void HideAlertWindows() {
  for (const char* name : {"CAlertPopupDlg", "CTaskbarNotifier"})
    for (CWnd* window : AlertWindows(name)) window->ShowWindow(SW_HIDE);
}

}  // namespace qntest
