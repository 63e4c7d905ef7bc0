// Colour codes and the small code tables.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QNUtility.h"

uint32_t ParseColorCode(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') throw QN2::QN2Error("Invalid color code[%s]", MessageHead(text).c_str());
  // 0x00BBGGRR: blue, green, red; the digits are not checked, the
  // conversion stops at the first one that is not hexadecimal.
  std::string bgr = text.substr(5, 2) + text.substr(3, 2) + text.substr(1, 2);
  return static_cast<uint32_t>(std::strtoul(bgr.c_str(), nullptr, 16));
}

std::string FormatColorCode(uint32_t color) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06x", color);
  std::string hex = buf;
  return "#" + hex.substr(4, 2) + hex.substr(2, 2) + hex.substr(0, 2);
}

int PriceIdFromName(const std::string& name) {
  // The Korean names are cp949 bytes: close, open, high, low.
  struct Entry {
    const char* name;
    int id;
  };
  static const Entry kNames[] = {
      {"C", 0}, {"CLOSE", 0}, {"\xC1\xBE\xB0\xA1", 0},
      {"O", 1}, {"OPEN", 1},  {"\xBD\xC3\xB0\xA1", 1},
      {"H", 2}, {"HIGH", 2},  {"\xB0\xED\xB0\xA1", 2},
      {"L", 3}, {"LOW", 3},   {"\xC0\xFA\xB0\xA1", 3},
  };
  std::string upper = ToUpper(name);
  for (const Entry& e : kNames)
    if (upper == e.name) return e.id;
  return 0;
}

namespace {
const char* const kModuleCodes[] = {"", "bid", "fun", "uid", "usi", "ufn", "lid", "lsi", "lfn"};
constexpr int kModuleCodeCount = sizeof kModuleCodes / sizeof kModuleCodes[0];
}  // namespace

QN2::ModuleType ModuleTypeFromCode(const char* code) {
  if (!code) return QN2::MT_NONE;
  for (int i = 1; i < kModuleCodeCount; ++i)
    if (std::strcmp(code, kModuleCodes[i]) == 0) return static_cast<QN2::ModuleType>(i);
  return QN2::MT_NONE;
}

std::string ModuleTypeCode(int type) {
  if (type < 1 || type >= kModuleCodeCount) return std::string();
  return kModuleCodes[type];
}
