/*
 * Calls the two import functions inside the test process and checks their result codes, the tables
 * they leave and the boxes they show. A hook stands in for the message box and records what would
 * have been displayed, so no test waits for a user. Formula tests go through Import, which starts
 * and stops the store around the call, while workspace tests call their function directly because
 * it works on the databases without the store.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "FileManager.h"
#include "ImportFixture.h"
#include "QNImportL.h"
#include "platform/win.h"

using namespace importtest;

namespace {

// Records each box as "caption|text|type", which lets a test check the wording and, from the end
// of the string, the icon.
class UserFilesTest : public ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption, UINT type) {
      boxes.push_back(caption + "|" + text + "|" + std::to_string(type));
      return IDOK;
    });
  }
  void TearDown() override {
    QN2::FileManager::Shutdown();
    // The hook captures this fixture, so it has to go before the fixture does.
    platform::SetMessageBoxHook({});
    ImportTest::TearDown();
  }
  // ImportUserFiles writes through the FileManager singleton, so the store must be initialised
  // first. It is shut down before returning, and the checks then read the database with the store
  // closed.
  int Import(const std::string& extra = "") {
    QN2::FileManager::Initialize((home / "Data").string(), nullptr, nullptr, nullptr);
    const int result = ImportUserFiles(CString(Current()), CString(Old()), CString(extra));
    QN2::FileManager::Shutdown();
    return result;
  }
  std::vector<std::string> boxes;
};

// Calls the function without starting the store: the path checks come first and return before the
// store or a connection is used.
TEST_F(UserFilesTest, MissingFilesGiveMinusOneWithoutABox) {
  struct Case { std::string current, old, extra; };
  const Case cases[] = {{Current(), Path("none.db"), ""}, {Path("none.db"), Old(), ""},
                        {Current(), Old(), Path("missing.txt")}};
  for (const Case& c : cases)
    EXPECT_EQ(ImportUserFiles(CString(c.current), CString(c.old), CString(c.extra)), -1) << c.old << " " << c.extra;
  EXPECT_TRUE(boxes.empty());
  // Opening a missing path with SQLite would create the file, so this shows that the existence
  // check comes before the open.
  EXPECT_FALSE(fs::exists(Path("none.db"))) << "a missing database is not created";
}

// RO_CUR is replaced because both sides are read-only, and ABSENT and O'QUOTE are added. EDIT_CUR
// meets a current row whose readonly is "2" and is left alone. OLD_EDITABLE and OTHER_TYPE never
// leave the old database, since the query asks for readonly '1' and cls 'msi'.
TEST_F(UserFilesTest, ReadOnlyRowsReplaceOnlyReadOnlyRows) {
  AddFile("usrdata2_.db", "RO_CUR", "msi", "1", "new");
  AddFile("usrdata2_.db", "EDIT_CUR", "msi", "1", "new");
  AddFile("usrdata2_.db", "ABSENT", "msi", "1", "new");
  AddFile("usrdata2_.db", "OLD_EDITABLE", "msi", "0", "new");
  AddFile("usrdata2_.db", "OTHER_TYPE", "usi", "1", "new");
  AddFile("usrdata2_.db", "O'QUOTE", "msi", "1", "new");
  AddFile("usrdata2.db", "RO_CUR", "msi", "1", "old");
  AddFile("usrdata2.db", "edit_cur", "msi", "2", "old");  // ids match without regard to case
  // The extra path merely has to exist; its content plays no part in the result.
  fs::copy_file(Old(), Path("extra.txt"));
  EXPECT_EQ(Import(Path("extra.txt")), 1);
  EXPECT_EQ(CurrentFiles(), (Rows{{"ABSENT", "msi", "new", "1"},
                                  {"O'QUOTE", "msi", "new", "1"},
                                  {"RO_CUR", "msi", "new", "1"},
                                  {"edit_cur", "msi", "old", "2"}}));
  EXPECT_TRUE(boxes.empty());
  // A second run leaves the same rows.
  EXPECT_EQ(Import(), 1);
  EXPECT_EQ(CurrentFiles().size(), 4u);
}

// One row fails the readonly condition and the other the cls condition, so the query comes back
// empty.
TEST_F(UserFilesTest, NothingToImportGivesMinusThree) {
  AddFile("usrdata2_.db", "EDIT", "msi", "0", "x");
  AddFile("usrdata2_.db", "SYS", "usi", "1", "x");
  EXPECT_EQ(Import(), -3);
  EXPECT_TRUE(CurrentFiles().empty());
}

// The old table stops after readonly, giving 13 values; the import appends two "0" values, which
// land in attrset and expr.
TEST_F(UserFilesTest, ShortOldRowsArePaddedWithZeros) {
  Sql("usrdata2_.db",
      "drop table files; create table files(id text, cls text, title text, date text, prototype text, property "
      "text, parameter text, desc text, titlemap text, etc text, password text, verified text, readonly text);"
      "insert into files values('SHORT','msi','t','d','p','pr','pa','de','ti','e','pw','1','1')");
  EXPECT_EQ(Import(), 1);
  EXPECT_EQ(Sql("usrdata2.db", "select attrset, expr from files"), (Rows{{"0", "0"}}));
}

TEST_F(UserFilesTest, AFailingRowShowsOneBoxAndTheRestIsImported) {
  AddFile("usrdata2_.db", "A", "msi", "1", "new");
  AddFile("usrdata2_.db", "BAD", "msi", "1", "new");
  AddFile("usrdata2_.db", "C", "msi", "1", "new");
  // The trigger makes the store's own insert fail for one id, so the error arises in the middle of
  // the loop rather than while reading.
  Sql("usrdata2.db",
      "create trigger refuse before insert on files when new.id = 'BAD' begin select raise(abort, 'refused'); end");
  EXPECT_EQ(Import(), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("refused"), std::string::npos) << boxes[0];
  // Type 0 is MB_OK without an icon, which sets a failed row apart from a failed run.
  EXPECT_EQ(boxes[0].substr(boxes[0].size() - 2), "|0") << "a plain box: " << boxes[0];
  EXPECT_EQ(CurrentFiles().size(), 2u);
}

// SQLite reads the file header when the first statement needs it, so opening this file succeeds
// and the query reports the error. The prefix with two spaces is therefore the one from
// OutputDB::Fail.
TEST_F(UserFilesTest, AnUnreadableOldDatabaseGivesMinusFourWithTheErrorBox) {
  fs::remove(Old());
  {
    std::ofstream out(Old());
    out << std::string(4096, 'x');
  }
  EXPECT_EQ(Import(), -4);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("User File Import Manager|Sqlite Error:  ", 0), 0u) << boxes[0];
  // 16 is MB_ICONERROR, with MB_OK adding 0.
  EXPECT_EQ(boxes[0].substr(boxes[0].size() - 3), "|16") << "error icon";
}

// ---- workspaces -----------------------------------------------------------------

class WorkspaceTest : public UserFilesTest {
 protected:
  // Row order counts here: the first row inserted is the one the import passes over.
  void Main(const std::string& db, const Rows& rows) {
    for (const Texts& r : rows) Sql(db, "insert into wsmain values(" + Q(r[0]) + "," + Q(r[1]) + ")");
  }
  void Space(const std::string& db, const std::string& key, const std::string& tag) {
    Sql(db, "insert into workspace values(" + Q(key) + ", 7, " + Q(tag) + ", 'b', 5, 6, 7, 8, 'c')");
  }
  int Run() { return ImportWorkspaceFiles(CString(Current()), CString(Old())); }
  // Sorting by rowid gives insertion order, so the expectations also show that copied rows come
  // after those already there.
  Rows CurrentMain() { return Sql("usrdata2.db", "select key, name from wsmain order by rowid"); }
  Rows CurrentSpaces() { return Sql("usrdata2.db", "select key, a from workspace order by rowid"); }
};

// FIRST is skipped as the first old row, and ORPHAN has no wsmain row to bring it along. K2 is
// copied although the current database has it, because there it stands in the first row, which is
// not compared. Keys compare exactly, so K1 and k1 are two workspaces, each with its own rows.
TEST_F(WorkspaceTest, NewWorkspacesAreCopiedWithTheirRows) {
  Main("usrdata2_.db", {{"FIRST", "never"}, {"K1", "one"}, {"K2", "two"}, {"k1", "case differs"}});
  Space("usrdata2_.db", "FIRST", "f");
  Space("usrdata2_.db", "K1", "a1");
  Space("usrdata2_.db", "K1", "a2");
  Space("usrdata2_.db", "k1", "lower");
  Space("usrdata2_.db", "ORPHAN", "o");
  Main("usrdata2.db", {{"K2", "only the first row"}, {"X", "x"}});
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(CurrentMain(), (Rows{{"K2", "only the first row"}, {"X", "x"}, {"K1", "one"}, {"K2", "two"},
                                 {"k1", "case differs"}}));
  EXPECT_EQ(CurrentSpaces(), (Rows{{"K1", "a1"}, {"K1", "a2"}, {"k1", "lower"}}));
  EXPECT_EQ(Sql("usrdata2.db", "select typeof(num), typeof(n8), typeof(c) from workspace limit 1"),
            (Rows{{"integer", "integer", "text"}}));
  // The keys are held now: a second run adds nothing.
  EXPECT_EQ(Run(), 1);
  // Two rows at the start plus three copied. K2 now also stands beyond the first row, so the
  // second run finds it held.
  EXPECT_EQ(CurrentMain().size(), 5u);
}

TEST_F(WorkspaceTest, AnOldTableOfOneRowGivesMinusThree) {
  Main("usrdata2_.db", {{"ONLY", "x"}});
  EXPECT_EQ(Run(), -3);
  EXPECT_TRUE(CurrentMain().empty());
}

// F is passed over, A goes in completely, and B's wsmain row is inserted before its workspace row
// is refused. The rollback must take back both A and the half-written B.
TEST_F(WorkspaceTest, AFailedInsertLeavesTheCurrentDatabaseAsItWas) {
  Main("usrdata2_.db", {{"F", "f"}, {"A", "a"}, {"B", "b"}});
  Space("usrdata2_.db", "A", "1");
  Space("usrdata2_.db", "B", "2");
  Sql("usrdata2.db",
      "create trigger refuse before insert on workspace when new.key = 'B' begin select raise(abort, 'full'); end");
  EXPECT_EQ(Run(), -4);
  ASSERT_EQ(boxes.size(), 1u);
  // The trigger's text survives because the exception copies the SQLite message before the
  // rollback runs.
  EXPECT_NE(boxes[0].find("User File Import Manager|Sqlite Error:  full"), std::string::npos) << boxes[0];
  EXPECT_TRUE(CurrentMain().empty());
  EXPECT_TRUE(CurrentSpaces().empty());
}

TEST_F(WorkspaceTest, MissingTablesAndFilesAreReported) {
  EXPECT_EQ(ImportWorkspaceFiles(CString(Current()), CString(Path("none.db"))), -1);
  Sql("usrdata2_.db", "drop table workspace");
  EXPECT_EQ(Run(), -4);
  // A single box for two failed calls: the missing file gave none, the missing table gave this
  // one.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("no such table: workspace"), std::string::npos) << boxes[0];
}

}  // namespace
