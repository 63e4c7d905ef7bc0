#pragma once
// The four start-up settings of the main window, kept in the application's
// profile: what the start-up restore opens, whether the start-up dialog is
// shown, and whether the status bar and the child frames' title bars are
// shown. The main frame loads them when it is made and saves them when it
// is destroyed.
#include "platform/wintypes.h"
class CStartupOptions {
 public:
  CStartupOptions();
  ~CStartupOptions();
  CStartupOptions(const CStartupOptions&) = delete;
  CStartupOptions& operator=(const CStartupOptions&) = delete;

  // Reads the four values (defaults 0, 1, 1, 1) and hands the title-bar
  // setting to the window framework.
  void Load();
  // Writes them; the title-bar value is the framework's state as the user
  // left it.
  void Save();

  // 0 a new workspace, 1 the workspace that was current, 2 all workspaces
  // open at the last exit; any other value opens nothing.
  // The same values through accessors, as the shell's dialogs use them.
  int StartupOption() const { return startupOption; }
  void StartupOption(int option) { startupOption = option; }
  BOOL ShowStartupDlg() const { return showStartupDlg != 0; }
  void ShowStartupDlg(BOOL show) { showStartupDlg = show ? 1 : 0; }
  BOOL ShowStatusBar() const { return statusBar != 0; }
  void ShowStatusBar(BOOL show) { statusBar = show ? 1 : 0; }
  BOOL ShowTitleBar() const { return titleBar != 0; }
  void ShowTitleBar(BOOL show) { titleBar = show ? 1 : 0; }

  int startupOption = 0;
  int showStartupDlg = 1;
  int statusBar = 1;
  int titleBar = 1;
};
