#pragma once
// A program folder of the engine's own for one test: files written below
// it, the loader's module folder pointed at it, and a registry store of
// the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/loader.h"

namespace uxtest {

class ProgramFolder {
 public:
  explicit ProgramFolder(const std::string& name) {
    root_ = std::filesystem::temp_directory_path() /
            ("zb_eng_" + name + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    previous_ = platform::ModuleFolder();
    platform::SetModuleFolder(root_.string());
  }
  ~ProgramFolder() {
    platform::SetModuleFolder(previous_);
    std::filesystem::remove_all(root_);
  }

  // Writes `text` to the file at `relative` (folders made as needed).
  void Write(const std::string& relative, const std::string& text) const {
    auto path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  const std::filesystem::path& Root() const { return root_; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path root_;
  std::string previous_;
};

// The engine's log lines, "level text", as the trace function bound with
// ux::BindTraceFunction(&uxtest::CaptureLog) receives them.
inline std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}
inline int CaptureLog(int level, const char*, const char*, int, const char* format, va_list args) {
  char line[1024];
  std::vsnprintf(line, sizeof line, format, args);
  Lines().push_back(std::to_string(level) + " " + line);
  return 1;
}

// The registry store of the whole test program, on a memory file system
// when there is one: the store is synced on every write.
class RegistryStore : public ::testing::Environment {
 public:
  void SetUp() override {
    const bool memory = std::filesystem::is_directory("/dev/shm");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    store_ = memory ? "/dev/shm/zb_eng_registry_" + std::to_string(::getpid())
                    : std::string(runtime ? runtime : "/tmp") + "/zb_eng_registry";
    std::filesystem::remove(store_);
    setenv("QN_REGISTRY_FILE", store_.c_str(), 1);
  }
  // The store's lock file goes too: left behind, one a test program, they
  // pile up in the folder every write of the store looks through.
  void TearDown() override {
    std::filesystem::remove(store_);
    std::filesystem::remove(store_ + ".lock");
  }

 private:
  std::string store_;
};

}  // namespace uxtest
