/*
 * SetUp copies the seed master into a new temporary folder and opens the copy, so whatever a test
 * loads or clears never reaches the seed. LoadFixture sends hand-made records through the real
 * LoadTable and then builds the symbol table from them. Query and Scalar read the result through
 * their own SQLite connection to the same file, so they see committed rows and not the state held
 * in memory by db_. TearDown closes the master and then deletes the folder.
 */
#include "MasterFixture.h"

#include <sqlite3.h>
#include <unistd.h>

#include "FeedSupport.h"

std::vector<std::string> RefRecord(const std::string& code, const std::string& symbol, int tradeType, int contFlag,
                                   const std::string& name, const std::string& rateScale,
                                   const std::string& dailyStart, const std::string& exchange,
                                   const std::string& stamp) {
  // These 24 values fill indexes 0 to 23; the three pushes below add the stamp at 24 and two
  // trailing fields, which gives 27.
  std::vector<std::string> r = {code,   symbol, std::to_string(tradeType), "2", "1", std::to_string(contFlag),
                                name,   name + " EN", "5", rateScale, dailyStart, exchange, "CT" + code, "", "",
                                "BP1", "1", "1", "0", "1", "C1", "C2", "", "x"};
  r[22] = code == "EE0001" ? "1" : code == "HD0001" ? "2" : "5";  // display number
  r.push_back(stamp);
  r.push_back("y");
  r.push_back("z");
  return r;
}

std::vector<std::string> StampLast(std::vector<std::string> record, size_t stampAt) {
  // The stamp is copied before the erase, which moves every later field down by one. With stampAt
  // 24 in a 27-field record, "y" and "z" move to 24 and 25 and the stamp ends at 26.
  std::string stamp = record[stampAt];
  record.erase(record.begin() + static_cast<long>(stampAt));
  record.push_back(stamp);
  return record;
}

std::vector<std::string> ExchangeRecord(const std::string& code, const std::string& access,
                                        const std::string& attribute, const std::string& diffGmt,
                                        const std::string& daylight, const std::string& order) {
  // The attribute is stored before the access flag, the reverse of the parameter order, so swapped
  // arguments would still compile.
  return StampLast({code, code + " market", attribute, access, "20240101", order, "N", diffGmt, daylight, "", "", ""},
                   4);
}

void MasterTest::SetUp() {
  JstDateTimeToTime("20240101", "000000");  // Japan time from here on
  char name[] = "/tmp/feedmasterXXXXXX";
  // mkdtemp writes the chosen name over the X characters, so the template has to be a writable
  // array.
  ASSERT_NE(mkdtemp(name), nullptr);
  folder_ = name;
  path_ = (folder_ / "zurerore.db").string();
  std::filesystem::copy_file(QN_MASTER_SEED, path_);
  db_.Open(path_.c_str());
}

void MasterTest::TearDown() {
  // Some tests have already closed db_ themselves, so Close must accept a second call.
  db_.Close();
  std::filesystem::remove_all(folder_);
}

// Noon leaves twelve hours to either midnight, so the instant falls clearly inside the intended
// day.
int64_t MasterTest::Day(const char* yyyymmdd) { return JstDateTimeToTime(yyyymmdd, "120000"); }

void MasterTest::LoadFixture() {
  // Display orders differ from load order (CME is 1 but loaded second), which makes sorting
  // visible. HID is the one exchange with access "N".
  Records exchanges = {ExchangeRecord("OSE", "Y", "1", "900", "0", "2"),
                       ExchangeRecord("CME", "Y", "1", "-500", "1", "1"),
                       ExchangeRecord("HID", "N", "1", "900", "0", "3"),
                       ExchangeRecord("EEX", "Y", "E", "100", "0", "4")};
  db_.LoadTable("exchange", exchanges, false);
  Records codes = {
      StampLast(RefRecord("NK0001", "NK", 1, 1, "Nikkei", "2", "084500", "OSE"), 24),
      StampLast(RefRecord("SP0001", "SPX", 3, 0, "Spot index", "", "090000", "OSE"), 24),
      StampLast(RefRecord("CL0001", "CL", 2, 9, "Crude", "", "080000", "CME"), 24),
      StampLast(RefRecord("HD0001", "HID", 1, 0, "Hidden", "", "090000", "HID"), 24),
      StampLast(RefRecord("EE0001", "EE", 1, 0, "Power", "", "090000", "EEX"), 24),
      StampLast(RefRecord("4GTS01", "GTS", 2, 0, "Night", "3", "083000", "OSE"), 24),
      StampLast(RefRecord("8K0001", "8K0001", 4, 0, "Nikkei option", "", "090000", "OSE"), 24),
  };
  db_.LoadTable("refcode", codes, false);
  Records sessions = {{"NK0001", "084500", "151500", "163000", "055500", "1"},
                      {"SP0001", "090000", "150000", "000000", "000000", "1"},
                      {"CL0001", "080000", "070000", "000000", "000000", "1"},
                      {"HD0001", "090000", "150000", "000000", "000000", "1"},
                      {"EE0001", "090000", "150000", "000000", "000000", "1"},
                      {"4GTS01", "090000", "150000", "160000", "170000", "1"}};
  db_.LoadTable("session", sessions, false);
  // The third and fourth fields are the first and last day. On 1 March 2024 NK0001 has 202403 and
  // 202406 current, while 202409 starts on 11 March. Many expected results depend on these dates.
  Records months = {{"NK0001", "202403", "20230911", "20240308", "2.5", "", "", "", "1"},
                    {"NK0001", "202406", "20231211", "20240613", "3", "", "", "", "1"},
                    {"NK0001", "202409", "20240311", "20240912", "4", "", "", "", "1"},
                    {"NK0001", "900001", "20000101", "99991231", "1", "", "", "", "1"},
                    {"NK0001", "999999", "20000101", "99991231", "1", "", "", "", "1"},
                    {"CL0001", "202404", "20230101", "20240320", "1.5", "", "", "", "1"},
                    {"CL0001", "202405", "20230201", "20240420", "1", "", "", "", "1"},
                    {"EE0001", "202406", "20230101", "20240620", "1", "", "", "", "1"}};
  db_.LoadTable("delmonth", months, false);
  Records daylight = {{"CME", "20240310", "20241103", "", "1"}, {"CME", "20250309", "0", "", "1"}};
  db_.LoadTable("daylighttime", daylight, false);
  // This must follow the loads, because the symbol table is built from the tables they fill.
  db_.LoadSymbolTable();
  db_.SetDefaultCurrentDate(Day("20240301"));
}

std::vector<std::vector<std::string>> MasterTest::Query(const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path_.c_str(), &db);
  std::vector<std::vector<std::string>> rows;
  sqlite3_stmt* s = nullptr;
  // Only the first statement in sql is compiled. If that fails, s stays null, finalizing it does
  // nothing, and the caller gets an empty list.
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        const unsigned char* t = sqlite3_column_text(s, c);
        // SQL NULL is turned into empty text, so callers cannot tell the two apart.
        row.push_back(t ? reinterpret_cast<const char*>(t) : "");
      }
      rows.push_back(row);
    }
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return rows;
}

std::string MasterTest::Scalar(const std::string& sql) {
  auto rows = Query(sql);
  return rows.empty() || rows[0].empty() ? std::string("<none>") : rows[0][0];
}
