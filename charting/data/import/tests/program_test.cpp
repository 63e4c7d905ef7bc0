// QNImport run as a child process on a temporary home, its boxes read from
// its standard error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "ImportFixture.h"

using namespace importtest;

namespace {

// Covers what the program adds around the import: the argument count, the copy of a missing
// database, the switch and the start of the store. The exit code is 0 even after an error box, so
// outcomes are judged by the boxes and the tables.
class ProgramTest : public ImportTest {
 protected:
  // Runs QNImport with the arguments (each quoted) and returns its boxes.
  std::string Run(const std::vector<std::string>& args) {
    // QN_HOME leads the child to this test's Data folder. The single quotes protect spaces, so an
    // argument must not contain a single quote itself.
    std::string cmd = "QN_HOME='" + home.string() + "' '" + std::string(QN_BIN_DIR) + "/QNImport'";
    for (const std::string& a : args) cmd += " '" + a + "'";
    // Lies inside the test's home, so TearDown removes it; a further run in the same test
    // overwrites it.
    const std::string err = (home / "stderr.txt").string();
    cmd += " 2>'" + err + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(err);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  Rows Titles() { return Sql("usrdata2.db", "select id, title from files order by id"); }
};

TEST_F(ProgramTest, TwoOrThreeArgumentsAreNeeded) {
  const std::vector<std::vector<std::string>> wrong = {{Current()}, {Current(), Old(), "a", "b"}, {}};
  for (const auto& args : wrong) {
    // The argument count makes the id differ per round (X1, X4, X0), as id and cls must be unique
    // together.
    AddFile("usrdata2_.db", "X" + std::to_string(args.size()), "msi", "1", "new");
    EXPECT_EQ(Run(args), "[QNImport] Fail to get information for import!\n") << args.size();
  }
  EXPECT_TRUE(Titles().empty()) << "no file touched";
}

// The copy is made before the stores open and the program then returns, so the title comes from
// the copied file, not from an import.
TEST_F(ProgramTest, TheOldCopyTakesTheCurrentPlaceWhenThatIsMissing) {
  AddFile("usrdata2_.db", "A", "msi", "1", "old copy");
  fs::remove(Current());
  EXPECT_EQ(Run({Current(), Old()}), "");
  ASSERT_TRUE(fs::exists(Current()));
  EXPECT_EQ(Titles(), (Rows{{"A", "old copy"}}));
  EXPECT_TRUE(fs::exists(Old())) << "the old copy stays";
}

// On the second run A meets its own read-only copy and is replaced by the same content, while B
// stays because its readonly is "0".
TEST_F(ProgramTest, ImportsReadOnlyRowsAndIsIdempotent) {
  AddFile("usrdata2_.db", "A", "msi", "1", "new");
  AddFile("usrdata2.db", "B", "msi", "0", "mine");
  EXPECT_EQ(Run({Current(), Old()}), "");
  EXPECT_EQ(Titles(), (Rows{{"A", "new"}, {"B", "mine"}}));
  EXPECT_EQ(Run({Current(), Old()}), "");
  EXPECT_EQ(Titles(), (Rows{{"A", "new"}, {"B", "mine"}}));
}

TEST_F(ProgramTest, TheSwitchAndExtraPaths) {
  AddFile("usrdata2_.db", "A", "msi", "1", "new");
  EXPECT_EQ(Run({Current(), Old(), "/w"}), "");
  EXPECT_TRUE(Titles().empty()) << "/w imports nothing";
  // The switch is compared exactly, so this counts as an extra path; the import returns -1 without
  // a box.
  EXPECT_EQ(Run({Current(), Old(), "/W"}), "");
  EXPECT_TRUE(Titles().empty()) << "/W is an extra path that does not exist";
  // Any existing file will do as the extra path, here the old database itself.
  EXPECT_EQ(Run({Current(), Old(), Old()}), "");
  EXPECT_EQ(Titles().size(), 1u) << "an existing extra path";
}

// With no old file there is nothing to copy, so the stores open and the import stops at its path
// check.
TEST_F(ProgramTest, AMissingOldDatabaseOpensAndClosesTheStoresQuietly) {
  fs::remove(Old());
  EXPECT_EQ(Run({Current(), Old()}), "");
  EXPECT_FALSE(fs::exists(Old()));
}

TEST_F(ProgramTest, AStoreThatCannotOpenIsReported) {
  fs::remove(Path("sysdata2.db"));
  EXPECT_NE(Run({Current(), Old()}).find("sysdata2.db"), std::string::npos);
}

}  // namespace
