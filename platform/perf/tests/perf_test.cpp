// The load figures on files of a test's own.
#include <gtest/gtest.h>

#include <map>

#include "platform/perf.h"

namespace {

using namespace platform::perf;

// Serves texts from a map and a clock that the test sets by hand. A path not in the map fails like
// a file that cannot be opened.
class Files : public Source {
 public:
  bool Read(const std::string& path, std::string* text) override {
    auto it = files.find(path);
    if (it == files.end()) return false;
    *text = it->second;
    return true;
  }
  int64_t NowMs() override { return now; }
  std::map<std::string, std::string> files;
  int64_t now = 0;
};

// Only the summary line carries times, so user plus idle is the total. The lines per processor are
// all zero because Sample just counts them.
std::string Stat(uint64_t user, uint64_t idle, int cpus) {
  std::string text = "cpu  " + std::to_string(user) + " 0 0 " + std::to_string(idle) + " 0 0 0 0 0 0\n";
  for (int i = 0; i < cpus; ++i) text += "cpu" + std::to_string(i) + " 0 0 0 0 0 0 0 0 0 0\n";
  return text + "intr 1 2 3\n";
}

TEST(Perf, CpuUserTimeIsInPercentOfOneProcessor) {
  Files f;
  CpuUserTime cpu(f);
  long percent = -1;
  EXPECT_FALSE(cpu.Sample(&percent)) << "no file";
  EXPECT_EQ(percent, 0);
  f.files["/proc/stat"] = Stat(100, 100, 4);
  ASSERT_TRUE(cpu.Sample(&percent));
  EXPECT_EQ(percent, 0) << "the first sample";
  // 4 processors, 100 jiffies each: 140 of user time is 140 % of one.
  f.files["/proc/stat"] = Stat(240, 360, 4);
  ASSERT_TRUE(cpu.Sample(&percent));
  EXPECT_EQ(percent, 140);
  // The same counters again give a time difference of 0, which must yield 0 percent and not a
  // division by zero.
  f.files["/proc/stat"] = Stat(240, 360, 4);
  ASSERT_TRUE(cpu.Sample(&percent));
  EXPECT_EQ(percent, 0) << "no time passed";
  // Without a summary line the sample fails, yet the percentage is still reset.
  f.files["/proc/stat"] = "garbage";
  EXPECT_FALSE(cpu.Sample(&percent));
  EXPECT_EQ(percent, 0);
}

TEST(Perf, MemoryLoadFromAvailableMemory) {
  Files f;
  long percent = -1;
  // MemFree differs from MemAvailable on purpose: counting with it would give 90 instead of 75.
  f.files["/proc/meminfo"] = "MemTotal:       1000 kB\nMemFree:  100 kB\nMemAvailable:    250 kB\n";
  ASSERT_TRUE(MemoryLoad(&percent, f));
  EXPECT_EQ(percent, 75);
  f.files["/proc/meminfo"] = "MemTotal: 0 kB\n";
  EXPECT_FALSE(MemoryLoad(&percent, f));
  EXPECT_EQ(percent, 0);
}

TEST(Perf, TrafficOfTheFirstInterfaceThatIsNotLoopback) {
  Files f;
  NetworkTraffic net(f);
  EXPECT_FALSE(net.Open());
  // Two heading lines without a colon, which the search for an interface has to pass over.
  const char* head = "Inter-|   Receive |  Transmit\n face |bytes    packets\n";
  f.files["/proc/net/dev"] = std::string(head) + "    lo: 999 1 0 0 0 0 0 0 999 1 0 0 0 0 0 0\n";
  EXPECT_FALSE(net.Open()) << "only the loopback interface";
  // Rewrites the whole file with new counters for eth0; the sent bytes stand in the ninth column,
  // after eight receive columns.
  auto dev = [&](uint64_t rx, uint64_t tx) {
    f.files["/proc/net/dev"] = std::string(head) + "    lo: 999 1 0 0 0 0 0 0 999 1 0 0 0 0 0 0\n" +
                               "  eth0: " + std::to_string(rx) + " 5 0 0 0 0 0 0 " + std::to_string(tx) +
                               " 5 0 0 0 0 0 0\n";
  };
  dev(1000, 500);
  ASSERT_TRUE(net.Open());
  EXPECT_EQ(net.Interface(), "eth0");
  EXPECT_EQ(net.BandwidthBits(), 0) << "no speed known";
  f.files["/sys/class/net/eth0/speed"] = "100\n";
  EXPECT_EQ(net.BandwidthBits(), 100000000);
  long long rate = -1;
  f.now = 1000;
  // The first reading, 1500 bytes at 1000 ms, is only the baseline.
  ASSERT_TRUE(net.BytesPerSecond(&rate));
  EXPECT_EQ(rate, 0);
  // The sum rises from 1500 to 4500 while the clock advances by 500 ms.
  dev(3000, 1500);
  f.now = 1500;
  ASSERT_TRUE(net.BytesPerSecond(&rate));
  EXPECT_EQ(rate, 6000) << "3000 bytes in half a second";
}

}  // namespace
