// The start-up options in the application's profile.
#include "StartupOptions.h"

#include "QNWinIFManager.h"
#include "platform/mfc/app.h"

namespace {
// Without an application object the caller's fallback is returned.
int ReadInt(const char* section, const char* value, int fallback) {
  CWinApp* app = AfxGetApp();
  return app ? static_cast<int>(app->GetProfileInt(section, value, fallback)) : fallback;
}
void WriteInt(const char* section, const char* value, int number) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(section, value, number);
}
}  // namespace

// The object's lifetime frames the profile access: the fields are read here and written back by
// the destructor, so a field changed in between is kept without a separate call.
CStartupOptions::CStartupOptions() { Load(); }

CStartupOptions::~CStartupOptions() { Save(); }

void CStartupOptions::Load() {
  // Save writes under the same section and key; if the two spellings part, the stored choice is
  // lost and the fallback applies.
  startupOption = ReadInt("Workspace", "StarupOption", 0);
  showStartupDlg = ReadInt("Workspace", "ShowStartupDlg", 1);
  statusBar = ReadInt("ControlBar", "StatusBar", 1);
  titleBar = ReadInt("ChildFrameWindow", "TitleBar", 1);
  if (CQNWinIFManager* manager = CQNWinIFManager::Instance()) manager->TitleBarVisible(titleBar != 0);
}

void CStartupOptions::Save() {
  WriteInt("Workspace", "StarupOption", startupOption);
  WriteInt("Workspace", "ShowStartupDlg", showStartupDlg);
  WriteInt("ControlBar", "StatusBar", statusBar);
  // The manager's present state replaces the loaded value; the field is written as it stands only
  // when there is no manager.
  if (CQNWinIFManager* manager = CQNWinIFManager::Instance()) titleBar = manager->TitleBarVisible() ? 1 : 0;
  WriteInt("ChildFrameWindow", "TitleBar", titleBar);
}
