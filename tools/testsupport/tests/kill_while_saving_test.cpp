// A writer killed while it saves: a round passes only when the child ended
// by the kill or by the file size cut of the round; a child whose save
// failed, crashed or ended the process early fails the test, for it left a
// file that tests nothing.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "qntest/KillWhileSaving.h"

namespace {

namespace fs = std::filesystem;

// The file the cut save writes, set before each round.
std::string cutFile;

struct Case {
  const char* name;
  bool (*save)(int);
  qntest::KillRound round;
  bool passes;
};

bool SavesUntilKilled(int) { return true; }
bool SaveFails(int i) { return i < 2; }
bool SaveEndsTheProcess(int i) {
  if (i == 2) ::_exit(0);
  return true;
}
bool SaveCrashes(int i) {
  if (i == 2) {
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    std::abort();
  }
  return true;
}
// Writes more than a cut allows: the process ends with SIGXFSZ.
bool SaveGrowsPastTheCut(int) {
  std::FILE* file = std::fopen(cutFile.c_str(), "wb");
  if (!file) return false;
  const std::string block(4096, 'x');
  for (int i = 0; i < 16; ++i) std::fwrite(block.data(), 1, block.size(), file);
  std::fclose(file);
  return true;
}

// A save under a file size limit that the round did not set.
bool SaveUnderItsOwnLimit(int i) {
  if (i == 2) {
    const rlimit none{0, 0}, size{1000, 1000};
    ::setrlimit(RLIMIT_CORE, &none);
    ::setrlimit(RLIMIT_FSIZE, &size);
    return SaveGrowsPastTheCut(i);
  }
  return true;
}

const Case* current = nullptr;

void RunCurrent() {
  int started = 0;
  qntest::KillWriterOnce(current->save, current->round, current->name, &started);
}

TEST(KillWriterOnce, PassesOnlyAChildEndedByTheKillOrTheCut) {
  const fs::path folder = fs::temp_directory_path() / ("qn_kill_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  cutFile = (folder / "cut.bin").string();
  const Case cases[] = {
      {"saves until it is killed", SavesUntilKilled, {3, 0, -1, 0}, true},
      {"a save cut by the file size limit", SaveGrowsPastTheCut, {3, 0, 1, 1000}, true},
      {"a save that fails", SaveFails, {8, 0, -1, 0}, false},
      {"a save that ends the process", SaveEndsTheProcess, {8, 0, -1, 0}, false},
      {"a save that crashes", SaveCrashes, {8, 0, -1, 0}, false},
      {"a save ended by a file size limit the round did not set", SaveUnderItsOwnLimit, {8, 0, -1, 0}, false},
  };
  for (const Case& c : cases) {
    current = &c;
    if (c.passes)
      ASSERT_NO_FATAL_FAILURE(RunCurrent()) << c.name;
    else
      EXPECT_FATAL_FAILURE(RunCurrent(), "the child stopped by itself");
  }
  fs::remove_all(folder);
}

}  // namespace
