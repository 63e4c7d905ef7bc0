#pragma once
// A file that is written whole or not at all: its new contents go to a
// temporary file beside it, which is synced and renamed over the old file
// only when the writer is done, so a crash at any moment leaves the old file
// or the new one. ReplaceFileContents uses it for contents held in memory;
// writers that need a file of their own to write (a database) use it
// directly.
#include <string>

namespace platform {

class ReplacementFile {
 public:
  // Makes an empty temporary file "<path>.tmp.<pid>.<n>" beside `path`
  // (mode 0600); failed() when it cannot be made.
  explicit ReplacementFile(std::string path);
  // Removes the temporary file unless it was committed.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool failed() const { return temporary_.empty(); }
  const std::string& target() const { return target_; }
  // The file to write the new contents to.
  const std::string& temporary() const { return temporary_; }
  // Gives the temporary file `mode`, syncs it, renames it over the target
  // and syncs the folder; temporary files that killed writers left beside
  // the target are removed. False, with the old file as it was, when any
  // step fails; the temporary file is gone either way.
  bool Commit(unsigned mode);

 private:
  std::string target_;
  std::string temporary_;
};

}  // namespace platform
