/*
 * Gives a test its own uniquely named folder, with helpers to write and read whole files byte for
 * byte.
 */
#pragma once
// A temporary folder of one test, removed with it.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kvctest {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvc-XXXXXX").string();
    // mkdtemp replaces the X's in the string's own buffer; on failure the path stays empty and the
    // destructor removes nothing.
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the same folder a second time.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder with a trailing '/'.
  std::string Path() const { return path_ + "/"; }
  std::string Write(const std::string& name, const std::string& text) const {
    const std::string file = Path() + name;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the path is returned.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};

}  // namespace kvctest
