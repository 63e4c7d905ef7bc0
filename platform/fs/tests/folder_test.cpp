// Folder listings and file operations on folders made for each case.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/folder.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder named after the process id, so test processes running side by
// side do not share one.
class Folder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("qn_folder_" + std::to_string(::getpid()));
    // A run that was killed may have left a folder under the same process id.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    std::error_code ignored;
    // One test takes all permissions from "closed", and remove_all could not empty it for an
    // ordinary user. Where the folder does not exist, the error is ignored.
    fs::permissions(root_ / "closed", fs::perms::owner_all, ignored);
    fs::remove_all(root_);
  }
  void File(const std::string& relative) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << "x";
  }
  // The listed files as "folder-below-root/name", sorted.
  std::vector<std::string> Listed(int depth = 8) {
    std::vector<std::string> names;
    const std::string start = root_.string() + "/";
    for (const platform::FolderFile& f : platform::ListFolderFiles(root_.string(), depth)) {
      // ListFolderFiles adds one backslash to the root, as long as the slash in `start`, so
      // cutting start.size() characters leaves "sub\", which becomes "sub/" below.
      std::string folder = f.folder.substr(start.size());
      std::replace(folder.begin(), folder.end(), '\\', '/');
      names.push_back(folder + f.name);
    }
    // Folder order depends on the file system, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path root_;
};

TEST_F(Folder, ListsFilesOfTheFolderAndItsSubFolders) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    int depth;
    std::vector<std::string> listed;
  } cases[] = {
      {"an empty folder", {}, 8, {}},
      {"files with and without extensions", {"a.b.psf", "dummy", "plain"}, 8, {"a.b.psf", "dummy", "plain"}},
      {"a sub-folder's files join", {"top.psf", "sub/inner.psf"}, 8, {"sub/inner.psf", "top.psf"}},
      {"no deeper than asked", {"top.psf", "sub/inner.psf", "sub/deep/deeper.psf"}, 1,
       {"sub/inner.psf", "top.psf"}},
      {"depth 0: the folder alone", {"top.psf", "sub/inner.psf"}, 0, {"top.psf"}},
  };
  for (const Case& c : cases) {
    // SetUp runs once for the whole test, so each case has to clear the files of the one before.
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (const std::string& f : c.files) File(f);
    EXPECT_EQ(Listed(c.depth), c.listed) << c.name;
  }
}

TEST_F(Folder, LinksAreNotFollowedAndUnreadableFoldersListNothing) {
  File("real.psf");
  // The link points at the folder that holds it; if it were followed, real.psf would show up again
  // below "loop/".
  fs::create_directory_symlink(root_, root_ / "loop");
  fs::create_symlink(root_ / "real.psf", root_ / "link.psf");
  File("closed/hidden.psf");
  fs::permissions(root_ / "closed", fs::perms::none);
  // Permission bits do not stop root from reading the closed folder, so the hidden file is checked
  // only for other users.
  const bool root = ::geteuid() == 0;
  const std::vector<std::string> listed = Listed();
  EXPECT_NE(std::find(listed.begin(), listed.end(), "real.psf"), listed.end());
  EXPECT_EQ(std::find(listed.begin(), listed.end(), "link.psf"), listed.end()) << "a link to a file";
  // rfind with position 0 matches only at the start of the name, so this tests for the prefix.
  for (const std::string& name : listed) EXPECT_EQ(name.rfind("loop/", 0), std::string::npos) << name;
  if (!root) {
    EXPECT_EQ(std::find(listed.begin(), listed.end(), "closed/hidden.psf"), listed.end());
  }
  EXPECT_TRUE(platform::ListFolderFiles((root_ / "missing").string()).empty());
}

TEST_F(Folder, RenameAndRemoveTellWhetherTheyDidIt) {
  File("a.psf");
  File("b.psf");
  const std::string a = (root_ / "a.psf").string(), b = (root_ / "b.psf").string(), c = (root_ / "c.psf").string();
  // The steps build on each other: the refused rename must leave `a` in place for the next one,
  // which moves it to `c`.
  EXPECT_FALSE(platform::RenameFile(a, b)) << "the target exists";
  EXPECT_TRUE(platform::PathExists(a));
  EXPECT_TRUE(platform::RenameFile(a, c));
  EXPECT_FALSE(platform::PathExists(a));
  EXPECT_TRUE(platform::PathExists(c));
  EXPECT_FALSE(platform::RenameFile(a, b)) << "the source is gone";
  EXPECT_TRUE(platform::RemoveFile(c));
  // The file went with the first call, and unlink fails on a missing name.
  EXPECT_FALSE(platform::RemoveFile(c));
  EXPECT_FALSE(platform::PathExists(""));
}

}  // namespace
