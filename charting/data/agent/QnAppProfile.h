#pragma once
// The application profile of the strategy-charting application, the one
// the window-class library keeps under the application's registry key
// (platform/registry.h). The agent reads section "hvfeed", entry "cache":
// "off" switches the cache off.
#include <string>

namespace QnAppProfile {
std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& defaultValue);
bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value);
}  // namespace QnAppProfile
