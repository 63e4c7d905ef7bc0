// The module's start-up: scrmarket joins the host's extension modules when
// it is loaded (its resources and run-time classes with them) and leaves
// when it goes; a module that cannot register is not loaded.
#include "platform/mfc/extension.h"
#include "scrmarket/MarketShared.h"

namespace {
AFX_EXTENSION_MODULE g_extensionModule;
}  // namespace

extern "C" SCRMARKET_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    if (!AfxInitExtensionModule(g_extensionModule, instance)) return FALSE;
    new CDynLinkLibrary(g_extensionModule);
  } else if (reason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(g_extensionModule);
  }
  return TRUE;
}
