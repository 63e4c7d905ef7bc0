// Records keep moments (seconds since 1970) and write their date and time
// texts when read: the texts, and what the price range reads the moments
// as, must be those of the texts written at once, in any time zone.
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <string>
#include <vector>

#include "ReportCompare.h"
#include "ReportFixture.h"
#include "ReportInput.h"

namespace {

using rpttest::ReportTest;

constexpr int32_t kStart = 1704067200;  // 2024-01-01 00:00 UTC

// Times around clock changes of 2024 in the zones below, around the first
// second (whose local hour may start before it) and the last minute of
// 32-bit time.
std::vector<int32_t> Moments() {
  std::vector<int32_t> times = {0, -1, 100, 1799, -60'000'000, INT32_MAX - 59, INT32_MAX};
  for (int32_t c : {1710054000, 1730613600, 1712415600, 1728142200, kStart}) {
    for (int32_t d = -3 * 3600; d <= 3 * 3600; d += 450) times.push_back(c + d);
    for (int32_t d : {-1, 1, 1799, 1801, 3599, 3601}) times.push_back(c + d);
  }
  return times;
}

const char* const kZones[] = {"UTC", "Asia/Tokyo", "Asia/Kolkata", "Asia/Kathmandu", "America/New_York",
                              "Australia/Lord_Howe"};

TEST_F(ReportTest, MomentTextsAndTheirFieldsAreThoseOfTheTextsWrittenAtOnce) {
  for (const char* zone : kZones) {
    ::setenv("TZ", zone, 1);
    ::tzset();
    CDateText unset;
    EXPECT_STREQ(unset, "") << "a text without a moment";
    for (int32_t t : Moments()) {
      char date[9] = {}, time[7] = {};
      TimeValueToTexts(t, date, time);
      CDateText lazyDate;
      CTimeText lazyTime;
      lazyDate.Set(t);
      lazyTime.Set(t);
      const CDateText copied = lazyDate;  // copied before it is written
      // Not written yet: the moment and the text it will be.
      int32_t pending = 0;
      char copy[9] = {};
      EXPECT_TRUE(lazyDate.PendingMoment(pending)) << zone << " " << t;
      EXPECT_EQ(pending, t) << zone;
      lazyDate.CopyTo(copy);
      EXPECT_STREQ(copy, date) << zone << " " << t;
      EXPECT_STREQ(lazyDate, date) << zone << " " << t;
      EXPECT_STREQ(lazyTime, time) << zone << " " << t;
      EXPECT_STREQ(copied, date) << zone << " " << t;
      // Written: no moment waits, the copy is the text.
      EXPECT_FALSE(lazyDate.PendingMoment(pending)) << zone << " " << t;
      std::fill(std::begin(copy), std::end(copy), 'x');
      lazyDate.CopyTo(copy);
      EXPECT_STREQ(copy, date) << zone << " " << t;
      // Written texts given another moment read as that moment's texts.
      char otherDate[9] = {}, otherTime[7] = {};
      TimeValueToTexts(kStart, otherDate, otherTime);
      lazyDate.Set(kStart);
      lazyTime.Set(kStart);
      EXPECT_STREQ(lazyDate, otherDate) << zone << " " << t;
      EXPECT_STREQ(lazyTime, otherTime) << zone << " " << t;
      // Read back in two orders: the second time from the kept hour.
      for (int pass = 0; pass < 2; ++pass) {
        int32_t value = -2;
        const int read = ReadBackPlainTime(t, value);
        int fields[6] = {};
        if (read < 0) continue;
        ASSERT_TRUE(ReadPlainDateTime(date, time, fields)) << zone << " " << t;
        EXPECT_EQ(read == 1, IsValidDateTime(fields)) << zone << " " << t;
        if (read == 1) {
          EXPECT_EQ(value, PlainTimeValue(fields)) << zone << " " << t;
        }
      }
    }
  }
}

TEST_F(ReportTest, PriceRangeOfMomentsIsThatOfTheirTexts) {
  // Minute bars over two clock changes of New York; trades of one to five
  // bars, entered on, between and off bar times.
  ::setenv("TZ", "America/New_York", 1);
  ::tzset();
  QN2::IndiManager manager;
  QN2::OHLCData* series = manager.NewOHLCData();
  const int32_t first = 1710054000 - 2 * 3600;
  std::vector<QN2::QnCandleData> candles(300);
  double price = 100;
  for (std::size_t i = 0; i < candles.size(); ++i) {
    QN2::QnCandleData& c = candles[i];
    c.time = first + 60 * static_cast<int32_t>(i);
    c.open = price;
    price += static_cast<double>(static_cast<int>(i * 7 % 9) - 4) * 0.5;
    c.close = price;
    c.high = std::max(c.open, c.close) + 0.25 * static_cast<double>(i % 3);
    c.low = std::min(c.open, c.close) - 0.25 * static_cast<double>(i % 4);
  }
  series->SetPeriodProperty(QN2::Minute, 1);
  series->SetData(candles.data(), static_cast<int>(candles.size()));
  CReportInput input(nullptr, manager.NewStrategy(), series);
  CReportPriceSource prices(&input);
  int ranged = 0;
  for (int32_t entry = first - 60; entry < first + 290 * 60; entry += 97) {
    for (int32_t held : {0, 30, 60, 240}) {
      const int32_t exit = entry + held;
      CTradeFills fills;
      TimeValueToTexts(entry, fills.entryDate, fills.entryTime);
      TimeValueToTexts(exit, fills.exitDate, fills.exitTime);
      fills.entryFillPosition = entry % 9;
      fills.exitFillPosition = exit % 9;
      fills.entryPrice = candles[static_cast<std::size_t>((entry - first + 60) / 60 % 300)].open;
      fills.exitPrice = fills.entryPrice + 1;
      CPriceRange byTexts, byMoments;
      int e1 = -2, x1 = -2, e2 = -2, x2 = -2;
      const BOOL a = prices.GetPriceRange(fills, byTexts, e1, x1);
      const BOOL b = prices.GetPriceRangeAt(entry, exit, fills, byMoments, e2, x2);
      ASSERT_EQ(a, b) << entry << " " << held;
      if (!a) continue;
      ++ranged;
      EXPECT_EQ(e1, e2);
      EXPECT_EQ(x1, x2);
      EXPECT_EQ(byTexts.high, byMoments.high);
      EXPECT_EQ(byTexts.low, byMoments.low);
      EXPECT_STREQ(byTexts.highDate, byMoments.highDate);
      EXPECT_STREQ(byTexts.highTime, byMoments.highTime);
      EXPECT_STREQ(byTexts.lowDate, byMoments.lowDate);
      EXPECT_STREQ(byTexts.lowTime, byMoments.lowTime);
    }
  }
  EXPECT_GT(ranged, 500) << "most trades lie on the bars";
}

}  // namespace
