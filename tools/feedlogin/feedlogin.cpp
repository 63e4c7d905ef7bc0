// feedlogin <company> <application> <user id> [<reconnect seconds>]: reads
// the password from standard input (one line) and saves user id and
// ciphered password in the section "hvfeed" of the application's profile
// (HKEY_CURRENT_USER\Software\<company>\<application>). With a number of
// seconds it also saves the automatic reconnection's interval, as the
// communication settings dialog does when its switch is ticked ("0" turns
// it off), unless the profile holds one already (the user's choice stays).
// Exit code 0 when saved.
#include <cstdlib>
#include <iostream>
#include <string>

#include "AesCipher.h"
#include "FeedSupport.h"
#include "platform/registry.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: feedlogin <company> <application> <user id> [<reconnect seconds>]  (password on stdin)\n";
    return 2;
  }
  std::string reconnect;
  if (argc == 5) {
    char* end = nullptr;
    const long seconds = std::strtol(argv[4], &end, 10);
    if (!end || *end || seconds < 0) {
      std::cerr << "feedlogin: not a number of seconds: " << argv[4] << "\n";
      return 2;
    }
    reconnect = std::to_string(seconds);
  }
  std::string password;
  std::getline(std::cin, password);
  platform::SetApplicationProfile(argv[1], argv[2]);
  SaveLoginCredentials(argv[3], EncryptWithBuiltInKey(password));
  if (!reconnect.empty() && GetFeedSetting(kFeedAutoReconnInterval).empty())
    SetFeedSetting(kFeedAutoReconnInterval, reconnect);
  const bool saved =
      GetFeedSetting(kFeedUid) == argv[3] && (reconnect.empty() || !GetFeedSetting(kFeedAutoReconnInterval).empty());
  return saved ? 0 : 1;
}
