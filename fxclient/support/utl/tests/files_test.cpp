/*
 * Exercises the file-related calls of the utility library against real folders, the running system
 * and the name resolver: file names, log clean-up, moves, disk sizes, addresses and system error
 * texts. Tests that need files get a Folder of their own, which is filled through Write, read back
 * as a set of names and deleted when the test leaves its scope. Paths reach the library ending in
 * a backslash although the folder itself is a POSIX one, so the calls must also cope with mixed
 * separators.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>

#include "UtlEngine.h"
#include "platform/localmem.h"
#include "qntest/TextFile.h"
#include "zb_utl/ZBConfig.h"

namespace {

namespace fs = std::filesystem;

// A folder of the test's own below the temporary folder.
class Folder {
 public:
  // The process id in the name keeps two test runs on one machine out of each other's files.
  explicit Folder(const std::string& name)
      : path_(fs::temp_directory_path() / ("zb_utl_files_" + name + "_" + std::to_string(::getpid()))) {
    // An earlier process with the same id may have ended without its destructor, so leftovers go
    // before the folder is made anew.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  void Write(const std::string& name, const std::string& text = "x") const {
    std::ofstream(path_ / name, std::ios::binary) << text;
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) names.insert(entry.path().filename().string());
    return names;
  }
  // The folder as the client names it: backslash-ended.
  std::string Windows() const { return path_.string() + "\\"; }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

TEST(FileNames, Checks) {
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"report", ""},
      {"  report.txt  ", ""},
      {"console", ""},
      {"com0", ""},
      {"Con.txt", ""},  // the word with its dot compares case-sensitively
      {"con", "con\nreserved-name"},
      {"CON", "CON\nreserved-name"},
      {"com3.txt", "com3.txt\nreserved-name"},
      {"lpt9", "lpt9\nreserved-name"},
      {"nul.", "nul.\nends-with-dot"},
      {"name.", "name.\nends-with-dot"},
      {"what?", "bad-character"},
      {"a/b", "bad-character"},
      {"a\\b", "bad-character"},
      {"x:y", "bad-character"},
      {"star*", "bad-character"},
      {"q\"uote", "bad-character"},
      {"<a>", "bad-character"},
      {"pi|pe", "bad-character"},
  };
  // Where a message starts with the name, a newline parts it from the reason. "nul." shows the
  // order of the checks: it is reported for its final dot, not as a reserved word.
  for (const Case& c : cases)
    EXPECT_EQ(CheckIfFileNameIsValid(c.name).str(), c.message) << "name \"" << c.name << "\"";
  EXPECT_EQ(CheckIfFileNameIsValid(nullptr).str(), "");
}

TEST(FileNames, ClearLogFileKeepsTheLastNineDays) {
  Folder logs("logs");
  for (const char* name : {"2024-01-10.log", "2024-01-10_ST.log", "2024-01-11.log", "2024-01-11_ST.log",
                           "2023-12-31.log", "notes.log", "2024-13-01.log", "2024-01-01.txt", "2024-1-5.log"})
    logs.Write(name);
  // With today at the 20th, the 11th is the oldest day kept and both files of the 10th go. The
  // late hour must not move that limit. "2024-1-5.log" counts as a date without its zeros, while
  // month 13 and the .txt ending keep their files out of the clean-up.
  SYSTEMTIME today{};
  today.wYear = 2024;
  today.wMonth = 1;
  today.wDay = 20;
  today.wHour = 23;
  ClearLogFile(logs.Windows().c_str(), today);
  EXPECT_EQ(logs.Names(), (std::set<std::string>{"2024-01-11.log", "2024-01-11_ST.log", "notes.log", "2024-13-01.log",
                                                 "2024-01-01.txt"}));
  // A null folder and a missing one only have to return quietly; there is no result to compare.
  ClearLogFile(nullptr, today);
  ClearLogFile((logs.Windows() + "missing\\").c_str(), today);
}

TEST(Files, MoveReplacesTheTarget) {
  Folder folder("move");
  folder.Write("from.txt", "new");
  folder.Write("to.txt", "old");
  const std::string base = folder.Windows();
  EXPECT_EQ(MoveFileExt((base + "from.txt").c_str(), (base + "to.txt").c_str(), 0), 1);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"to.txt"});
  EXPECT_EQ(qntest::ReadWholeFile((folder.Path() / "to.txt").string()), "new");
  EXPECT_EQ(MoveFileExt((base + "to.txt").c_str(), (base + "fresh.txt").c_str(), 0), 1) << "a missing target is fine";
  EXPECT_EQ(MoveFileExt((base + "gone.txt").c_str(), (base + "fresh.txt").c_str(), 0), 0);
  // The inner folder makes "dir" non-empty, so a plain delete of the target fails.
  fs::create_directories(folder.Path() / "dir" / "inner");
  EXPECT_EQ(MoveFileExt((base + "fresh.txt").c_str(), (base + "dir").c_str(), 0), 0)
      << "a target that cannot be deleted stops the move";
}

TEST(Files, FoldersDisksAndAddresses) {
  EXPECT_EQ(GetCurrentPath().str(), utltest::LoadedEngine::Folder().string() + "\\");
  EXPECT_EQ(GetAppName().str(), "zb_utl_tests");
  EXPECT_GT(GetDiskTotalSize(nullptr), 0);
  EXPECT_GE(GetDiskFreeSize(nullptr), 0);
  EXPECT_LE(GetDiskFreeSize("/"), GetDiskTotalSize("/"));
  EXPECT_EQ(GetDiskFreeSize("/no/such/drive"), -1);
  EXPECT_EQ(ConvertURLtoIP(CString("127.0.0.1")).str(), "127.0.0.1");
  EXPECT_EQ(ConvertURLtoIP(CString("localhost")).str(), "127.0.0.1");
  EXPECT_EQ(ConvertURLtoIP(CString("no-such-host.invalid")).str(), "");
  // Sixteen bytes hold the longest dotted IPv4 text, 15 characters, and its terminator.
  char local[16] = {};
  GetLocalIP(local);
  EXPECT_EQ(ConvertURLtoIP(CString(local)).str(), std::string(local));

  CString message("unchanged");
  // Earlier calls may have left a value in errno, and code 0 must leave the message as it was.
  errno = 0;
  EXPECT_EQ(GetLastErrMsg(message), 0);
  EXPECT_EQ(message.str(), "unchanged");
  errno = ENOENT;
  EXPECT_EQ(GetLastErrMsg(message), ENOENT);
  EXPECT_NE(message.str(), "unchanged");
  char* text = GetErrorMsg(ENOENT);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), message.str()) << "the same text for the same code";
  // The text belongs to the caller, who returns it with LocalFree; null is that call's sign of
  // success.
  EXPECT_EQ(LocalFree(text), nullptr);
  EXPECT_EQ(GetErrorMsg(0), nullptr);
}

}  // namespace
