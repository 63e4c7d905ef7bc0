// The library's entry: loading it starts the rates service, freeing it
// stops it (the client frees it after its message loop). It joins the
// host's extension libraries as well. A process that ends without freeing
// it frees nothing: the service goes with the process.
#include "platform/mfc/extension.h"
#include "zb_dde/RatesService.h"

namespace {
AFX_EXTENSION_MODULE g_extensionModule;
}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    if (!AfxInitExtensionModule(g_extensionModule, instance)) return FALSE;
    new CDynLinkLibrary(g_extensionModule);
    StartDDEService(nullptr);
  } else if (reason == DLL_PROCESS_DETACH) {
    StopDDEService();
    AfxTermExtensionModule(g_extensionModule);
  }
  return TRUE;
}
