// The module's small shared helpers.
#include "scrchart/ChartUtil.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/path.h"
#include "zb_log/ZBLog.h"

namespace scrchart {

namespace {

// The days since 1970-01-01 of a YYYYMMDD date; false when it is no
// calendar date.
bool DaysOf(int date, long* days) {
  const int year = date / 10000, month = date / 100 % 100, day = date % 100;
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  const time_t at = timegm(&t);
  if (at == static_cast<time_t>(-1)) return false;
  std::tm back{};
  gmtime_r(&at, &back);
  if (back.tm_mday != day || back.tm_mon != month - 1) return false;
  *days = static_cast<long>(at / 86400);
  return true;
}

int DateOfDays(long days, int* weekday) {
  const time_t at = static_cast<time_t>(days) * 86400 + 43200;
  std::tm t{};
  gmtime_r(&at, &t);
  if (weekday) *weekday = t.tm_wday + 1;  // Sunday 1 ... Saturday 7
  return (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

void ModuleAnchor() {}

}  // namespace

std::string GetModuleDir() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&ModuleAnchor), &info) || !info.dli_fname) return {};
  std::string path = std::filesystem::absolute(info.dli_fname).string();
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return {};
  return path.substr(0, slash) + "\\";
}

void ParseLongText(const char* text, long* value) {
  if (!text || !value || !text[0]) return;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    *value = static_cast<long>(std::strtoul(text + 2, nullptr, 16));
  else
    *value = std::atol(text);
}

void MakeDirectoryPath(const std::string& path) {
  std::string windows = path;
  for (char& c : windows)
    if (c == '/') c = '\\';
  std::error_code ignored;
  for (size_t at = windows.find('\\'); at != std::string::npos; at = windows.find('\\', at + 1)) {
    const std::string level = platform::NativePath(windows.substr(0, at + 1));
    if (!level.empty()) std::filesystem::create_directory(level, ignored);
  }
  std::filesystem::create_directory(platform::NativePath(windows), ignored);
}

int WriteTextFile(const std::string& path, const std::string& text) {
  // Written beside the old file and renamed over it: a failed write leaves
  // the old content whole.
  if (path.empty() || !platform::ReplaceFileContents(platform::NativePath(path), text, 0600)) {
    WriteLog(0, "ChartUtil", "WriteTextFile", __LINE__, "Fail! cannot write [%s]", path.c_str());
    return 0;
  }
  return 1;
}

int StartOfWeek(int* date) {
  if (!date || *date < 19000050) return 0;
  long days = 0;
  if (!DaysOf(*date, &days)) return 0;
  int weekday = 0;
  DateOfDays(days, &weekday);
  *date = DateOfDays(days + 2 - weekday, nullptr);
  return 1;
}

int StartOfMonth(int* date) {
  if (!date) return 0;
  *date = *date / 100 * 100 + 1;
  return 1;
}

int TodayDate(int* date) {
  if (!date) return 0;
  const time_t now = std::time(nullptr);
  std::tm t{};
  if (!localtime_r(&now, &t)) {
    *date = 0;
    return 1;
  }
  *date = (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
  return 1;
}

int GetFirstSymbol(_ST_FXCODE* out) {
  if (!out) return 0;
  std::vector<_ST_FXCODE>* list = nullptr;
  Get_VxCodePtrEx(&list);
  if (!list || list->empty()) return 0;
  std::memcpy(out, &list->front(), sizeof(_ST_FXCODE));
  return 1;
}

std::string FindSymbolCode(const char* division, const char* code) {
  std::vector<_ST_FXCODE>* list = nullptr;
  Get_VxCodePtrEx(&list);
  if (!list || list->empty()) return {};
  const std::string wantedDivision = division ? division : "";
  const std::string wantedCode = code ? code : "";
  for (const _ST_FXCODE& record : *list) {
    const std::string recordDivision(record.szMarketDivision, strnlen(record.szMarketDivision, sizeof record.szMarketDivision));
    const std::string recordCode(record.szCode, strnlen(record.szCode, sizeof record.szCode));
    if (!wantedDivision.empty() && recordDivision.compare(0, wantedDivision.size(), wantedDivision) == 0 &&
        recordCode == wantedCode)
      return recordCode;
  }
  const _ST_FXCODE& first = list->front();
  return std::string(first.szCode, strnlen(first.szCode, sizeof first.szCode));
}

std::string TextOf(BSTR text) {
  if (!text || SysStringLen(text) > 0x3FFFFFFF) return {};
  return SjisFromBSTR(text);
}

std::string Trim(std::string text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

}  // namespace scrchart

namespace scrchart {

void ParseIntText(const char* text, int* value) {
  if (!value) return;
  long wide = *value;
  ParseLongText(text, &wide);
  *value = static_cast<int>(wide);
}

}  // namespace scrchart
