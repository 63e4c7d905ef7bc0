/*
 * Passes profile reads and writes straight to the platform layer, which is handed the default for
 * a read and supplies the success result of a write.
 */
#include "QnAppProfile.h"

#include "platform/registry.h"

namespace QnAppProfile {

std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& defaultValue) {
  return platform::GetApplicationProfileString(section, entry, defaultValue);
}

bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value) {
  return platform::WriteApplicationProfileString(section, entry, value);
}

}  // namespace QnAppProfile
