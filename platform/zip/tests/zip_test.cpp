/*
 * Exercises ZipArchive against real files in a temporary folder: round trips, wrong passwords,
 * damage, replacement of old files and exchange with the zip and unzip tools. The fixture's Write
 * and Read helpers each open their own archive, so what is read back has gone through the disk.
 * Read turns a failure into the text "<fail>", which lets one comparison cover both good and bad
 * outcomes. Tests with a password mostly go through the class's own decrypting reader, and those
 * without one through libzip's.
 */
#include "platform/zip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ZipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart. Tests within one process
    // reuse the folder name, so leftovers are removed first.
    dir = fs::temp_directory_path() / ("qn_zip_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Path(const char* name) const { return (dir / name).string(); }

  bool Write(const std::string& path, const std::string& password, const std::string& content,
             const char* entry = "DataManager.DMF") {
    platform::ZipArchive zip;
    if (!zip.Open(path, platform::ZipArchive::Mode::Create)) return false;
    zip.SetPassword(password);
    // AddEntry keeps only a pointer to the content, which the caller's string holds until Close
    // has run. On a failure the destructor drops the archive unwritten.
    if (!zip.AddEntry(entry, content.data(), content.size())) return false;
    return zip.Close();
  }

  // The first entry read whole, or "<fail>".
  std::string Read(const std::string& path, const std::string& password, size_t size) {
    platform::ZipArchive zip;
    if (!zip.Open(path, platform::ZipArchive::Mode::ReadOnly)) return "<fail>";
    zip.SetPassword(password);
    if (!zip.OpenEntry(0)) return "<fail>";
    std::string out(size, '\0');
    int64_t n = zip.ReadEntry(out.data(), size);
    if (n < 0) return "<fail>";
    // A request larger than the entry is cut to what was really read, so callers can ask for too
    // much and still compare the exact content.
    out.resize(static_cast<size_t>(n));
    return out;
  }

  fs::path dir;
};

// Gives repeatable bytes that run 0, 138, 25 and so on. As 251 is prime, the values 0 to 250 each
// occur once before the sequence repeats, so long patterns compress well.
std::string Pattern(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7919) % 251);
  return s;
}

TEST_F(ZipTest, RoundTripsEntriesWithAndWithoutPassword) {
  struct Case { const char* name; std::string password; size_t size; };
  const Case cases[] = {
      {"empty", "pw", 0}, {"small", "pw", 5}, {"large", "5D2E9A17-B3C4-4f0e-A961-7E25B0D3F148", 300000},
      {"plain", "", 1000},
  };
  for (const Case& c : cases) {
    const std::string path = Path(c.name);
    const std::string content = Pattern(c.size);
    ASSERT_TRUE(Write(path, c.password, content)) << c.name;
    // Asking for ten bytes more than were written makes the read reach the entry's end, where the
    // check sum is tested, and would show surplus data.
    EXPECT_EQ(Read(path, c.password, c.size + 10), content) << c.name;
  }
}

TEST_F(ZipTest, WrongPasswordDamageAndMissingFilesFail) {
  const std::string path = Path("a.zip");
  const std::string content = Pattern(20000);
  ASSERT_TRUE(Write(path, "right", content));
  EXPECT_EQ(Read(path, "wrong", content.size()), "<fail>");
  EXPECT_EQ(Read(Path("missing.zip"), "right", 10), "<fail>");

  std::ofstream(Path("text.zip")) << "not an archive";
  EXPECT_EQ(Read(Path("text.zip"), "right", 10), "<fail>");

  // Cut the archive in half: its directory is gone.
  fs::copy_file(path, Path("cut.zip"));
  fs::resize_file(Path("cut.zip"), fs::file_size(path) / 2);
  EXPECT_EQ(Read(Path("cut.zip"), "right", content.size()), "<fail>");
}

TEST_F(ZipTest, ACorruptedEntryFailsItsCheck) {
  std::string content(50000, '\0');
  uint32_t seed = 1;
  // The fixed seed gives the same noise on each run, and the top byte of the 32-bit state is the
  // one used.
  for (char& c : content) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  // The empty password takes libzip's reading path and "pw" takes TradReader, so both check sum
  // tests are covered.
  for (const char* password : {"", "pw"}) {
    const std::string path = Path(*password ? "enc.zip" : "plain.zip");
    ASSERT_TRUE(Write(path, password, content));
    // Noise does not compress, so the middle of the file is entry data.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(fs::file_size(path) / 2));
    f.write("\xff\x00\xff\x00", 4);
    f.close();
    // The entry holds 50000 bytes and 50001 are asked for, so the read cannot stop just short of
    // the final check.
    EXPECT_EQ(Read(path, password, content.size() + 1), "<fail>") << password;
  }
}

TEST_F(ZipTest, CreateReplacesAnExistingFile) {
  const std::string path = Path("a.zip");
  ASSERT_TRUE(Write(path, "pw", "first"));
  ASSERT_TRUE(Write(path, "pw", "second"));
  platform::ZipArchive zip;
  ASSERT_TRUE(zip.Open(path, platform::ZipArchive::Mode::ReadOnly));
  // A count of 1 shows that the second write replaced the archive rather than adding to it.
  EXPECT_EQ(zip.EntryCount(), 1);
  EXPECT_EQ(Read(path, "pw", 100), "second");
}

TEST_F(ZipTest, AnArchiveNotClosedLeavesTheOldFile) {
  const std::string path = Path("a.zip");
  ASSERT_TRUE(Write(path, "pw", "kept"));
  {
    // The inner scope ends without a Close, so the destructor runs while the archive is still open
    // for creation.
    platform::ZipArchive zip;
    ASSERT_TRUE(zip.Open(path, platform::ZipArchive::Mode::Create));
    const std::string other = "other";
    ASSERT_TRUE(zip.AddEntry("DataManager.DMF", other.data(), other.size()));
  }
  EXPECT_EQ(Read(path, "pw", 100), "kept");
}

TEST_F(ZipTest, AZipToolReadsThePasswordArchive) {
  if (std::system("command -v unzip >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";
  const std::string path = Path("a.zip");
  const std::string content = Pattern(4096);
  ASSERT_TRUE(Write(path, "5D2E9A17-B3C4-4f0e-A961-7E25B0D3F148", content));
  const std::string out = Path("out");
  const std::string cmd = "unzip -qq -P 5D2E9A17-B3C4-4f0e-A961-7E25B0D3F148 -d '" + out + "' '" + path + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // The tool extracts the file under the entry name that Write uses by default.
  std::ifstream in(out + "/DataManager.DMF", std::ios::binary);
  std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(read, content);
  // And the tool refuses a wrong password.
  const std::string wrong = "unzip -qq -o -P nope -d '" + out + "2' '" + path + "' >/dev/null 2>&1";
  // The second folder, "out2", keeps this attempt apart from the files already extracted.
  EXPECT_NE(std::system(wrong.c_str()), 0);
}

TEST_F(ZipTest, ReadsArchivesWrittenByAZipTool) {
  if (std::system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "zip is not installed";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the tool reads it.
  std::ofstream(Path("DataManager.DMF"), std::ios::binary) << Pattern(100000);
  // Deflated, stored, and written to a pipe (sizes after the data).
  const char* const commands[] = {"zip -qq -P secret t.zip DataManager.DMF",
                                  "zip -qq -0 -P secret t.zip DataManager.DMF",
                                  "cat DataManager.DMF | zip -qq -P secret - - > t.zip"};
  for (const char* command : commands) {
    // The zip tool would update an archive that already exists, so each command starts without
    // one.
    fs::remove(Path("t.zip"));
    const std::string cmd = "cd '" + dir.string() + "' && " + command;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << command;
    // The piped archive names its entry differently, which does not matter because Read opens
    // entry 0 by index.
    EXPECT_EQ(Read(Path("t.zip"), "secret", 200000), Pattern(100000)) << command;
    EXPECT_EQ(Read(Path("t.zip"), "other", 200000), "<fail>") << command;
  }
}

TEST_F(ZipTest, OperationsOnAClosedArchiveFail) {
  platform::ZipArchive zip;
  char buf[4];
  EXPECT_FALSE(zip.AddEntry("x", buf, 4));
  EXPECT_FALSE(zip.OpenEntry(0));
  EXPECT_EQ(zip.ReadEntry(buf, 4), -1);
  EXPECT_EQ(zip.EntryCount(), -1);
  EXPECT_FALSE(zip.Close());
  ASSERT_TRUE(Write(Path("a.zip"), "", "abc"));
  ASSERT_TRUE(zip.Open(Path("a.zip"), platform::ZipArchive::Mode::ReadOnly));
  // The archive holds one entry, so index 3 is out of range; the failed call leaves the archive
  // open for the next check.
  EXPECT_FALSE(zip.OpenEntry(3));
  EXPECT_FALSE(zip.AddEntry("x", buf, 4)) << "read-only archive";
}

}  // namespace

namespace {

TEST_F(ZipTest, ReadsInPiecesAndChecksAtTheEnd) {
  const std::string content = Pattern(3000000);
  ASSERT_TRUE(Write(Path("a.zip"), "pw", content));
  platform::ZipArchive zip;
  ASSERT_TRUE(zip.Open(Path("a.zip"), platform::ZipArchive::Mode::ReadOnly));
  zip.SetPassword("pw");
  ASSERT_TRUE(zip.OpenEntry(0));
  std::string out;
  char piece[4097];
  // Pieces of 4097 bytes do not line up with power-of-two blocks. The 3000000 bytes take 733
  // reads, the last giving 996. A failed check would return -1 and end the loop with that last
  // piece missing.
  for (int64_t n; (n = zip.ReadEntry(piece, sizeof piece)) > 0;) out.append(piece, static_cast<size_t>(n));
  EXPECT_EQ(out, content);
  EXPECT_EQ(zip.ReadEntry(piece, 1), 0) << "the end stays the end";
}

}  // namespace
