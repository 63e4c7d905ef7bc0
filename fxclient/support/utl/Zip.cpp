/*
 * Packs a folder into a zip archive beside it and unpacks archives again through minizip. Paths
 * are handled with backslashes and absolute, and turned into native ones just before a system
 * call. When packing, the archive's own folder is the root that entry names are relative to, so
 * sources must lie below it. When unpacking, a first pass over the entries decides on the whole
 * archive before a second pass writes files. An archive must be opened before anything is added or
 * extracted, and closing it completes it.
 */
#include <fcntl.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <vector>

#include "platform/path.h"
#include "platform/replacement.h"
#include "zb_utl/ZBZip.h"

namespace {

constexpr int kChunk = 2048;
// The DOS attribute bits, kept in the low byte of an entry's external attributes.
constexpr uLong kAttrReadOnly = 0x01, kAttrDirectory = 0x10, kAttrArchive = 0x20;
constexpr uLong kMadeOnUnix = 3;  // the "version made by" host of Unix zip makers

// A path with backslashes made absolute against the working folder.
std::string Absolute(const std::string& path) {
  std::string slashed = platform::SlashPath(path);
  // An empty path stays empty. With the working folder /work, "data/a.zip" becomes
  // "\work\data\a.zip".
  if (!slashed.empty() && slashed[0] != '/') {
    char cwd[PATH_MAX] = {};
    if (::getcwd(cwd, sizeof cwd)) slashed = std::string(cwd) + "/" + slashed;
  }
  std::string back = slashed;
  for (char& c : back)
    if (c == '/') c = '\\';
  return back;
}

std::string Native(const std::string& path) { return platform::NativePath(path); }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

zip_fileinfo EntryInfo(const struct stat& st, bool folder) {
  zip_fileinfo info{};
  std::tm local{};
  const std::time_t when = st.st_mtime;
  ::localtime_r(&when, &local);
  info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  // The entry takes the full year, while tm counts from 1900: 124 is stored as 2024.
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  info.external_fa = folder ? kAttrDirectory : kAttrArchive;
  if (!(st.st_mode & S_IWUSR)) info.external_fa |= kAttrReadOnly;
  return info;
}

// An entry name that would land outside the target folder.
bool LeavesFolder(const std::string& name) {
  // Expects backslashes, as CurrentEntry delivers them. An empty name is refused too, which lets
  // ExtractCurrent look at the last character.
  if (name.empty() || name[0] == '\\' || (name.size() > 1 && name[1] == ':')) return true;
  size_t at = 0;
  while (at <= name.size()) {
    size_t end = name.find('\\', at);
    if (end == std::string::npos) end = name.size();
    // Whole parts are compared, so "a\..\b" is refused while "a..b" is an ordinary name.
    if (name.compare(at, end - at, "..") == 0) return true;
    at = end + 1;
  }
  return false;
}

// The current entry's information and its name with backslashes.
bool CurrentEntry(unzFile unzip, unz_file_info64* info, std::string* name) {
  // The buffer is zeroed and its last byte held back, so a name of 1023 bytes or more still ends
  // in a terminator.
  char raw[1024] = {};
  if (unzGetCurrentFileInfo64(unzip, info, raw, sizeof raw - 1, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  *name = raw;
  for (char& c : *name)
    if (c == '/') c = '\\';
  return true;
}

// minizip refuses to open an archive without entries; such an archive is
// nothing but its 22-byte end record, with no comment.
bool IsEmptyArchive(const std::string& path) {
  // One byte more than the end record, so that reading exactly 22 shows that nothing follows it.
  unsigned char record[23] = {};
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  const size_t n = std::fread(record, 1, sizeof record, file);
  // Bytes 10 and 11 of the end record hold the total number of entries.
  std::fclose(file);
  return n == 22 && record[0] == 'P' && record[1] == 'K' && record[2] == 5 && record[3] == 6 && record[10] == 0 &&
         record[11] == 0;
}

}  // namespace

// ---- zipping ----

CZipper::~CZipper() { CloseZip(); }

bool CZipper::OpenZip(const char* archive) {
  CloseZip();
  if (!archive || !*archive) return false;
  const std::string path = Absolute(archive);
  zip_ = zipOpen64(Native(path).c_str(), APPEND_STATUS_CREATE);
  if (!zip_) return false;
  // The root keeps its trailing backslash: "\work\data.zip" gives "\work\".
  root_ = path.substr(0, path.find_last_of('\\') + 1);
  files_ = folders_ = 0;
  bytes_ = 0;
  return true;
}

void CZipper::CloseZip() {
  // zipClose writes the archive's directory, without which the entries cannot be found. Clearing
  // the handle makes a second call do nothing and later additions fail.
  if (zip_) zipClose(static_cast<zipFile>(zip_), nullptr);
  zip_ = nullptr;
}

bool CZipper::AddEntry(const std::string& entry, const std::string& path, bool folder) {
  struct stat st {};
  if (::stat(Native(path).c_str(), &st) != 0) return false;
  int fd = -1;
  if (!folder) {
    // The source is opened before the entry is begun, so a file that cannot be read leaves no
    // empty entry behind.
    fd = ::open(Native(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
  }
  const zip_fileinfo info = EntryInfo(st, folder);
  auto* zip = static_cast<zipFile>(zip_);
  // A folder entry has no data and is stored uncompressed.
  if (zipOpenNewFileInZip64(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, folder ? 0 : Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION, 1) != ZIP_OK) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  bool ok = true;
  if (fd >= 0) {
    char chunk[kChunk];
    ssize_t n = 0;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0) {
      if (zipWriteInFileInZip(zip, chunk, static_cast<unsigned>(n)) != ZIP_OK) {
        ok = false;
        break;
      }
      // Counts the bytes read from the sources, not their compressed size.
      bytes_ += n;
    }
    if (n < 0) ok = false;
    ::close(fd);
  }
  // Closed after a failed write as well, since the next entry cannot begin while this one is open.
  // What was written of it stays in the archive.
  zipCloseFileInZip(zip);
  if (ok) ++(folder ? folders_ : files_);
  return ok;
}

bool CZipper::AddFileToZip(const char* file) {
  if (!zip_ || !file) return false;
  std::string path = file;
  for (char& c : path)
    if (c == '/') c = '\\';
  if (path.rfind("..\\", 0) == 0) return false;
  std::string entry;
  if (!path.empty() && path[0] == '\\') {
    // The path must be longer than the root, so that a name is left for the entry. Case is ignored
    // in the comparison, and the entry keeps the caller's spelling.
    if (path.size() <= root_.size() || !SameIgnoringCase(path.substr(0, root_.size()), root_)) return false;
    entry = path.substr(root_.size());
  } else {
    // A relative name is taken from the archive's folder, not from the working folder: ".\a.txt"
    // becomes the entry "a.txt".
    entry = path.rfind(".\\", 0) == 0 ? path.substr(2) : path;
    path = root_ + entry;
  }
  return AddEntry(entry, path, false);
}

bool CZipper::AddFolderToZip(const char* folder) {
  if (!zip_ || !folder) return false;
  std::string path = folder;
  for (char& c : path)
    if (c == '/') c = '\\';
  if (path.empty() || path[0] != '\\') path = root_ + path;
  while (path.size() > 1 && path.back() == '\\') path.pop_back();
  // The root folder itself is refused as well, as no name would be left for its entry.
  if (path.size() <= root_.size() || !SameIgnoringCase(path.substr(0, root_.size()), root_)) return false;
  // The trailing backslash marks the entry as a folder, which ExtractCurrent also looks for.
  AddEntry(path.substr(root_.size()) + "\\", path, true);
  DIR* dir = ::opendir(Native(path).c_str());
  if (!dir) return true;
  // The listing is read completely and closed before going deeper, so the recursion holds one
  // directory open at a time.
  std::vector<std::pair<std::string, bool>> items;
  while (dirent* item = ::readdir(dir)) {
    const std::string name = item->d_name;
    // Leaves out "." and "..", which would make the recursion endless, and with them all names
    // that begin with a point.
    if (name.empty() || name[0] == '.') continue;
    struct stat st {};
    if (::stat(Native(path + "\\" + name).c_str(), &st) != 0) continue;
    items.emplace_back(name, S_ISDIR(st.st_mode));
  }
  ::closedir(dir);
  // The results of the items are not passed on: one that cannot be added is left out and the rest
  // continue.
  for (const auto& [name, isFolder] : items) {
    const std::string child = path + "\\" + name;
    if (isFolder)
      AddFolderToZip(child.c_str());
    else
      AddFileToZip(child.c_str());
  }
  return true;
}

int ZipFolder(const char* folder) {
  if (!folder || !*folder) return 0;
  std::string path = Absolute(folder);
  while (path.size() > 1 && path.back() == '\\') path.pop_back();
  CZipper zipper;
  // "\work\data" is packed into "\work\data.zip", so the entries begin with "data\" and the
  // archive lies outside the folder being read.
  if (!zipper.OpenZip((path + ".zip").c_str())) return 0;
  zipper.AddFolderToZip(path.c_str());
  zipper.CloseZip();
  // 1 means that the archive could be created; it does not tell whether each file went in.
  return 1;
}

// ---- unzipping ----

CUnzipper::~CUnzipper() { CloseZip(); }

bool CUnzipper::OpenZip(const char* archive) {
  CloseZip();
  if (!archive || !*archive) return false;
  const std::string path = Absolute(archive);
  unzip_ = unzOpen64(Native(path).c_str());
  // An archive without entries counts as opened although it has no handle; UnzipTo tells the two
  // cases apart by empty_.
  empty_ = !unzip_ && IsEmptyArchive(Native(path));
  if (!unzip_ && !empty_) return false;
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('\\');
  // The default target is the archive's path without its extension. The point must come after the
  // last backslash, so "\work.d\file" is not cut inside the folder's name.
  output_ = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  return true;
}

void CUnzipper::CloseZip() {
  empty_ = false;
  if (!unzip_) return;
  unzCloseCurrentFile(static_cast<unzFile>(unzip_));
  unzClose(static_cast<unzFile>(unzip_));
  unzip_ = nullptr;
}

// False stops the whole extraction. An entry that would leave the folder is skipped with true and
// reported through `refused`, which is set here but not cleared.
bool CUnzipper::ExtractCurrent(const std::string& folder, bool* refused) {
  auto* unzip = static_cast<unzFile>(unzip_);
  unz_file_info64 info{};
  std::string name;
  if (!CurrentEntry(unzip, &info, &name)) return false;
  if (LeavesFolder(name)) {
    *refused = true;
    return true;
  }
  // A folder entry creates nothing itself; folders are made as the parents of the files in them.
  if ((info.external_fa & kAttrDirectory) || name.back() == '\\') return true;
  const std::string path = folder + "\\" + name;
  const std::string native = Native(path);
  const size_t slash = native.find_last_of('/');
  if (slash != std::string::npos) platform::MakeFolders(native.substr(0, slash), 0755);
  if (unzOpenCurrentFile(unzip) != UNZ_OK) return false;
  // A link planted where the entry goes is neither followed nor replaced.
  struct stat planted {};
  if (::lstat(native.c_str(), &planted) == 0 && S_ISLNK(planted.st_mode)) return false;
  // The entry is written beside its place and renamed over it when whole,
  // so a crash leaves the old file or the new one.
  platform::ReplacementFile replacement(native);
  // Without O_CREAT, the open succeeds only if the replacement has already made its temporary
  // file.
  const int fd = replacement.failed() ? -1 : ::open(replacement.temporary().c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  bool ok = fd >= 0;
  char chunk[kChunk];
  int n = 0;
  ZPOS64_T written = 0;
  while (ok && (n = unzReadCurrentFile(unzip, chunk, sizeof chunk)) > 0) {
    // An entry that inflates beyond the size its header declared (which
    // the free space was checked against) is cut off as damaged.
    written += static_cast<ZPOS64_T>(n);
    // A short write, as on a full disk, counts as a failure too.
    ok = written <= info.uncompressed_size && ::write(fd, chunk, static_cast<size_t>(n)) == n;
  }
  if (n < 0) ok = false;
  // minizip reports a wrong checksum when the entry is closed, so this result has to be known
  // before Commit puts the file in place.
  if (unzCloseCurrentFile(unzip) != UNZ_OK) ok = false;
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (!ok || !replacement.Commit(0644)) return false;
  std::tm local{};
  local.tm_sec = static_cast<int>(info.tmu_date.tm_sec);
  local.tm_min = static_cast<int>(info.tmu_date.tm_min);
  local.tm_hour = static_cast<int>(info.tmu_date.tm_hour);
  local.tm_mday = static_cast<int>(info.tmu_date.tm_mday);
  local.tm_mon = static_cast<int>(info.tmu_date.tm_mon);
  local.tm_year = static_cast<int>(info.tmu_date.tm_year) - 1900;
  // Zip times are local without a note on summer time, so mktime is left to decide it.
  local.tm_isdst = -1;
  // The access time is left as it is; only the modification time comes from the entry.
  const timespec times[2] = {{0, UTIME_OMIT}, {std::mktime(&local), 0}};
  ::utimensat(AT_FDCWD, native.c_str(), times, 0);
  return true;
}

// Every entry is looked at before anything is written: one that would
// leave the folder or is a link refuses the whole archive, and so do
// entries that together declare more bytes than the folder's disk has free.
bool CUnzipper::Admissible(const std::string& folder) {
  auto* unzip = static_cast<unzFile>(unzip_);
  // This walk moves the archive's current entry, so the caller has to go back to the first one
  // afterwards.
  if (unzGoToFirstFile(unzip) != UNZ_OK) return false;
  ZPOS64_T total = 0;
  do {
    unz_file_info64 info{};
    std::string name;
    if (!CurrentEntry(unzip, &info, &name)) return false;
    if (LeavesFolder(name)) return false;
    // Unix makers keep the file mode in the high half of the attributes.
    const bool unixMade = (info.version >> 8) == kMadeOnUnix;
    if (unixMade && S_ISLNK(static_cast<mode_t>(info.external_fa >> 16))) return false;
    total += info.uncompressed_size;
  } while (unzGoToNextFile(unzip) == UNZ_OK);
  struct statvfs disk {};
  if (::statvfs(Native(folder).c_str(), &disk) != 0) return false;
  // Free space is the blocks open to ordinary users times the fragment size: 1000 blocks of 4096
  // give 4,096,000 bytes.
  return total <= static_cast<ZPOS64_T>(disk.f_bavail) * disk.f_frsize;
}

int CUnzipper::UnzipTo(const char* target) {
  if (!unzip_ && !empty_) return 0;
  std::string folder = target && *target ? Absolute(target) : output_;
  while (folder.size() > 1 && folder.back() == '\\') folder.pop_back();
  // The folder must exist before Admissible asks for its disk's free space. For an empty archive
  // it is made as well, but the result is 0.
  if (!platform::MakeFolders(Native(folder), 0755) || empty_) return 0;
  auto* unzip = static_cast<unzFile>(unzip_);
  if (!Admissible(folder)) return 0;
  if (unzGoToFirstFile(unzip) != UNZ_OK) return 0;
  bool refused = false;
  do {
    // Files extracted before the failing entry stay in the folder.
    if (!ExtractCurrent(folder, &refused)) return 0;
  } while (unzGoToNextFile(unzip) == UNZ_OK);
  return refused ? 0 : 1;
}

int UnzipFolder(const char* archive, const char* folder) {
  CUnzipper unzipper;
  if (!unzipper.OpenZip(archive)) return 0;
  return unzipper.UnzipTo(folder);
}

// Gives the names in archive order with backslashes, folder entries included. An archive without
// entries is a success with an empty list; after a failure the list may hold the names read so
// far.
bool ListZipEntries(const char* archive, std::vector<std::string>* names) {
  if (!archive || !*archive || !names) return false;
  names->clear();
  const std::string native = Native(Absolute(archive));
  unzFile unzip = unzOpen64(native.c_str());
  if (!unzip) return IsEmptyArchive(native);
  bool ok = unzGoToFirstFile(unzip) == UNZ_OK;
  while (ok) {
    unz_file_info64 info{};
    std::string name;
    ok = CurrentEntry(unzip, &info, &name);
    if (!ok) break;
    names->push_back(name);
    const int next = unzGoToNextFile(unzip);
    // Reaching the end is the normal way out and leaves `ok` true; any other error from the step
    // makes the result false.
    if (next == UNZ_END_OF_LIST_OF_FILE) break;
    ok = next == UNZ_OK;
  }
  unzClose(unzip);
  return ok;
}
