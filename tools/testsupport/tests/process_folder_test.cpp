// The folders a test program shares: one per name, made empty, and gone
// when the program that made it ends, but not when a child forked from it
// ends; and a parameterised test's name as one folder name.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "qntest/ProcessFolder.h"
#include "qntest/TestName.h"

namespace {

namespace fs = std::filesystem;

// Runs `body` in a forked child that ends through exit(), as a program
// ends, so that its static objects are destroyed; its exit status.
template <class Body>
int InChild(Body body) {
  const pid_t child = ::fork();
  if (child == 0) std::exit(body());
  int status = -1;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProcessFolder, OneFolderANameMadeEmptyAndKeptByTheProgramThatMadeIt) {
  // A name not asked for before at each run of the case, so that a run
  // repeated in one process (--gtest_repeat) is a first ask too.
  static int runs = 0;
  const std::string name = "qntest_first" + std::to_string(runs++);
  const fs::path folder = qntest::ProcessFolder(name);
  EXPECT_EQ(folder, fs::temp_directory_path() / (name + "_" + std::to_string(::getpid())));
  ASSERT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_empty(folder));
  std::ofstream(folder / "kept") << "x";
  EXPECT_EQ(qntest::ProcessFolder(name), folder) << "the same folder again";
  EXPECT_TRUE(fs::exists(folder / "kept")) << "not emptied by a second ask";
  EXPECT_EQ(InChild([] { return 0; }), 0);
  EXPECT_TRUE(fs::exists(folder / "kept")) << "a forked child's end leaves the parent's folder";
}

TEST(ProcessFolder, GoesWhenTheProgramThatMadeItEnds) {
  const fs::path record = qntest::ProcessFolder("qntest_probe") / "child";
  const int status = InChild([&] {
    // The child stands for a program of its own: it starts with no
    // folders, and the ones it makes are its own.
    qntest::detail::Folders().made.clear();
    qntest::detail::Folders().owner = ::getpid();
    const fs::path made = qntest::ProcessFolder("qntest_child");
    std::ofstream(made / "inside") << "x";
    std::ofstream(record) << made.string();
    return fs::exists(made / "inside") ? 0 : 1;
  });
  ASSERT_EQ(status, 0);
  std::ifstream in(record);
  std::string made;
  std::getline(in, made);
  ASSERT_FALSE(made.empty());
  EXPECT_FALSE(fs::exists(made)) << made << " stayed after its program ended";
}

class Named : public ::testing::TestWithParam<int> {};

TEST_P(Named, AParameterisedNameIsOneFolderName) {
  const std::string name = qntest::TestFolderName();
  EXPECT_EQ(name.find('/'), std::string::npos) << name;
  EXPECT_EQ(name, "AParameterisedNameIsOneFolderName_" + std::to_string(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Cases, Named, ::testing::Values(0, 1));

}  // namespace
