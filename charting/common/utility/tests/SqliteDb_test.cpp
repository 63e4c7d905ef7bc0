#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "QN2Error.h"
#include "SqliteDb.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

namespace {

// The database files of one test in a folder of this process.
class SqliteDbTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return dir_.Path(name); }

  // A database with table t(a, b): (1, 'x'), (2, NULL), (3, 'z').
  void OpenSample(SqliteDb& db) {
    db.Open(Path("sample.db").c_str());
    db.Exec("create table t(a, b); insert into t values(1,'x'); insert into t values(2,NULL);"
            "insert into t values(3,'z')",
            -1);
  }

  std::string ExecError(SqliteDb& db, const char* sql, int mode) {
    try {
      db.Exec(sql, mode);
    } catch (const QN2::QN2Error& e) {
      return e.what();
    }
    return "(no error)";
  }

  TempFolder dir_{"sqlite"};
};

}  // namespace

TEST_F(SqliteDbTest, RowModesShapeTheResult) {
  SqliteDb db;
  OpenSample(db);
  db.Exec("select a, b from t order by a", 0);
  EXPECT_EQ(db.GetRows(), (Texts{"1", "x", "2", "", "3", "z"}));
  db.Exec("select a, b from t order by a", 1);
  EXPECT_EQ(db.GetRows(), (Texts{"1", "2", "3"}));
  db.Exec("select b, a from t order by a", 1);
  EXPECT_EQ(db.GetRows(), (Texts{"x", "", "z"})) << "a NULL first column";
  db.Exec("select a, b from t order by a", 2);
  ASSERT_EQ(db.GetNamedRows().size(), 3u);
  EXPECT_EQ(db.GetNamedRows()[1], (Texts{"2", ""}));

  // Mode 1 replaces the values but leaves the table of the last mode 2 call.
  db.Exec("select b from t where a = 3", 1);
  EXPECT_EQ(db.GetRows(), (Texts{"z"}));
  EXPECT_EQ(db.GetNamedRows().size(), 3u);

  // A query without rows clears the list of its mode.
  db.Exec("select a from t where a > 9", 2);
  EXPECT_TRUE(db.GetNamedRows().empty());
  db.Exec("select a from t where a > 9", 0);
  EXPECT_TRUE(db.GetRows().empty());
}

TEST_F(SqliteDbTest, OtherModesRunStatementsAndCollectNothing) {
  SqliteDb db;
  OpenSample(db);
  db.Exec("select a from t", 1);
  db.Exec("update t set b = 'y' where a = 2; select a from t", 7);
  EXPECT_EQ(db.GetRows(), (Texts{"1", "2", "3"})) << "mode 7 must leave the values alone";
  db.Exec("select b from t where a = 2", 1);
  EXPECT_EQ(db.GetRows(), (Texts{"y"}));
}

TEST_F(SqliteDbTest, SqlErrorNamesMessageAndStatement) {
  SqliteDb db;
  OpenSample(db);
  EXPECT_EQ(ExecError(db, "selec a from t", 0), "Sqlite Error: near \"selec\": syntax error (selec a from t)");
  EXPECT_EQ(ExecError(db, "select * from missing", 2), "Sqlite Error: no such table: missing (select * from missing)");
  // Rows delivered before the failing statement stay in the list.
  EXPECT_NE(ExecError(db, "select a from t; select * from missing", 1), "(no error)");
  EXPECT_EQ(db.GetRows(), (Texts{"1", "2", "3"}));
}

TEST_F(SqliteDbTest, OversizedStatementInErrorStaysWithinMessageLimit) {
  SqliteDb db;
  OpenSample(db);
  std::string sql = "select '" + std::string(20000, 'q') + "' from missing";
  std::string message = ExecError(db, sql.c_str(), 0);
  EXPECT_EQ(message.rfind("Sqlite Error: no such table: missing (select 'qqq", 0), 0u);
  EXPECT_EQ(message.size(), 10240u);
}

TEST_F(SqliteDbTest, UseBeforeOpenOrAfterClose) {
  SqliteDb db;
  EXPECT_EQ(ExecError(db, "select 1", 0), "db was not inited");
  OpenSample(db);
  db.Close();
  db.Close();
  EXPECT_EQ(ExecError(db, "select 1", 0), "db was not inited");
}

TEST_F(SqliteDbTest, OpenOfSecondFileClosesTheFirst) {
  SqliteDb db;
  OpenSample(db);
  db.Open(Path("other.db").c_str());
  EXPECT_EQ(ExecError(db, "select a from t", 0), "Sqlite Error: no such table: t (select a from t)");
  EXPECT_TRUE(fs::exists(Path("other.db")));
}

TEST_F(SqliteDbTest, DamagedFilesFailAtFirstStatement) {
  // A sample of several pages, so that a cut copy misses rows.
  std::string whole;
  {
    SqliteDb db;
    db.Open(Path("whole.db").c_str());
    db.Exec("create table t(a, b); with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000)"
            " insert into t select i, printf('%0200d', i) from n",
            -1);
  }
  std::ifstream in(Path("whole.db"), std::ios::binary);
  whole.assign(std::istreambuf_iterator<char>(in), {});
  ASSERT_GT(whole.size(), 100000u);
  fs::create_directories(Path("folder.db"));

  struct Case {
    const char* name;
    std::string bytes;  // written to the file first unless the name is a folder
    std::string message;
  };
  const Case cases[] = {
      {"not a database", std::string(4096, '\x5a'), "file is not a database"},
      {"cut in half", whole.substr(0, whole.size() / 2), "database disk image is malformed"},
      {"cut inside the header", whole.substr(0, 50), "database disk image is malformed"},
      {"empty file", "", "no such table: t"},
      {"folder.db", "", "unable to open database file"},
  };
  for (const Case& c : cases) {
    std::string path = c.name == std::string("folder.db") ? Path("folder.db") : dir_.Write("damaged.db", c.bytes);
    SqliteDb db;
    db.Open(path.c_str());
    const char* sql = "select count(*), sum(length(b)) from t";
    EXPECT_EQ(ExecError(db, sql, 0), "Sqlite Error: " + c.message + " (" + sql + ")") << c.name;
  }
}

TEST_F(SqliteDbTest, OpensWindowsStylePaths) {
  SqliteDb db;
  OpenSample(db);
  db.Close();
  std::string path = Path("SAMPLE.DB");
  for (char& c : path)
    if (c == '/') c = '\\';
  db.Open(path.c_str());
  db.Exec("select count(*) from t", 1);
  EXPECT_EQ(db.GetRows(), (Texts{"3"}));
}

TEST_F(SqliteDbTest, OpenExistingDoesNotCreateMissingFile) {
  SqliteDb db;
  db.OpenExisting(Path("missing.db").c_str());
  EXPECT_EQ(ExecError(db, "select 1", 0), "Sqlite Error: unable to open database file (select 1)");
  EXPECT_FALSE(fs::exists(Path("missing.db")));
  OpenSample(db);
  db.Close();
  db.OpenExisting(Path("sample.db").c_str());
  db.Exec("select count(*) from t", 1);
  EXPECT_EQ(db.GetRows(), (Texts{"3"}));
}

TEST_F(SqliteDbTest, TextsKeepShiftJisBytesAndStopAtNul) {
  SqliteDb db;
  OpenSample(db);
  const std::string sjis = "\x93\xfa\x96\x7b";  // two double-byte characters
  db.Exec(("insert into t values(4, '" + sjis + "')").c_str(), -1);
  db.Exec("insert into t values(5, 'a' || char(0) || 'b')", -1);
  db.Exec("select b from t where a >= 4 order by a", 1);
  EXPECT_EQ(db.GetRows(), (Texts{sjis, "a"}));
}

namespace {

TEST_F(SqliteDbTest, StatementsBindTextsAndNumbersExactly) {
  SqliteDb db;
  OpenSample(db);
  const std::string odd = std::string("it's '; drop table t; --\0tail", 28);
  SqliteStatement(db.GetHandle(), "insert into t values(?, ?)").Bind(1, 4LL).Bind(2, odd).Run();
  SqliteStatement select(db.GetHandle(), "select a, b from t where b = ?");
  select.Bind(1, odd);
  ASSERT_TRUE(select.Step());
  EXPECT_EQ(select.ColumnCount(), 2);
  EXPECT_EQ(select.Text(0), "4");
  EXPECT_EQ(select.Text(1), odd) << "NUL and quotes kept";
  EXPECT_FALSE(select.Step());
  SqliteStatement nulls(db.GetHandle(), "select b from t where a = 2");
  ASSERT_TRUE(nulls.Step());
  EXPECT_EQ(nulls.Text(0), "");
}

TEST_F(SqliteDbTest, StatementErrorsThrowTheWrapperMessages) {
  SqliteDb db;
  EXPECT_THROW(SqliteStatement(db.GetHandle(), "select 1"), QN2::QN2Error);
  OpenSample(db);
  try {
    SqliteStatement(db.GetHandle(), "select nope from t");
    FAIL() << "no error";
  } catch (const QN2::QN2Error& e) {
    EXPECT_STREQ(e.what(), "Sqlite Error: no such column: nope (select nope from t)");
  }
}

TEST_F(SqliteDbTest, TransactionsRollBackUnlessCommitted) {
  SqliteDb db;
  OpenSample(db);
  {
    SqliteTransaction tx(db.GetHandle());
    SqliteStatement(db.GetHandle(), "delete from t").Run();
  }
  db.Exec("select count(*) from t", 1);
  EXPECT_EQ(db.GetRows(), Texts{"3"});
  {
    SqliteTransaction tx(db.GetHandle());
    EXPECT_EQ(SqliteStatement(db.GetHandle(), "delete from t where a = 1").Run(), 1);
    tx.Commit();
  }
  db.Exec("select count(*) from t", 1);
  EXPECT_EQ(db.GetRows(), Texts{"2"});
}

}  // namespace
