// Protected formulas: the password never leaves the store in clear, survives
// every read and save, and is checked only through CheckPassword.
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "AesCipher.h"
#include "StoreFixture.h"

using namespace storetest;
using QN2::FileManager;

namespace {

// Selects both protected columns with the password first, so a result compares directly with a
// {password, expr} pair.
const char* kStoredColumns = "select password, expr from files where id='Secret'";

}  // namespace

TEST_F(StoreTest, ReadingAProtectedRowNeverGivesTheClearPassword) {
  FileManager& store = Open();
  const std::string source = "plot1(c);\r\n";
  store.SaveFile(Row("Secret", "lid", "t", "pw'1", source));
  store.SaveFile(Row("Secret", "bid", "t", "pw'1", source));
  store.UpdateField("Secret", "bid", QN2::FD_TITLE, "changed");  // takes a factory copy
  // The expected text is computed separately from the store, which works because the same clear
  // text gives the same stored text under the built-in key.
  const std::string stored = EncryptWithBuiltInKey("pw'1");
  struct Case {
    const char* name;
    std::function<Texts()> read;
  };
  // The lambdas run later, inside the loop, against the open store. GetFileList filters on cls as
  // well as id because Secret has both a lid and a bid row, and at(0) throws if the list comes
  // back empty.
  const Case cases[] = {
      {"GetFile deciphered", [&] { return store.GetFile("Secret", "lid", 0, true); }},
      {"GetFile as stored", [&] { return store.GetFile("Secret", "lid", 0, false); }},
      {"GetFile of the factory copy", [&] { return store.GetFile("Secret", "bid", 1, true); }},
      {"GetField", [&] { return store.GetField("Secret", "lid", QN2::FD_PASSWORD); }},
      {"GetFileList", [&] { return store.GetFileList(" where id='Secret' and cls='lid'").at(0); }},
  };
  for (const auto& c : cases) {
    Texts values = c.read();
    // Looks for the clear password as a substring of each returned text. The next check needs the
    // stored form as a whole element, so an empty result can't pass just because there was nothing
    // to search.
    for (const auto& value : values) EXPECT_EQ(value.find("pw'1"), std::string::npos) << c.name;
    EXPECT_NE(std::find(values.begin(), values.end(), stored), values.end()) << c.name << ": stored form kept";
  }
  EXPECT_EQ(store.GetFile("Secret", "lid", 0, true)[QN2::FD_EXPR], source);
  EXPECT_EQ(store.GetFile("Secret", "bid", 1, true)[QN2::FD_EXPR], source);
}

// Every way a read row goes back into the store leaves the stored bytes of
// its protected fields as they were, and the password still checks.
TEST_F(StoreTest, ReadAndSaveBackKeepsTheStoredBytes) {
  FileManager& store = Open();
  // The source is 313 bytes: 300 letters, a line break, nine characters of code and two bytes
  // above 0x7F. It shows that length, line break and non-ASCII bytes all survive the round trips.
  const std::string source = std::string(300, 's') + "\r\nplot1(c);\x88\xda";
  struct Case {
    const char* name;
    std::function<void(FileManager&)> cycle;
  };
  const Case cases[] = {
      {"SaveFile of a deciphered row", [](FileManager& s) { s.SaveFile(s.GetFile("Secret", "lid", 0, true)); }},
      {"SaveFile of a stored row", [](FileManager& s) { s.SaveFile(s.GetFile("Secret", "lid", 0, false)); }},
      {"UpdateFile of the store's own list",
       [](FileManager& s) { s.UpdateFile(s.GetFile("Secret", "lid", 0, true)); }},
      {"ImportFile of a stored row", [](FileManager& s) { s.ImportFile(s.GetFile("Secret", "lid", 0, false)); }},
      {"UpdateField of the source as read",
       [](FileManager& s) {
         s.UpdateField("Secret", "lid", QN2::FD_EXPR, s.GetField("Secret", "lid", QN2::FD_EXPR).at(0));
       }},
      {"UpdateField of the password as read",
       [](FileManager& s) {
         s.UpdateField("Secret", "lid", QN2::FD_PASSWORD, s.GetField("Secret", "lid", QN2::FD_PASSWORD).at(0));
       }},
      {"UpdateField of another column", [](FileManager& s) { s.UpdateField("secret", "lid", QN2::FD_TITLE, "t2"); }},
  };
  store.SaveFile(Row("Secret", "lid", "t", "pass'word", source));
  // Taken once, before the first cycle, and read from the database file itself. The cases share
  // one row without a reset, so each starts from what the previous one wrote.
  const auto before = Query("usrdata2.db", kStoredColumns);
  for (const auto& c : cases) {
    // The second round works on what the first one saved, so a value enciphered on top of its
    // stored form would differ from the snapshot.
    for (int round = 0; round < 2; ++round) c.cycle(store);
    EXPECT_EQ(Query("usrdata2.db", kStoredColumns), before) << c.name;
    EXPECT_TRUE(store.CheckPassword("Secret", "lid", "pass'word")) << c.name;
    EXPECT_EQ(store.GetFile("Secret", "lid", 0, true).at(QN2::FD_EXPR), source) << c.name;
  }
  // CopySystemFile takes the stored password along under the new id.
  store.CopySystemFile("Secret", "lid", "Copy");
  // The snapshot holds a single row, so equality also proves that exactly one row was written
  // under the new id.
  EXPECT_EQ(Query("usrdata2.db", "select password, expr from files where id='Copy'"), before);
  EXPECT_TRUE(store.CheckPassword("Copy", "lid", "pass'word"));
}

TEST_F(StoreTest, CheckPasswordComparesWithTheDecipheredPassword) {
  FileManager& store = Open();
  const std::string sjis = "\x83\x70\x83\x58";  // double-byte password
  store.SaveFile(Row("Secret", "lid", "t", "pw'1", "src"));
  store.SaveFile(Row("Kanji", "lid", "t", sjis, "src"));
  store.SaveFile(Row("Open", "lid", "t", "", "src"));
  struct Case {
    const char* id;
    std::string candidate;
    bool accepted;
  };
  // A near miss must fail: other letter case, a shorter text, a trailing space. The five-byte
  // candidate ends in a NUL, so a comparison that stopped at the terminator would see only pw'1
  // and accept it. Open with an empty candidate passes because its password is empty, while
  // Missing with the same candidate fails because there is no row.
  const Case cases[] = {
      {"Secret", "pw'1", true},
      {"secret", "pw'1", true},  // ids in any letter case, as every lookup
      {"Secret", "PW'1", false},
      {"Secret", "pw'", false},
      {"Secret", "pw'1 ", false},
      {"Secret", std::string("pw'1\0", 5), false},
      {"Secret", "", false},
      {"Secret", EncryptWithBuiltInKey("pw'1"), false},  // the stored form is no password
      {"Kanji", sjis, true},
      {"Kanji", "\x83\x70", false},
      {"Open", "", true},
      {"Open", "pw'1", false},
      {"Missing", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(store.CheckPassword(c.id, "lid", c.candidate), c.accepted) << c.id << " [" << c.candidate << "]";
  EXPECT_FALSE(store.CheckPassword("Secret", "lfn", "pw'1")) << "cls matches exactly";

  // The row is written outside the store. Its eleventh value lands in the password column without
  // having passed through the store's encipherment, and CheckPassword must then throw instead of
  // answering false.
  Build("usrdata2.db", "insert into files values('Bad','lid','','','','','','','','','YWJj','0','0',0,'x');");
  EXPECT_EQ(ErrorOf([&] { store.CheckPassword("Bad", "lid", "x"); }), "cipher or key error");
  // Closing comes last because the store can't answer further checks afterwards. The same call
  // that was accepted above now has to throw.
  store.Close();
  EXPECT_EQ(ErrorOf([&] { store.CheckPassword("Secret", "lid", "pw'1"); }), "db was not inited");
}

TEST_F(StoreTest, NewPasswordsAreEncipheredOnce) {
  FileManager& store = Open();
  store.SaveFile(Row("Secret", "lid", "t", "", "src"));
  // Only the password column is named, yet the stored source has to change with it: the next check
  // expects expr enciphered too, although it was saved in clear under an empty password.
  store.UpdateField("Secret", "lid", QN2::FD_PASSWORD, "new");
  EXPECT_EQ(Query("usrdata2.db", kStoredColumns)[0], (Texts{EncryptWithBuiltInKey("new"), EncryptWithBuiltInKey("src")}));
  EXPECT_TRUE(store.CheckPassword("Secret", "lid", "new"));

  store.UpdateField("Secret", "lid", QN2::FD_PASSWORD, "other");
  EXPECT_FALSE(store.CheckPassword("Secret", "lid", "new"));
  EXPECT_TRUE(store.CheckPassword("Secret", "lid", "other"));
  // Reading the source after a second password change shows that it was not enciphered again along
  // with the password.
  EXPECT_EQ(store.GetField("Secret", "lid", QN2::FD_EXPR), (Texts{"src"}));

  // A row built with a clear password, saved by each writer.
  struct Case {
    const char* name;
    std::function<void(FileManager&, const QN2::FormulaRow&)> write;
  };
  const Case cases[] = {
      {"SaveFile", [](FileManager& s, const QN2::FormulaRow& r) { s.SaveFile(r); }},
      {"InsertFile", [](FileManager& s, const QN2::FormulaRow& r) { s.InsertFile(r); }},
      {"UpdateFile", [](FileManager& s, const QN2::FormulaRow& r) { s.UpdateFile(r); }},
  };
  for (const auto& c : cases) {
    // Removes the row left by the previous writer, so each one starts without it. UpdateFile is
    // therefore also expected to create a row that doesn't exist.
    store.DelFile("Fresh", "lid");
    c.write(store, Row("Fresh", "lid", "t", "pw", "src"));
    auto raw = Query("usrdata2.db", "select password, expr from files where id='Fresh'");
    EXPECT_EQ(raw.at(0), (Texts{EncryptWithBuiltInKey("pw"), EncryptWithBuiltInKey("src")})) << c.name;
    EXPECT_TRUE(store.CheckPassword("Fresh", "lid", "pw")) << c.name;
  }
}

namespace {

// Turns secure deletion off on every connection opened in this process,
// as a library built without it by default would have it.
int SecureDeleteOff(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_exec(db, "PRAGMA secure_delete=OFF", nullptr, nullptr, nullptr);
  return SQLITE_OK;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The clear source a formula had before it was protected is not left in
// the database's free space.
TEST_F(StoreTest, ProtectingAFormulaLeavesNoClearSourceInTheFile) {
  // Must come before Open, because an automatic extension runs only on connections opened after it
  // is registered. The cast gives the entry point the plain signature that SQLite's function
  // takes.
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(SecureDeleteOff));
  FileManager& store = Open();
  struct Case {
    const char* name;
    std::string source;
  };
  // The second source is 6020 bytes, more than SQLite's default page of 4096, so its row spills
  // onto overflow pages. The first fits into an ordinary page.
  const Case cases[] = {
      {"short source in its page", "plot1(c); { ClearMarkerShort }"},
      {"long source on overflow pages", "{ ClearMarkerLong " + std::string(6000, 'q') + " }"},
  };
  for (const auto& c : cases) {
    store.SaveFile(Row("Open", "lid", "t", "", c.source));
    // The save above stores the source in clear because its password is empty. This one replaces
    // the same row under a password, which frees or overwrites the space that held the clear text.
    store.SaveFile(Row("Open", "lid", "t", "secret", c.source));
    EXPECT_TRUE(store.CheckPassword("Open", "lid", "secret")) << c.name;
    // Sixteen characters cover ClearMarkerShort exactly, and ClearMarkerLong with the space after
    // it.
    const std::string marker = c.source.substr(c.source.find("ClearMarker"), 16);
    EXPECT_EQ(FileBytes(Path("usrdata2.db")).find(marker), std::string::npos) << c.name;
  }
  // Shuts the store down so that the second search also sees whatever closing writes to the file.
  // The extension list is process-wide, so it is emptied afterwards to keep later tests
  // unaffected.
  FileManager::Shutdown();
  sqlite3_reset_auto_extension();
  for (const auto& c : cases) {
    const std::string marker = c.source.substr(c.source.find("ClearMarker"), 16);
    EXPECT_EQ(FileBytes(Path("usrdata2.db")).find(marker), std::string::npos) << c.name << " after closing";
  }
}
