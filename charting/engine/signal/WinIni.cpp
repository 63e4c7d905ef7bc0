// win.ini reading.
#include "WinIni.h"

#include <strings.h>

#include <cstdlib>
#include <fstream>

#include "QNUtility.h"

namespace QN2 {
namespace {

// Locates the settings file and reads single values from it. Each read scans the file anew,
// keeping nothing between calls, and matches section and key names without regard to case.
bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

std::string WinIniPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative or empty directory is ignored in favour of HOME.
  if (config && config[0] == '/') return std::string(config) + "/qnworkstation/win.ini";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.config/qnworkstation/win.ini";
}

std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& defaultValue) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return defaultValue;
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    std::string text = TrimString(line);
    if (text.empty() || text[0] == ';') continue;
    if (text.front() == '[') {
      std::size_t end = text.find(']');
      // A header without its closing bracket matches no section, so the keys below it are skipped.
      inSection = end != std::string::npos && SameName(TrimString(text.substr(1, end - 1)), section);
      continue;
    }
    if (!inSection) continue;
    std::size_t eq = text.find('=');
    if (eq == std::string::npos || !SameName(TrimString(text.substr(0, eq)), key)) continue;
    // The first match wins. Only the first equals sign splits, so "a=b=c" yields "b=c", and an
    // empty value is returned as empty, not as the default.
    return TrimString(text.substr(eq + 1));
  }
  return defaultValue;
}

}  // namespace QN2
