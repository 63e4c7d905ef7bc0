/*
 * Reads, lists, writes and deletes values in sections kept as subkeys of one application key. Each
 * call builds its path with SectionKey and starts again from the root, so calls share no open key.
 * Failure comes back as FALSE, or as the default text when reading.
 */
#include "platform/toolkit/registrymanager.h"

#include "platform/toolkit/base.h"

std::string CXTPRegistryManager::SectionKey(const char* section) const {
  std::string key = platform::toolkit::RegistryRoot();
  // A null or empty section means the application's key itself, for DeleteKey too.
  if (section && *section) key.append("\\").append(section);
  return key;
}

BOOL CXTPRegistryManager::EnumValues(const char* section, std::vector<CString>* names) const {
  if (names) names->clear();
  platform::RegistryKey key;
  if (RegOpenKeyExA(root_, SectionKey(section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  for (DWORD index = 0;; ++index) {
    char name[16384];
    // Reset on each pass, because the call replaces the buffer size with the name's length,
    // terminator excluded.
    DWORD size = sizeof name;
    if (RegEnumValueA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (names) names->emplace_back(std::string(name, size));
  }
  return TRUE;
}

CString CXTPRegistryManager::GetProfileString(const char* section, const char* entry, const char* defaultValue) const {
  const CString fallback(defaultValue ? defaultValue : "");
  platform::RegistryKey key;
  if (RegOpenKeyExA(root_, SectionKey(section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return fallback;
  DWORD type = 0, size = 0;
  // Without a buffer this yields just type and size, so other types are refused before any data is
  // read.
  if (RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return fallback;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return fallback;
  std::string data(size, '\0');
  if (RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
    return fallback;
  // Stored text may or may not include its terminator: "abc" saved as 4 bytes is trimmed to 3
  // characters.
  data.resize(size);
  while (!data.empty() && data.back() == '\0') data.pop_back();
  return CString(data);
}

BOOL CXTPRegistryManager::WriteProfileString(const char* section, const char* entry, const char* value) {
  platform::RegistryKey key;
  if (RegCreateKeyExA(root_, SectionKey(section).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return FALSE;
  const std::string text(value ? value : "");
  // The size counts the terminator, so a null value is stored as one zero byte.
  return RegSetValueExA(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

BOOL CXTPRegistryManager::DeleteValue(const char* section, const char* entry) {
  platform::RegistryKey key;
  if (RegOpenKeyExA(root_, SectionKey(section).c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS) return FALSE;
  return RegDeleteValueA(key, entry) == ERROR_SUCCESS;
}

BOOL CXTPRegistryManager::DeleteKey(const char* section) {
  return RegDeleteKeyA(root_, SectionKey(section).c_str()) == ERROR_SUCCESS;
}
