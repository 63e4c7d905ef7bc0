// A stand-in data-server plug-in for the program's tests. The environment
// chooses what its login does (NAVTEST_CONNECT: "ok", the default, "fail"
// or "throw"); every call is journalled, one line each, to the file named
// by NAVTEST_JOURNAL. The restart login the program stored is journalled
// by its id and by whether its password equals the text of the file named
// by NAVTEST_EXPECT_PASSWORD; the password itself is never written.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "zb_eng/IUXData.h"
#include "zb_shm/ZBShm.h"

namespace {

void Journal(const std::string& line) {
  const char* path = std::getenv("NAVTEST_JOURNAL");
  if (!path || !*path) return;
  std::ofstream(path, std::ios::app) << line << "\n";
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Expected() {
  std::ifstream in(Env("NAVTEST_EXPECT_PASSWORD"), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int Connect_DataSvr(IUXMngData*) {
  char id[64] = {}, password[64] = {};
  Get_InputID(id);
  Get_InputPass(password);
  Journal("connect id=" + std::string(id) + " restart=" + std::to_string(Get_bRestart()) +
          " password=" + (!password[0] ? "empty" : Expected() == password ? "expected" : "other"));
  std::memset(password, 0, sizeof password);
  const std::string mode = Env("NAVTEST_CONNECT");
  if (mode == "throw") throw std::runtime_error("login failed hard");
  return mode == "fail" ? 0 : 1;
}
__attribute__((visibility("default"))) int Disconnect_DataSvr() {
  Journal("disconnect");
  return 1;
}
__attribute__((visibility("default"))) int Request_DataSvr(LONG, void*, const char*, unsigned char*, LONG) { return 0; }
__attribute__((visibility("default"))) int ConvertByte2Str(IUXDataFormat*, unsigned char*, LONG, const char*, char*) {
  return 0;
}
__attribute__((visibility("default"))) int ConvertStr2Byte(IUXDataFormat*, const char*, unsigned char*, LONG*) { return 0; }
__attribute__((visibility("default"))) int ConvertData(IUXDataFormat*, unsigned char*, LONG, const char*, IUXControl*) {
  return 1;
}
__attribute__((visibility("default"))) int GetUserDir(char*, LONG) { return 0; }
__attribute__((visibility("default"))) int TraceLog(int, const char*, const char*, int, const char*, va_list) { return 1; }
__attribute__((visibility("default"))) int OnStartFrame() {
  Journal("start-frame");
  return 0;
}
}
