#include "QnAppProfile.h"

#include <vector>

#include "platform/registry.h"

namespace QnAppProfile {

namespace {
constexpr char kAppKey[] = "Software\\Dravelle\\OskavinPRO";
std::string SectionKey(const std::string& section) { return std::string(kAppKey) + "\\" + section; }
}  // namespace

std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& defaultValue) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return defaultValue;
  DWORD type = 0, size = 0;
  std::string value = defaultValue;
  if (RegQueryValueExA(key, entry.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    std::vector<char> data(size + 1, '\0');
    if (RegQueryValueExA(key, entry.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
        ERROR_SUCCESS)
      value = data.data();  // up to the terminating NUL
  }
  RegCloseKey(key);
  return value;
}

bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  const LONG rc = RegSetValueExA(key, entry.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

}  // namespace QnAppProfile
