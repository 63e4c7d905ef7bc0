#pragma once
// The resource library: the menu configuration text, the seven toolbars of
// the main frame, the browser bar's accelerators and the command texts,
// reached through the one process-wide resource manager.
#include "platform/mfc/cstring.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/processlocal.h"

// The module name under which the library's resources are registered.
inline constexpr const char* kQNResourceModule = "QNResource";
// The menu configuration: resource type and id.
inline constexpr const char* kMenuResourceType = "OVMENU";
inline constexpr int kMenuResourceId = 347;
// The browser bar's accelerator table.
inline constexpr UINT kBrowserAcceleratorsId = 5000;
// The tools toolbar, which the main frame keeps whatever screen is active.
inline constexpr UINT kToolsToolbarId = 1155;

class CQNResourceManager : public CNoTrackObject {
 public:
  ~CQNResourceManager() override;
  CQNResourceManager(const CQNResourceManager&) {}
  CQNResourceManager& operator=(const CQNResourceManager&) { return *this; }

  // The bytes of the menu configuration, CR LF line ends included; FALSE
  // with `text` unchanged when the resource is missing.
  BOOL GetMenuData(CString& text);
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
