#pragma once
// A reader of the user's win.ini, the Windows profile file in which the
// application shell records the FX window handle. The file lives in the
// per-user configuration folder: $XDG_CONFIG_HOME/qnworkstation/win.ini
// (~/.config when XDG_CONFIG_HOME is unset).
#include <string>

namespace QN2 {

std::string WinIniPath();
// The value of the key in the section (both case-insensitive, blanks
// around the value trimmed), or the default when the file, the section or
// the key is missing. The first matching key of the first matching
// section wins; lines starting with ';' are comments.
std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& defaultValue);

}  // namespace QN2
