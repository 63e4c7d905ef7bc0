// The feed's module handles, resource switching and version texts.
#include "FeedModule.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/resource.h"

namespace {
HINSTANCE g_feedInstance = nullptr;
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

CModuleVersion::CModuleVersion(const char* path) {
  if (!path) return;
  std::snprintf(path_, sizeof path_, "%s", path);
  const std::string module = std::filesystem::path(path_).stem().string();
  platform::ResourceBytes bytes = platform::FindResource(module, "VERSION", 1);
  if (bytes.empty()) return;
  std::istringstream in{std::string(bytes.view())};
  bool product = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "ProductVersion") {
      product = std::sscanf(value.c_str(), "%d.%d.%d.%d", &product_[0], &product_[1], &product_[2], &product_[3]) == 4;
    } else if (key == "PrivateBuild") {
      privateBuild_ = value;
    }
  }
  valid_ = product;
}

int CModuleVersion::GetProductVersionString(char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  std::memset(buffer, 0, static_cast<size_t>(size));
  std::snprintf(buffer, static_cast<size_t>(size), "%d.%d.%d.%d", product_[0], product_[1], product_[2], product_[3]);
  return 1;
}

int CModuleVersion::GetPrivateBuild(char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  std::memset(buffer, 0, static_cast<size_t>(size));
  std::strncpy(buffer, privateBuild_.c_str(), static_cast<size_t>(size - 1));
  return 1;
}

void CModuleVersion::Release() {
  valid_ = false;
  privateBuild_.clear();
}

std::pair<std::string, std::string> GetHostVersionText() {
  char path[520] = {};
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  path[n] = '\0';
  CModuleVersion version(path);
  if (!version.IsValid()) return {};
  char product[520], build[520];
  version.GetProductVersionString(product, sizeof product);
  version.GetPrivateBuild(build, sizeof build);
  return {product, build};
}
