#include "RegistryExport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "ReportScrub.h"
#include "platform/path.h"

namespace qncrashreport {

bool WalkRegistryKey(const std::string& parentName, HKEY parent, const std::string& subKey,
                     const std::function<void(const std::string& fullName)>& onKey,
                     const std::function<bool(const std::string& fullName, const std::string& name, DWORD type,
                                              const BYTE* data, DWORD size)>& onValue) {
  HKEY key = nullptr;
  // Only the current user's keys are kept; the other hives have none.
  if (parent == HKEY_CLASSES_ROOT || parent == HKEY_LOCAL_MACHINE || parent == HKEY_CURRENT_CONFIG ||
      parent == HKEY_USERS || parent == HKEY_PERFORMANCE_DATA || parent == HKEY_DYN_DATA)
    return false;
  if (RegOpenKeyExA(parent, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const std::string fullName = parentName + "\\" + subKey;
  bool result = true;
  try {
    onKey(fullName);
    std::vector<char> name(4097);
    for (DWORD index = 0; result; ++index) {
      DWORD nameSize = static_cast<DWORD>(name.size());
      DWORD type = 0, dataSize = 0;
      LONG status = RegEnumValueA(key, index, name.data(), &nameSize, nullptr, &type, nullptr, &dataSize);
      if (status == ERROR_NO_MORE_ITEMS) break;
      if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) continue;
      std::vector<BYTE> data(dataSize + 1);
      nameSize = static_cast<DWORD>(name.size());
      DWORD size = dataSize;
      if (RegEnumValueA(key, index, name.data(), &nameSize, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        continue;
      result = onValue(fullName, std::string(name.data(), nameSize), type, data.data(), size);
    }
    for (DWORD index = 0; result; ++index) {
      DWORD nameSize = static_cast<DWORD>(name.size());
      LONG status = RegEnumKeyExA(key, index, name.data(), &nameSize, nullptr, nullptr, nullptr, nullptr);
      if (status == ERROR_NO_MORE_ITEMS) break;
      if (status != ERROR_SUCCESS) continue;
      result = WalkRegistryKey(fullName, key, std::string(name.data(), nameSize), onKey, onValue);
    }
  } catch (...) {
    RegCloseKey(key);
    throw;
  }
  RegCloseKey(key);
  return result;
}

namespace {


struct Hive {
  const char* longName;
  const char* shortName;
  HKEY key;
};
const Hive kHives[] = {
    {"HKEY_CLASSES_ROOT", "HKCR", HKEY_CLASSES_ROOT},     {"HKEY_CURRENT_USER", "HKCU", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", "HKLM", HKEY_LOCAL_MACHINE},   {"HKEY_CURRENT_CONFIG", "HKCC", HKEY_CURRENT_CONFIG},
    {"HKEY_USERS", "HKU", HKEY_USERS},                    {"HKEY_PERFORMANCE_DATA", "HKPD", HKEY_PERFORMANCE_DATA},
    {"HKEY_DYN_DATA", "HKDD", HKEY_DYN_DATA},
};

struct WriteFailed : std::runtime_error {
  WriteFailed() : std::runtime_error("write failed") {}
};

void WriteText(int fd, const std::string& text) {
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) throw WriteFailed();
}

std::string Hex(unsigned byte) {
  char out[4];
  std::snprintf(out, sizeof out, "%02x", byte & 0xFF);
  return out;
}

bool WriteRegistryValue(int fd, const std::string& name, DWORD type, const BYTE* data, DWORD length) {
  std::string line = "\"" + name + "\"";
  if (type == REG_SZ) {
    line += "=\"";
    for (DWORD i = 0; i + 1 < length; ++i) {
      const unsigned char c = data[i];
      if (c == '\\' || c == '"') {
        line += '\\';
        line += static_cast<char>(c);
      } else if (c < 0x20 || c > 0x7E) {
        line += "\\" + Hex(c);
      } else {
        line += static_cast<char>(c);
      }
    }
    line += "\"\r\n";
  } else if (type == REG_DWORD) {
    line += "=dword:";
    for (DWORD i = length; i > 0; --i) line += Hex(data[i - 1]);
    line += "\r\n";
  } else {
    if (type == REG_BINARY) line += "=hex:";
    else {
      char marker[24];
      std::snprintf(marker, sizeof marker, "=hex(%x):", static_cast<unsigned>(type));
      line += marker;
    }
    for (DWORD i = 0; i < length; ++i) {
      line += Hex(data[i]);
      if (i + 1 < length) line += ",";
      if (i != 0 && i % 16 == 0) line += "\r\n";
    }
    line += "\r\n";
  }
  WriteText(fd, line);
  return true;
}

bool WriteRegistryKey(const std::string& parentName, HKEY parent, const std::string& subKey, int fd) {
  return WalkRegistryKey(
      parentName, parent, subKey, [fd](const std::string& fullName) { WriteText(fd, "\r\n[" + fullName + "]\r\n"); },
      [fd](const std::string&, const std::string& name, DWORD type, const BYTE* data, DWORD size) {
        // The report is read by others: a password or key is never copied
        // into it, only its name.
        if (IsSecretName(name)) {
          WriteText(fd, "\"" + name + "\"=\"" + kRemovedMark + "\"\r\n");
          return true;
        }
        return WriteRegistryValue(fd, name, type, data, size);
      });
}

const char* HiveName(HKEY hive) {
  for (const Hive& h : kHives)
    if (h.key == hive) return h.longName;
  return "UNKNOWN";
}

}  // namespace

bool WriteRegistryTreeToFile(HKEY hive, const std::string& subKey, const std::string& filePath) {
  if (subKey.empty() || filePath.empty()) return false;
  const std::string path = platform::NativePath(filePath);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool result = false;
  try {
    WriteText(fd, "REGEDIT4\r\n");
    result = WriteRegistryKey(HiveName(hive), hive, subKey, fd);
  } catch (const WriteFailed&) {
    result = false;
  }
  ::close(fd);
  if (!result) ::unlink(path.c_str());
  return result;
}

bool WriteRegistryTreeToFile(const std::string& keyPath, const std::string& filePath) {
  if (keyPath.empty() || filePath.empty()) return false;
  const size_t slash = keyPath.find('\\');
  if (slash == std::string::npos) return false;
  const std::string given = keyPath.substr(0, slash);
  for (const Hive& h : kHives) {
    if (std::strncmp(given.c_str(), h.longName, given.size()) == 0 ||
        std::strncmp(given.c_str(), h.shortName, given.size()) == 0)
      return WriteRegistryTreeToFile(h.key, keyPath.substr(slash + 1), filePath);
  }
  return false;
}

}  // namespace qncrashreport
