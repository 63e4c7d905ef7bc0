/*
 * Runs the file log in temporary folders under a fixed clock, so that whole lines can be compared
 * exactly. Most tests make their own log object inside an inner block: its destructor ends the
 * writer thread and writes out the queue, so the file is complete once the block closes. The test
 * of the exported functions works on the library's two global logs, which live on past it, and so
 * has to poll the files until the lines arrive. The threaded tests number their lines per thread
 * to detect loss, repetition and disorder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../FileLog.h"
#include "qntest/TextFile.h"
#include "zb_log/ZBLog.h"

namespace {

// A std::tm counts years from 1900 and months from 0, so month 2 prints as 03. Single-digit fields
// show that the log pads with zeros.
std::tm FixedTime() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 3;
  return t;
}

std::string ReadFile(const std::string& path) { return qntest::ReadWholeFile(path); }

std::vector<std::string> Lines(const std::string& text) { return qntest::CrLfLines(text); }

void Write(CFileLog& log, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
void Write(CFileLog& log, int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  log.Write(level, format, args);
  va_end(args);
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ::testing::TempDir() + "zb_log_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A folder left by an earlier run whose process had the same number
    // would add its lines to this test's files.
    std::filesystem::remove_all(folder_);
    ::mkdir(folder_.c_str(), 0700);
    // The clock is one global for both logs, so it is set before any line is written and TearDown
    // puts the local time back.
    zb_log::SetLogClock(&FixedTime);
  }
  void TearDown() override {
    zb_log::SetLogClock(nullptr);
    std::filesystem::remove_all(folder_);
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  std::string folder_;
};

TEST_F(LogTest, GeneralLinesCarryDateTimeAndLevelTag) {
  struct Case {
    int level;
    const char* want;
  } cases[] = {
      {0, "[2026/03/07 09:05:03][D] msg 0"}, {1, "[2026/03/07 09:05:03][T] msg 1"},
      {2, "[2026/03/07 09:05:03][W] msg 2"}, {3, "[2026/03/07 09:05:03][E] msg 3"},
      {4, "[2026/03/07 09:05:03][I] msg 4"},
  };
  {
    CFileLog log(CFileLog::Kind::General);
    ASSERT_EQ(log.Open(Path("g.log").c_str(), 0), 1);
    for (const auto& c : cases) Write(log, c.level, "msg %d", c.level);
  }
  std::string text = ReadFile(Path("g.log"));
  std::string want;
  for (const auto& c : cases) want += std::string(c.want) + "\r\n";
  EXPECT_EQ(text, want);
}

// Types 0 and 1 have an empty tag, so the blank before it and the blank after it stand together:
// two spaces before the message.
TEST_F(LogTest, AutoTradingLinesCarryTimeAndTypeTag) {
  struct Case {
    int type;
    const char* want;
  } cases[] = {
      {0, "[09:05:03]  type 0"},         {1, "[09:05:03]  type 1"},        {2, "[09:05:03] [SIGNAL] type 2"},
      {3, "[09:05:03] [ORDER] type 3"}, {4, "[09:05:03] [ORDER_R] type 4"},
  };
  {
    CFileLog log(CFileLog::Kind::AutoTrading);
    // The level of the automatic-trading log filters nothing.
    ASSERT_EQ(log.Open(Path("st.log").c_str(), 4), 1);
    for (const auto& c : cases) Write(log, c.type, "type %d", c.type);
  }
  std::vector<std::string> lines = Lines(ReadFile(Path("st.log")));
  ASSERT_EQ(lines.size(), std::size(cases));
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], cases[i].want) << "type " << cases[i].type;
}

TEST_F(LogTest, LinesBelowTheMinimumLevelAreDropped) {
  struct Case {
    int minimum;
    const char* tags;
  } cases[] = {{0, "DTWEI"}, {1, "TWEI"}, {3, "EI"}, {4, "I"}, {5, ""}};
  for (const auto& c : cases) {
    std::string path = Path("level" + std::to_string(c.minimum) + ".log");
    {
      CFileLog log(CFileLog::Kind::General);
      ASSERT_EQ(log.Open(path.c_str(), c.minimum), 1);
      for (int level = 0; level <= 4; ++level) Write(log, level, "x");
    }
    std::string tags;
    // Offset 22 is the level letter: the bracketed time takes 21 characters and the tag's own
    // bracket one more.
    for (const std::string& line : Lines(ReadFile(path))) tags += line.substr(22, 1);
    EXPECT_EQ(tags, c.tags) << "minimum level " << c.minimum;
  }
}

TEST_F(LogTest, MessagesAreCutAt4095BytesAndAnExistingFileIsAppendedTo) {
  std::ofstream(Path("old.log"), std::ios::binary) << "kept\r\n";
  std::string longText(5000, 'x');
  {
    CFileLog log(CFileLog::Kind::General);
    ASSERT_EQ(log.Open(Path("old.log").c_str(), 0), 1);
    // The limit is on the message, not the line: with 25 characters before it and the line end
    // after it, the line takes 25 + 4095 + 2 = 4122 bytes.
    Write(log, 1, "%s", longText.c_str());
    Write(log, 1, "%s", "");
  }
  std::vector<std::string> lines = Lines(ReadFile(Path("old.log")));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "kept");
  EXPECT_EQ(lines[1], "[2026/03/07 09:05:03][T] " + std::string(4095, 'x'));
  EXPECT_EQ(lines[2], "[2026/03/07 09:05:03][T] ");
}

TEST_F(LogTest, LinesOfSeveralThreadsKeepEachThreadsOrder) {
  constexpr int kThreads = 8;
  constexpr int kLines = 400;
  {
    CFileLog log(CFileLog::Kind::General);
    ASSERT_EQ(log.Open(Path("mt.log").c_str(), 0), 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&log, t] {
        for (int i = 0; i < kLines; ++i) Write(log, 2, "thread %d line %d", t, i);
      });
    for (auto& th : threads) th.join();
  }
  std::map<int, int> next;
  int count = 0;
  for (const std::string& line : Lines(ReadFile(Path("mt.log")))) {
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "[2026/03/07 09:05:03][W] thread %d line %d", &t, &i), 2) << line;
    // A thread not seen yet starts at 0 in the map. Setting the next number from the line read,
    // not by counting up, keeps one lost line from failing all the lines after it.
    EXPECT_EQ(i, next[t]) << "thread " << t << " out of order";
    next[t] = i + 1;
    ++count;
  }
  // Catches lines missing from a thread's end, where no later number would reveal the gap; 8 * 400
  // = 3200 are due.
  EXPECT_EQ(count, kThreads * kLines);
}

// Every line lands once, in order: the old file holds a first part of the
// lines written before the reopen, the new file the rest and all later ones.
TEST_F(LogTest, LinesQueuedAcrossAReopenLandInTheNewFile) {
  constexpr int kBefore = 300;
  constexpr int kAfter = 50;
  {
    CFileLog log(CFileLog::Kind::General);
    ASSERT_EQ(log.Open(Path("day1.log").c_str(), 0), 1);
    for (int i = 0; i < kBefore; ++i) Write(log, 1, "line %d", i);
    ASSERT_EQ(log.Reopen(Path("day2.log").c_str(), 0), 1);
    for (int i = kBefore; i < kBefore + kAfter; ++i) Write(log, 1, "line %d", i);
  }
  std::vector<std::string> old = Lines(ReadFile(Path("day1.log")));
  std::vector<std::string> now = Lines(ReadFile(Path("day2.log")));
  // How many of the first 300 lines reach the old file depends on how far the writer got before
  // the reopen. Only the 50 written after Reopen returned are sure to be in the new one.
  EXPECT_GE(now.size(), static_cast<size_t>(kAfter));
  std::vector<std::string> all = old;
  all.insert(all.end(), now.begin(), now.end());
  ASSERT_EQ(all.size(), static_cast<size_t>(kBefore + kAfter));
  for (int i = 0; i < kBefore + kAfter; ++i)
    EXPECT_EQ(all[static_cast<size_t>(i)], "[2026/03/07 09:05:03][T] line " + std::to_string(i));
}

// Writers that go on while the log reopens lose no line.
TEST_F(LogTest, WritesDuringReopensAreKept) {
  constexpr int kThreads = 4;
  constexpr int kLines = 500;
  constexpr int kReopens = 5;
  {
    CFileLog log(CFileLog::Kind::AutoTrading);
    ASSERT_EQ(log.Open(Path("r0.log").c_str(), 0), 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&log, t] {
        for (int i = 0; i < kLines; ++i) Write(log, 3, "%d %d", t, i);
      });
    // Reopen leaves the log accepting while it swaps the file, so lines from the running threads
    // wait in the queue for the next writer.
    for (int r = 1; r <= kReopens; ++r) ASSERT_EQ(log.Reopen(Path("r" + std::to_string(r) + ".log").c_str(), 0), 1);
    for (auto& th : threads) th.join();
  }
  std::map<int, int> next;
  int count = 0;
  // The files are read in the order they were opened and the expected numbers carry over from one
  // to the next, so a thread's lines must continue where the previous file stopped.
  for (int r = 0; r <= kReopens; ++r)
    for (const std::string& line : Lines(ReadFile(Path("r" + std::to_string(r) + ".log")))) {
      int t = -1, i = -1;
      ASSERT_EQ(std::sscanf(line.c_str(), "[09:05:03] [ORDER] %d %d", &t, &i), 2) << line;
      EXPECT_EQ(i, next[t]) << "thread " << t << " out of order in file " << r;
      next[t] = i + 1;
      ++count;
    }
  EXPECT_EQ(count, kThreads * kLines);
}

TEST_F(LogTest, AnUnopenablePathLeavesTheLogClosed) {
  std::string missing = Path("no-such-folder/x.log");
  {
    CFileLog log(CFileLog::Kind::General);
    EXPECT_EQ(log.Open(missing.c_str(), 0), 0);
    EXPECT_EQ(log.Open(nullptr, 0), 0);
    Write(log, 4, "dropped");
    // A failed open leaves no descriptor behind, so the same object can still be opened.
    ASSERT_EQ(log.Open(Path("a.log").c_str(), 0), 1);
    Write(log, 4, "first");
    // The old file is closed even though the new one cannot be opened: "first" is written out if
    // still queued, and the log then takes no more lines until it is opened again.
    EXPECT_EQ(log.Reopen(missing.c_str(), 0), 0);
    Write(log, 4, "dropped too");
  }
  EXPECT_EQ(ReadFile(Path("a.log")), "[2026/03/07 09:05:03][I] first\r\n");
}

// The writer thread writes when it is scheduled: the text is read until it
// holds the lines, the deadline only ending a test whose lines never come.
std::string WaitForText(const std::string& path, size_t lines) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string text = ReadFile(path);
  while (Lines(text).size() < lines && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
    text = ReadFile(path);
  }
  return text;
}

void ListForm(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Passing the list itself selects the overload that takes va_list by reference; it works on a
  // copy, leaving this list to be ended here.
  WriteLog(level, __FILE__, "ListForm", __LINE__, format, args);
  va_end(args);
}

// Both forms of WriteLog and WriteSTLog reach the library's two logs.
TEST_F(LogTest, TheExportedFunctionsWriteBothLogs) {
  ASSERT_EQ(InitLog(Path("general.log").c_str(), 2), 1);
  ASSERT_EQ(InitSTLog(Path("trading.log").c_str(), 0), 1);
  // Level 1 is under the minimum of 2, so this line is dropped, yet the call still returns 1.
  EXPECT_EQ(WriteLog(1, __FILE__, "test", __LINE__, "below %s", "minimum"), 1);
  EXPECT_EQ(WriteLog(2, __FILE__, "test", __LINE__, "warn %d", 7), 1);
  ListForm(3, "list %s %d", "form", 8);
  EXPECT_EQ(WriteSTLog(3, __FILE__, "test", __LINE__, "order %d", 9), 1);
  EXPECT_EQ(WaitForText(Path("general.log"), 2),
            "[2026/03/07 09:05:03][W] warn 7\r\n[2026/03/07 09:05:03][E] list form 8\r\n");
  EXPECT_EQ(WaitForText(Path("trading.log"), 1), "[09:05:03] [ORDER] order 9\r\n");

  // The logs are open already; this switches files and lowers the general minimum to 0, which lets
  // the debug line below through.
  ASSERT_EQ(ReInitLog(Path("general2.log").c_str(), 0), 1);
  ASSERT_EQ(ReInitSTLog(Path("trading2.log").c_str(), 0), 1);
  WriteLog(0, __FILE__, "test", __LINE__, "debug");
  WriteSTLog(2, __FILE__, "test", __LINE__, "signal");
  EXPECT_EQ(WaitForText(Path("general2.log"), 1), "[2026/03/07 09:05:03][D] debug\r\n");
  EXPECT_EQ(WaitForText(Path("trading2.log"), 1), "[09:05:03] [SIGNAL] signal\r\n");
}

}  // namespace
