// The feed's settings: section "hvfeed" of the host application's profile.
#include "FeedSupport.h"
#include "platform/profile.h"

namespace {

constexpr const char* kSection = "hvfeed";
constexpr const char* kKeys[kFeedSettingCount] = {
    "cache",   "ignoreUpgradeBy", "ignoreUpgradeVer", "monitor",              "offline_mode",   "passwd",
    "uid",     "autoReconnInterval", "login_timeout",  "send_packet_interval", "max_contsym_num",
};

}  // namespace

std::string GetFeedSetting(int index) {
  if (index < 0 || index >= kFeedSettingCount) return {};
  char buffer[2048] = {};
  GetProfileStringA(kSection, kKeys[index], "", buffer, sizeof buffer);
  std::string value = buffer;
  if (value.empty() && index == kFeedLoginTimeout) return "20";
  if (value.empty() && index == kFeedSendPacketInterval) return "300";
  return value;
}

void SetFeedSetting(int index, const std::string& value) {
  if (index < 0 || index >= kFeedSettingCount) return;
  WriteProfileStringA(kSection, kKeys[index], value.c_str());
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
  SetFeedSetting(kFeedUid, "");
  SetFeedSetting(kFeedPasswd, "");
}
