// The feed's module handles, resource switching and version texts.
#include "FeedModule.h"

#include <unistd.h>

#include "ModuleVersion.h"
#include "platform/resource.h"

namespace {
HINSTANCE g_feedInstance = nullptr;
// There is room for one kept handle, so switch and restore must come in pairs. A second switch
// before the restore would overwrite it with the feed's own handle.
HINSTANCE g_savedResource = nullptr;
}  // namespace

CHvfeedApp::CHvfeedApp() : CWinApp(LibraryModule{}, nullptr) {}

CHvfeedApp::~CHvfeedApp() = default;

BOOL CHvfeedApp::InitInstance() {
  g_feedInstance = AfxModuleHandle(kFeedModuleName);
  m_hInstance = g_feedInstance;
  return CWinApp::InitInstance();
}

HINSTANCE FeedInstanceHandle() {
  // Covers callers that need the handle before InitInstance has run.
  if (!g_feedInstance) g_feedInstance = AfxModuleHandle(kFeedModuleName);
  return g_feedInstance;
}

void SwitchToFeedResources() {
  g_savedResource = AfxGetResourceHandle();
  AfxSetResourceHandle(FeedInstanceHandle());
}

void RestoreSavedResources() { AfxSetResourceHandle(g_savedResource); }

std::string FeedString(UINT id) {
  CString text;
  if (!platform::mfc::FindString(kFeedModuleName, id, text)) return {};
  return static_cast<const char*>(text);
}

std::pair<std::string, std::string> GetVersionTextOf(const char* path) {
  CModuleVersion version(path);
  // The empty braces make a pair of two empty texts.
  if (!version.IsValid()) return {};
  char product[520], build[520];
  version.GetProductVersionString(product, sizeof product);
  version.GetPrivateBuild(build, sizeof build);
  return {product, build};
}

std::pair<std::string, std::string> GetHostVersionText() {
  char path[520] = {};
  // readlink does not end the text with a null, so one byte is held back for it and set below. A
  // longer path is cut off, and a failure gives two empty texts.
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  path[n] = '\0';
  return GetVersionTextOf(path);
}
