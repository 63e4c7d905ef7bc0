#pragma once
// A folder that the whole test program shares (a message database, a
// registry store), "<name>_<pid>" under the system's temporary folder: made
// empty on first use and removed, with all it holds, when the program ends,
// so that a run, a repeated run and runs side by side leave nothing there.
// Only the process that made it removes it (not a child forked from it).
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

namespace qntest {

namespace detail {

struct ProcessFolders {
  ~ProcessFolders() {
    if (::getpid() == owner) RemoveAll();
  }
  void RemoveAll() {
    for (const auto& [name, path] : made) {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    made.clear();
  }
  pid_t owner = ::getpid();
  std::map<std::string, std::filesystem::path> made;
};

inline ProcessFolders& Folders() {
  static ProcessFolders folders;
  return folders;
}

}  // namespace detail

// Removes this process's folders now, for a program that ends without the
// end of its static objects (a death test's child ending with _Exit).
inline void RemoveProcessFolders() { detail::Folders().RemoveAll(); }

inline std::filesystem::path ProcessFolder(const std::string& name) {
  detail::ProcessFolders& folders = detail::Folders();
  if (auto it = folders.made.find(name); it != folders.made.end()) return it->second;
  const std::filesystem::path path = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);  // left by an earlier process of the same number
  std::filesystem::create_directories(path);
  return folders.made.emplace(name, path).first->second;
}

}  // namespace qntest
