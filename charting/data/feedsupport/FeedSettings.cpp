// The feed's settings: section "hvfeed" of the host application's profile
// (the application's registry key).
#include "FeedSupport.h"
#include "platform/registry.h"

namespace {

// Reads and writes the feed's settings by index: an index picks a key name from one table, and the
// login functions are built on the same getter and setter. An index out of range reads as empty
// and writes nothing.
constexpr const char* kSection = "hvfeed";
// The position is the index, so the order must match the kFeed constants.
constexpr const char* kKeys[kFeedSettingCount] = {
    "cache",   "ignoreUpgradeBy", "ignoreUpgradeVer", "monitor",              "offline_mode",   "passwd",
    "uid",     "autoReconnInterval", "login_timeout",  "send_packet_interval", "max_contsym_num",
};

}  // namespace

std::string GetFeedSetting(int index) {
  if (index < 0 || index >= kFeedSettingCount) return {};
  std::string value = platform::GetApplicationProfileString(kSection, kKeys[index], "");
  // A missing key and a stored empty text look the same here; these two settings then get a
  // default, the others stay empty.
  if (value.empty() && index == kFeedLoginTimeout) return "20";
  if (value.empty() && index == kFeedSendPacketInterval) return "300";
  return value;
}

void SetFeedSetting(int index, const std::string& value) {
  if (index < 0 || index >= kFeedSettingCount) return;
  platform::WriteApplicationProfileString(kSection, kKeys[index], value);
}

void ReadLoginSettings(std::string& userId, std::string& password, LoginInfoMap& info) {
  userId = GetFeedSetting(kFeedUid);
  password = GetFeedSetting(kFeedPasswd);
  info["login_timeout"] = GetFeedSetting(kFeedLoginTimeout);
  info["offline_mode"] = GetFeedSetting(kFeedOfflineMode);
  info["send_packet_interval"] = GetFeedSetting(kFeedSendPacketInterval);
}

void SaveLoginCredentials(const std::string& userId, const std::string& password) {
  SetFeedSetting(kFeedUid, userId);
  SetFeedSetting(kFeedPasswd, password);
}

void ClearLoginCredentials() {
  // Stores empty texts, which read back like settings never made.
  SetFeedSetting(kFeedUid, "");
  SetFeedSetting(kFeedPasswd, "");
}
