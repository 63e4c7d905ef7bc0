// The feed's settings in the host profile, section "hvfeed".
#include <gtest/gtest.h>

#include "FeedSupport.h"
#include "platform/profile.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteProfileStringA("hvfeed", nullptr, nullptr); }
  void TearDown() override { WriteProfileStringA("hvfeed", nullptr, nullptr); }
};

}  // namespace

TEST_F(SettingsTest, DefaultsWithoutTheSection) {
  for (int i = -1; i <= 11; ++i) {
    std::string expected = i == 8 ? "20" : i == 9 ? "300" : "";
    EXPECT_EQ(GetFeedSetting(i), expected) << i;
  }
}

TEST_F(SettingsTest, ValuesRoundTripByIndex) {
  const char* keys[] = {"cache",        "ignoreUpgradeBy", "ignoreUpgradeVer", "monitor",
                        "offline_mode", "passwd",          "uid",              "autoReconnInterval",
                        "login_timeout", "send_packet_interval", "max_contsym_num"};
  for (int i = 0; i < kFeedSettingCount; ++i) {
    SetFeedSetting(i, "v" + std::to_string(i));
    EXPECT_EQ(GetFeedSetting(i), "v" + std::to_string(i)) << i;
    char buffer[64] = {};
    GetProfileStringA("hvfeed", keys[i], "", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, ("v" + std::to_string(i)).c_str()) << keys[i];
  }
  SetFeedSetting(11, "x");
  SetFeedSetting(-1, "x");
  EXPECT_EQ(GetFeedSetting(11), "");
}

TEST_F(SettingsTest, LoginSettings) {
  SaveLoginCredentials("user0001", "ciphered");
  SetFeedSetting(kFeedOfflineMode, "force_offline");
  LoginInfoMap info = {{"httpsvrurl", "http://x"}, {"login_timeout", "old"}};
  std::string user, password;
  ReadLoginSettings(user, password, info);
  EXPECT_EQ(user, "user0001");
  EXPECT_EQ(password, "ciphered");
  EXPECT_EQ(info, (LoginInfoMap{{"httpsvrurl", "http://x"},
                                {"login_timeout", "20"},
                                {"offline_mode", "force_offline"},
                                {"send_packet_interval", "300"}}));
  ClearLoginCredentials();
  ReadLoginSettings(user, password, info);
  EXPECT_EQ(user, "");
  EXPECT_EQ(password, "");
}
