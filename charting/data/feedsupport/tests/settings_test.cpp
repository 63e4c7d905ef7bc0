// The feed's settings in the host application's profile, section "hvfeed".
#include <gtest/gtest.h>

#include "FeedSupport.h"
#include "platform/registry.h"

// The cases share the profile of this test program, and CTest runs test
// cases at once, so they run in order inside one test.
namespace {

void DefaultsWithoutTheSection() {
  for (int i = -1; i <= 11; ++i) {
    std::string expected = i == 8 ? "20" : i == 9 ? "300" : "";
    EXPECT_EQ(GetFeedSetting(i), expected) << i;
  }
}

void ValuesRoundTripByIndex() {
  const char* keys[] = {"cache",        "ignoreUpgradeBy", "ignoreUpgradeVer", "monitor",
                        "offline_mode", "passwd",          "uid",              "autoReconnInterval",
                        "login_timeout", "send_packet_interval", "max_contsym_num"};
  for (int i = 0; i < kFeedSettingCount; ++i) {
    SetFeedSetting(i, "v" + std::to_string(i));
    EXPECT_EQ(GetFeedSetting(i), "v" + std::to_string(i)) << i;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Dravelle\\OskavinPRO\\hvfeed", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    char buffer[64] = {};
    DWORD type = 0, size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, keys[i], nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_STREQ(buffer, ("v" + std::to_string(i)).c_str()) << keys[i];
  }
  SetFeedSetting(11, "x");
  SetFeedSetting(-1, "x");
  EXPECT_EQ(GetFeedSetting(11), "");
}

void LoginSettings() {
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

}  // namespace

void ClearSection() { RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Dravelle\\OskavinPRO\\hvfeed"); }

TEST(Settings, ReadAndWrite) {
  platform::SetApplicationProfile("Dravelle", "OskavinPRO");
  for (void (*run)() : {DefaultsWithoutTheSection, ValuesRoundTripByIndex, LoginSettings}) {
    ClearSection();
    run();
  }
  ClearSection();
}
