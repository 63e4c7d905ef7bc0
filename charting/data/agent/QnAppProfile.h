#pragma once
// The application profile of the strategy-charting application, as the
// window-class library keeps it: string values of the registry key
// Software\Dravelle\OskavinPRO\<section> below HKEY_CURRENT_USER, value
// <entry>. The agent reads
// section "hvfeed", entry "cache": "off" switches the cache off.
#include <string>

namespace QnAppProfile {
std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& defaultValue);
bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value);
}  // namespace QnAppProfile
