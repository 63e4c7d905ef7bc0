// Long series kept in large pages: they size and keep their values as
// resize and reserve do, grow at least by doubling, and the storage of a
// long one is advised for large pages before it is written.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LargePages.h"
#include "OHLCData.h"

namespace QN2 {
namespace {

constexpr std::size_t kLong = 3 * kLargePageBytes / sizeof(double);  // three large pages of values

// The flags of the mapping that holds address a, from /proc/self/smaps
// ("" where none does).
std::string FlagsAt(const void* a) {
  const auto at = reinterpret_cast<std::uintptr_t>(a);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= at && at < to;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return line;
  }
  return "";
}

// True where this system's kernel takes the advice at all.
bool KernelAdvises() {
  void* p = mmap(nullptr, 2 * kLargePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
#if defined(MADV_HUGEPAGE)
  const bool takes = madvise(p, kLargePageBytes, MADV_HUGEPAGE) == 0;
#else
  const bool takes = false;
#endif
  munmap(p, 2 * kLargePageBytes);
  return takes;
}

// An address of v's storage that lies in a whole large page of it.
const void* InWholePage(const std::vector<double>& v) {
  const auto begin = reinterpret_cast<std::uintptr_t>(v.data());
  return reinterpret_cast<const void*>((begin + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes + 64);
}

TEST(LargePages, ResizeKeepsValuesAndFillsAsResizeDoes) {
  struct Case {
    const char* name;
    std::size_t before;  // values present
    std::size_t after;
  };
  const Case cases[] = {
      {"short grows short", 10, 100},
      {"short grows long", 10, kLong},
      {"long grows longer", kLong, kLong + 7},
      {"long shrinks", kLong, 5},
      {"empty grows long", 0, kLong},
      {"long to empty", kLong, 0},
  };
  for (const Case& c : cases) {
    std::vector<double> v(c.before);
    for (std::size_t i = 0; i < c.before; ++i) v[i] = static_cast<double>(i) + 0.5;
    ResizeInLargePages(v, c.after, -1.0);
    ASSERT_EQ(v.size(), c.after) << c.name;
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < c.after; ++i) wrong += v[i] != (i < c.before ? static_cast<double>(i) + 0.5 : -1.0);
    EXPECT_EQ(wrong, 0u) << c.name;
  }
}

TEST(LargePages, GrowingByOneValueDoublesTheStorage) {
  // As resize grows: otherwise a line that gains a bar per tick would copy
  // all of itself every tick.
  std::vector<double> v(kLong, 1.0);
  v.shrink_to_fit();
  ResizeInLargePages(v, kLong + 1, 2.0);
  EXPECT_GE(v.capacity(), 2 * kLong);
  const double* storage = v.data();
  for (std::size_t n = kLong + 2; n < kLong + 1000; ++n) ResizeInLargePages(v, n, 3.0);
  EXPECT_EQ(v.data(), storage) << "grown again within its room";
  EXPECT_EQ(v[kLong - 1], 1.0);
  EXPECT_EQ(v[kLong], 2.0);
  EXPECT_EQ(v.back(), 3.0);
}

TEST(LargePages, ReserveKeepsValuesAndSize) {
  std::vector<double> v{1.0, 2.0, 3.0};
  ReserveInLargePages(v, kLong);
  EXPECT_GE(v.capacity(), kLong);
  EXPECT_EQ(v, (std::vector<double>{1.0, 2.0, 3.0}));
  const std::size_t room = v.capacity();
  ReserveInLargePages(v, 10);
  EXPECT_EQ(v.capacity(), room) << "a smaller reserve keeps the storage";
}

TEST(LargePages, LongStorageIsAdvised) {
  if (!KernelAdvises()) GTEST_SKIP() << "this kernel has no large pages to advise";
  std::vector<double> grown;
  ResizeInLargePages(grown, kLong, 0.0);
  EXPECT_NE(FlagsAt(InWholePage(grown)).find(" hg"), std::string::npos) << FlagsAt(InWholePage(grown));
  std::vector<double> reserved;
  ReserveInLargePages(reserved, kLong);
  EXPECT_NE(FlagsAt(InWholePage(reserved)).find(" hg"), std::string::npos) << FlagsAt(InWholePage(reserved));
  // A series of prices set whole keeps its prices in advised storage.
  OHLCData series;
  series.SetPeriodProperty(Minute, 1);
  std::vector<QnCandleData> candles(kLong);
  for (std::size_t i = 0; i < kLong; ++i) {
    candles[i].time = static_cast<int32_t>(1262304000 + 60 * i);
    candles[i].open = 1.0;
    candles[i].high = 2.0;
    candles[i].low = 0.5;
    candles[i].close = 1.5;
    candles[i].volume = 10.0;
  }
  series.SetData(candles.data(), static_cast<int>(kLong));
  const std::vector<double>& closes = series.PriceVec(OHLCData::CLOSE);
  EXPECT_NE(FlagsAt(InWholePage(closes)).find(" hg"), std::string::npos) << FlagsAt(InWholePage(closes));
  EXPECT_EQ(closes.back(), 1.5);
}

}  // namespace
}  // namespace QN2
