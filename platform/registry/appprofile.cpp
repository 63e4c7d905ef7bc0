// The application profile and the import of registry editor files.
#include <iconv.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/path.h"
#include "platform/registry.h"

namespace platform {

namespace {

std::mutex g_profileMutex;
std::string g_profileKey;

std::string SectionKey(const std::string& section) {
  std::lock_guard lock(g_profileMutex);
  if (g_profileKey.empty()) return {};
  return g_profileKey + "\\" + section;
}

// The section's key, created when `create` is set; null when no profile
// key is named or the key cannot be opened.
HKEY OpenSection(const std::string& section, bool create) {
  const std::string path = SectionKey(section);
  HKEY key = nullptr;
  if (path.empty()) return nullptr;
  const LONG rc = create ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                           nullptr)
                         : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
  return rc == ERROR_SUCCESS ? key : nullptr;
}

}  // namespace

void SetApplicationProfile(const std::string& company, const std::string& application) {
  std::lock_guard lock(g_profileMutex);
  g_profileKey = company.empty() || application.empty() ? std::string()
                                                        : "Software\\" + company + "\\" + application;
}

std::string ApplicationProfileKey() {
  std::lock_guard lock(g_profileMutex);
  return g_profileKey;
}

std::string GetApplicationProfileString(const std::string& section, const std::string& entry,
                                        const std::string& defaultValue) {
  HKEY key = OpenSection(section, false);
  if (!key) return defaultValue;
  std::string value = defaultValue;
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key, entry.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    std::vector<char> data(size + 1, '\0');
    if (RegQueryValueExA(key, entry.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
        ERROR_SUCCESS)
      value = data.data();
  }
  RegCloseKey(key);
  return value;
}

bool WriteApplicationProfileString(const std::string& section, const std::string& entry, const std::string& value) {
  HKEY key = OpenSection(section, true);
  if (!key) return false;
  const LONG rc = RegSetValueExA(key, entry.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

UINT GetApplicationProfileInt(const std::string& section, const std::string& entry, int defaultValue) {
  HKEY key = OpenSection(section, false);
  if (!key) return static_cast<UINT>(defaultValue);
  UINT result = static_cast<UINT>(defaultValue);
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key, entry.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::vector<char> data(size + 1, '\0');
    if (RegQueryValueExA(key, entry.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
        ERROR_SUCCESS) {
      if (type == REG_DWORD && size == 4) {
        DWORD v = 0;
        std::memcpy(&v, data.data(), 4);
        result = v;
      } else if (type == REG_SZ) {
        result = static_cast<UINT>(std::atoi(data.data()));
      }
    }
  }
  RegCloseKey(key);
  return result;
}

bool WriteApplicationProfileInt(const std::string& section, const std::string& entry, int value) {
  HKEY key = OpenSection(section, true);
  if (!key) return false;
  const DWORD v = static_cast<DWORD>(value);
  const LONG rc = RegSetValueExA(key, entry.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

namespace {

// UTF-16LE text (after its byte-order mark) in the Japanese code page.
std::string FromUtf16(const std::string& bytes) {
  iconv_t cd = iconv_open("CP932", "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(bytes.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* o = out.data();
  size_t outLeft = out.size();
  while (inLeft > 1) {
    if (iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1)) break;
    if (errno != EILSEQ || outLeft < 1) break;
    *o++ = '?';  // a character the code page lacks
    --outLeft;
    in += 2;
    inLeft -= 2;
  }
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

// The root and the path below it of "HKEY_...\\path"; null for roots the
// import does not write.
HKEY SplitKey(const std::string& text, std::string* path) {
  const size_t slash = text.find('\\');
  const std::string root = text.substr(0, slash);
  *path = slash == std::string::npos ? std::string() : text.substr(slash + 1);
  if (root == "HKEY_CURRENT_USER" || root == "HKCU") return HKEY_CURRENT_USER;
  if (root == "HKEY_CLASSES_ROOT" || root == "HKCR") return HKEY_CLASSES_ROOT;
  return nullptr;
}

void DeleteTree(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  for (;;) {
    char name[1024];
    DWORD size = sizeof name;
    if (RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    DeleteTree(root, path + "\\" + name);
  }
  RegCloseKey(key);
  RegDeleteKeyA(root, path.c_str());
}

// A quoted string starting at text[at] (the opening quote): its content
// with \\ and \" unescaped; `end` gets the index after the closing quote.
bool Quoted(const std::string& text, size_t at, std::string* out, size_t* end) {
  if (at >= text.size() || text[at] != '"') return false;
  out->clear();
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      *out += text[++i];
    } else if (text[i] == '"') {
      *end = i + 1;
      return true;
    } else {
      *out += text[i];
    }
  }
  return false;
}

bool HexBytes(const std::string& text, std::string* out) {
  out->clear();
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) {
    size_t start = part.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    char* end = nullptr;
    long v = std::strtol(part.c_str() + start, &end, 16);
    if (end == part.c_str() + start || v < 0 || v > 255) return false;
    *out += static_cast<char>(v);
  }
  return true;
}

void SetValue(HKEY root, const std::string& path, const std::string& line) {
  std::string name;
  size_t at = 0;
  if (line[0] == '@') {
    at = 1;
  } else if (!Quoted(line, 0, &name, &at)) {
    return;
  }
  if (at >= line.size() || line[at] != '=') return;
  const std::string data = line.substr(at + 1);
  HKEY key = nullptr;
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) return;
  std::string bytes;
  size_t after = 0;
  if (data == "-") {
    RegDeleteValueA(key, name.c_str());
  } else if (Quoted(data, 0, &bytes, &after)) {
    RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.c_str()),
                   static_cast<DWORD>(bytes.size() + 1));
  } else if (data.rfind("dword:", 0) == 0) {
    const DWORD v = static_cast<DWORD>(std::strtoul(data.c_str() + 6, nullptr, 16));
    RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
  } else if (data.rfind("hex", 0) == 0) {
    DWORD type = REG_BINARY;
    size_t colon = data.find(':');
    if (colon != std::string::npos && data.compare(0, 4, "hex(") == 0)
      type = static_cast<DWORD>(std::strtoul(data.c_str() + 4, nullptr, 16));
    if (colon != std::string::npos && HexBytes(data.substr(colon + 1), &bytes))
      RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                     static_cast<DWORD>(bytes.size()));
  }
  RegCloseKey(key);
}

}  // namespace

bool ImportRegistryFile(const std::string& path) {
  std::ifstream in(NativePath(path), std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFF && static_cast<unsigned char>(text[1]) == 0xFE)
    text = FromUtf16(text.substr(2));
  else if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
    text = text.substr(3);
  std::vector<std::string> lines;
  std::string pending;
  std::stringstream all(text);
  for (std::string line; std::getline(all, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!pending.empty()) {
      size_t start = line.find_first_not_of(" \t");
      line = pending + (start == std::string::npos ? std::string() : line.substr(start));
      pending.clear();
    }
    if (!line.empty() && line.back() == '\\' && line.find('=') != std::string::npos) {
      pending = line.substr(0, line.size() - 1);
      continue;
    }
    lines.push_back(line);
  }
  if (lines.empty() || (lines[0] != "REGEDIT4" && lines[0] != "Windows Registry Editor Version 5.00")) return false;
  HKEY root = nullptr;
  std::string keyPath;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[' && line.back() == ']') {
      const bool remove = line.size() > 2 && line[1] == '-';
      root = SplitKey(line.substr(remove ? 2 : 1, line.size() - (remove ? 3 : 2)), &keyPath);
      if (!root) continue;
      if (remove) {
        DeleteTree(root, keyPath);
        root = nullptr;
        continue;
      }
      HKEY key = nullptr;
      if (RegCreateKeyExA(root, keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) == ERROR_SUCCESS)
        RegCloseKey(key);
      continue;
    }
    if (root) SetValue(root, keyPath, line);
  }
  return true;
}

}  // namespace platform
