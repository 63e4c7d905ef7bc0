// Registered message numbers.
//
// Names are kept one per line in the per-user file "messages" of the
// runtime folder; a name's number is 0xC000 plus its line index, so every
// process of the user that registers the name gets the same number. The
// file is read and extended under an exclusive flock.
#include "internal.h"
#include "platform/path.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

namespace {

constexpr UINT kFirst = 0xC000;
constexpr UINT kLast = 0xFFFF;

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Index of name in the file (appended when absent); -1 on failure.
long IndexInFile(const std::string& path, const std::string& name) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (!platform::LockFile(fd, LOCK_EX)) {
    ::close(fd);
    return -1;
  }
  // A read cut short by a signal is not the end of the file: taking it for
  // one would append a name that is already there.
  std::string all;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return -1;
    }
    if (n == 0) break;
    all.append(buf, static_cast<size_t>(n));
  }
  long index = 0;
  size_t pos = 0;
  bool found = false;
  while (pos < all.size()) {
    size_t end = all.find('\n', pos);
    if (end == std::string::npos) end = all.size();
    if (::strcasecmp(all.substr(pos, end - pos).c_str(), name.c_str()) == 0) {
      found = true;
      break;
    }
    ++index;
    pos = end + 1;
  }
  if (!found) {
    std::string line = name + "\n";
    if (!all.empty() && all.back() != '\n') line.insert(line.begin(), '\n');  // a torn last line
    if (kFirst + index > kLast || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      index = -1;
  }
  ::flock(fd, LOCK_UN);
  ::close(fd);
  return index;
}

std::mutex g_mutex;
std::map<std::string, UINT> g_known;  // by lower-cased name
UINT g_nextLocal = kFirst;

}  // namespace

UINT RegisterWindowMessageA(const char* name) {
  if (!name || !*name) return 0;
  std::string key = Lower(name);
  if (key.find('\n') != std::string::npos) return 0;
  std::lock_guard lock(g_mutex);
  if (auto it = g_known.find(key); it != g_known.end()) return it->second;
  UINT number = 0;
  std::string folder = platform::WinRuntimeFolder();
  if (!folder.empty()) {
    long index = IndexInFile(folder + "/messages", name);
    if (index >= 0) number = kFirst + static_cast<UINT>(index);
  } else if (g_nextLocal <= kLast) {
    number = g_nextLocal++;  // no shared folder: numbers of this process only
  }
  if (number) g_known[key] = number;
  return number;
}
