// Registry keys and values: one registry call each, failures thrown.
#include "QNUtility.h"

// The caller owns the returned key and must release it with reg_closekey.
HKEY reg_openkey(HKEY parent, const std::string& subKey) {
  HKEY key = nullptr;
  // Full access is requested even if the caller only reads, so a key that grants less fails to
  // open.
  if (RegOpenKeyExA(parent, subKey.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    throw QN2::QN2Error("REG_ERR: reg_openkey %s failed", MessageHead(subKey).c_str());
  return key;
}

HKEY reg_createkey(HKEY parent, const std::string& subKey) {
  HKEY key = nullptr;
  // Opens the key if it already exists. The last argument, which would tell creation from opening,
  // is null, so the caller cannot learn which happened.
  if (RegCreateKeyExA(parent, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    throw QN2::QN2Error("REG_ERR: reg_createkey %s failed", MessageHead(subKey).c_str());
  return key;
}

// The int results of these functions are always 0; failure arrives only as an exception.
int reg_closekey(HKEY key) {
  if (RegCloseKey(key) != ERROR_SUCCESS) throw QN2::QN2Error("REG_ERR: reg_closekey failed");
  return 0;
}

int reg_deletekey(HKEY parent, const std::string& subKey) {
  if (RegDeleteKeyA(parent, subKey.c_str()) != ERROR_SUCCESS)
    throw QN2::QN2Error("REG_ERR: reg_deletekey %s failed", MessageHead(subKey).c_str());
  return 0;
}

int reg_deletevalue(HKEY key, const std::string& valueName) {
  if (RegDeleteValueA(key, valueName.c_str()) != ERROR_SUCCESS)
    throw QN2::QN2Error("REG_ERR: reg_deletevalue %s failed", MessageHead(valueName).c_str());
  return 0;
}

// The value's bytes exactly: a string keeps its terminating NUL, a DWORD
// gives its four bytes.
std::string reg_queryvalue(HKEY key, const std::string& valueName) {
  DWORD type = 0;
  DWORD size = 0;
  // The first call passes no buffer and only learns the size; the second fetches the bytes.
  if (RegQueryValueExA(key, valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    throw QN2::QN2Error("REG_ERR: reg_queryvalue %s failed", MessageHead(valueName).c_str());
  std::string data(size, '\0');
  // Should the value grow between the two calls, the buffer is too small and the call fails, which
  // throws.
  if (RegQueryValueExA(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
      ERROR_SUCCESS)
    throw QN2::QN2Error("REG_ERR: reg_queryvlaue %s failed", MessageHead(valueName).c_str());
  // The second call stores the size it really delivered, so a value that shrank meanwhile leaves
  // no trailing zero bytes.
  data.resize(size);
  return data;
}

int reg_setvalue(HKEY key, const std::string& valueName, const std::string& data, DWORD type) {
  // Exactly data.size() bytes are passed, without the NUL that std::string keeps behind them. A
  // caller storing a string value must put the terminator into data itself: "ab" plus NUL is 3
  // bytes, and reg_queryvalue returns those 3.
  if (RegSetValueExA(key, valueName.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                     static_cast<DWORD>(data.size())) != ERROR_SUCCESS)
    throw QN2::QN2Error("REG_ERR: reg_setvalue %s failed", MessageHead(valueName).c_str());
  return 0;
}
