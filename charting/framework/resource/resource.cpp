#include "QNResource.h"

#include <cstddef>

#include "platform/mfc/rc.h"
#include "platform/resource.h"

extern "C" const unsigned char qnresource_rc[];
extern "C" const std::size_t qnresource_rc_size;
extern "C" const unsigned char qnresource_menu[];
extern "C" const std::size_t qnresource_menu_size;
#define QN_TOOLBAR_BITMAP(id)                                      \
  extern "C" const unsigned char qnresource_toolbar##id[];         \
  extern "C" const std::size_t qnresource_toolbar##id##_size;      \
  QN_REGISTER_RESOURCE("QNResource", "BITMAP", id, qnresource_toolbar##id, qnresource_toolbar##id##_size)

QN_REGISTER_RESOURCE("QNResource", "RC", 1, qnresource_rc, qnresource_rc_size);
QN_REGISTER_RESOURCE("QNResource", "OVMENU", 347, qnresource_menu, qnresource_menu_size);
QN_TOOLBAR_BITMAP(1151);
QN_TOOLBAR_BITMAP(1152);
QN_TOOLBAR_BITMAP(1153);
QN_TOOLBAR_BITMAP(1154);
QN_TOOLBAR_BITMAP(1155);
QN_TOOLBAR_BITMAP(2000);
QN_TOOLBAR_BITMAP(3003);

CProcessLocal<CQNResourceManager> CQNResourceManager::s_ResourceManager;

namespace {

// Makes this library the current resource module for the length of a call
// (and the instance module when there is none yet) and puts the previous
// one back on the way out.
class ResourceSwitch {
 public:
  ResourceSwitch() : scope_(AfxModuleHandle(kQNResourceModule)) {}

 private:
  AfxResourceModule scope_;
};

}  // namespace

CQNResourceManager::~CQNResourceManager() = default;

BOOL CQNResourceManager::GetMenuData(CString& text) {
  ResourceSwitch inside;
  platform::ResourceBytes bytes = platform::FindResource(kQNResourceModule, kMenuResourceType, kMenuResourceId);
  if (bytes.empty()) return FALSE;
  text = CString(bytes.view());
  return TRUE;
}

HACCEL CQNResourceManager::LoadAccelators() {
  ResourceSwitch inside;
  return LoadAccelerators(AfxGetResourceHandle(), kBrowserAcceleratorsId);
}

BOOL CQNResourceManager::IsToolsToolbar(UINT id) { return id == kToolsToolbarId ? TRUE : FALSE; }
