/*
 * Gathers file, disk, network and error helpers on top of POSIX calls. Paths from callers pass
 * through platform::NativePath before they reach the system. Failures come back as an empty text,
 * 0, null or -1, or leave the output untouched, and nothing is thrown on purpose. Clearing old
 * logs relies on DayNumber to compare the dates in file names.
 */
#include <arpa/inet.h>
#include <dirent.h>
#include <netdb.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/loader.h"
#include "platform/localmem.h"
#include "platform/path.h"
#include "zb_utl/ZBConfig.h"

namespace {

// The first IPv4 address of a host name, dotted; "" when it has none.
std::string FirstIPv4(const char* host) {
  if (!host || !*host) return "";
  addrinfo hints{};
  // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return "";
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
  ::freeaddrinfo(found);
  return text;
}

int64_t DiskBytes(const char* root, bool freeOnly) {
  struct statvfs info {};
  const std::string path = root && *root ? platform::NativePath(root) : std::string(".");
  if (::statvfs(path.c_str(), &info) != 0) return -1;
  // f_bavail leaves out blocks reserved for privileged users, so free space can be less than the
  // disk's unused space. Both factors are widened first to keep the product in 64 bits.
  return static_cast<int64_t>(freeOnly ? info.f_bavail : info.f_blocks) * static_cast<int64_t>(info.f_frsize);
}

// Days since 1970-01-01 of a Gregorian date.
int64_t DayNumber(int year, int month, int day) {
  // Counts years from March, which puts the leap day at the end. For 1970-01-01 the year becomes
  // 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 is 0.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool EndsWithLog(const std::string& name) {
  if (name.size() < 4) return false;
  const std::string tail = name.substr(name.size() - 4);
  return tail[0] == '.' && (tail[1] | 0x20) == 'l' && (tail[2] | 0x20) == 'o' && (tail[3] | 0x20) == 'g';
}

// Only `a` is folded, so `b` must be given in lower case.
bool SameIgnoringCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if ((a[i] >= 'A' && a[i] <= 'Z' ? a[i] | 0x20 : a[i]) != b[i]) return false;
  return true;
}

std::string Trimmed(const char* name) {
  std::string text = name ? name : "";
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

CString GetAppName() {
  char path[4096] = {};
  // readlink writes no NUL; the zeroed buffer and the byte held back supply it.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return CString();
  std::string name = path;
  name = name.substr(name.find_last_of('/') + 1);
  // Cuts at the first dot, so "/opt/app.v2.bin" gives "app".
  return CString(name.substr(0, name.find('.')));
}

// The trailing backslash is part of the result, so callers append a file name directly.
CString GetCurrentPath() { return CString(platform::ModuleFolder() + "\\"); }

// `out` needs room for 16 bytes, the longest dotted address with its NUL. It is left unchanged
// when no address is found.
void GetLocalIP(char* out) {
  if (!out) return;
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) return;
  const std::string address = FirstIPv4(host);
  if (!address.empty()) std::memcpy(out, address.c_str(), address.size() + 1);
}

CString ConvertURLtoIP(const CString& host) { return CString(FirstIPv4(host.GetString())); }

int GetLastErrMsg(CString& out) {
  const int code = errno;
  if (code != 0) out = std::strerror(code);
  return code;
}

// The text is a LocalAlloc copy that the caller must free with LocalFree. Code 0 or a failed
// allocation gives null.
char* GetErrorMsg(int code) {
  if (code == 0) return nullptr;
  const char* text = std::strerror(code);
  auto* copy = static_cast<char*>(LocalAlloc(LMEM_FIXED, std::strlen(text) + 1));
  if (copy) std::memcpy(copy, text, std::strlen(text) + 1);
  return copy;
}

int64_t GetDiskFreeSize(const char* root) { return DiskBytes(root, true); }

int64_t GetDiskTotalSize(const char* root) { return DiskBytes(root, false); }

int MoveFileExt(const char* from, const char* to, int /*mode*/) {
  if (!from || !to) return 0;
  const std::string source = platform::NativePath(from), target = platform::NativePath(to);
  // A file replaces the old one in one step, so that a crash leaves one of
  // the two; only what rename cannot replace is removed first.
  if (::rename(source.c_str(), target.c_str()) == 0) return 1;
  // Other errors, such as EXDEV for a target on another file system, end the move with the target
  // still in place.
  if (errno != EISDIR && errno != ENOTDIR && errno != ENOTEMPTY && errno != EEXIST) return 0;
  if (::unlink(target.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR) return 0;
  return ::rename(source.c_str(), target.c_str()) == 0 ? 1 : 0;
}

// An empty result means no objection, and a blank name gives it too. Otherwise the result is the
// message to show.
CString CheckIfFileNameIsValid(const char* given) {
  const std::string name = Trimmed(given);
  if (name.empty()) return CString();
  if (name.back() == '.') return CString(name + "\n" + GetString("ERR_1046").str());
  if (name.find_first_of("\\/:*?\"<>|") != std::string::npos) return GetString("ERR_1023");
  std::vector<std::string> reserved = {"con", "prn", "aux", "nul"};
  for (char n = '1'; n <= '9'; ++n) {
    reserved.push_back(std::string("com") + n);
    reserved.push_back(std::string("lpt") + n);
  }
  for (const std::string& word : reserved)
    if (SameIgnoringCase(name, word.c_str()) || name.rfind(word + ".", 0) == 0)
      return CString(name + "\n" + GetString("ERR_1045").str());
  return CString();
}

// `folder` must end in a separator, because the file name is appended to it directly. Logs ten or
// more days old go: on 2024-03-05 the log of 2024-02-24 is removed and that of 2024-02-25 stays.
void ClearLogFile(const char* folder, SYSTEMTIME today) {
  if (!folder) return;
  DIR* dir = ::opendir(platform::NativePath(folder).c_str());
  if (!dir) return;
  const int64_t todayNumber = DayNumber(today.wYear, today.wMonth, today.wDay);
  std::vector<std::string> old;
  while (dirent* entry = ::readdir(dir)) {
    const std::string file = entry->d_name;
    if (!EndsWithLog(file)) continue;
    const std::string stem = file.substr(0, file.size() - 4);
    int year = 0, month = 0, day = 0;
    // Text behind the date is ignored, so "2024-02-24-a.log" counts as a dated log too.
    if (std::sscanf(stem.c_str(), "%4d-%2d-%2d", &year, &month, &day) != 3) continue;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31) continue;
    if (todayNumber - DayNumber(year, month, day) >= 10) old.push_back(stem);
  }
  ::closedir(dir);
  // Deletes only after the directory is closed, so the listing does not change while it is read.
  for (const std::string& stem : old) ::unlink(platform::NativePath(std::string(folder) + stem + ".log").c_str());
}

void DumpData(const void* /*data*/, int /*length*/) {}
