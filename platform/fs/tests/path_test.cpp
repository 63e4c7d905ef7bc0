#include "platform/path.h"
#include "platform/replacement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(SlashPath, TurnsBackslashesAndDropsDrive) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {
      {"data\\tcc\\q2_capi.h", "data/tcc/q2_capi.h"},
      {"C:\\Program\\x.ini", "/Program/x.ini"},
      {"/already/unix", "/already/unix"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::SlashPath(c.in), c.out) << c.in;
}

TEST(NativePath, MatchesComponentsIgnoringCase) {
  fs::path root = fs::temp_directory_path() / ("qn_path_" + std::to_string(::getpid()));
  fs::create_directories(root / "Data" / "TCC");
  std::ofstream(root / "Data" / "TCC" / "Q2_CAPI.h") << "x";

  std::string asked = root.string() + "\\data\\tcc\\q2_capi.H";
  EXPECT_EQ(platform::NativePath(asked), (root / "Data" / "TCC" / "Q2_CAPI.h").string());
  // A file still to be created keeps its own spelling under the matched folder.
  EXPECT_EQ(platform::NativePath(root.string() + "/data/new.txt"), (root / "Data" / "new.txt").string());
  fs::remove_all(root);
}

TEST(JoinPath, PutsOneSeparator) {
  EXPECT_EQ(platform::JoinPath("/a/", "\\b"), "/a/b");
  EXPECT_EQ(platform::JoinPath("/a", "b"), "/a/b");
  EXPECT_EQ(platform::JoinPath("", "b"), "b");
}

TEST(SlashPath, KeepsTheSecondByteOfShiftJisCharacters) {
  // 0x95 0x5C is one double-byte character whose second byte equals '\'.
  EXPECT_EQ(platform::SlashPath("data\\\x95\x5C.txt"), "data/\x95\x5C.txt");
  EXPECT_EQ(platform::SlashPath("\x95\x5C\\x"), "\x95\x5C/x");
  // A lead byte at the very end stays as it is.
  EXPECT_EQ(platform::SlashPath("a\\\x95"), "a/\x95");
}

TEST(MakePrivateFolder, AcceptsOnlyTheUsersOwnRealFolder) {
  fs::path root = fs::temp_directory_path() / ("qn_private_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);

  // A new folder is made closed to others; an open one of ours is closed.
  EXPECT_TRUE(platform::MakePrivateFolder((root / "new").string()));
  EXPECT_EQ(fs::status(root / "new").permissions() & fs::perms::all, fs::perms::owner_all);
  fs::create_directory(root / "open");
  fs::permissions(root / "open", fs::perms::all);
  EXPECT_TRUE(platform::MakePrivateFolder((root / "open").string()));
  EXPECT_EQ(fs::status(root / "open").permissions() & fs::perms::all, fs::perms::owner_all);

  // A link to a folder, a plain file and a path below a file are refused.
  fs::create_directory_symlink(root / "new", root / "link");
  EXPECT_FALSE(platform::MakePrivateFolder((root / "link").string()));
  std::ofstream(root / "file") << "x";
  EXPECT_FALSE(platform::MakePrivateFolder((root / "file").string()));
  EXPECT_FALSE(platform::MakePrivateFolder((root / "file" / "below").string()));
  fs::remove_all(root);
}

TEST(IsPlainName, RefusesWhatCouldLeaveTheFolder) {
  using namespace std::string_literals;
  struct Case { std::string name; bool plain; };
  const Case cases[] = {
      {"7203", true}, {"", true}, {"JTPA06V.X", true}, {"\x83\x5C", true},  // "ソ": trail byte 0x5C
      {"a/b", false}, {"a\\b", false}, {"..", false}, {"a..b", false}, {"../x", false},
      {"a\0b"s, false}, {"a\nb", false}, {"a\x7f", false}, {"\x83", true}, {"x\\", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::IsPlainName(c.name), c.plain) << platform::SlashPath(c.name);
}

namespace {

void Interrupted(int) {}

// The state letter of a thread of this process ('S' while it sleeps in a
// blocking call).
char ThreadState(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

}  // namespace

// A signal that interrupts the wait (a handler installed without
// SA_RESTART) must not end it as if the lock were taken or lost.
TEST(LockFile, WaitsOnThroughSignals) {
  const std::string file = (std::filesystem::temp_directory_path() / ("qnlock-" + std::to_string(::getpid()))).string();
  int holder = ::open(file.c_str(), O_RDWR | O_CREAT, 0600);
  int waiter = ::open(file.c_str(), O_RDWR);
  ASSERT_GE(holder, 0);
  ASSERT_GE(waiter, 0);
  struct sigaction action {}, old {};
  action.sa_handler = Interrupted;  // no SA_RESTART: flock fails with EINTR
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &old), 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);

  std::atomic<pid_t> tid{0};
  std::atomic<int> result{-1};
  pthread_t thread = 0;
  std::thread t([&] {
    thread = ::pthread_self();
    tid = static_cast<pid_t>(::syscall(SYS_gettid));
    result = platform::LockFile(waiter, LOCK_EX) ? 1 : 0;
  });
  while (tid == 0) std::this_thread::yield();
  // Interrupt the wait a few times once the thread sleeps in it, then free
  // the lock.
  for (int i = 0; i < 3; ++i) {
    while (ThreadState(tid) != 'S' && result < 0) std::this_thread::yield();
    ::pthread_kill(thread, SIGUSR1);
  }
  while (ThreadState(tid) != 'S' && result < 0) std::this_thread::yield();
  EXPECT_EQ(result.load(), -1) << "the wait ended while the lock was held elsewhere";
  ::flock(holder, LOCK_UN);
  t.join();
  EXPECT_EQ(result.load(), 1);
  EXPECT_NE(::flock(holder, LOCK_EX | LOCK_NB), 0) << "the waiter does not hold the lock";
  ::sigaction(SIGUSR1, &old, nullptr);
  ::close(holder);
  ::close(waiter);
  ::unlink(file.c_str());
}

// A killed writer whose process id this process now has leaves names that
// this process's own writes would take next; the write still goes through.
TEST(ReplaceFileContents, NamesLeftByAnEarlierProcessWithOurIdDoNotFailTheWrite) {
  fs::path root = fs::temp_directory_path() / ("qn_replace_" + std::to_string(::getpid()));
  fs::create_directories(root);
  const std::string file = (root / "store").string();
  ASSERT_TRUE(platform::ReplaceFileContents(file, "first", 0600));
  for (int n = 0; n < 300; ++n)
    std::ofstream(file + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(n)) << "left";

  ASSERT_TRUE(platform::ReplaceFileContents(file, "second", 0600));
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "second");
  fs::remove_all(root);
}

// A replacement file takes the old file's place only when committed: a
// writer that gives up (or fails to commit) leaves the old file as it was,
// and no temporary file stays behind in any case.
TEST(ReplacementFile, ReplacesTheFileWholeOnCommitOnly) {
  const fs::path root = fs::temp_directory_path() / ("qn_replacement_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "folder");
  const std::string file = (root / "store").string();
  auto read = [](const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  struct Case {
    const char* name;
    std::string target;
    bool commit;
    bool made;       // the temporary file was made
    bool committed;  // Commit's result
  } cases[] = {
      {"committed", file, true, true, true},
      {"given up", file, false, true, false},
      {"no folder", (root / "none" / "store").string(), true, false, false},
      {"a folder in the way", (root / "folder").string(), true, true, false},
  };
  for (const Case& c : cases) {
    std::ofstream(file) << "old";
    bool committed = false;
    {
      platform::ReplacementFile replacement(c.target);
      EXPECT_EQ(!replacement.failed(), c.made) << c.name;
      if (!replacement.failed()) std::ofstream(replacement.temporary()) << "new";
      if (c.commit) committed = replacement.Commit(0640);
    }
    EXPECT_EQ(committed, c.committed) << c.name;
    EXPECT_EQ(read(file), c.committed ? "new" : "old") << c.name;
    if (c.committed) {
      EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
          << c.name;
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder", "store"})) << c.name << ": no temporary file is left";
  }
  fs::remove_all(root);
}

TEST(GetFileWriteTime, CountsFrom1601InHundredsOfNanoseconds) {
  const fs::path file = fs::temp_directory_path() / ("qn_filetime_" + std::to_string(::getpid()));
  { std::ofstream(file) << "x"; }
  // 2001-09-09 01:46:40 UTC is 1,000,000,000 seconds after 1970.
  const timespec times[2] = {{1000000000, 500}, {1000000000, 1234567}};
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, file.c_str(), times, 0));
  FILETIME time;
  ASSERT_TRUE(platform::GetFileWriteTime(file.string(), &time));
  const uint64_t ticks = (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  EXPECT_EQ(116444736000000000ull + 10000000000000000ull + 12345ull, ticks);
  fs::remove(file);
  FILETIME untouched{7, 8};
  EXPECT_FALSE(platform::GetFileWriteTime(file.string(), &untouched));
  EXPECT_EQ((FILETIME{7, 8}), untouched);
}
