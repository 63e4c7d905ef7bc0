// Folder listing and the file operations of the saved-file lists.
#include "platform/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/path.h"

namespace platform {

namespace {

// `folder` must end with a separator because names are appended to it directly: "a\" and "sub"
// give "a\sub\". The calls of one walk append to the same `out`.
void ListInto(const std::string& folder, int depth, std::vector<FolderFile>* out) {
  DIR* dir = ::opendir(NativePath(folder).c_str());
  if (!dir) return;
  std::vector<std::string> files, folders;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    // Looks the entry up relative to the open folder, by its exact name and without following a
    // link. An entry that vanished since readdir is skipped.
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISLNK(info.st_mode)) continue;
    if (S_ISDIR(info.st_mode)) {
      folders.push_back(name);
    } else if (S_ISREG(info.st_mode)) {
      files.push_back(name);
    }
  }
  ::closedir(dir);
  // The folder is closed before the walk goes down, so nesting holds no folders open. With depth
  // 1, "sub" is listed at depth 0 and the walk stops there.
  for (const std::string& name : files) out->push_back(FolderFile{folder, name});
  if (depth <= 0) return;
  for (const std::string& name : folders) ListInto(folder + name + "\\", depth - 1, out);
}

}  // namespace

std::vector<FolderFile> ListFolderFiles(const std::string& folder, int depth) {
  std::vector<FolderFile> out;
  std::string start = folder;
  if (!start.empty() && start.back() != '\\' && start.back() != '/') start += "\\";
  ListInto(start, depth, &out);
  return out;
}

bool PathExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::lstat(NativePath(path).c_str(), &info) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
  // rename would silently replace an existing target, so the target is checked first.
  if (!PathExists(from) || PathExists(to)) return false;
  return std::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

bool RemoveFile(const std::string& path) {
  return !path.empty() && ::unlink(NativePath(path).c_str()) == 0;
}

}  // namespace platform
