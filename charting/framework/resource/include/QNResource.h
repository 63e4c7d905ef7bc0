#pragma once
// The resource library: the menu configuration text, the seven toolbars of
// the main frame, the browser bar's accelerators and the command texts,
// reached through the one process-wide resource manager.
#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/processlocal.h"
#include "platform/toolkit/commandbars.h"

// The module name under which the library's resources are registered.
inline constexpr const char* kQNResourceModule = "QNResource";
// The menu configuration: resource type and id.
inline constexpr const char* kMenuResourceType = "OVMENU";
inline constexpr int kMenuResourceId = 347;
// The browser bar's accelerator table.
inline constexpr UINT kBrowserAcceleratorsId = 5000;
// The seven toolbars of the library.
inline constexpr UINT kSettingsToolbarId = 1151;
inline constexpr UINT kAddToolbarId = 1152;
inline constexpr UINT kStyleToolbarId = 1153;
inline constexpr UINT kDrawingToolbarId = 1154;
// The tools toolbar, which the main frame keeps whatever screen is active.
inline constexpr UINT kToolsToolbarId = 1155;
inline constexpr UINT kQuoteToolbarId = 2000;
inline constexpr UINT kBrowserToolbarId = 3003;

class CQNResourceManager : public CNoTrackObject {
 public:
  ~CQNResourceManager() override;
  CQNResourceManager(const CQNResourceManager&) {}
  CQNResourceManager& operator=(const CQNResourceManager&) { return *this; }

  // The bytes of the menu configuration, CR LF line ends included; FALSE
  // with `text` unchanged when the resource is missing.
  BOOL GetMenuData(CString& text);
  // Adds a CQNToolBar with the title at the position, hides the buttons of
  // the ids of `invisible` (may be null), loads toolbar resource `id` with
  // its images from the current resource chain and gives it the effective
  // visibility `visible`. Null (and nothing left in `bars`) when the bar
  // cannot be added or loaded.
  CXTPToolBar* LoadToolbar(CXTPCommandBars* bars, UINT id, CString title, XTPBarPosition position,
                           std::vector<UINT>* invisible, BOOL visible);
  // Adds and docks the library's seven toolbars beside the main frame's
  // main and window toolbars and the shell's help and view bars (either
  // may be null); the browser bar stays hidden. FALSE when any of the
  // seven failed (the others are still there).
  BOOL LoadToolbars(CXTPCommandBars* bars, CXTPToolBar* helpBar, CXTPToolBar* viewBar);
  // The controls of the library's toolbars that are more than buttons:
  // for their ids the control goes into `cc` and the answer is TRUE; FALSE
  // for every other id (the toolkit makes its button).
  BOOL CreateControl(XTP_COMMANDBARS_CREATECONTROL* cc);
  // The browser bar's accelerator table; null when missing.
  HACCEL LoadAccelators();
  // TRUE exactly for the tools toolbar.
  BOOL IsToolsToolbar(UINT id);

  static CProcessLocal<CQNResourceManager> s_ResourceManager;

 private:
  friend class CProcessLocal<CQNResourceManager>;
  CQNResourceManager() = default;
};

// The process-wide resource manager.
inline CQNResourceManager* QNResourceManager() { return CQNResourceManager::s_ResourceManager.GetData(); }
