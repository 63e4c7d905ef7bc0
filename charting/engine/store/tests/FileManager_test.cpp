#include <sqlite3.h>

#include <fstream>

#include "AesCipher.h"
#include "StoreFixture.h"

using namespace storetest;
using QN2::FileManager;

TEST_F(StoreTest, InitializeReportsEachMissingFile) {
  struct Case {
    const char* file;
    const char* format;
  };
  const Case cases[] = {
      {"sysdata2.db", "Sqlite Errror: cannot find file: %s\n"},
      {"usrdata2.db", "Sqlite Errror: cannot find file: %s\n"},
      {"msgdata2.db", "Sqlite Errro: cannot file file: %s\n"},
  };
  for (const auto& c : cases) {
    fs::rename(Path(c.file), Path("away.db"));
    std::string expected = QN2::QN2Error(c.format, Path(c.file).c_str()).what();
    EXPECT_EQ(ErrorOf([&] { FileManager::Initialize(Folder(), nullptr, nullptr, nullptr); }), expected) << c.file;
    EXPECT_FALSE(fs::exists(Path(c.file))) << c.file << " must not be created";
    fs::rename(Path("away.db"), Path(c.file));
  }
  EXPECT_EQ(ErrorOf([&] { Open(); }), "(no error)");
  EXPECT_STREQ(FileManager::getDataPath(), Folder().c_str());
  // A folder name past any message's length shows by its head.
  const std::string far = Folder() + "/" + std::string(200000, 'f');
  EXPECT_EQ(ErrorOf([&] { FileManager::Initialize(far, nullptr, nullptr, nullptr); }),
            QN2::QN2Error("Sqlite Errror: cannot find file: %s\n", MessageHead(far + "/sysdata2.db").c_str()).what());
}

TEST_F(StoreTest, InitializeTakesNamesAndSkipsEmptyOnes) {
  fs::rename(Path("usrdata2.db"), Path("mine.db"));
  std::string user = Path("mine.db");
  FileManager::Initialize(Folder(), "", user.c_str(), "");
  FileManager& store = *FileManager::GetInstance();
  store.SaveFile(Row("A", "lid"));
  EXPECT_EQ(store.GetList("lid"), (Texts{"A"}));
  EXPECT_EQ(ErrorOf([&] { store.GetTextKeys(); }), "db was not inited");
  EXPECT_EQ(ErrorOf([&] { store.GetMsg("k", "message"); }), "db was not inited");
}

TEST_F(StoreTest, InitializeOpensTheFileItsCheckFound) {
  fs::rename(Path("usrdata2.db"), Path("UsrData2.DB"));
  std::string windowsStyle = Folder() + "\\usrdata2.db";
  FileManager::Initialize(Folder(), nullptr, windowsStyle.c_str(), nullptr);
  FileManager::GetInstance()->SaveFile(Row("A", "lid"));
  EXPECT_EQ(Query("UsrData2.DB", "select id from files"), (std::vector<Texts>{{"A"}}));
  EXPECT_FALSE(fs::exists(Path("usrdata2.db")));
}

TEST_F(StoreTest, FreshSingletonHasNoConnection) {
  FileManager& store = *FileManager::GetInstance();
  EXPECT_STREQ(FileManager::getDataPath(), "");
  EXPECT_EQ(ErrorOf([&] { store.GetFile("A", "lid", 0, true); }), "db was not inited");
  Open();
  FileManager::GetInstance()->Close();
  EXPECT_EQ(ErrorOf([&] { FileManager::GetInstance()->GetList("lid"); }), "db was not inited");
}

TEST_F(StoreTest, CorruptDatabaseFailsAtFirstStatement) {
  std::ofstream(Path("usrdata2.db"), std::ios::binary | std::ios::trunc) << std::string(2048, '\x7f');
  FileManager& store = Open();
  std::string message = ErrorOf([&] { store.GetFile("A", "lid", 0, true); });
  EXPECT_EQ(message.rfind("Sqlite Error: file is not a database (select * from files where", 0), 0u) << message;
}

TEST_F(StoreTest, RowsRoundTripWithQuotesAndWildcards) {
  FileManager& store = Open();
  const Texts ids = {"O'Brien", "x') or ('1'='1", "%", "_", "Plain"};
  for (const auto& id : ids) store.SaveFile(Row(id, "lid", "Trader's \"line\""));
  for (const auto& id : ids) {
    Texts row = store.GetFile(id, "lid", 0, true);
    ASSERT_EQ(row.size(), 15u) << id;
    EXPECT_EQ(row[QN2::FD_ID], id);
    EXPECT_EQ(row[QN2::FD_TITLE], "Trader's \"line\"") << id;
    EXPECT_EQ(row[QN2::FD_ATTRSET], "3") << id;
  }
  EXPECT_EQ(store.GetFile("plain", "lid", 0, false).size(), 15u) << "ids match in any letter case";
  EXPECT_TRUE(store.GetFile("Plain", "LID", 0, false).empty()) << "cls matches exactly";
  EXPECT_TRUE(store.GetFile("P%", "lid", 0, false).empty());
  store.UpdateField("_", "lid", QN2::FD_TITLE, "changed");
  EXPECT_EQ(store.GetField("%", "lid", QN2::FD_TITLE), (Texts{"Trader's \"line\""})) << "'_' matches only itself";
  EXPECT_EQ(store.GetField("_", "lid", QN2::FD_TITLE), (Texts{"changed"}));
  store.DelFile("%", "lid");
  EXPECT_EQ(store.GetList("lid").size(), 4u) << "'%' deletes only itself";
  store.DelFile("x') or ('1'='1", "lid");
  EXPECT_EQ(store.GetList("lid").size(), 3u) << "a hostile id deletes only itself";
}

TEST_F(StoreTest, AttrsetThatIsNoNumberStaysText) {
  FileManager& store = Open();
  QN2::FormulaRow row = Row("A", "lid");
  row[QN2::FD_ATTRSET] = "1); drop table files; --";
  store.SaveFile(row);
  EXPECT_EQ(store.GetFile("A", "lid", 0, false)[QN2::FD_ATTRSET], row[QN2::FD_ATTRSET]);
}

TEST_F(StoreTest, ProtectedFieldsAreStoredEnciphered) {
  FileManager& store = Open();
  const std::string source = "value = close;\r\n// Trader's\n";
  store.SaveFile(Row("Secret", "lid", "t", "pw", source));
  auto raw = Query("usrdata2.db", "select password, expr from files where id='Secret'");
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(raw[0][0], EncryptWithBuiltInKey("pw"));
  EXPECT_EQ(raw[0][1], EncryptWithBuiltInKey(source));

  // The source comes back deciphered, the password only in its stored form.
  Texts read = store.GetFile("Secret", "lid", 0, true);
  EXPECT_EQ(read[QN2::FD_PASSWORD], raw[0][0]);
  EXPECT_EQ(read[QN2::FD_EXPR], source);
  EXPECT_EQ(store.GetFile("Secret", "lid", 0, false)[QN2::FD_EXPR], raw[0][1]);
  EXPECT_EQ(store.GetField("Secret", "lid", QN2::FD_EXPR), (Texts{source}));
  EXPECT_EQ(store.GetField("Secret", "lid", QN2::FD_PASSWORD), (Texts{raw[0][0]}));

  // Import keeps stored forms as they are; insert of a row read with
  // decipher enciphers the source again and keeps the password.
  Texts stored = store.GetFile("Secret", "lid", 0, false);
  store.ImportFile(stored);
  EXPECT_EQ(Query("usrdata2.db", "select password, expr from files where id='Secret'"), raw);
  store.DelFile("Secret", "lid");
  store.InsertFile(read);
  EXPECT_EQ(Query("usrdata2.db", "select password, expr from files where id='Secret'"), raw);
}

TEST_F(StoreTest, ClearedPasswordStoresSourcePlain) {
  FileManager& store = Open();
  store.SaveFile(Row("Secret", "lid", "t", "pw", "src"));
  store.UpdateField("Secret", "lid", QN2::FD_PASSWORD, "");
  auto raw = Query("usrdata2.db", "select password, expr, date from files where id='Secret'");
  EXPECT_EQ(raw[0], (Texts{"", "src", Today()}));
  store.UpdateField("Secret", "lid", QN2::FD_EXPR, "new");
  EXPECT_EQ(store.GetField("Secret", "lid", QN2::FD_EXPR), (Texts{"new"}));
  EXPECT_TRUE(store.GetField("Secret", "lid", QN2::FD_PASSWORD).empty());
  EXPECT_TRUE(store.CheckPassword("Secret", "lid", ""));
  store.UpdateField("Missing", "lid", QN2::FD_EXPR, "x");
  EXPECT_TRUE(store.GetFile("Missing", "lid", 0, false).empty());
}

TEST_F(StoreTest, BuiltInRowsKeepTheirFactoryCopy) {
  FileManager& store = Open();
  store.SaveFile(Row("MACD", "bid", "first"));
  store.UpdateField("MACD", "bid", QN2::FD_TITLE, "second");
  store.UpdateField("macd", "bid", QN2::FD_TITLE, "third");
  EXPECT_EQ(store.GetField("MACD", "bid", QN2::FD_TITLE), (Texts{"third"}));
  EXPECT_EQ(store.GetField("MACD", "bid", QN2::FD_DATE), (Texts{Today()}));
  EXPECT_EQ(Query("usrdata2.db", "select title from files_def"), (std::vector<Texts>{{"first"}}));

  EXPECT_EQ(store.GetFile("MACD", "bid", 1, false)[QN2::FD_TITLE], "first") << "changed row, factory preferred";
  EXPECT_EQ(store.GetFile("MACD", "bid", 0, false)[QN2::FD_TITLE], "third");

  store.RestoreFile("MACD", "bid");
  EXPECT_EQ(store.GetField("MACD", "bid", QN2::FD_TITLE), (Texts{"first"}));

  store.DelFile("MACD", "bid");
  EXPECT_TRUE(store.GetFile("MACD", "bid", 0, false).empty());
  store.RestoreFile("MACD", "bid");
  EXPECT_EQ(store.GetField("MACD", "bid", QN2::FD_TITLE), (Texts{"first"}));
}

TEST_F(StoreTest, FactoryCopiesOnlyForBuiltInRows) {
  FileManager& store = Open();
  store.SaveFile(Row("Mine", "lid", "first"));
  store.SaveFile(Row("RSI", "bid", "first"));
  store.UpdateField("Mine", "lid", QN2::FD_TITLE, "second");
  store.RestoreFile("Mine", "lid");
  store.RestoreFile("RSI", "bid");
  EXPECT_EQ(store.GetField("Mine", "lid", QN2::FD_TITLE), (Texts{"second"}));
  EXPECT_EQ(store.GetField("RSI", "bid", QN2::FD_TITLE), (Texts{"first"}));
  EXPECT_EQ(store.GetFile("Mine", "lid", 1, false)[QN2::FD_TITLE], "second") << "no factory copy to prefer";
  EXPECT_TRUE(Query("usrdata2.db", "select id from files_def").empty());
  // Factory copies match the id exactly: another spelling changes the row
  // without taking one.
  store.UpdateField("rsi", "bid", QN2::FD_TITLE, "second");
  EXPECT_EQ(store.GetField("RSI", "bid", QN2::FD_TITLE), (Texts{"second"}));
  EXPECT_TRUE(Query("usrdata2.db", "select id from files_def").empty());
}

TEST_F(StoreTest, FailedInsertOfAReplaceLosesNothing) {
  FileManager& store = Open();
  store.SaveFile(Row("Keep", "lid", "original", "pw", "src"));
  store.SaveFile(Row("Base", "bid", "original"));
  for (const char* id : {"Keep", "Base"}) {
    QN2::FormulaRow bad = store.GetFile(id, id == std::string("Keep") ? "lid" : "bid", 0, false);
    bad.pop_back();  // fourteen values: the insert fails after the delete
    std::string message = ErrorOf([&] { store.UpdateFile(bad); });
    EXPECT_NE(message.find("14 values"), std::string::npos) << id << ": " << message;
    EXPECT_NE(ErrorOf([&] { store.ImportFile(bad); }), "(no error)") << id;
  }
  EXPECT_EQ(store.GetFile("Keep", "lid", 0, true)[QN2::FD_EXPR], "src");
  EXPECT_EQ(store.GetField("Base", "bid", QN2::FD_TITLE), (Texts{"original"}));
  EXPECT_TRUE(Query("usrdata2.db", "select id from files_def").empty()) << "the factory copy went with the change";

  QN2::FormulaRow good = Row("Keep", "lid", "updated");
  store.UpdateFile(good);
  EXPECT_EQ(store.GetField("keep", "lid", QN2::FD_TITLE), (Texts{"updated"}));
}

TEST_F(StoreTest, LockedDatabaseFailsAndKeepsRows) {
  FileManager& store = Open();
  store.SaveFile(Row("Base", "bid", "original"));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(Path("usrdata2.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::function<void()> changes[] = {
      [&] { store.UpdateField("Base", "bid", QN2::FD_TITLE, "x"); },
      [&] { store.DelFile("Base", "bid"); },
      [&] { store.UpdateFile(Row("Base", "bid", "x")); },
  };
  for (const auto& change : changes) EXPECT_NE(ErrorOf(change).find("database is locked"), std::string::npos);
  sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(store.GetField("Base", "bid", QN2::FD_TITLE), (Texts{"original"}));
  EXPECT_EQ(store.GetFile("Base", "bid", 0, false).size(), 15u);
}

TEST_F(StoreTest, FieldOutsideTheRowIsRefused) {
  FileManager& store = Open();
  for (int field : {-1, 15})
    EXPECT_EQ(ErrorOf([&] { store.GetField("A", "lid", static_cast<QN2::PropFieldType>(field)); }),
              "INVARG at GetFdTypeStr")
        << field;
  EXPECT_EQ(ErrorOf([&] { store.UpdateField("A", "lid", static_cast<QN2::PropFieldType>(15), "v"); }),
            "INVARG at GetFdTypeStr");
}

TEST_F(StoreTest, ListsOfRows) {
  FileManager& store = Open();
  QN2::FormulaRow ro = Row("RO", "lid");
  ro[QN2::FD_READONLY] = "1";
  ro[QN2::FD_VERIFIED] = "1";
  store.SaveFile(ro);
  store.SaveFile(Row("RW", "lid"));
  store.SaveFile(Row("Fn", "lfn"));
  QN2::FormulaRow sys = Row("Sys", "msi");
  sys[QN2::FD_PROTOTYPE] = "1,2";
  store.SaveFile(sys);

  struct Case {
    int filter;
    Texts ids;
  };
  for (const auto& c : {Case{0, {"RO", "RW"}}, Case{1, {"RO"}}, Case{2, {"RW"}}, Case{3, {"RO", "RW"}}}) {
    Texts got = store.GetList("lid", c.filter);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.ids) << "filter " << c.filter;
  }
  EXPECT_EQ(store.GetFileList("").size(), 4u);
  EXPECT_EQ(store.GetFileList(" where cls='lfn'"), (std::vector<Texts>{Row("Fn", "lfn")}));
  auto unverified = store.GetNotVerifiedList();
  ASSERT_EQ(unverified.size(), 3u);
  EXPECT_EQ(unverified[0], (Texts{"Fn", "lfn"}));
  EXPECT_EQ(store.GetVerifiedList("lid"), (Texts{"RO"}));
  EXPECT_EQ(store.GetProtoType("Sys"), "1,2");
  EXPECT_EQ(store.GetProtoType("sys"), "") << "exact id";

  store.CopySystemFile("sys", "msi", "Copy");
  EXPECT_EQ(store.GetField("Copy", "msi", QN2::FD_PROTOTYPE), (Texts{"1,2"}));
  store.CopySystemFile("Missing", "msi", "Copy2");
  EXPECT_TRUE(store.GetFile("Copy2", "msi", 0, false).empty());
}

TEST_F(StoreTest, LargeShiftJisAndDamagedTexts) {
  FileManager& store = Open();
  const std::string sjis = "\x88\xda\x93\xae\x95\xbd\x8b\xcf";  // double-byte name, ASCII trail bytes
  std::string source(200000, 'a');
  for (size_t i = 0; i < source.size(); i += 97) source[i] = '\'';
  store.SaveFile(Row(sjis, "lid", sjis, "pw", source));
  Texts row = store.GetFile(sjis, "lid", 0, true);
  ASSERT_EQ(row.size(), 15u);
  EXPECT_EQ(row[QN2::FD_TITLE], sjis);
  EXPECT_EQ(row[QN2::FD_EXPR], source);

  // A failing statement with a large row still fails as QN2Error.
  QN2::FormulaRow big = Row("Big", "lid", "t", "", source);
  big.push_back("sixteenth");
  std::string message = ErrorOf([&] { store.InsertFile(big); });
  EXPECT_EQ(message.rfind("Sqlite Error: table files has 15 columns but 16 values were supplied (insert into", 0), 0u);

  // Stored protected fields that are not valid cipher text fail on reading.
  Build("usrdata2.db",
        "insert into files values('Cut','lid','','','','','','','','','YWJ','0','0',0,'x');"
        "insert into files values('Bad','lid','','','','','','','','','YWJj','0','0',0,'x');");
  EXPECT_EQ(ErrorOf([&] { store.GetFile("Cut", "lid", 0, true); }), "Incorrect padding");
  EXPECT_EQ(ErrorOf([&] { store.GetField("Bad", "lid", QN2::FD_EXPR); }), "cipher or key error");
  EXPECT_EQ(store.GetFile("Bad", "lid", 0, false)[QN2::FD_PASSWORD], "YWJj");
  EXPECT_EQ(store.GetField("Bad", "lid", QN2::FD_PASSWORD), (Texts{"YWJj"})) << "handed out as stored";
}
