// Changes that fail because another process holds the user database, or
// because the file cannot be written, lose no row and leave the store able
// to write and keep later changes.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "StoreFixture.h"

using namespace storetest;
using QN2::FileManager;

namespace {

struct Change {
  const char* name;
  std::function<void(FileManager&)> run;
};

// Every kind of write of the store, each against the rows the fixture saves.
std::vector<Change> Changes() {
  return {
      {"SaveFile", [](FileManager& s) { s.SaveFile(Row("Base", "bid", "x")); }},
      {"InsertFile", [](FileManager& s) { s.InsertFile(Row("New", "lid", "x")); }},
      {"UpdateFile", [](FileManager& s) { s.UpdateFile(Row("Base", "bid", "x")); }},
      {"ImportFile", [](FileManager& s) { s.ImportFile(Row("Mine", "lid", "x")); }},
      {"UpdateField title", [](FileManager& s) { s.UpdateField("Base", "bid", QN2::FD_TITLE, "x"); }},
      {"UpdateField expr", [](FileManager& s) { s.UpdateField("Mine", "lid", QN2::FD_EXPR, "x"); }},
      {"DelFile", [](FileManager& s) { s.DelFile("Base", "bid"); }},
      {"SaveIndiGroup", [](FileManager& s) { s.SaveIndiGroup("G", "d", "v"); }},
      {"SetINIField", [](FileManager& s) { s.SetINIField("c", "n", "v"); }},
  };
}

class DurabilityTest : public StoreTest {
 protected:
  void SaveRows(FileManager& store) {
    store.SaveFile(Row("Base", "bid", "original"));
    store.SaveFile(Row("Mine", "lid", "original", "pw", "src"));
  }

  // The rows as a second connection sees them on disk.
  void ExpectRowsOnDisk(const std::string& context) {
    auto rows = Query("usrdata2.db", "select id, title from files order by id");
    EXPECT_EQ(rows, (std::vector<Texts>{{"Base", "original"}, {"Mine", "original"}})) << context;
    EXPECT_TRUE(Query("usrdata2.db", "select id from files_def").empty()) << context;
  }
};

}  // namespace

TEST_F(DurabilityTest, ReaderHoldingTheFileLosesNoRowAndLaterChangesStay) {
  FileManager& store = Open();
  SaveRows(store);
  for (const auto& change : Changes()) {
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(Path("usrdata2.db").c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "begin; select count(*) from files", nullptr, nullptr, nullptr), SQLITE_OK);
    std::string message = ErrorOf([&] { change.run(store); });
    EXPECT_NE(message.find("database is locked"), std::string::npos) << change.name << ": " << message;
    sqlite3_exec(reader, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_EQ(ErrorOf([&] { ExpectRowsOnDisk(change.name); }), "(no error)") << change.name;
  }
  // The connection is not left inside a transaction: a later change is on
  // disk at once and survives the shutdown.
  store.UpdateField("Mine", "lid", QN2::FD_TITLE, "later");
  FileManager::Shutdown();
  EXPECT_EQ(Query("usrdata2.db", "select title from files where id='Mine'"), (std::vector<Texts>{{"later"}}));
}

// A file that may not be written: by its permissions (not for a user who
// may write any file) or by a write version newer than this SQLite knows.
TEST_F(DurabilityTest, ReadOnlyFileRefusesChangesAndKeepsRows) {
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> makeReadOnly;  // false: not possible here
    std::function<void(const std::string&)> undo;
  };
  const Case cases[] = {
      {"permissions",
       [](const std::string& path) { return chmod(path.c_str(), 0444) == 0 && access(path.c_str(), W_OK) != 0; },
       [](const std::string& path) { chmod(path.c_str(), 0644); }},
      {"write version",
       [](const std::string& path) {
         std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(18);
         file.put('\x03');
         return bool(file);
       },
       [](const std::string& path) {
         std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(18);
         file.put('\x01');
       }},
  };
  {
    FileManager& store = Open();
    SaveRows(store);
    FileManager::Shutdown();
  }
  for (const auto& c : cases) {
    const std::string path = Path("usrdata2.db");
    if (!c.makeReadOnly(path)) {
      c.undo(path);
      continue;
    }
    FileManager& store = Open();
    EXPECT_EQ(store.GetField("Mine", "lid", QN2::FD_EXPR), (Texts{"src"})) << c.name << ": reading still works";
    for (const auto& change : Changes()) {
      std::string message = ErrorOf([&] { change.run(store); });
      EXPECT_NE(message.find("Sqlite Error: attempt to write a readonly database"), std::string::npos)
          << c.name << ", " << change.name << ": " << message;
    }
    FileManager::Shutdown();
    c.undo(path);
    ExpectRowsOnDisk(c.name);
  }
}
