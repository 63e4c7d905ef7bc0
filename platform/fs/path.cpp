/*
 * Translates Windows-style paths into ones the system can open, and gives the file helpers that
 * build on them: folders, locks, write times and whole-file replacement. NativePath runs SlashPath
 * first and searches folders only when the result does not exist as spelled. ReplaceFileContents
 * fills the temporary file that a ReplacementFile made, and Commit then syncs it, renames it over
 * the target and clears away what dead writers left. The temporary names carry the process id and
 * a counter shared by the whole process, and the clean-up relies on that form.
 */
#include "platform/path.h"
#include "platform/replacement.h"

#include "platform/sjis_bytes.h"

#include <dirent.h>
#include <pwd.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <vector>

namespace platform {

namespace {

// lstat looks at the entry itself, so a link whose target is missing still counts as existing.
bool Exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` ignoring ASCII case, or
// an empty text when there is none.
std::string FindFolded(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string found;
  while (dirent* e = ::readdir(dir)) {
    // When several entries differ only in case, the first one readdir returns is taken.
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

bool IsPlainName(std::string_view name) {
  if (name.find("..") != std::string_view::npos) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // A lead byte and its trail byte are passed over as one character, so the pair 0x83 0x5C is
    // accepted although its second byte equals a backslash.
    if (IsSjisLeadByte(c) && i + 1 < name.size()) {
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  }
  return true;
}

std::string SlashPath(std::string_view path) {
  std::string out(path);
  for (size_t i = 0; i < out.size(); ++i) {
    // Skips two-byte characters whole; turning a 0x5C trail byte into '/' would cut a name in two.
    if (IsSjisLeadByte(static_cast<unsigned char>(out[i])) && i + 1 < out.size()) {
      ++i;
      continue;
    }
    if (out[i] == '\\') out[i] = '/';
  }
  // "C:\data\a.psf" becomes "/data/a.psf", while "C:a.psf" becomes the relative "a.psf".
  if (out.size() >= 2 && out[1] == ':' &&
      ((out[0] >= 'A' && out[0] <= 'Z') || (out[0] >= 'a' && out[0] <= 'z')))
    out.erase(0, 2);
  return out;
}

std::string NativePath(std::string_view path) {
  std::string p = SlashPath(path);
  // An exact spelling wins over entries that differ in case, and the common case costs one lstat.
  if (p.empty() || Exists(p)) return p;

  std::vector<std::string> parts;
  size_t start = 0;
  // "/a//b" splits into "", "a", "" and "b". The empty parts are skipped below, so repeated
  // slashes collapse.
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    if (slash == std::string::npos) slash = p.size();
    parts.push_back(p.substr(start, slash - start));
    start = slash + 1;
  }
  std::string out = (p[0] == '/') ? "/" : "";
  bool first = true;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    std::string candidate = out + (first || out == "/" ? "" : "/") + part;
    // If the disk holds "/data/a.psf", "/Data/A.PSF" grows from "/" to "/data" and then to
    // "/data/a.psf". After a component without a match, the later ones find no folder to search
    // and stay as spelled too.
    if (!Exists(candidate) && part != "." && part != "..") {
      std::string folded = FindFolded(out.empty() ? "." : out, part);
      if (!folded.empty()) candidate = out + (first || out == "/" ? "" : "/") + folded;
    }
    out = candidate;
    first = false;
  }
  // The split lost a trailing slash, so it is put back; the size test keeps "/" from becoming
  // "//".
  if (p.size() > 1 && p.back() == '/') out += '/';
  return out;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && out.back() != '/' && out.back() != '\\') out += '/';
  while (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.remove_prefix(1);
  out += name;
  return out;
}

bool MakeFolders(const std::string& path, unsigned mode) {
  if (path.empty()) return true;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  // Trailing slashes are passed over before the parent is sought: "/a/b/" gives the parent "/a".
  // The recursion ends at a folder that exists, at the root, or at a relative name without a
  // slash.
  size_t slash = path.find_last_not_of('/');
  slash = slash == std::string::npos ? std::string::npos : path.rfind('/', slash);
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), mode)) return false;
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return true;
  // Another process may have made the folder since the stat above, which is a success as long as
  // it is a folder.
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakePrivateFolder(const std::string& path) {
  ::mkdir(path.c_str(), 0700);
  struct stat st;
  // The result of mkdir is not needed, since this test judges whatever now stands at the path.
  // lstat shows a link as a link, so it fails S_ISDIR.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  // 077 covers the group and other bits: 0755 leaves 055 and is closed, 0700 leaves 0 and is kept.
  if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

std::string UserRuntimeFolder(const std::string& leaf) {
  std::string path;
  struct stat st;
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && *xdg && ::stat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
    path = std::string(xdg) + "/" + leaf;
  else
    path = "/tmp/" + leaf + "-" + std::to_string(::geteuid());
  return MakePrivateFolder(path) ? path : std::string();
}

std::string UserConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::string(config) + "/qnworkstation";
  const char* home = std::getenv("HOME");
  // Without HOME the folder comes from the user database, and from "/tmp" when that has no entry.
  if (!home || !*home) {
    const passwd* pw = ::getpwuid(::getuid());
    home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
  }
  return std::string(home) + "/.config/qnworkstation";
}

namespace {

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from `done`; an interrupted call is
  // repeated.
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

namespace {

// Removes temporary files "<name>.tmp.<pid>.<n>" beside `path` whose writer
// process no longer exists: a writer killed between creating its file and
// the rename leaves one behind, and nothing else would ever remove it.
void RemoveTemporariesOfDeadWriters(const std::string& folder, const std::string& path) {
  size_t slash = path.rfind('/');
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp.";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (dirent* e = ::readdir(dir)) {
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    char* end = nullptr;
    long pid = std::strtol(e->d_name + prefix.size(), &end, 10);
    // For "win.ini.tmp.412.0" the number read is 412 and `end` stands on the next dot. Zero and
    // negative numbers must not reach kill, where they mean process groups.
    if (pid <= 0 || !end || *end != '.') continue;
    // Signal 0 sends nothing and only asks whether the process exists. EPERM means it runs under
    // another user, so only ESRCH lets the file go.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlinkat(::dirfd(dir), e->d_name, 0);
  }
  ::closedir(dir);
}

}  // namespace

ReplacementFile::ReplacementFile(std::string path) : target_(std::move(path)) {
  static std::atomic<unsigned> counter{0};
  // A name taken already can only be left by a dead process that had our
  // process id (ids are reused), since this process numbers its own names:
  // take the next number instead of failing the write.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string name = target_ + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    // O_EXCL makes the open fail with EEXIST instead of reusing a file or link of that name.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      temporary_ = std::move(name);
      return;
    }
    if (errno != EEXIST) return;
  }
}

ReplacementFile::~ReplacementFile() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool ReplacementFile::Commit(unsigned mode) {
  if (temporary_.empty()) return false;
  // Taking the name out of the member leaves the destructor nothing to remove and makes a second
  // Commit return false.
  const std::string temp = std::move(temporary_);
  temporary_.clear();
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CLOEXEC);
  // The data must reach the disk before the rename, or a crash could leave the new name on
  // incomplete contents. fchmod is not narrowed by the umask.
  bool ok = fd >= 0 && ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && ::fsync(fd) == 0;
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), target_.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  const size_t slash = target_.rfind('/');
  // "/etc/a" gives "/etc"; for "/a" the added 1 keeps the root slash.
  const std::string folder = slash == std::string::npos ? std::string(".") : target_.substr(0, slash + (slash == 0));
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  RemoveTemporariesOfDeadWriters(folder, target_);
  return true;
}

bool ReplaceFileContents(const std::string& path, const std::string& text, unsigned mode) {
  // On each early return below, the destructor of `file` removes the temporary file.
  ReplacementFile file(path);
  if (file.failed()) return false;
  const int fd = ::open(file.temporary().c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text);
  // close stands first so that it runs even after a failed write, and its own error counts as a
  // failure too.
  ok = ::close(fd) == 0 && ok;
  return ok && file.Commit(mode);
}

bool GetFileWriteTime(std::string_view path, FILETIME* time) {
  struct stat info;
  if (::stat(NativePath(path).c_str(), &info) != 0) return false;
  // Seconds between 1601 and 1970, in 100-nanosecond units.
  constexpr uint64_t kEpochOffset = 116444736000000000ull;
  // One second after the start of 1970 gives 116444736010000000; nanoseconds are cut to whole
  // units of 100.
  const uint64_t ticks = kEpochOffset + static_cast<uint64_t>(info.st_mtim.tv_sec) * 10000000ull +
                         static_cast<uint64_t>(info.st_mtim.tv_nsec) / 100;
  time->dwLowDateTime = static_cast<DWORD>(ticks);
  time->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return true;
}

bool LockFile(int fd, int operation) {
  // Only an interrupted wait is repeated; with LOCK_NB, a lock held elsewhere returns false at
  // once.
  while (::flock(fd, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace platform
