// profileset <company> <application> <section> <entry> <number> ...: writes
// each section/entry/number triple as a number value of the application's
// profile (HKEY_CURRENT_USER\Software\<company>\<application>\<section>).
// Exit code 0 when every value was written.
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/registry.h"

int main(int argc, char** argv) {
  if (argc < 6 || (argc - 3) % 3 != 0) {
    std::cerr << "usage: profileset <company> <application> <section> <entry> <number> [<section> <entry> <number>]...\n";
    return 2;
  }
  platform::SetApplicationProfile(argv[1], argv[2]);
  for (int i = 3; i + 2 < argc; i += 3) {
    char* end = nullptr;
    const long value = std::strtol(argv[i + 2], &end, 10);
    if (!end || *end) {
      std::cerr << "profileset: not a number: " << argv[i + 2] << "\n";
      return 2;
    }
    if (!platform::WriteApplicationProfileInt(argv[i], argv[i + 1], static_cast<int>(value))) return 1;
  }
  return 0;
}
