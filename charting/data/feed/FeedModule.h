#pragma once
// The feed library as a module of the window-class layer: its own
// resources (dialog templates, texts, button faces) under the module name
// "hvfeed", the switch that makes them current before a feed dialog is
// made, and the host program's version texts.
#include <string>
#include <utility>

#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"

inline constexpr char kFeedModuleName[] = "hvfeed";
inline constexpr UINT IDS_NOTIFIER_TITLE = 26;

// The feed library's own application object: it runs under the host's,
// which stays the process's application.
class CHvfeedApp : public CWinApp {
 public:
  CHvfeedApp();
  ~CHvfeedApp() override;
  BOOL InitInstance() override;
};

// The feed library's instance handle (set by CHvfeedApp::InitInstance, or
// on first use).
HINSTANCE FeedInstanceHandle();
// Keeps the current resource source and makes the feed's current; the
// feed's dialogs put the kept one back in their initialisation.
void SwitchToFeedResources();
void RestoreSavedResources();
// A text of the feed's string table, loaded without switching.
std::string FeedString(UINT id);

// The running program's product version and private build (two empty
// texts when it has no version note).
std::pair<std::string, std::string> GetHostVersionText();
// The same of a program or library file.
std::pair<std::string, std::string> GetVersionTextOf(const char* path);
