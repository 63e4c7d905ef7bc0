/*
 * Drives the bar cache through its public calls against a throwaway home folder and checks the
 * outcome in three places: what retrieval returns, the index rows read directly through SQLite,
 * and the files in the cache folder. The fixture gives each test its own home, a clock read from a
 * shared variable so that stamps and ages are exact, and a hook that collects message boxes. The
 * home path has to be set before the first call reaches the cache. Tests that need a new instance
 * in the middle, to reread settings or start from an empty index, shut the cache down first.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "QNCacheManager.h"
#include "qntest/RecordTimes.h"
#include "QnCommonData.h"
#include "SqliteDb.h"
#include "platform/win.h"

namespace fs = std::filesystem;
using qntest::Times;

namespace {

// Added to a local noon, whole days still land on the intended calendar day when the clocks
// change, because noon only turns into 11:00 or 13:00. From midnight the same step could slip into
// the neighbouring day.
constexpr int32_t kDay = 86400;

// Local noon of a calendar day.
int32_t Noon(int year, int month, int day) {
  // Zeroed first, as mktime reads the other fields too. The -1 in tm_isdst lets it work out
  // whether summer time applies; a fixed 0 would give a time one hour off for summer dates.
  struct tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return static_cast<int32_t>(std::mktime(&t));
}

// All four prices carry the same value, so the close alone tells which store a bar came from.
QN2::QnCandleData Bar(int32_t time, double close = 1) {
  QN2::QnCandleData b;
  b.time = time;
  b.open = b.high = b.low = b.close = close;
  b.volume = 10;
  b.openInterest = 0;
  return b;
}

// `n` bars `step` seconds apart from `first`, closes tagged with `tag`.
std::vector<QN2::QnCandleData> Bars(int32_t first, int n, int32_t step, double tag = 1) {
  std::vector<QN2::QnCandleData> out;
  for (int i = 0; i < n; ++i) out.push_back(Bar(first + i * step, tag));
  return out;
}

// The last tick lies at first + (n - 1) * step, so a store of Ticks(t, 10) states the range t to t
// + 9.
std::vector<QN2::QnTickData> Ticks(int32_t first, int n, int32_t step = 1) {
  std::vector<QN2::QnTickData> out;
  for (int i = 0; i < n; ++i) {
    QN2::QnTickData t;
    t.time = first + i * step;
    t.price = 100 + i;
    t.volume = 1;
    out.push_back(t);
  }
  return out;
}

// Read by the clock function at each call, so assigning to it moves time for a cache that is
// already running.
int32_t g_now = 0;

class CacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter separates tests within one process and the process id separates test runs side
    // by side, so no two of them share a folder.
    static int serial = 0;
    home = fs::temp_directory_path() / ("qncache_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    fs::remove_all(home);
    // Only the parent of the cache folder is made. The cache has to add "cache" itself, and
    // without this parent it stays inert.
    fs::create_directories(home / "data" / "chart");
    FnSetCommonData(OVPATH_HOME, home.string());
    g_now = Noon(2024, 4, 1);
    CacheManager::SetClock([] { return g_now; });
    // Answers at once with IDOK, so an error box cannot halt a test. The hook captures the
    // fixture, which is why TearDown has to take it out again.
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    // Goes first, while the clock, the hook and the folder that the cache was using are still
    // there.
    CacheManager::Shutdown();
    CacheManager::SetClock({});
    platform::SetMessageBoxHook({});
    fs::remove_all(home);
  }

  // Asks for the instance at each call, since several tests call Shutdown midway and a reference
  // kept from before would not belong to the next instance.
  CacheManager& Cache() { return *CacheManager::GetInstance(); }
  fs::path CacheFolder() const { return home / "data" / "chart" / "cache"; }
  // Uses a connection of its own beside the cache's, so it sees only what the cache has committed.
  // Cells come back as text, by column position.
  std::vector<std::vector<std::string>> Sql(const std::string& sql) {
    SqliteDb db;
    db.Open((home / "data" / "cache.db").c_str());
    db.Exec(sql.c_str(), 2);
    return db.GetNamedRows();
  }
  // A missing entry is recorded as a failure but does not stop the test. `day` matters for ticks
  // and seconds only, where it selects the day's entry.
  CacheInfo Info(const char* symbol, QN2::PeriodType period, int32_t day = 0) {
    CacheInfo info;
    info.starttime = day;
    EXPECT_TRUE(Cache().GetCacheInfo(symbol, period, info)) << symbol;
    return info;
  }
  std::vector<int32_t> Get(const char* symbol, QN2::PeriodType period, int32_t start, int32_t end, int count = 0) {
    std::vector<QN2::QnCandleData> out;
    Cache().RetrieveBars(symbol, period, start, end, count, out);
    return Times(out);
  }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the cache can open it.
  void WriteConfig(const std::string& text) { std::ofstream(home / "data" / "cacheconfig.ini") << text; }

  fs::path home;
  // Texts of the message boxes raised during the test, in order.
  std::vector<std::string> boxes;
};

using Ints = std::vector<int32_t>;

TEST_F(CacheTest, FirstUseMakesTheFolderAndTheIndex) {
  EXPECT_EQ(Cache().GetCacheCount(), 0);
  EXPECT_TRUE(fs::is_directory(CacheFolder()));
  // The type filter leaves out the indexes, including the one SQLite makes for the UNIQUE
  // constraint.
  const auto rows = Sql("select name, sql from sqlite_master where type = 'table'");
  ASSERT_EQ(rows.size(), 1u);
  // SQLite keeps the text of the CREATE statement, so the comparison covers spacing too, with the
  // double space after "period TEXT".
  EXPECT_EQ(rows[0][1],
            "CREATE TABLE CacheInfo (symbol TEXT NOT NULL, period TEXT  NOT NULL, starttime TEXT, endtime TEXT, "
            "count TEXT, cachetime TEXT NOT NULL, dbfilename TEXT NOT NULL, UNIQUE(symbol,period))");
  EXPECT_EQ(Sql("select name from sqlite_master where name = 'CacheInfoKey'").size(), 1u);
  CacheSetting s;
  Cache().GetCacheSetting(s);
  // Without a config file every period is kept for 5 days.
  EXPECT_EQ((Ints{s.tickdur, s.minbdur, s.daybdur, s.weekbdur, s.monthbdur}), (Ints{5, 5, 5, 5, 5}));
}

TEST_F(CacheTest, SettingsComeFromTheConfigFile) {
  WriteConfig("[FILECONF]\nROOT=/abs\nTICKDUR=1\nMINBDUR=2\nDAYBDUR=3\nWEEKBDUR=4\nMONTHBDUR=6\nVALIDCOUNT=2\n");
  fs::create_directories(home / "abs");
  CacheSetting s;
  Cache().GetCacheSetting(s);
  EXPECT_EQ((Ints{s.tickdur, s.minbdur, s.daybdur, s.weekbdur, s.monthbdur}), (Ints{1, 2, 3, 4, 6}));
  const int32_t d = Noon(2024, 3, 1);
  Cache().StoreBars("A", QN2::Day, d, d + kDay, Bars(d, 2, kDay));
  EXPECT_TRUE(fs::exists(home / "abs" / "A_DAY.dat")) << "an absolute ROOT still lies under the home folder";
  // VALIDCOUNT 2: two bars after the cached range overwrite it.
  Cache().StoreBars("A", QN2::Day, d + 5 * kDay, d + 6 * kDay, Bars(d + 5 * kDay, 2, kDay));
  EXPECT_EQ(Info("A", QN2::Day).starttime, d + 5 * kDay);

  s = {7, 8, 9, 10, 11};
  Cache().SetCacheSetting(s);
  // The next instance can learn the values only from the file, so finding them again shows that
  // SetCacheSetting wrote them to disk.
  CacheManager::Shutdown();
  CacheSetting back;
  Cache().GetCacheSetting(back);
  EXPECT_EQ((Ints{back.tickdur, back.minbdur, back.daybdur, back.weekbdur, back.monthbdur}), (Ints{7, 8, 9, 10, 11}));
}

// The "data" folder itself remains, so the config file can still be written, while the index must
// not appear there. Each call has to return quietly, with false, zero or an empty result.
TEST_F(CacheTest, AHomeWithoutTheCacheParentLeavesTheCacheInert) {
  fs::remove_all(home / "data" / "chart");
  Cache().StoreBars("A", QN2::Day, 1, 2, Bars(1, 2, 1));
  CacheInfo info;
  EXPECT_FALSE(Cache().GetCacheInfo("A", QN2::Day, info));
  EXPECT_EQ(Cache().GetCacheCount(), 0);
  EXPECT_TRUE(Get("A", QN2::Day, 1, 2).empty());
  Cache().doMaintenance();
  Cache().ClearCacheAll();
  CacheSetting s{1, 1, 1, 1, 1};
  Cache().SetCacheSetting(s);
  CacheSetting back;
  Cache().GetCacheSetting(back);
  EXPECT_EQ(back.daybdur, 1) << "settings work without a cache";
  EXPECT_FALSE(fs::exists(home / "data" / "cache.db"));
}

TEST_F(CacheTest, FilesAndRowsAreNamedByPeriodAndDay) {
  const int32_t mar5 = Noon(2024, 3, 5);
  Cache().StoreBars("7203", QN2::Day, mar5, mar5, Bars(mar5, 1, kDay));
  Cache().StoreBars("7203", QN2::Minute, mar5, mar5, Bars(mar5, 1, 60));
  Cache().StoreBars("7203", QN2::Tick, mar5, mar5 + 5, Ticks(mar5, 6));
  Cache().StoreBars("7203", QN2::Tick, mar5 + kDay, mar5 + kDay + 1, Ticks(mar5 + kDay, 2));
  for (const char* name : {"7203_DAY.dat", "7203_MIN.dat", "7203_T20240305.dat", "7203_T20240306.dat"})
    EXPECT_TRUE(fs::exists(CacheFolder() / name)) << name;
  // Sorted as text, the periods come out as DAY, MIN, T20240305, T20240306, which fixes the row
  // numbers used below.
  const auto rows = Sql("select symbol, period, count, cachetime, dbfilename from CacheInfo order by period");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"7203", "DAY", "1", std::to_string(g_now), "7203_DAY.dat"}));
  EXPECT_EQ(rows[1][1], "MIN");
  EXPECT_EQ(rows[2], (std::vector<std::string>{"7203", "T20240305", "6", std::to_string(g_now), "7203_T20240305.dat"}));
  EXPECT_EQ(rows[3][1], "T20240306");
  // A second-period store of 5 March lands in the same tick entry, and the
  // tick entry of a day is found by a time of that day.
  Cache().StoreBars("7203", QN2::Second, mar5 - 10, mar5 + 5, Ticks(mar5 - 10, 16));
  // The second store runs from 10 s before to 5 s after noon and covers the six cached ticks, so
  // the shared entry holds 16 records and not 22. The lookup time is an hour away from the ticks,
  // as only its calendar day counts.
  EXPECT_EQ(Info("7203", QN2::Tick, mar5 - 3600).count, 16);
  EXPECT_EQ(Info("7203", QN2::Second, mar5 + 3600).count, 16);
  CacheInfo none;
  none.starttime = Noon(2024, 3, 7);
  EXPECT_FALSE(Cache().GetCacheInfo("7203", QN2::Tick, none));
  // A miss still fills in the symbol that was asked for.
  EXPECT_EQ(none.symbol, "7203");
}

TEST_F(CacheTest, RetrievalAnswersOnlyWhatTheEntryHolds) {
  const int32_t jan1 = Noon(2024, 1, 1);
  const auto bars = Bars(jan1, 91, kDay);  // 1 Jan to 31 Mar
  Cache().StoreBars("D", QN2::Day, jan1, bars.back().time, bars);
  const int32_t feb1 = Noon(2024, 2, 1), feb28 = Noon(2024, 2, 28);
  EXPECT_EQ(Get("D", QN2::Day, feb1, feb28).size(), 28u);
  EXPECT_TRUE(Get("D", QN2::Day, Noon(2023, 12, 1), feb28).empty()) << "the range starts before the entry";
  EXPECT_TRUE(Get("D", QN2::Day, feb1, Noon(2024, 4, 2)).empty()) << "the range ends after the entry";
  // A negative count counts back from `end`, here 10 s after the bar of 1 February, so the answer
  // is 30 January, 31 January and 1 February. The start of 0 plays no part.
  EXPECT_EQ(Get("D", QN2::Day, 0, feb1 + 10, -3), (Ints{feb1 - 2 * kDay, feb1 - kDay, feb1}));
  EXPECT_TRUE(Get("D", QN2::Day, 0, jan1 - 1, -5).empty());
  // A positive count runs forward from `start`, and the end of 0 plays no part.
  EXPECT_EQ(Get("D", QN2::Day, feb28, 0, 3), (Ints{feb28, feb28 + kDay, feb28 + 2 * kDay}));
  EXPECT_TRUE(Get("D", QN2::Day, jan1, 0, 92).empty()) << "more than the entry counts";
  // Asking for 91 passes because the entry counts 91 bars, but from 1 February only 29 + 31 = 60
  // are left, and those are returned.
  EXPECT_TRUE(Get("D", QN2::Day, feb1, 0, 91).size() == 60u) << "fewer remain after start";
  EXPECT_TRUE(Get("D", QN2::Week, feb1, feb28).empty()) << "another period";

  // Ticks answer any range of their day.
  const int32_t t = Noon(2024, 3, 5);
  Cache().StoreBars("T", QN2::Tick, t, t + 9, Ticks(t, 10));
  std::vector<QN2::QnTickData> ticks;
  // The range begins 100 s before the first tick. A bar period would give nothing here, whereas
  // ticks give what falls inside it.
  Cache().RetrieveBars("T", QN2::Tick, t - 100, t + 2, 0, ticks);
  EXPECT_EQ(Times(ticks), (Ints{t, t + 1, t + 2}));
}

TEST_F(CacheTest, ACountBeyondTheRowIsNotAnswered) {
  const int32_t d = Noon(2024, 1, 1);
  Cache().StoreBars("D", QN2::Day, d, d + 9 * kDay, Bars(d, 10, kDay));
  EXPECT_TRUE(Get("D", QN2::Day, d, 0, 20).empty());
  EXPECT_TRUE(Get("D", QN2::Day, 0, d + 9 * kDay, -20).empty());
  // Asking for exactly the row's count is still answered; the limit is crossed only above it.
  EXPECT_EQ(Get("D", QN2::Day, d, 0, 10).size(), 10u);
}

// The store rules against a cached day entry (or minute entry) of bars
// 0 .. cachedCount-1, with VALIDCOUNT 30. Times in bar steps.
struct StoreCase {
  const char* name;
  QN2::PeriodType period;
  int cachedCount;
  int first, n;                // incoming bars first .. first+n-1
  int rangeStart, rangeEnd;    // the range the caller states
  bool stored;                 // the row's cache time moves
  int wantFirst, wantLast, wantCount;
  int incomingAt;              // a bar whose close must be the incoming one, -1000 for none
};

// With bars 0-99 cached, incoming 90-109 gives 0-109: 110 records, the shared 90-99 in their new
// version. Incoming -10 to 9 adds ten in front in the same way. Ten bars before the entry replace
// it when it holds 20, below VALIDCOUNT, but are ignored when it holds 100. Ten day bars directly
// after the range are ignored, while minute bars in the same position are appended.
const StoreCase kStores[] = {
    {"40 bars after the range overwrite", QN2::Day, 100, 200, 40, 200, 239, true, 200, 239, 40, 200},
    {"10 bars right after: nothing", QN2::Day, 100, 100, 10, 100, 109, false, 0, 99, 100, -1000},
    {"equal range: nothing", QN2::Day, 100, 0, 100, 0, 99, false, 0, 99, 100, -1000},
    {"covering and larger: overwrite", QN2::Day, 100, -5, 110, -5, 104, true, -5, 104, 110, 50},
    {"overlapping the back: append", QN2::Day, 100, 90, 20, 90, 109, true, 0, 109, 110, 90},
    {"overlapping the front: append", QN2::Day, 100, -10, 20, -10, 9, true, -10, 99, 110, 5},
    {"inside the range: nothing", QN2::Day, 100, 10, 20, 10, 29, false, 0, 99, 100, -1000},
    {"before a small entry: overwrite", QN2::Day, 20, -30, 10, -30, -21, true, -30, -21, 10, -30},
    {"before a complete entry: nothing", QN2::Day, 100, -30, 10, -30, -21, false, 0, 99, 100, -1000},
    {"same count after: overwrite", QN2::Day, 10, 20, 10, 20, 29, true, 20, 29, 10, 20},
    {"minute bars 60 s after: append", QN2::Minute, 100, 100, 10, 100, 109, true, 0, 109, 110, 105},
};

TEST_F(CacheTest, StoreRulesTable) {
  const int32_t base = Noon(2024, 1, 10);
  for (const StoreCase& c : kStores) {
    // Each case needs an empty cache, or the entry of the case before would take part in the
    // merge. The instance is closed before its folder and index are deleted from under it.
    CacheManager::Shutdown();
    fs::remove_all(CacheFolder());
    fs::remove(home / "data" / "cache.db");
    const int32_t step = c.period == QN2::Minute ? 60 : kDay;
    auto at = [&](int i) { return base + i * step; };
    g_now = Noon(2024, 4, 1);
    Cache().StoreBars("S", c.period, at(0), at(c.cachedCount - 1), Bars(at(0), c.cachedCount, step, 1));
    // Sets the two stores 100 s apart, so the row's cache time equals g_now only if the second
    // store wrote it.
    g_now += 100;
    Cache().StoreBars("S", c.period, at(c.rangeStart), at(c.rangeEnd), Bars(at(c.first), c.n, step, 2));
    const CacheInfo info = Info("S", c.period);
    EXPECT_EQ(info.cachetime == g_now, c.stored) << c.name;
    EXPECT_EQ(info.starttime, at(c.wantFirst)) << c.name;
    EXPECT_EQ(info.endtime, at(c.wantLast)) << c.name;
    EXPECT_EQ(info.count, c.wantCount) << c.name;
    std::vector<QN2::QnCandleData> all;
    // A negative count as large as the row's own count fetches the whole entry, wherever it
    // starts.
    Cache().RetrieveBars("S", c.period, 0, info.endtime, -info.count, all);
    ASSERT_EQ(static_cast<int>(all.size()), c.wantCount) << c.name;
    // Strictly rising times show that an append neither repeats a shared bar nor puts the parts in
    // the wrong order.
    for (size_t i = 1; i < all.size(); ++i) ASSERT_LT(all[i - 1].time, all[i].time) << c.name;
    if (c.incomingAt == -1000) continue;
    // Without this flag a missing bar would pass unnoticed, because the loop would then compare
    // nothing.
    bool seen = false;
    for (const auto& b : all) {
      if (b.time != at(c.incomingAt)) continue;
      seen = true;
      EXPECT_EQ(b.close, 2) << c.name << ": the incoming record wins";
    }
    EXPECT_TRUE(seen) << c.name;
  }
}

// All records date from early March, a month before the maintenance run, so only the time of the
// store can separate the entries. With 5 days of retention, 4 days and exactly 5 days stay and 6
// days go.
TEST_F(CacheTest, MaintenanceExpiresByTheAgeOfTheLastStore) {
  const int32_t d = Noon(2024, 3, 1);
  auto storeAt = [&](const char* symbol, QN2::PeriodType period, int32_t now) {
    // The clock is set before the store, as the store stamps the entry with it.
    g_now = now;
    if (period == QN2::Tick)
      Cache().StoreBars(symbol, period, d, d + 1, Ticks(d, 2));
    else
      Cache().StoreBars(symbol, period, d, d + kDay, Bars(d, 2, kDay));
  };
  const int32_t today = Noon(2024, 4, 1);
  storeAt("FRESH", QN2::Day, today - 4 * kDay);
  storeAt("EDGE", QN2::Day, today - 5 * kDay);
  storeAt("OLD", QN2::Day, today - 6 * kDay);
  storeAt("TICK", QN2::Tick, today - 6 * kDay);
  // CacheSetting has no retention for years, so this entry goes although it was stored at the very
  // moment of the run.
  storeAt("YEAR", QN2::Year, today);
  g_now = today;
  Cache().doMaintenance();
  std::vector<std::string> left;
  for (const auto& row : Sql("select symbol from CacheInfo order by symbol")) left.push_back(row[0]);
  EXPECT_EQ(left, (std::vector<std::string>{"EDGE", "FRESH"}));
  EXPECT_FALSE(fs::exists(CacheFolder() / "OLD_DAY.dat"));
  EXPECT_FALSE(fs::exists(CacheFolder() / "TICK_T20240301.dat"));
  EXPECT_FALSE(fs::exists(CacheFolder() / "YEAR_YEAR.dat"));
  EXPECT_TRUE(fs::exists(CacheFolder() / "FRESH_DAY.dat"));
}

TEST_F(CacheTest, InvalidateDropsEveryDayOfTicksAndTheBarFile) {
  const int32_t d = Noon(2024, 3, 5);
  Cache().StoreBars("X", QN2::Tick, d, d + 1, Ticks(d, 2));
  Cache().StoreBars("X", QN2::Tick, d + kDay, d + kDay + 1, Ticks(d + kDay, 2));
  Cache().StoreBars("X", QN2::Day, d, d, Bars(d, 1, kDay));
  // Same day and period under another symbol, to show that Invalidate keeps to the symbol it is
  // given.
  Cache().StoreBars("Y", QN2::Tick, d, d + 1, Ticks(d, 2));
  Cache().Invalidate("X", QN2::Tick);
  // Both tick days of X are gone; its day bars and the ticks of Y remain.
  EXPECT_EQ(Cache().GetCacheCount(), 2);
  std::vector<QN2::QnTickData> ticks;
  Cache().RetrieveBars("X", QN2::Tick, d, d + 1, 0, ticks);
  EXPECT_TRUE(ticks.empty());
  Cache().Invalidate("X", QN2::Day);
  EXPECT_FALSE(fs::exists(CacheFolder() / "X_DAY.dat"));
  EXPECT_EQ(Cache().GetCacheCount(), 1);
}

TEST_F(CacheTest, ClearingEmptiesIndexAndFolder) {
  const int32_t d = Noon(2024, 3, 5);
  Cache().StoreBars("A", QN2::Day, d, d, Bars(d, 1, kDay));
  Cache().StoreBars("B", QN2::Tick, d, d, Ticks(d, 1));
  fs::create_directories(CacheFolder() / "sub");
  EXPECT_EQ(Cache().GetCacheCount(), 2);
  Cache().ClearCacheAll();
  EXPECT_EQ(Cache().GetCacheCount(), 0);
  int files = 0;
  // The bool adds 1 for each regular file, so "sub" is not counted.
  for (const auto& e : fs::directory_iterator(CacheFolder())) files += e.is_regular_file();
  EXPECT_EQ(files, 0);
  EXPECT_TRUE(fs::is_directory(CacheFolder() / "sub")) << "subfolders are not touched";
}

TEST_F(CacheTest, MissingAndShortFilesDropTheirEntry) {
  const int32_t d = Noon(2024, 3, 5);
  Cache().StoreBars("A", QN2::Day, d, d + 9 * kDay, Bars(d, 10, kDay));
  Cache().StoreBars("B", QN2::Day, d, d + 9 * kDay, Bars(d, 10, kDay));
  fs::remove(CacheFolder() / "A_DAY.dat");
  EXPECT_TRUE(Get("A", QN2::Day, d, d + kDay).empty());
  CacheInfo info;
  EXPECT_FALSE(Cache().GetCacheInfo("A", QN2::Day, info));
  // Cuts the file short of the ten bars its row counts. The query below wants only the first two
  // days, yet the whole entry is dropped.
  fs::resize_file(CacheFolder() / "B_DAY.dat", 56 * 3 + 5);
  EXPECT_TRUE(Get("B", QN2::Day, d, d + kDay).empty());
  EXPECT_FALSE(Cache().GetCacheInfo("B", QN2::Day, info));
  // A file without a row is never read, and the next store replaces it.
  std::ofstream(CacheFolder() / "C_DAY.dat") << "junk";
  EXPECT_TRUE(Get("C", QN2::Day, d, d).empty());
  Cache().StoreBars("C", QN2::Day, d, d, Bars(d, 1, kDay));
  EXPECT_EQ(Get("C", QN2::Day, d, d), (Ints{d}));
}

// The question the data agent asks before a download: an entry whose file
// was lost (a cleaned folder) is no entry, so the whole range is fetched
// again rather than only what follows the lost records.
TEST_F(CacheTest, AnEntryWhoseFileIsGoneIsReportedAsNone) {
  const int32_t d = Noon(2024, 3, 5);
  Cache().StoreBars("A", QN2::Day, d, d + 9 * kDay, Bars(d, 10, kDay));
  Cache().StoreBars("A", QN2::Tick, d, d + 5, Ticks(d, 6));
  Cache().StoreBars("A", QN2::Tick, d + kDay, d + kDay + 1, Ticks(d + kDay, 2));
  fs::remove(CacheFolder() / "A_DAY.dat");
  fs::remove(CacheFolder() / "A_T20240305.dat");
  struct Case {
    QN2::PeriodType period;
    int32_t day;
    bool held;
  } cases[] = {{QN2::Day, 0, false}, {QN2::Tick, d, false}, {QN2::Second, d, false}, {QN2::Tick, d + kDay, true}};
  for (const Case& c : cases) {
    CacheInfo info;
    // Selects the day's entry for ticks and seconds. A miss must hand this value back unchanged,
    // with the end, count and cache time at 0.
    info.starttime = c.day;
    EXPECT_EQ(Cache().GetCacheInfo("A", c.period, info), c.held) << c.period << " " << c.day;
    if (!c.held) {
      EXPECT_EQ(info.starttime, c.day);
      EXPECT_EQ(info.endtime, 0);
      EXPECT_EQ(info.count, 0);
      EXPECT_EQ(info.cachetime, 0);
    }
  }
  // Only the lost entries' rows went; the other day of ticks is whole.
  const auto rows = Sql("select period from CacheInfo order by period");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "T20240306");
  EXPECT_EQ(Info("A", QN2::Tick, d + kDay).count, 2);
}

TEST_F(CacheTest, AFailedRowInsertLeavesTheOldEntryWhole) {
  const int32_t d = Noon(2024, 3, 5);
  Cache().StoreBars("A", QN2::Day, d, d + 9 * kDay, Bars(d, 10, kDay));
  // The trigger is part of the database file, so it also acts on the cache's own connection and
  // makes the store fail at its new row.
  Sql("create trigger refuse before insert on CacheInfo begin select raise(abort, 'refused'); end");
  g_now += 100;
  // 40 bars after the cached range would overwrite it under the store rules, so the old ten are
  // really at stake here.
  Cache().StoreBars("A", QN2::Day, d + 20 * kDay, d + 59 * kDay, Bars(d + 20 * kDay, 40, kDay));
  // Stops the test if no box came up, since the next line reads the first one.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Sqlite Error: refused"), std::string::npos) << boxes[0];
  const CacheInfo info = Info("A", QN2::Day);
  EXPECT_EQ(info.count, 10);
  EXPECT_EQ(Get("A", QN2::Day, d, d + 9 * kDay).size(), 10u);
  for (const auto& e : fs::directory_iterator(CacheFolder()))
    EXPECT_EQ(e.path().extension(), ".dat") << "no temporary file is left";
}

TEST_F(CacheTest, SymbolsThatCouldLeaveTheFolderAreRefusedQuotesAreNot) {
  const int32_t d = Noon(2024, 3, 5);
  for (const char* bad : {"../x", "a/b", "a\\b", "..", "a\x01"}) {
    Cache().StoreBars(bad, QN2::Day, d, d, Bars(d, 1, kDay));
    CacheInfo info;
    EXPECT_FALSE(Cache().GetCacheInfo(bad, QN2::Day, info)) << bad;
  }
  EXPECT_EQ(Cache().GetCacheCount(), 0);
  Cache().StoreBars("O'X", QN2::Day, d, d, Bars(d, 1, kDay));
  Cache().StoreBars("O", QN2::Day, d, d, Bars(d, 1, kDay));
  // Spliced into a statement, this text would match every row. Both entries staying shows that it
  // is compared as a plain symbol.
  Cache().Invalidate("O' OR '1'='1", QN2::Day);
  EXPECT_EQ(Cache().GetCacheCount(), 2);
  EXPECT_EQ(Get("O'X", QN2::Day, d, d), (Ints{d}));
  // The number belongs to no period the cache knows, so nothing is stored.
  Cache().StoreBars("P", static_cast<QN2::PeriodType>(42), d, d, Bars(d, 1, kDay));
  EXPECT_EQ(Cache().GetCacheCount(), 2) << "no cache period";
}

}  // namespace
