/*
 * Finds toolbars, strings and raw resources by searching an ordered list of modules, and stores
 * layout data as binary registry values under one root key. A default lookup walks the list from
 * g_chain and stops at the first module that has the item, so the order decides which one wins.
 * The chain and the toolbar and string lookups can be replaced through their setters, where null
 * brings the default back.
 */
#include "platform/toolkit/base.h"

#include <algorithm>
#include <utility>

#include "platform/mfc/rc.h"
#include "platform/registry.h"

namespace platform::toolkit {

namespace {

// Built on first use, so a static initialiser elsewhere can set the modules whatever the
// initialisation order.
std::vector<std::string>& Modules() {
  static std::vector<std::string> modules;
  return modules;
}

// The window-class layer's current resource module, then the program's,
// then the modules given to SetResourceModules.
std::vector<std::string> DefaultChain() {
  // Null handles and repeats are dropped: if both handles name one module, it is searched once, at
  // its first place.
  std::vector<std::string> chain;
  for (HINSTANCE module : {AfxGetResourceHandle(), AfxGetInstanceHandle()})
    if (module && std::find(chain.begin(), chain.end(), module) == chain.end()) chain.emplace_back(module);
  for (const std::string& module : Modules())
    if (std::find(chain.begin(), chain.end(), module) == chain.end()) chain.push_back(module);
  return chain;
}

std::vector<std::string> DefaultChain();
ResourceChain g_chain = DefaultChain;

bool ScriptToolbar(UINT id, ToolbarResource* out) {
  for (const std::string& module : g_chain()) {
    const mfc::ToolbarTemplate* found = mfc::FindToolbarTemplate(module.c_str(), static_cast<int>(id));
    if (!found) continue;
    *out = {found->width, found->height, found->commands};
    return true;
  }
  return false;
}

std::string ScriptString(UINT id) {
  CString text;
  for (const std::string& module : g_chain())
    if (mfc::FindString(module.c_str(), id, text)) return text.str();
  // The caller cannot tell a string that was not found from an empty one.
  return {};
}

StringLookup g_strings = ScriptString;
ToolbarLookup g_toolbars = ScriptToolbar;

std::string& Root() {
  static std::string root = "Software\\Workstation";
  return root;
}

std::string LayoutKey(std::string_view subKey) {
  std::string key = Root();
  // With the initial root, the subkey "Main" gives Software\Workstation\Main; an empty subkey
  // gives the root without a trailing backslash.
  if (!subKey.empty()) key.append("\\").append(subKey);
  return key;
}

}  // namespace

void SetResourceChain(ResourceChain chain) { g_chain = chain ? chain : DefaultChain; }

void SetResourceModules(std::vector<std::string> modules) { Modules() = std::move(modules); }

std::vector<std::string> ChainModules() { return g_chain(); }

ResourceBytes FindChainResource(std::string_view type, int id) {
  for (const std::string& module : g_chain()) {
    ResourceBytes bytes = FindResource(module, type, id);
    // An empty resource counts as not found, so a later module may still supply it.
    if (!bytes.empty()) return bytes;
  }
  return {};
}

void SetToolbarLookup(ToolbarLookup lookup) { g_toolbars = lookup ? lookup : ScriptToolbar; }
bool FindToolbarResource(UINT id, ToolbarResource* out) { return g_toolbars && g_toolbars(id, out); }

void SetStringLookup(StringLookup lookup) { g_strings = lookup ? lookup : ScriptString; }
std::string LookupString(UINT id) { return g_strings ? g_strings(id) : std::string(); }

void SetRegistryRoot(std::string key) { Root() = std::move(key); }
std::string RegistryRoot() { return Root(); }

bool WriteLayoutValue(std::string_view subKey, std::string_view value, const std::string& bytes) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, LayoutKey(subKey).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  LONG result = RegSetValueExA(key, std::string(value).c_str(), 0, REG_BINARY,
                               reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

bool ReadLayoutValue(std::string_view subKey, std::string_view value, std::string* bytes) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, LayoutKey(subKey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  std::string name(value);
  DWORD type = 0, size = 0;
  // The first query only asks for the size; the second fills the buffer, which is then cut to what
  // was delivered. A missing key or value leaves *bytes as it was.
  LONG result = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
  if (result == ERROR_SUCCESS) {
    bytes->resize(size);
    result = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes->data()), &size);
    bytes->resize(size);
  }
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

}  // namespace platform::toolkit
