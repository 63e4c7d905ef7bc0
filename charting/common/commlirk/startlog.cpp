/*
 * Adds one time-stamped line per call and keeps no file open in between.
 */
#include "startlog.h"

#include <cstdio>
#include <ctime>

#include "platform/path.h"

namespace commlirk {

void WriteStartLog(const std::string& home, const std::string& text) {
  if (home.empty()) return;
  // Read once, so file name and time stamp agree even around midnight.
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char name[64];
  // tm_mon counts from 0: March is 2, written 03.
  std::snprintf(name, sizeof name, "%04d%02d%02d_start.txt", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  // Creates a missing file but not a missing folder; the line is then dropped.
  std::FILE* f = std::fopen(platform::NativePath(home + "\\Log\\" + name).c_str(), "a");
  if (!f) return;
  std::fprintf(f, "%02d:%02d:%02d\t %s\n", t.tm_hour, t.tm_min, t.tm_sec, text.c_str());
  std::fflush(f);
  std::fclose(f);
}

}  // namespace commlirk
