// feedlogin <company> <application> <user id>: reads the password from
// standard input (one line) and saves user id and ciphered password in the
// section "hvfeed" of the application's profile
// (HKEY_CURRENT_USER\Software\<company>\<application>). Exit code 0 when saved.
#include <iostream>
#include <string>

#include "AesCipher.h"
#include "FeedSupport.h"
#include "platform/registry.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: feedlogin <company> <application> <user id>  (password on stdin)\n";
    return 2;
  }
  std::string password;
  std::getline(std::cin, password);
  platform::SetApplicationProfile(argv[1], argv[2]);
  SaveLoginCredentials(argv[3], EncryptWithBuiltInKey(password));
  return GetFeedSetting(kFeedUid) == argv[3] ? 0 : 1;
}
