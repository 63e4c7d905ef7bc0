/*
 * Drives the data store through its public calls and then looks behind them, at the archives on
 * disk and at the rows of the SQLite index. Storing a data set writes an archive and a row keyed
 * by symbol and period; retrieval, deletion and renaming go through that row to the archive, and
 * the tests check that the two stay in step when one is missing, unreadable or refuses a write.
 * The helpers read the index directly, fetch one row, or reduce a data set to its times for
 * comparison.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ctime>
#include <fstream>

#include "SqliteDb.h"
#include "StoreFixture.h"

using namespace storetest;
using namespace QuorvNet::QNDataManager;

namespace {

class StoreTest : public HomeTest {
 protected:
  // Runs SQL on the index behind the store's back.
  std::vector<std::vector<std::string>> Sql(const std::string& sql) {
    // The query uses a connection of its own, so it sees what the store has written to the
    // database and not what the store holds in memory. It also creates the database file when
    // there is none, which one test uses to put an index in place first.
    SqliteDb db;
    db.Open((home / "User" / "DataManager.DB").c_str());
    db.Exec(sql.c_str(), 2);
    return db.GetNamedRows();
  }
  // EXPECT is used because gtest's ASSERT macros need a function that returns void. If the row is
  // missing, the test goes on with a default DataInfo, so later checks on it may fail as well.
  DataInfo Row(const char* symbol, QN2::PeriodType period) {
    DataInfo info;
    EXPECT_TRUE(Store().GetDataInfo(symbol, period, info)) << symbol;
    return info;
  }
  // The zero defaults ask for the whole data set. A set that is absent or cannot be read gives an
  // empty list, which is how the tests recognise it; prices are not compared.
  std::vector<int32_t> Retrieve(const char* symbol, QN2::PeriodType period, int32_t from = 0, int32_t to = 0,
                                int count = 0) {
    std::vector<QN2::QnCandleData> out;
    Store().RetrieveBars(symbol, period, from, to, count, out);
    return Times(out);
  }
};

using Ints = std::vector<int32_t>;

TEST_F(StoreTest, ANewIndexGetsItsTableAndKey) {
  Store();
  const auto rows = Sql("select type, name from sqlite_master order by name");
  // SQLite orders these names by byte value, so upper case comes first: DataInfo, DataInfoKey,
  // then the automatic index that SQLite makes for UNIQUE under a lower-case name.
  ASSERT_EQ(rows.size(), 3u);  // the table, its key and the UNIQUE index
  EXPECT_EQ(rows[0], (std::vector<std::string>{"table", "DataInfo"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"index", "DataInfoKey"}));
  const auto sql = Sql("select sql from sqlite_master where name = 'DataInfo'");
  // SQLite keeps the text of the CREATE statement, so even the two blanks after "period TEXT"
  // count in this comparison. UNIQUE(symbol,period) is the rule that a symbol has at most one row
  // per period.
  EXPECT_EQ(sql[0][0],
            "CREATE TABLE DataInfo (symbol TEXT NOT NULL, rootsymbol TEXT, symbolDesc TEXT, symbolName TEXT, "
            "userContsymbol TEXT, delmonth TEXT, targetday TEXT, autoUpdate TEXT, autoRollover TEXT, "
            "createMindata TEXT, dateofcreation TEXT, period TEXT  NOT NULL, starttime TEXT NOT NULL, endtime "
            "TEXT NOT NULL, count TEXT NOT NULL, lastupdated TEXT, UNIQUE(symbol,period))");
}

TEST_F(StoreTest, AnExistingIndexIsUsedAsItIs) {
  // This creates the database before the store is opened. The store then adds no table of its own,
  // so the single entry stays single and lookups and stores come to nothing.
  Sql("create table Other(x)");
  Store();
  EXPECT_EQ(Sql("select name from sqlite_master").size(), 1u);
  DataInfo info;
  EXPECT_FALSE(Store().GetDataInfo("A", QN2::Day, info));
  Store().StoreBars("A", "", QN2::Day, Candles({1}));
  EXPECT_TRUE(Retrieve("A", QN2::Day).empty()) << "no table, no row";
}

TEST_F(StoreTest, StoringWritesTheArchiveAndAFreshRow) {
  // Taken before the store so that lastupdated can be checked as a lower bound, without depending
  // on the exact second of the write.
  const int32_t before = static_cast<int32_t>(std::time(nullptr));
  Store().StoreBars("N225", "NK", QN2::Day, Candles({100, 200, 300}));
  EXPECT_TRUE(fs::exists(Archive("NK", "N225", 3)));
  DataInfo info = Row("N225", QN2::Day);
  EXPECT_EQ(info.rootsymbol, "NK");
  EXPECT_EQ(info.starttime, 100);
  EXPECT_EQ(info.endtime, 300);
  EXPECT_EQ(info.count, 3);
  EXPECT_GE(info.lastupdated, before);
  // The columns are TEXT, so numbers and flags come back as strings: the day period as "3", the
  // same number the archive lookup uses, and a false flag as "0".
  EXPECT_EQ(Sql("select period, starttime, count, userContsymbol from DataInfo")[0],
            (std::vector<std::string>{"3", "100", "3", "0"}));

  // Descriptive fields set later are reset by the next store.
  info.symbolName = "name";
  ASSERT_TRUE(Store().SetDataInfo("N225", QN2::Day, info, DIF_SYMBOLNAME));
  // Storing replaces the data set and does not append to it: 100, 200 and 300 are gone afterwards,
  // and the row is written anew with its default descriptions.
  Store().StoreBars("N225", "NK", QN2::Day, Candles({400, 500}));
  info = Row("N225", QN2::Day);
  EXPECT_EQ(info.symbolName, "");
  EXPECT_EQ(Retrieve("N225", QN2::Day), (Ints{400, 500}));

  // An empty vector changes nothing.
  Store().StoreBars("N225", "NK", QN2::Day, std::vector<QN2::QnCandleData>{});
  EXPECT_EQ(Retrieve("N225", QN2::Day), (Ints{400, 500}));
}

TEST_F(StoreTest, RetrievalCutsTheDataSet) {
  Store().StoreBars("S", "", QN2::Minute, Candles({10, 20, 30, 40}));
  EXPECT_TRUE(fs::exists(Archive("", "S", 4))) << "an empty root puts the archive in the data folder";
  struct Case { int32_t from, to; int count; Ints want; };
  // The same bounds as for plain records apply here. {20, 0, 2} starts at time 20 and takes two
  // bars, 20 and 30; {0, 0, -100} looks for bars at or before 0 and finds none, while {0, 0, 0}
  // returns everything.
  const Case cases[] = {{0, 0, 0, {10, 20, 30, 40}}, {15, 35, 0, {20, 30}}, {20, 0, 2, {20, 30}},
                        {0, 30, -2, {20, 30}},       {0, 0, -100, {}},       {50, 60, 0, {}}};
  for (const Case& c : cases)
    EXPECT_EQ(Retrieve("S", QN2::Minute, c.from, c.to, c.count), c.want) << c.from << " " << c.to << " " << c.count;
  EXPECT_TRUE(Retrieve("S", QN2::Day).empty()) << "another period";
  EXPECT_TRUE(Retrieve("T", QN2::Minute).empty()) << "another symbol";
}

TEST_F(StoreTest, TicksAreStoredAndErasedAsTicks) {
  Store().StoreBars("TK", "R", QN2::Tick, std::vector<QN2::QnTickData>{Tick(5, 1, 86400), Tick(6), Tick(7)});
  std::vector<QN2::QnTickData> out;
  Store().RetrieveBars("TK", QN2::Tick, 6, 7, 0, out);
  EXPECT_EQ(Times(out), (Ints{6, 7}));
  // From time 0 the first one record is erased, which is the tick at 5. The row's start time must
  // then move to 6, the first tick left.
  Store().DeleteData("TK", QN2::Tick, 0, 0, 1);
  Store().RetrieveBars("TK", QN2::Tick, 0, 0, 0, out);
  EXPECT_EQ(Times(out), (Ints{6, 7}));
  EXPECT_EQ(Row("TK", QN2::Tick).starttime, 6);
}

TEST_F(StoreTest, AMissingArchiveDropsItsRowAnUnreadableOneKeepsEverything) {
  Store().StoreBars("A", "R", QN2::Day, Candles({1, 2}));
  Store().StoreBars("B", "R", QN2::Day, Candles({1, 2}));
  // A row whose archive is gone describes nothing, so the retrieval that discovers this also
  // removes the row. An archive that exists but cannot be opened is treated differently below:
  // neither it nor its row may be touched.
  fs::remove(Archive("R", "A", 3));
  EXPECT_TRUE(Retrieve("A", QN2::Day).empty());
  DataInfo info;
  EXPECT_FALSE(Store().GetDataInfo("A", QN2::Day, info));

  const auto b = Archive("R", "B", 3);
  ::setenv("QN_ARCHIVE_PASSWORD", "wrong", 1);
  EXPECT_TRUE(Retrieve("B", QN2::Day).empty());
  const auto size = fs::file_size(b);
  // All zeros ask for everything to be erased. The store has to read the records before it can
  // write back the rest, and as it cannot read them here it must leave the file alone; writing an
  // empty archive would lose both bars.
  Store().DeleteData("B", QN2::Day, 0, 0, 0);
  ::unsetenv("QN_ARCHIVE_PASSWORD");
  // The password variable is cleared by now. It belongs to the whole process, so leaving it set
  // would also affect the checks below and later tests.
  EXPECT_EQ(fs::file_size(b), size);
  EXPECT_EQ(Row("B", QN2::Day).count, 2);
  EXPECT_EQ(Retrieve("B", QN2::Day), (Ints{1, 2})) << "nothing was lost";

  // An index count past the archive's records reads as unreadable.
  Sql("update DataInfo set count = '2000000000' where symbol = 'B'");
  // The archive holds 2 records and the row now claims 2000000000. The retrieval gives nothing
  // instead of the two bars that are there, and the file stays.
  EXPECT_TRUE(Retrieve("B", QN2::Day).empty());
  EXPECT_TRUE(fs::exists(b));
}

TEST_F(StoreTest, DeletingPartsRewritesTheRow) {
  Store().StoreBars("D", "R", QN2::Day, Candles({10, 20, 30, 40, 50}));
  DataInfo info = Row("D", QN2::Day);
  info.symbolDesc = "kept";
  ASSERT_TRUE(Store().SetDataInfo("D", QN2::Day, info, DIF_SYMBOLDESC));
  // The last two bars at or before 40 are 30 and 40, so 10, 20 and 50 remain. The end time stays
  // 50 because the cut was in the middle, and only the count drops to 3.
  Store().DeleteData("D", QN2::Day, 0, 40, -2);
  EXPECT_EQ(Retrieve("D", QN2::Day), (Ints{10, 20, 50}));
  const DataInfo cut = Row("D", QN2::Day);  // a copy: assignment would keep the old range
  EXPECT_EQ(cut.count, 3);
  EXPECT_EQ(cut.endtime, 50);
  // A delete rewrites the range in the row but carries the descriptive fields over, unlike a
  // store, which resets them.
  EXPECT_EQ(cut.symbolDesc, "kept");

  // Erasing every bar does not remove the data set: the row stays with count and times at 0 and
  // the archive stays as a file. RemoveData is the call that takes both away.
  Store().DeleteData("D", QN2::Day, 0, 0, 0);
  const DataInfo empty = Row("D", QN2::Day);
  EXPECT_EQ(empty.count, 0);
  EXPECT_EQ(empty.starttime, 0);
  EXPECT_EQ(empty.endtime, 0);
  EXPECT_TRUE(fs::exists(Archive("R", "D", 3)));
  EXPECT_TRUE(Retrieve("D", QN2::Day).empty());

  fs::remove(Archive("R", "D", 3));
  // Retrieval drops the row of a missing archive, but a delete does not, so the two calls must not
  // share that step.
  Store().DeleteData("D", QN2::Day, 0, 0, 0);
  EXPECT_TRUE(Store().GetDataInfo("D", QN2::Day, info)) << "a missing archive keeps the row on delete";
}

TEST_F(StoreTest, RemovingDataSets) {
  Store().StoreBars("H1", "R", QN2::Day, Candles({1}));
  Store().StoreBars("H2", "R", QN2::Day, Candles({1}));
  Store().StoreBars("H3", "Q", QN2::Day, Candles({1}));
  Store().StoreBars("C1", "R", QN2::Day, Candles({1}));
  DataInfo cont = Row("C1", QN2::Day);
  // The flag marks C1 as a data set that RemoveHistoryData must pass over, although its root and
  // period match.
  cont.userContsymbol = true;
  ASSERT_TRUE(Store().SetDataInfo("C1", QN2::Day, cont, DIF_USERCONTSYMBOL));

  EXPECT_FALSE(Store().RemoveHistoryData("R", QN2::Minute)) << "no row of that period";
  // H1 and H2 go, with their archives. H3 has another root and C1 carries the flag, so these two
  // are left in the order in which they were stored.
  EXPECT_TRUE(Store().RemoveHistoryData("R", QN2::Day));
  std::vector<std::string> symbols;
  // An empty root stands for all roots, not for the data sets stored without one. The return value
  // is the number of symbols listed.
  EXPECT_EQ(Store().GetSymbolListByRoot(symbols, ""), 2);
  EXPECT_EQ(symbols, (std::vector<std::string>{"H3", "C1"}));
  EXPECT_FALSE(fs::exists(Archive("R", "H1", 3)));
  EXPECT_TRUE(fs::exists(Archive("R", "C1", 3)));

  Store().RemoveData("H3", QN2::Day);
  EXPECT_FALSE(fs::exists(Archive("Q", "H3", 3)));
  fs::remove(Archive("R", "C1", 3));
  Store().RemoveData("C1", QN2::Day);
  EXPECT_EQ(Store().GetSymbolListByRoot(symbols, ""), 0) << "the row goes even without its archive";
}

TEST_F(StoreTest, ClearingEmptiesTheFolderAndTheIndex) {
  Store().StoreBars("A", "R", QN2::Day, Candles({1}));
  Store().StoreBars("B", "", QN2::Day, Candles({1}));
  // A nested folder can only be removed after its contents, so clearing has to work recursively. B
  // was stored without a root, so its archive lies directly in the data folder and has to go too.
  fs::create_directories(DataFolder() / "R" / "deep" / "er");
  // The link points to the folder that holds the index. If clearing followed it, the index file
  // checked below would be deleted as well.
  fs::create_symlink(home / "User", DataFolder() / "link");
  EXPECT_TRUE(Store().CheckFiles());
  Store().ClearAllData();
  // CheckFiles reports whether the data folder holds data, not whether the folder exists: both the
  // folder and the index file are still there after clearing.
  EXPECT_FALSE(Store().CheckFiles());
  EXPECT_TRUE(fs::is_directory(DataFolder()));
  EXPECT_TRUE(fs::exists(home / "User" / "DataManager.DB"));
  EXPECT_TRUE(fs::exists(home / "User")) << "a link is removed, not followed";
  EXPECT_TRUE(Sql("select * from DataInfo").empty());
}

TEST_F(StoreTest, AStoreWithoutItsFoldersFailsQuietly) {
  // The folder is removed before this test first asks for the store. SQLite does not create
  // missing folders, so no index can be opened, and each call below must fail by its return value
  // or do nothing.
  fs::remove_all(home / "User");
  DataInfo info;
  info.symbolName = "untouched";
  EXPECT_FALSE(Store().GetDataInfo("A", QN2::Day, info));
  // A failed lookup leaves the caller's DataInfo as it was, so a caller must go by the return
  // value and not by the contents.
  EXPECT_EQ(info.symbolName, "untouched");
  std::vector<DataInfo> infos;
  EXPECT_EQ(Store().GetDataInfoListByRoot(infos, ""), 0);
  EXPECT_EQ(Store().GetDataInfoListByRoot(infos, true, ""), 0);
  Store().StoreBars("A", "", QN2::Day, Candles({1}));
  EXPECT_TRUE(Retrieve("A", QN2::Day).empty());
  EXPECT_FALSE(Store().CheckFiles());
  EXPECT_FALSE(Store().RemoveHistoryData("", QN2::Day));
}

TEST_F(StoreTest, NamesThatCouldLeaveTheFolderAreRefused) {
  // These cover a step to the parent folder, both kinds of slash, the bare parent name and a
  // control character.
  const char* const bad[] = {"../x", "a/b", "a\\b", "..", "a\x01"};
  for (const char* name : bad) {
    // Each name is tried once as the symbol and once as the root, because both become part of the
    // archive's path. A refused name must not leave a row either, which the two lookups check.
    Store().StoreBars(name, "R", QN2::Day, Candles({1}));
    Store().StoreBars("OK", name, QN2::Day, Candles({1}));
    DataInfo info;
    EXPECT_FALSE(Store().GetDataInfo(name, QN2::Day, info)) << name;
    EXPECT_FALSE(Store().GetDataInfo("OK", QN2::Day, info)) << name;
  }
  EXPECT_FALSE(fs::exists(home / "User" / "x"));
  // A Shift-JIS name whose second byte is 0x5C is a name, not a path.
  const std::string sjis = "\x83\x5C\x83\x6E";
  Store().StoreBars(sjis.c_str(), "R", QN2::Day, Candles({1}));
  // The check goes by characters and not by bytes: in "a\\b" the byte 0x5C stands alone and is
  // refused, while here it follows the lead byte 0x83 and belongs to one character.
  EXPECT_TRUE(fs::exists(Archive("R", sjis, 3)));
  EXPECT_EQ(Retrieve(sjis.c_str(), QN2::Day), (Ints{1}));
  // A row that names a folder outside (a damaged index) reads as nothing.
  Sql("update DataInfo set rootsymbol = '../..'");
  // The path is therefore checked when a row is read as well, not only when a name is first
  // stored.
  EXPECT_TRUE(Retrieve(sjis.c_str(), QN2::Day).empty());
}

// ---- index rows -------------------------------------------------------------------

TEST(DataInfoCopies, AssignmentKeepsTheRangeCopyTakesAll) {
  DataInfo a;
  a.symbol = "A";
  a.rootsymbol = "R";
  a.symbolDesc = "d";
  a.symbolName = "n";
  a.delmonth = "202403";
  a.userContsymbol = a.autoUpdate = a.autoRollover = a.createMindata = true;
  a.targetday = 3;
  a.dateofcreation = 20240101;
  a.period = QN2::Minute;
  a.starttime = 1;
  a.endtime = 2;
  a.count = 3;
  a.lastupdated = 4;
  DataInfo b;
  // These five members get values that differ from those in a, so that an assignment that
  // overwrote one of them would show.
  b.period = QN2::Week;
  b.starttime = 10;
  b.endtime = 20;
  b.count = 30;
  b.lastupdated = 40;
  // Assignment copies the symbol and the descriptive fields but leaves period, times, count and
  // lastupdated alone. Code that needs a complete row must construct a new DataInfo from it, as is
  // done for c below.
  b = a;
  EXPECT_EQ(b.symbol, "A");
  EXPECT_EQ(b.delmonth, "202403");
  EXPECT_TRUE(b.userContsymbol && b.autoUpdate && b.autoRollover && b.createMindata);
  EXPECT_EQ(b.targetday, 3);
  EXPECT_EQ(b.dateofcreation, 20240101);
  EXPECT_EQ(b.period, QN2::Week);
  EXPECT_EQ(b.starttime, 10);
  EXPECT_EQ(b.endtime, 20);
  EXPECT_EQ(b.count, 30);
  EXPECT_EQ(b.lastupdated, 40);
  DataInfo c(a);
  EXPECT_EQ(c.period, QN2::Minute);
  EXPECT_EQ(c.count, 3);
  EXPECT_EQ(c.lastupdated, 4);
  DataInfo& self = b;
  b = self;
  EXPECT_EQ(b.count, 30);
}

TEST_F(StoreTest, EachFieldUpdatesItsColumn) {
  Store().StoreBars("F", "R", QN2::Day, Candles({1, 2}));
  struct Case { DataInfoField field; const char* column; const char* value; };
  const Case cases[] = {
      {DIF_ROOTSYMBOL, "rootsymbol", "R2"},   {DIF_SYMBOLDESC, "symbolDesc", "it's \"quoted\""},
      {DIF_SYMBOLNAME, "symbolName", "\x93\xfa\x8c\x6f"}, {DIF_USERCONTSYMBOL, "userContsymbol", "1"},
      {DIF_DELMONTH, "delmonth", "202412"},   {DIF_TARGETDAY, "targetday", "15"},
      {DIF_AUTOUPDATE, "autoUpdate", "1"},    {DIF_AUTOROLLOVER, "autoRollover", "1"},
      {DIF_CREATEMINDATA, "createMindata", "1"}, {DIF_DATEOFCREATION, "dateofcreation", "20241231"},
  };
  // The source holds all ten values at once, and the field argument decides which column is
  // written. The quotes and the non-ASCII bytes must come back unchanged, so the values cannot
  // simply be pasted into the SQL text.
  DataInfo src;
  src.rootsymbol = "R2";
  src.symbolDesc = "it's \"quoted\"";
  src.symbolName = "\x93\xfa\x8c\x6f";
  src.userContsymbol = src.autoUpdate = src.autoRollover = src.createMindata = true;
  src.delmonth = "202412";
  src.targetday = 15;
  src.dateofcreation = 20241231;
  for (const Case& c : cases) {
    DataInfo info = src;
    ASSERT_TRUE(Store().SetDataInfo("F", QN2::Day, info, c.field)) << c.column;
    EXPECT_EQ(Sql(std::string("select ") + c.column + " from DataInfo")[0][0], c.value) << c.column;
  }
  DataInfo read = Row("F", QN2::Day);
  EXPECT_EQ(read.symbolDesc, src.symbolDesc);
  EXPECT_EQ(read.symbolName, src.symbolName);
  EXPECT_TRUE(read.userContsymbol && read.autoUpdate && read.autoRollover && read.createMindata);
  EXPECT_EQ(read.targetday, 15);
  EXPECT_EQ(read.count, 2) << "field updates keep the range";

  // A new DataInfo has its flags off, so this checks that a flag can be cleared and is written as
  // "0", not skipped as an empty value.
  DataInfo off;
  ASSERT_TRUE(Store().SetDataInfo("F", QN2::Day, off, DIF_USERCONTSYMBOL));
  EXPECT_EQ(Sql("select userContsymbol from DataInfo")[0][0], "0");
}

TEST_F(StoreTest, AnyHigherFieldUpdatesAllTenAndAMissingRowNothing) {
  Store().StoreBars("F", "R", QN2::Day, Candles({1}));
  DataInfo info;
  info.rootsymbol = "R";
  info.symbolName = "all";
  info.targetday = 9;
  // 12 lies past DIF_ALL, which is 11. It still selects the full update, so the name, the target
  // day and the root all arrive through one call.
  ASSERT_TRUE(Store().SetDataInfo("F", QN2::Day, info, static_cast<DataInfoField>(12)));
  EXPECT_EQ(Sql("select symbolName, targetday, rootsymbol from DataInfo")[0],
            (std::vector<std::string>{"all", "9", "R"}));
  // An update changes existing rows only. Neither the unknown symbol nor the unknown period may
  // add one, and the table still has a single row at the end.
  EXPECT_FALSE(Store().SetDataInfo("G", QN2::Day, info, DIF_SYMBOLNAME));
  EXPECT_FALSE(Store().SetDataInfo("F", QN2::Week, info, DIF_SYMBOLNAME)) << "another period";
  EXPECT_EQ(Sql("select * from DataInfo").size(), 1u);
}

TEST_F(StoreTest, QuotesInSymbolsAreStoredAndMatchedExactly) {
  Store().StoreBars("O'NEIL", "R'S", QN2::Day, Candles({1, 2}));
  // This symbol is what would be left of O'NEIL if the quote ended the SQL string, so a wrong
  // match would show as {3}.
  Store().StoreBars("O", "R", QN2::Day, Candles({3}));
  EXPECT_EQ(Retrieve("O'NEIL", QN2::Day), (Ints{1, 2}));
  EXPECT_EQ(Row("O'NEIL", QN2::Day).rootsymbol, "R'S");
  std::vector<std::string> symbols;
  EXPECT_EQ(Store().GetSymbolListByRoot(symbols, "R'S"), 1);
  // Pasted unquoted into a condition, this text would match every row. Taken as a symbol it
  // matches none, so both data sets remain.
  Store().RemoveData("O' OR '1'='1", QN2::Day);
  EXPECT_EQ(Store().GetSymbolListByRoot(symbols, ""), 2);
}

TEST_F(StoreTest, RenamingMovesTheArchive) {
  Store().StoreBars("OLD", "R", QN2::Day, Candles({10, 20, 30}));
  DataInfo info = Row("OLD", QN2::Day);
  info.symbol = "NEW";
  info.symbolDesc = "desc";
  info.rootsymbol = "R2";
  info.count = 99;  // not taken: the renamed set keeps its archive's count
  // A different symbol together with DIF_ALL renames the set and updates its fields in one call.
  // The new root counts too, so the archive moves from R/OLD to R2/NEW.
  ASSERT_TRUE(Store().SetDataInfo("OLD", QN2::Day, info, DIF_ALL));
  DataInfo renamed = Row("NEW", QN2::Day);
  EXPECT_EQ(renamed.symbolDesc, "desc");
  EXPECT_EQ(renamed.rootsymbol, "R2");
  EXPECT_EQ(renamed.count, 3);
  EXPECT_EQ(renamed.starttime, 10);
  EXPECT_EQ(renamed.endtime, 30);
  EXPECT_FALSE(fs::exists(Archive("R", "OLD", 3)));
  EXPECT_TRUE(fs::exists(Archive("R2", "NEW", 3)));
  EXPECT_EQ(Retrieve("NEW", QN2::Day), (Ints{10, 20, 30}));
  DataInfo none;
  EXPECT_FALSE(Store().GetDataInfo("OLD", QN2::Day, none));

  // Field 0 changes only the symbol; the archive stays under the stored root.
  DataInfo only;
  only.symbol = "NEWER";
  only.rootsymbol = "elsewhere";
  only.symbolDesc = "ignored";
  ASSERT_TRUE(Store().SetDataInfo("NEW", QN2::Day, only, DIF_SYMBOL));
  // Assignment takes only the descriptive fields, so the range in this variable is still the one
  // read earlier; the bars are checked through Retrieve instead.
  renamed = Row("NEWER", QN2::Day);
  EXPECT_EQ(renamed.symbolDesc, "desc");
  EXPECT_EQ(renamed.rootsymbol, "R2");
  EXPECT_EQ(Retrieve("NEWER", QN2::Day), (Ints{10, 20, 30}));

  // Field 11 with the same symbol is a field update, not a rename.
  DataInfo same = Row("NEWER", QN2::Day);
  same.symbolName = "nm";
  ASSERT_TRUE(Store().SetDataInfo("NEWER", QN2::Day, same, DIF_ALL));
  EXPECT_EQ(Row("NEWER", QN2::Day).symbolName, "nm");
}

TEST_F(StoreTest, RenamingReplacesATargetAndFailsWithoutAnArchive) {
  Store().StoreBars("A", "R", QN2::Day, Candles({1}));
  Store().StoreBars("B", "R", QN2::Day, Candles({2, 3}));
  DataInfo to;
  to.symbol = "B";
  // B already has a row and an archive. Both are replaced: B now holds the single bar of A, not 2
  // and 3, and one row is left, as the unique key requires.
  ASSERT_TRUE(Store().SetDataInfo("A", QN2::Day, to, DIF_SYMBOL));
  EXPECT_EQ(Retrieve("B", QN2::Day), (Ints{1}));
  EXPECT_EQ(Sql("select * from DataInfo").size(), 1u);

  fs::remove(Archive("R", "B", 3));
  to.symbol = "C";
  // With no archive to move, the rename fails and clears the stale row, just as a retrieval would.
  EXPECT_FALSE(Store().SetDataInfo("B", QN2::Day, to, DIF_SYMBOL));
  EXPECT_TRUE(Sql("select * from DataInfo").empty()) << "the row of a missing archive goes";
  EXPECT_FALSE(Store().SetDataInfo("X", QN2::Day, to, DIF_SYMBOL)) << "no row";
}

TEST_F(StoreTest, AFailedRenameKeepsTheRowAndTheArchive) {
  Store().StoreBars("A", "R", QN2::Day, Candles({1, 2}));
  // The move fails: a folder that is not empty stands at the target.
  fs::create_directories(Archive("R", "B", 3) / "x");
  DataInfo to;
  to.symbol = "B";
  EXPECT_FALSE(Store().SetDataInfo("A", QN2::Day, to, DIF_SYMBOL));
  // Nothing has been changed in the index when the move fails, so the old symbol still reads in
  // full.
  EXPECT_EQ(Retrieve("A", QN2::Day), (Ints{1, 2}));
  // The obstacle is removed so that the next rename gets past the move and can fail only at the
  // index.
  fs::remove_all(Archive("R", "B", 3));

  // The index write fails: the archive comes back.
  Sql("create trigger refuse before insert on DataInfo begin select raise(abort, 'refused'); end");
  // By the time the trigger refuses the new row, the archive already lies under the new name. It
  // has to be moved back, or row A would point to a missing file and be dropped at the next read.
  EXPECT_FALSE(Store().SetDataInfo("A", QN2::Day, to, DIF_SYMBOL));
  EXPECT_TRUE(fs::exists(Archive("R", "A", 3)));
  EXPECT_FALSE(fs::exists(Archive("R", "B", 3)));
  EXPECT_EQ(Retrieve("A", QN2::Day), (Ints{1, 2}));
  // And a delete whose row cannot be rewritten keeps the old row.
  Store().DeleteData("A", QN2::Day, 0, 0, 1);
  // The delete writes its new row with an insert too, so the trigger stops it. Row and archive
  // must then both still describe two bars; a shortened archive with a count of 2 would read as
  // unreadable.
  EXPECT_EQ(Row("A", QN2::Day).count, 2);
  EXPECT_EQ(Retrieve("A", QN2::Day), (Ints{1, 2}));
  // The trigger is still in place, so the new bar's row is refused and the archive must end up
  // with its former contents.
  Store().StoreBars("A", "R", QN2::Day, Candles({7}));
  EXPECT_EQ(Retrieve("A", QN2::Day), (Ints{1, 2})) << "a store whose row fails keeps the old set";
}

TEST_F(StoreTest, ListsByRootAndContinuationFlag) {
  Store().StoreBars("A1", "A", QN2::Day, Candles({1}));
  Store().StoreBars("A1", "A", QN2::Minute, Candles({1}));
  Store().StoreBars("A2", "A", QN2::Day, Candles({1}));
  Store().StoreBars("B1", "B", QN2::Day, Candles({1}));
  DataInfo c = Row("A2", QN2::Day);
  c.userContsymbol = true;
  c.symbolName = "cont";
  ASSERT_TRUE(Store().SetDataInfo("A2", QN2::Day, c, DIF_ALL));

  std::vector<std::string> symbols;
  EXPECT_EQ(Store().GetSymbolListByRoot(symbols, "A"), 3) << "once per period";
  EXPECT_EQ(Store().GetSymbolListByRoot(symbols, "Z"), 0);
  // The vector still held the three symbols of the previous call; a query without a match empties
  // it.
  EXPECT_TRUE(symbols.empty());
  std::vector<DataInfo> infos;
  EXPECT_EQ(Store().GetDataInfoListByRoot(infos, ""), 4);
  // Rows come back in the order in which they were stored, so the minute set of A1 is second.
  EXPECT_EQ(infos[1].period, QN2::Minute);
  // Flag and root must both match. Only A2 is flagged, so root B gives nothing for true, and false
  // with an empty root gives the other three rows.
  EXPECT_EQ(Store().GetDataInfoListByRoot(infos, true, "A"), 1);
  EXPECT_EQ(infos[0].symbolName, "cont");
  EXPECT_EQ(Store().GetDataInfoListByRoot(infos, true, "B"), 0);
  EXPECT_EQ(Store().GetDataInfoListByRoot(infos, false, ""), 3);
}

TEST_F(StoreTest, AnotherRootWritesANewArchiveAndLeavesTheOld) {
  Store().StoreBars("S", "R1", QN2::Day, Candles({1}));
  // The row is keyed by symbol and period, without the root, so this replaces the row of the first
  // store. Retrieval follows the root in the row and finds {2}; the archive under R1 is no longer
  // reachable through the index.
  Store().StoreBars("S", "R2", QN2::Day, Candles({2}));
  EXPECT_TRUE(fs::exists(Archive("R1", "S", 3)));
  EXPECT_TRUE(fs::exists(Archive("R2", "S", 3)));
  EXPECT_EQ(Retrieve("S", QN2::Day), (Ints{2}));
}

TEST_F(StoreTest, FinalizeAndInstanceMakeAFreshStore) {
  Store().StoreBars("S", "R", QN2::Day, Candles({1}));
  CDataManager* first = CDataManager::Instance();
  CDataManager::Finalize();
  // A second call finds no store and must do nothing. The next access builds a new one, which
  // finds the data set again through the index on disk.
  CDataManager::Finalize();
  EXPECT_EQ(Retrieve("S", QN2::Day), (Ints{1}));
  (void)first;
}

}  // namespace
