/*
 * Checks the profile calls against real files in a temporary folder, comparing returned strings
 * and counts as well as the exact bytes left on disk. The fixture gives each test its own folder
 * and points the user configuration there, so win.ini is a scratch file too. Reading tests put a
 * text in place and query it; writing tests apply calls in order and compare the whole file after
 * them. The last ones cover what a single call cannot show: several processes writing together,
 * batches that nest or are dropped, and a process killed while saving.
 */
#include "platform/profile.h"
#include "platform/profile_batch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qntest/KillWhileSaving.h"

namespace fs = std::filesystem;

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  // The process id and test name keep runs in parallel apart, and the folder is emptied first in
  // case an earlier process with the same id left one. XDG_CONFIG_HOME has to be set before a test
  // asks for win.ini.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("qnprofile-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    file_ = (dir_ / "test.ini").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Binary mode keeps "\r\n" and "\n" as given. The temporary stream closes at the end of the
  // statement, so the bytes are in the file before the next profile call.
  void Write(const std::string& text) { std::ofstream(file_, std::ios::binary | std::ios::trunc) << text; }
  // A file that cannot be opened reads as "", so existence needs a check of its own.
  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Read() const { return Read(file_); }

  std::string Get(const char* section, const char* key, const char* def = "", DWORD size = 256) {
    // Filled with 'X' so that a missing terminator or a stray write is not hidden by zeros.
    std::vector<char> buf(size + 1, 'X');
    DWORD n = GetPrivateProfileStringA(section, key, def, buf.data(), size, file_.c_str());
    // Built from the returned count, not up to the first NUL, so a wrong count fails the
    // comparison.
    return std::string(buf.data(), n);
  }
  // A list result as '|'-joined strings, with the count checked against the
  // NUL that must end it.
  std::string List(DWORD n, const std::vector<char>& buf) {
    EXPECT_EQ(buf[n], '\0');
    std::string out;
    // The NUL behind each item becomes '|', so a complete list ends in one: "Main|other|MAIN|".
    for (DWORD i = 0; i < n; ++i) out += buf[i] ? buf[i] : '|';
    return out;
  }

  fs::path dir_;
  std::string file_;
};

// One file with the awkward cases together: a key before any section, blanks around names, a
// matched and an open quote, a key without '=', a repeated key and a repeated section. Several
// tests compare against its exact content.
const char* kSample =
    "; settings\r\n"
    "stray=before any section\r\n"
    "[Main]\r\n"
    "  Name  =  value with blanks  \r\n"
    "Quoted=\"  kept inside  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "Empty=\r\n"
    ";Commented=1\r\n"
    "Number= -42abc\r\n"
    "Bare\r\n"
    "name=second of the same key\r\n"
    "[ other ]\r\n"
    "Key=other\r\n"
    "[MAIN]\r\n"
    "Late=second section of the same name\r\n";

TEST_F(ProfileTest, ReadsValuesByTheWindowsRules) {
  Write(kSample);
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    std::string want;
  } cases[] = {
      {"Main", "Name", "", "value with blanks"},
      {"main", "NAME", "", "value with blanks"},  // both names ignore case; the first key wins
      {"Main", "Quoted", "", "  kept inside  "},
      {"Main", "Single", "", "x"},
      {"Main", "Half", "", "\"open"},
      {"Main", "Empty", "dflt", ""},
      {"Main", "Commented", "dflt", "dflt"},
      {"Main", ";Commented", "dflt", "dflt"},
      {"Main", "Bare", "dflt", ""},
      {"Main", "Late", "dflt", "dflt"},  // only the first section of a name counts
      {"Other", "Key", "", "other"},
      {"Main", "Missing", "def  \t ", "def"},  // trailing blanks of a default are cut
      {"Main", "Missing", nullptr, ""},
      {"Nowhere", "stray", "dflt", "dflt"},
  };
  // "Empty" and "Bare" expect "" although a default is given, since the key exists; "Commented"
  // expects the default, since a ';' line is no key.
  for (const Case& c : cases)
    EXPECT_EQ(Get(c.section, c.key, c.def), c.want) << c.section << "/" << c.key;
}

TEST_F(ProfileTest, MissingFileGivesDefaults) {
  EXPECT_EQ(Get("Main", "Name", "dflt"), "dflt");
  EXPECT_EQ(GetPrivateProfileIntA("Main", "Name", 7, file_.c_str()), 7u);
  // The 'X' filling proves that even an empty list stores its NUL.
  std::vector<char> buf(8, 'X');
  EXPECT_EQ(GetPrivateProfileSectionNamesA(buf.data(), 8, file_.c_str()), 0u);
  EXPECT_EQ(List(0, buf), "");
}

TEST_F(ProfileTest, ReadsNumbers) {
  // "c" has text but no digits and gives 0, while "d" has no value and gives the default 99. The
  // quotes around 7 are taken off before the digits are read.
  Write("[n]\na=12\nb= -42abc\nc=abc\nd=\ne=\"7\"\n");
  struct Case {
    const char* key;
    UINT want;
  } cases[] = {{"a", 12}, {"b", static_cast<UINT>(-42)}, {"c", 0}, {"d", 99}, {"e", 7}, {"missing", 99}};
  for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileIntA("n", c.key, 99, file_.c_str()), c.want) << c.key;
}

TEST_F(ProfileTest, CutsValuesToTheBuffer) {
  Write("[s]\nk=abcdef\n");
  struct Case {
    DWORD size;
    // "abcdef" needs 7 bytes with its NUL; at 6 the last letter is lost, and at 1 there is room
    // for the NUL alone.
    std::string want;
  } cases[] = {{7, "abcdef"}, {6, "abcde"}, {2, "a"}, {1, ""}};
  for (const Case& c : cases) EXPECT_EQ(Get("s", "k", "", c.size), c.want) << "size " << c.size;
  // With size 0 there is no room even for a NUL, so the byte must stay as it was.
  char untouched = 'X';
  EXPECT_EQ(GetPrivateProfileStringA("s", "k", "", &untouched, 0, file_.c_str()), 0u);
  EXPECT_EQ(untouched, 'X');
}

TEST_F(ProfileTest, ListsSectionsKeysAndLines) {
  Write(kSample);
  std::vector<char> buf(512, 'X');
  EXPECT_EQ(List(GetPrivateProfileSectionNamesA(buf.data(), 512, file_.c_str()), buf), "Main|other|MAIN|");
  // The default is ignored when keys are listed. The commented line is left out, and the repeated
  // key appears twice in its own spelling.
  EXPECT_EQ(List(GetPrivateProfileStringA("main", nullptr, "unused", buf.data(), 512, file_.c_str()), buf),
            "Name|Quoted|Single|Half|Empty|Number|Bare|name|");
  EXPECT_EQ(List(GetPrivateProfileStringA(nullptr, nullptr, nullptr, buf.data(), 512, file_.c_str()), buf),
            "Main|other|MAIN|");
  EXPECT_EQ(List(GetPrivateProfileSectionA("OTHER", buf.data(), 512, file_.c_str()), buf), "Key=other|");
  // Unlike a single read, the section listing keeps the quotes. Blanks around '=' are gone, and
  // "Bare" gets no '=' added.
  EXPECT_EQ(List(GetPrivateProfileSectionA("Main", buf.data(), 512, file_.c_str()), buf),
            "Name=value with blanks|Quoted=\"  kept inside  \"|Single='x'|Half=\"open|Empty=|Number=-42abc|Bare|"
            "name=second of the same key|");
  EXPECT_EQ(List(GetPrivateProfileSectionA("none", buf.data(), 512, file_.c_str()), buf), "");
}

TEST_F(ProfileTest, CutsListsToTheBufferWithTwoNuls) {
  Write("[alpha]\n[beta]\n");  // names: "alpha\0beta\0\0", 12 bytes
  struct Case {
    DWORD size;
    DWORD result;
    // At 12 the list just fits. At 11 it is cut to 11 - 2 = 9 bytes, "alpha", a NUL and "bet"; at
    // 5 three letters remain, and at 2 just the two NULs.
    std::string want;
  } cases[] = {{12, 11, "alpha|beta|"}, {11, 9, "alpha|bet"}, {5, 3, "alp"}, {2, 0, ""}};
  for (const Case& c : cases) {
    // The bytes past c.size are a guard: the call is told the smaller size and must leave the 'X'
    // there.
    std::vector<char> buf(c.size + 2, 'X');
    DWORD n = GetPrivateProfileSectionNamesA(buf.data(), c.size, file_.c_str());
    EXPECT_EQ(n, c.result) << "size " << c.size;
    EXPECT_EQ(List(n, buf), c.want) << "size " << c.size;
    EXPECT_EQ(buf[c.size - 1], '\0') << "size " << c.size;
    if (c.size >= 2) {
      EXPECT_EQ(buf[c.size - 2], '\0') << "size " << c.size;
    }
    EXPECT_EQ(buf[c.size], 'X') << "wrote past the buffer at size " << c.size;
  }
}

TEST_F(ProfileTest, WritesKeepTheRestOfTheFile) {
  Write("; head\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  struct Step {
    const char* section;
    const char* key;
    const char* value;
    // Each step works on the file the one before left, so their order matters. Adding [C] puts a
    // blank line before it, and deleting [B] takes the blank line that followed y=2 along.
    std::string file;
  } steps[] = {
      {"a", "X", "10", "; head\r\n[A]\r\nx=10\r\n\r\n[B]\r\ny=2\r\n"},                // case kept
      {"A", "z", "3", "; head\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},          // before the blank
      {"C", "w", "4", "; head\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nw=4\r\n"},
      {"A", "x", nullptr, "; head\r\n[A]\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nw=4\r\n"},
      {"b", nullptr, nullptr, "; head\r\n[A]\r\nz=3\r\n\r\n[C]\r\nw=4\r\n"},
      {"A", "gone", nullptr, "; head\r\n[A]\r\nz=3\r\n\r\n[C]\r\nw=4\r\n"},
      {"nothere", nullptr, nullptr, "; head\r\n[A]\r\nz=3\r\n\r\n[C]\r\nw=4\r\n"},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(WritePrivateProfileStringA(s.section, s.key, s.value, file_.c_str()), TRUE) << s.section;
    // A null key is printed as a word because streaming a null char pointer is undefined.
    EXPECT_EQ(Read(), s.file) << s.section << "/" << (s.key ? s.key : "(null)");
  }
  // Without a section there is nothing to write to, whatever the key and value are.
  EXPECT_EQ(WritePrivateProfileStringA(nullptr, "k", "v", file_.c_str()), FALSE);
  EXPECT_EQ(WritePrivateProfileStringA(nullptr, nullptr, nullptr, file_.c_str()), FALSE);
}

TEST_F(ProfileTest, WritesNewFilesAndKeepsLineEnds) {
  EXPECT_EQ(WritePrivateProfileStringA("S", "k", "v", file_.c_str()), TRUE);
  EXPECT_EQ(Read(), "[S]\r\nk=v\r\n");
  // The new key must take "\n" from the first line, and "k=v" must get its missing end first, or
  // the two would run together.
  Write("[S]\nk=v");  // LF lines, no end on the last line
  EXPECT_EQ(WritePrivateProfileStringA("S", "j", "w", file_.c_str()), TRUE);
  EXPECT_EQ(Read(), "[S]\nk=v\nj=w\n");
  EXPECT_EQ(Get("S", "j"), "w");

  // Deleting from a file that does not exist succeeds, but must not leave an empty one behind.
  fs::remove(file_);
  EXPECT_EQ(WritePrivateProfileStringA("S", "k", nullptr, file_.c_str()), TRUE);
  EXPECT_FALSE(fs::exists(file_)) << "deleting from a missing file made it";
  // The folder "no" is missing: the write has to fail and not create it.
  const std::string deep = (dir_ / "no" / "folder.ini").string();
  EXPECT_EQ(WritePrivateProfileStringA("S", "k", "v", deep.c_str()), FALSE);
  EXPECT_FALSE(fs::exists(dir_ / "no"));
}

TEST_F(ProfileTest, PathsFollowWindowsSpelling) {
  fs::create_directories(dir_ / "Data" / "Chart");
  std::ofstream(dir_ / "Data" / "Chart" / "QNChartDef.ini") << "[Color]\nBack=1\n";
  // Backslashes and the wrong case in the folders and the file name must still lead to the file
  // made above.
  const std::string windows = dir_.string() + "\\data\\chart\\qnchartdef.INI";
  char buf[16];
  EXPECT_EQ(GetPrivateProfileStringA("color", "back", "", buf, sizeof buf, windows.c_str()), 1u);
  EXPECT_EQ(WritePrivateProfileStringA("Color", "Fore", "2", windows.c_str()), TRUE);
  // The write went into the existing file, under its own name, and followed its "\n" line ends.
  EXPECT_EQ(Read((dir_ / "Data" / "Chart" / "QNChartDef.ini").string()), "[Color]\nBack=1\nFore=2\n");
}

TEST_F(ProfileTest, WinIniLivesInTheUserConfigurationFolder) {
  EXPECT_EQ(platform::WinIniPath(), (dir_ / "config" / "qnworkstation" / "win.ini").string());
  // Neither the folder nor win.ini exists yet, so this write has to make both.
  EXPECT_EQ(WriteProfileStringA("USER", "HWND", "123456"), TRUE);
  EXPECT_EQ(Read(platform::WinIniPath()), "[USER]\r\nHWND=123456\r\n");
  char buf[1024];
  EXPECT_EQ(GetProfileStringA("user", "hwnd", "", buf, sizeof buf), 6u);
  EXPECT_STREQ(buf, "123456");
  EXPECT_EQ(GetProfileIntA("USER", "HWND", 0), 123456u);
  EXPECT_EQ(GetPrivateProfileIntA("USER", "HWND", 0, nullptr), 123456u);  // a null file is win.ini
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "config" / "qnworkstation").c_str(), &st), 0);
  // 077 masks the permission bits of group and others; none may be set.
  EXPECT_EQ(st.st_mode & 077, 0u) << "the configuration folder is open to others";
}

// Writers in several processes each add their own keys; none may lose
// another's, which a read-modify-write without the file lock would.
TEST_F(ProfileTest, ConcurrentWritersLoseNothing) {
  constexpr int kProcesses = 4, kKeys = 25;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit so that it does not run on into the test framework and the
    // fixture's TearDown, which would delete the folder under its siblings.
    if (pid == 0) {
      bool ok = true;
      for (int k = 0; k < kKeys; ++k) {
        std::string key = "p" + std::to_string(p) + "k" + std::to_string(k);
        // The write stands left of &&, so the remaining keys are still written after a failure.
        ok = WritePrivateProfileStringA("S", key.c_str(), "v", file_.c_str()) == TRUE && ok;
      }
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // 4 processes with 25 keys make 100 keys; one overwritten by another process would read as
  // "lost".
  for (int p = 0; p < kProcesses; ++p)
    for (int k = 0; k < kKeys; ++k) {
      std::string key = "p" + std::to_string(p) + "k" + std::to_string(k);
      EXPECT_EQ(Get("S", key.c_str(), "lost"), "v") << key;
    }
}

// A batch's writes to its file wait for Commit and then land at once, in
// their order, on the file as it is then; reads meanwhile see the disk, and
// writes to other files (or after Commit) go at once. A batch that ends
// without Commit changes nothing.
TEST_F(ProfileTest, ABatchPutsItsWritesInTheFileAtOnce) {
  const std::string other = (dir_ / "other.ini").string();
  struct Case {
    const char* name;
    bool commit;
    std::string after;
  } cases[] = {
      {"committed", true, "[A]\r\nkeep=1\r\nx=3\r\n\r\n[C]\r\nz=5\r\n"},
      {"dropped", false, "[A]\r\nkeep=1\r\n[B]\r\ny=0\r\n"},
  };
  for (const Case& c : cases) {
    Write("[A]\r\nkeep=1\r\n[B]\r\ny=0\r\n");
    fs::remove(other);
    {
      platform::ProfileBatch batch(file_.c_str());
      EXPECT_TRUE(WritePrivateProfileStringA("A", "x", "2", file_.c_str())) << c.name;
      EXPECT_TRUE(WritePrivateProfileStringA("A", "x", "3", file_.c_str())) << c.name;
      EXPECT_TRUE(WritePrivateProfileStringA("B", nullptr, nullptr, file_.c_str())) << c.name;
      EXPECT_TRUE(WritePrivateProfileStringA("C", "z", "5", file_.c_str())) << c.name;
      EXPECT_TRUE(WritePrivateProfileStringA("O", "o", "1", other.c_str())) << c.name;
      EXPECT_EQ(Get("A", "x", "none"), "none") << c.name << ": the disk is read";
      EXPECT_EQ(Read(other), "[O]\r\no=1\r\n") << c.name << ": another file is written at once";
      EXPECT_EQ(Read(), "[A]\r\nkeep=1\r\n[B]\r\ny=0\r\n") << c.name;
      if (c.commit) {
        EXPECT_TRUE(batch.Commit()) << c.name;
        EXPECT_TRUE(WritePrivateProfileStringA("A", "late", "1", file_.c_str())) << c.name;
        EXPECT_EQ(Get("A", "late"), "1") << c.name << ": a write after Commit goes at once";
        // Takes the late key out again so that the file matches `after`.
        EXPECT_TRUE(WritePrivateProfileStringA("A", "late", nullptr, file_.c_str())) << c.name;
      }
    }
    // Read after the inner scope has closed, so the batch's destructor has run and dropped what
    // was not committed.
    EXPECT_EQ(Read(), c.after) << c.name;
  }
  // A batch inside another of the same file leaves its writes to the outer
  // one: nothing reaches the file before the outer Commit.
  Write("[A]\r\n");
  {
    platform::ProfileBatch outer(file_.c_str());
    {
      platform::ProfileBatch inner(file_.c_str());
      EXPECT_TRUE(WritePrivateProfileStringA("A", "in", "1", file_.c_str()));
      // Succeeds with nothing to do, as the write above was gathered by the outer batch.
      EXPECT_TRUE(inner.Commit());
    }
    EXPECT_TRUE(WritePrivateProfileStringA("A", "out", "2", file_.c_str()));
    EXPECT_EQ(Read(), "[A]\r\n") << "the inner Commit wrote nothing";
    EXPECT_TRUE(outer.Commit());
  }
  EXPECT_EQ(Read(), "[A]\r\nin=1\r\nout=2\r\n");
  // A batch that cannot reach its file fails its Commit.
  platform::ProfileBatch batch((dir_ / "none" / "x.ini").c_str());
  // Gathering does not touch the disk, so this succeeds although the folder is missing; the
  // failure shows at Commit.
  EXPECT_TRUE(WritePrivateProfileStringA("A", "x", "1", (dir_ / "none" / "x.ini").c_str()));
  EXPECT_FALSE(batch.Commit());
}

// A program killed at random moments while it saves twenty keys in a batch
// leaves all twenty of the last whole save or all of the new one.
TEST_F(ProfileTest, AKilledBatchLeavesTheOldKeysOrTheNewOnes) {
  constexpr int kKeys = 20;
  auto save = [&](int version) {
    platform::ProfileBatch batch(file_.c_str());
    for (int k = 0; k < kKeys; ++k)
      WritePrivateProfileStringA("S", ("k" + std::to_string(k)).c_str(), std::to_string(version).c_str(),
                                 file_.c_str());
    return batch.Commit() == TRUE;
  };
  // Puts a whole set of version 0 in the file, so the check has old keys to find if the first save
  // is cut short.
  ASSERT_TRUE(save(0));
  qntest::KillWhileSaving({}, save, [&] {
    // The check gives the version shared by the twenty keys, or -1 when they differ. A missing key
    // reads as "-1" and so cannot pass for a saved version.
    const std::string first = Get("S", "k0", "-1");
    for (int k = 1; k < kKeys; ++k)
      if (Get("S", ("k" + std::to_string(k)).c_str(), "-1") != first) return -1;
    return std::atoi(first.c_str());
  });
}

}  // namespace
