// Names of run records: one copy per text, read back as the text given.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SystemSignal.h"

namespace signal_test {
namespace {

using QN2::RecordName;
using QN2::RecordNameCache;

TEST(RecordNameTest, ReadsBackTheTextGiven) {
  struct Case {
    const char* label;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"short", "Up"},
      {"long", std::string(200, 'n')},
      {"inner zero byte", std::string("te\0xt", 5)},
      {"Shift-JIS bytes", "\x94\x83\x82\xa2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const RecordName name(c.text);
    EXPECT_EQ(name.str(), c.text);
    EXPECT_EQ(name.size(), c.text.size());
    EXPECT_EQ(name.empty(), c.text.empty());
    EXPECT_EQ(std::string(name.c_str(), name.size()), c.text);
    std::ostringstream out;
    out << name;
    EXPECT_EQ(out.str(), c.text);
  }
}

TEST(RecordNameTest, EqualTextsShareOneCopy) {
  const RecordName a(std::string("Exit")), b("Exit"), c("Exit2");
  EXPECT_EQ(&a.str(), &b.str());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(a, "Exit");
  EXPECT_EQ(a, std::string("Exit"));
  EXPECT_EQ(a + "#" + c, "Exit#Exit2");
  EXPECT_EQ(RecordName(), RecordName(""));
  RecordName cleared = a;
  cleared.clear();
  EXPECT_TRUE(cleared.empty());
  EXPECT_EQ(cleared.str(), "");
}

// A cache that has to give room to newer names still answers every name
// with the process-wide copy.
TEST(RecordNameTest, CacheAnswersWithTheSharedCopy) {
  RecordNameCache cache;
  EXPECT_TRUE(cache.Get("").empty());
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 20; ++i) {
      const std::string text = "order" + std::to_string(i);
      const RecordName name = cache.Get(text);
      EXPECT_EQ(name.str(), text);
      EXPECT_EQ(&name.str(), &RecordName(text).str()) << text << " in round " << round;
    }
  }
}

// A C text is answered with the name of that text alone, whatever names
// that begin with it, or that it begins with, the cache holds.
TEST(RecordNameTest, CacheAnswersACTextWithItsOwnName) {
  struct Case {
    const char* name;
    std::vector<std::string> held;  // asked for before, in this order
    const char* text;
  };
  const Case cases[] = {
      {"held", {"Up", "Dn"}, "Dn"},
      {"a longer name held", {"Upper"}, "Up"},
      {"a shorter name held", {"Up"}, "Upper"},
      {"a name with a NUL after the text held", {std::string("Up\0x", 4)}, "Up"},
      {"nothing held", {}, "Up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordNameCache cache;
    for (const std::string& held : c.held) cache.Get(std::string_view(held));
    const RecordName name = cache.Get(c.text);
    EXPECT_EQ(name.str(), c.text);
    EXPECT_EQ(&name.str(), &RecordName(c.text).str());
  }
  RecordNameCache cache;
  cache.Get("Up");
  EXPECT_TRUE(cache.Get(static_cast<const char*>(nullptr)).empty());
  EXPECT_TRUE(cache.Get(static_cast<const char*>("")).empty());
}

// Threads running back-tests side by side name their records at the same
// time: each text still has one copy.
TEST(RecordNameTest, ThreadsShareOneCopyPerText) {
  constexpr int kThreads = 4, kNames = 50;
  std::vector<std::vector<const std::string*>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &seen] {
      RecordNameCache cache;
      for (int i = 0; i < kNames; ++i) seen[t].push_back(&cache.Get("parallel" + std::to_string(i)).str());
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t], seen[0]) << "thread " << t;
}

}  // namespace
}  // namespace signal_test
