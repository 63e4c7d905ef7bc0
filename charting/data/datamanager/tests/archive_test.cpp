#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "BarArchive.h"
#include "StoreFixture.h"
#include "platform/zip.h"

using namespace storetest;
using namespace QuorvNet::QNDataManager;

namespace {

class ArchiveTest : public HomeTest {
 protected:
  std::string Path(const char* name) { return (home / name).string(); }
};

TEST_F(ArchiveTest, NamesFollowTheVersionedPattern) {
  EXPECT_EQ(ArchiveFileName("7203", QN2::Day), "v1_1_7203_3.DMZ");
  EXPECT_EQ(ArchiveFileName("NK225.X", QN2::Tick), "v1_1_NK225.X_5.DMZ");
}

TEST_F(ArchiveTest, CandlesAndTicksRoundTripByteForByte) {
  std::vector<QN2::QnCandleData> bars;
  for (int i = 0; i < 1000; ++i) bars.push_back(Candle(1700000000 + 60 * i, 100 + i * 0.25));
  bars[3].close = QN2::NO_VALUE;
  bars[4].openInterest = QN2::NO_OPEN_INTEREST;
  ASSERT_TRUE(StoreBarsToZip(Path("c.DMZ"), bars));
  std::vector<QN2::QnCandleData> back;
  ASSERT_TRUE(LoadBarsFromZip(Path("c.DMZ"), 1000, back));
  ASSERT_EQ(back.size(), bars.size());
  EXPECT_EQ(std::memcmp(back.data(), bars.data(), bars.size() * sizeof(bars[0])), 0);

  std::vector<QN2::QnTickData> ticks = {Tick(10, 1.5, 86400), Tick(11, 2.5)};
  ASSERT_TRUE(StoreBarsToZip(Path("t.DMZ"), ticks));
  std::vector<QN2::QnTickData> tback;
  ASSERT_TRUE(LoadBarsFromZip(Path("t.DMZ"), 2, tback));
  EXPECT_EQ(std::memcmp(tback.data(), ticks.data(), sizeof(QN2::QnTickData) * 2), 0);
}

TEST_F(ArchiveTest, CountsAgainstTheStoredRecords) {
  ASSERT_TRUE(StoreBarsToZip(Path("a.DMZ"), Candles({1, 2, 3})));
  struct Case { int count; bool ok; size_t size; };
  const Case cases[] = {{3, true, 3}, {2, true, 2}, {0, true, 0}, {4, false, 0}, {-1, false, 0},
                        {INT32_MAX, false, 0}};
  for (const Case& c : cases) {
    std::vector<QN2::QnCandleData> out;
    EXPECT_EQ(LoadBarsFromZip(Path("a.DMZ"), c.count, out), c.ok) << c.count;
    if (c.ok) {
      EXPECT_EQ(out.size(), c.size) << c.count;
    }
  }
}

TEST_F(ArchiveTest, AnEmptyDataSetIsAValidArchive) {
  ASSERT_TRUE(StoreBarsToZip(Path("e.DMZ"), std::vector<QN2::QnCandleData>{}));
  platform::ZipArchive zip;
  ASSERT_TRUE(zip.Open(Path("e.DMZ"), platform::ZipArchive::Mode::ReadOnly));
  EXPECT_EQ(zip.EntryCount(), 1);
  EXPECT_EQ(zip.EntrySize(0), 0);
  std::vector<QN2::QnCandleData> out = Candles({5});
  EXPECT_TRUE(LoadBarsFromZip(Path("e.DMZ"), 0, out));
  EXPECT_TRUE(out.empty());
}

TEST_F(ArchiveTest, WrongPasswordDamageAndForeignFilesFail) {
  ASSERT_TRUE(StoreBarsToZip(Path("a.DMZ"), Candles({1, 2, 3})));
  std::vector<QN2::QnCandleData> out;
  ::setenv("QN_ARCHIVE_PASSWORD", "another", 1);
  EXPECT_FALSE(LoadBarsFromZip(Path("a.DMZ"), 3, out));
  ::unsetenv("QN_ARCHIVE_PASSWORD");
  EXPECT_TRUE(LoadBarsFromZip(Path("a.DMZ"), 3, out));

  std::ofstream(Path("text.DMZ")) << "PK\x03\x04 not really";
  EXPECT_FALSE(LoadBarsFromZip(Path("text.DMZ"), 0, out));
  EXPECT_FALSE(LoadBarsFromZip(Path("missing.DMZ"), 0, out));
  // A short entry: two records' bytes where the index says three.
  {
    platform::ZipArchive zip;
    ASSERT_TRUE(zip.Open(Path("short.DMZ"), platform::ZipArchive::Mode::Create));
    zip.SetPassword(ArchivePassword());
    const auto two = Candles({1, 2});
    std::string bytes(2 * sizeof(two[0]) + 10, '\0');
    std::memcpy(bytes.data(), two.data(), 2 * sizeof(two[0]));
    ASSERT_TRUE(zip.AddEntry("DataManager.DMF", bytes.data(), bytes.size()));
    ASSERT_TRUE(zip.Close());
  }
  EXPECT_FALSE(LoadBarsFromZip(Path("short.DMZ"), 3, out));
  EXPECT_TRUE(LoadBarsFromZip(Path("short.DMZ"), 2, out)) << "the first two records are whole";
}

// An archive whose directory states 4 GB for its entry, read with an index
// count of 70,000,000 records: refused, and nothing near the stated size
// is allocated on the way (the reader's peak memory grows by little).
TEST_F(ArchiveTest, AForgedEntrySizeAllocatesNothingBeyondTheData) {
  ASSERT_TRUE(StoreBarsToZip(Path("a.DMZ"), Candles({1, 2, 3})));
  std::ifstream in(Path("a.DMZ"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // The uncompressed size: offset 22 of the local header, 24 of the
  // directory entry.
  int patched = 0;
  for (const auto& [signature, offset] : {std::pair<std::string, size_t>{"PK\x03\x04", 22}, {"PK\x01\x02", 24}}) {
    const size_t at = bytes.find(signature);
    ASSERT_NE(at, std::string::npos) << offset;
    std::memcpy(&bytes[at + offset], "\xF0\xFF\xFF\xFF", 4);
    ++patched;
  }
  ASSERT_EQ(patched, 2);
  std::ofstream(Path("forged.DMZ"), std::ios::binary) << bytes;
  {
    platform::ZipArchive zip;
    ASSERT_TRUE(zip.Open(Path("forged.DMZ"), platform::ZipArchive::Mode::ReadOnly));
    ASSERT_GT(zip.EntrySize(0), int64_t{4000000000}) << "the directory states 4 GB";
  }
  // Measured in a child of its own, so that the peak is the read's.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    std::vector<QN2::QnCandleData> out;
    const bool loaded = LoadBarsFromZip(Path("forged.DMZ"), 70000000, out);
    ::getrusage(RUSAGE_SELF, &after);
    const long grownKb = after.ru_maxrss - before.ru_maxrss;
    ::_exit(loaded ? 1 : grownKb > 200 * 1024 ? 2 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_NE(WEXITSTATUS(status), 1) << "the forged archive was loaded";
  EXPECT_NE(WEXITSTATUS(status), 2) << "the reader's memory grew by more than 200 MB";
}

TEST_F(ArchiveTest, TheConfiguredPasswordWritesAndReads) {
  ::setenv("QN_ARCHIVE_PASSWORD", "site-password", 1);
  ASSERT_TRUE(StoreBarsToZip(Path("a.DMZ"), Candles({7})));
  std::vector<QN2::QnCandleData> out;
  EXPECT_TRUE(LoadBarsFromZip(Path("a.DMZ"), 1, out));
  ::unsetenv("QN_ARCHIVE_PASSWORD");
  EXPECT_FALSE(LoadBarsFromZip(Path("a.DMZ"), 1, out));
}

TEST_F(ArchiveTest, AZipToolReadsTheEntryWithTheDefaultPassword) {
  if (std::system("command -v unzip >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";
  const auto bars = Candles({100, 200});
  ASSERT_TRUE(StoreBarsToZip(Path("a.DMZ"), bars));
  const std::string cmd = "unzip -qq -P 5D2E9A17-B3C4-4f0e-A961-7E25B0D3F148 -d '" + Path("out") + "' '" +
                          Path("a.DMZ") + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(Path("out/DataManager.DMF"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 2 * sizeof(QN2::QnCandleData));
  EXPECT_EQ(std::memcmp(bytes.data(), bars.data(), bytes.size()), 0);
}

}  // namespace
