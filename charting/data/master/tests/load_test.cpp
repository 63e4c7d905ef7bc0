// Bulk loads of downloaded tables, control records and maintenance.
#include "MasterFixture.h"

// The seed has no control records, and a missing one reads as empty text, not as an error.
TEST_F(MasterTest, FreshMasterHasNoStamps) {
  for (const char* table : {"refcode", "session", "delmonth", "calendar", "daylighttime"})
    EXPECT_EQ(db_.GetLastUpdatedTime(table), "") << table;
}

// Trailing byte pairs 81 40 are removed from name fields, however many there are. A lone 40 stays,
// and so does a pair followed by an ordinary space, because the name then no longer ends with the
// pair.
TEST_F(MasterTest, RefcodeFieldsAreCleaned) {
  struct Case {
    std::string name;
    std::string stored;
  } cases[] = {
      {"Nikkei\x81\x40\x81\x40", "Nikkei"},
      {"\x81\x40", ""},
      {"Nikkei\x40", "Nikkei\x40"},
      {"A\x81\x40 ", "A\x81\x40 "},
  };
  for (const Case& c : cases) {
    std::vector<std::string> r = RefRecord("NK0001", "NK", 1, 1, c.name, "", "084500", "OSE");
    // Indexes 22 and 23 lie before the stamp, so StampLast does not move them. These fields lose
    // blanks, tabs and line ends on both sides.
    r[22] = " \t7\r\n";
    r[23] = "\tx ";
    Records records = {StampLast(r, 24)};
    db_.LoadTable("refcode", records, false);
    EXPECT_EQ(Scalar("select NameJP from refcode where RefCode='NK0001'"), c.stored) << c.name;
    EXPECT_EQ(Scalar("select DisplyNumber from refcode"), "7");
    EXPECT_EQ(Scalar("select Reserve1 from refcode"), "x");
  }
  Records exchanges = {ExchangeRecord("OSE", " N\t", "1", "900", "0", "1")};
  db_.LoadTable("exchange", exchanges, false);
  EXPECT_EQ(Scalar("select UserAccessFlag from exchange"), "N");
  Records categories = {{"1", "2", "Futures\x81\x40", "0"}};
  db_.LoadTable("category", categories, false);
  EXPECT_EQ(Scalar("select itemNameJP from category"), "Futures");
  Records types = {{"1", "FX\x81\x40\x81\x40", "0"}};
  db_.LoadTable("cmtype", types, false);
  EXPECT_EQ(Scalar("select NameJP from cmtype"), "FX");
}

// The stamp of a load is the greatest one in its records, wherever that stands: here 20240107, not
// the last record's 20240106.
TEST_F(MasterTest, StampIsTheGreatestAndTheFirstWinsTies) {
  Records months = {{"NK0001", "202403", "1", "2", "1", "", "", "", "20240105"},
                    {"NK0001", "202406", "1", "2", "1", "", "", "", "20240107"},
                    {"NK0001", "202409", "1", "2", "1", "", "", "", "20240107"},
                    {"NK0001", "202412", "1", "2", "1", "", "", "", "20240106"}};
  db_.LoadTable("delmonth", months, false);
  EXPECT_EQ(db_.GetLastUpdatedTime("delmonth"), "20240107");
  EXPECT_EQ(Scalar("select value from controlfile where key='delmonth_lastupdated_code'"), "NK0001");
  // Different codes with equal stamps show which record is kept: a later one must be strictly
  // greater to win, so AA0001 stays.
  Records again = {{"AA0001", "202403", "1", "2", "1", "", "", "", "20240201"},
                   {"BB0001", "202403", "1", "2", "1", "", "", "", "20240201"}};
  db_.LoadTable("delmonth", again, false);
  EXPECT_EQ(Scalar("select value from controlfile where key='delmonth_lastupdated_code'"), "AA0001");
  // Four rows from the first load and two from the second, since clear was false.
  EXPECT_EQ(Scalar("select count(*) from delmonth"), "6");
}

// When every stamp is empty, the latest login time is stored in its place and the code is left
// empty. SetLatestLoginTime therefore has to run before the load.
TEST_F(MasterTest, LoadWithoutStampsUsesTheLatestLoginTime) {
  db_.SetLatestLoginTime("20240301093000");
  Records months = {{"NK0001", "202403", "1", "2", "1", "", "", "", ""}};
  db_.LoadTable("delmonth", months, false);
  EXPECT_EQ(db_.GetLastUpdatedTime("delmonth"), "20240301093000");
  EXPECT_EQ(Scalar("select value from controlfile where key='delmonth_lastupdated_code'"), "");
}

TEST_F(MasterTest, CategoriesAreAlwaysReplacedWhole) {
  db_.SetLatestLoginTime("20240301093000");
  Records first = {{"1", "1", "FX", "0"}, {"1", "2", "Futures", "0"}};
  db_.LoadTable("category", first, false);
  Records second = {{"2", "1", "Spot", "0"}};
  // The clear argument is false, yet the first load's rows disappear: this table is emptied on
  // each load. Its records carry no stamp, so the login time is used as the stamp.
  db_.LoadTable("category", second, false);
  EXPECT_EQ(Query("select category, item from category"), (std::vector<std::vector<std::string>>{{"2", "1"}}));
  EXPECT_EQ(db_.GetLastUpdatedTime("category"), "20240301093000");
  EXPECT_EQ(Scalar("select value from controlfile where key='category_lastupdated_code'"), "");
}

// A delmonth record needs 9 fields, 8 columns and the stamp. The message gives the column count,
// then the record's full size with its stamp, then the record's zero-based index. That is why a
// record one field short reads "8 != 8[0]". In the last case the first record is good, yet it is
// not written either.
TEST_F(MasterTest, WidthMismatchWritesNothing) {
  Records before = {{"NK0001", "202403", "1", "2", "1", "", "", "", "20240105"}};
  db_.LoadTable("delmonth", before, false);
  struct Case {
    Records records;
    std::string message;
  } cases[] = {
      {{{"NK0001", "202406", "1", "2", "1", "", "", "", "", "20240201"}}, "column size mismatch(8 != 10[0])"},
      {{{"NK0001", "202406", "1", "2", "1", "", "", "20240201"}}, "column size mismatch(8 != 8[0])"},
      {{{"NK0001", "202406", "1", "2", "1", "", "", "", "20240201"}, {"NK0001", "202409", "20240201"}},
       "column size mismatch(8 != 3[1])"},
  };
  // The reference is not const because LoadTable cleans the records in place.
  for (Case& c : cases) {
    try {
      db_.LoadTable("delmonth", c.records, true);
      ADD_FAILURE() << c.message << ": no error";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // The load asked for a clear, so the surviving row shows that the old contents outlast a
    // failed load.
    EXPECT_EQ(Query("select deliverymonth from delmonth"), (std::vector<std::vector<std::string>>{{"202403"}}));
    EXPECT_EQ(db_.GetLastUpdatedTime("delmonth"), "20240105");
  }
}

// Here the failure comes in the middle of writing: the table has been cleared and the first row
// accepted when the second is refused. The old row and stamp can survive only because the clear
// and the inserts share one transaction.
TEST_F(MasterTest, RejectedRowRollsBackTheClearedTable) {
  Records before = {{"NK0001", "202403", "1", "2", "1", "", "", "", "20240105"}};
  db_.LoadTable("delmonth", before, false);
  // A trigger stands for a constraint the engine rejects.
  Query("create trigger refuse before insert on delmonth when new.deliverymonth = 'BAD' "
        "begin select raise(abort, 'refused row'); end");
  // The acceptable row comes first so that there is already something to roll back when "BAD"
  // arrives.
  Records records = {{"NK0001", "202406", "1", "2", "1", "", "", "", "20240201"},
                     {"NK0001", "BAD", "1", "2", "1", "", "", "", "20240201"}};
  EXPECT_THROW(db_.LoadTable("delmonth", records, true), std::exception);
  EXPECT_EQ(Query("select deliverymonth from delmonth"), (std::vector<std::vector<std::string>>{{"202403"}}));
  EXPECT_EQ(db_.GetLastUpdatedTime("delmonth"), "20240105");
}

TEST_F(MasterTest, MissingTableAndBadNamesFail) {
  Records records = {{"a", "b"}};
  for (const char* table : {"nosuchtable", "refcode' --", ""}) {
    try {
      db_.LoadTable(table, records, true);
      ADD_FAILURE() << table;
    } catch (const std::exception& e) {
      // Searching backwards from position 0 can match only at the start, so this checks the prefix
      // and leaves the rest of the message open.
      EXPECT_EQ(std::string(e.what()).rfind("masterdb Error: ", 0), 0u) << e.what();
    }
  }
  EXPECT_EQ(Scalar("select count(*) from refcode"), "0");
}

// A closed master splits the two kinds of call: loads throw, while lookups and LoadSymbolTable
// carry on with empty results.
TEST_F(MasterTest, ClosedMasterFailsLoadsAndAnswersEmpty) {
  db_.Close();
  Records records = {{"1", "FX", "0"}};
  EXPECT_THROW(db_.LoadTable("cmtype", records, false), std::exception);
  EXPECT_EQ(db_.GetLastUpdatedTime("cmtype"), "");
  db_.LoadSymbolTable();
  // A code without a record answers trade type 3, not the 0 that a default SymbolRecord holds.
  EXPECT_EQ(db_.GetTradeType("NK0001"), 3);
}

// The two sessions loaded for this code, 090000-150000 and 160000-170000, are not kept. One
// session takes their place, starting at the code's daily start, 083000, with zeros elsewhere. In
// memory its end becomes 82800, that is 08:28:00, two minutes before the next day's start.
TEST_F(MasterTest, DerivedSessionsOf4GTSCodes) {
  LoadFixture();
  EXPECT_EQ(Query("select * from session where refcode='4GTS01'"),
            (std::vector<std::vector<std::string>>{{"4GTS01", "083000", "000000", "000000", "000000"}}));
  EXPECT_EQ(db_.GetSymbolRecord("4GTS01").sessions, (std::vector<std::pair<int, int>>{{83000, 82800}}));
}

TEST_F(MasterTest, ClearFlagEmptiesTheTableFirst) {
  LoadFixture();
  Records records = {StampLast(RefRecord("ZZ0001", "ZZ", 1, 0, "Z", "", "090000", "OSE"), 24)};
  // With clear true the seven fixture codes go, even though none of them shares a key with the new
  // record.
  db_.LoadTable("refcode", records, true);
  EXPECT_EQ(Query("select RefCode from refcode"), (std::vector<std::vector<std::string>>{{"ZZ0001"}}));
}

// 8K0001 and NK0001 agree from the second character on ("K0001"), so the option takes the symbol
// code NK. No other code ends in "Q0009", so the lone option keeps its own.
TEST_F(MasterTest, OptionCodesTakeTheirUnderlyingsSymbolCode) {
  LoadFixture();
  Records lone = {StampLast(RefRecord("8Q0009", "8Q0009", 4, 0, "Lone option", "", "090000", "OSE"), 24)};
  db_.LoadTable("refcode", lone, false);
  db_.RefreshOptionSymbolCodes();
  EXPECT_EQ(Scalar("select OVSymbolCode from refcode where RefCode='8K0001'"), "NK");
  EXPECT_EQ(Scalar("select OVSymbolCode from refcode where RefCode='8Q0009'"), "8Q0009");
}

TEST_F(MasterTest, RefreshMasterKeepsOnlyTheLoginTimeAndDaylight) {
  LoadFixture();
  // LoadFixture puts nothing into calendar, so a row is added here; otherwise its zero count below
  // would prove nothing.
  Records calendar = {{"NK0001", "20240101", "1", "0", "1"}};
  db_.LoadTable("calendar", calendar, false);
  db_.ClearControlFile();
  db_.ClearMasterTables();
  // The login time is set after ClearControlFile, which would remove it. It is then the sole
  // control record, as the stamps written by the loads are gone.
  db_.SetLatestLoginTime("20240301090000");
  EXPECT_EQ(Query("select key, value from controlfile"),
            (std::vector<std::vector<std::string>>{{"LatestLoginTime", "20240301090000"}}));
  for (const char* table : {"StkPriceInfo", "calendar", "category", "cmtype", "delmonth", "exchange", "refcode",
                            "session"})
    EXPECT_EQ(Scalar(std::string("select count(*) from ") + table), "0") << table;
  // ClearMasterTables leaves daylighttime alone, so both CME rows remain.
  EXPECT_EQ(Scalar("select count(*) from daylighttime"), "2");
}
