// The reader of history answers: framing, the pseudo test and row
// conversion of bars and ticks.
#include <gtest/gtest.h>

#include "FeedSupport.h"
#include "HistoryReply.h"

namespace {

std::string Answer(const std::string& header, const std::string& rows) { return "17        \n" + header + "\n" + rows; }

}  // namespace

TEST(HistoryReply, FramingOfBarAndTickAnswers) {
  std::string text = Answer("HBD,20240105,100000,NK225F,202403,202403,0,F,D", "a\n\nb");
  HistoryReply r = ReadHistoryReply(text);
  EXPECT_EQ(r.requester, "17        ");
  EXPECT_EQ(r.code, "HBD");
  EXPECT_TRUE(r.IsBars());
  ASSERT_EQ(r.header.size(), 9u);
  EXPECT_EQ(r.Field(3), "NK225F");
  EXPECT_EQ(r.Field(8), "D");
  EXPECT_EQ(r.Field(20), "");
  ASSERT_EQ(r.rows.size(), 3u);  // the last line counts without a final line break
  EXPECT_EQ(r.rows[0], "a");
  EXPECT_EQ(r.rows[1], "");
  EXPECT_EQ(r.rows[2], "b");
  EXPECT_FALSE(r.pseudo);

  HistoryReply ticks = ReadHistoryReply(Answer("HTD,1,2,USDJPY,000000,000000,0,T,A", ""));
  EXPECT_TRUE(ticks.IsTicks());
  EXPECT_TRUE(ticks.rows.empty());

  HistoryReply error = ReadHistoryReply(Answer("HER,20240105,100000,E505,text", ""));
  EXPECT_EQ(error.code, "HER");
  EXPECT_TRUE(error.header.empty());
  EXPECT_EQ(HistoryReplyCode("short"), "");
}

TEST(HistoryReply, PseudoTestLooksAfterTheFifthCommaOfTheText) {
  struct Case {
    std::string header;
    bool pseudo;
  } cases[] = {
      {"HBD,1,2,NK225F,900001,900001,0,D,A", true},
      {"HBD,1,2,NK225F,900002,9000021,0,D,A", true},
      {"HBD,1,2,NK225F,202403,202403,0,D,A", false},
      {"HBD,1,2,NK225F,900001,90000,0,D,A", false},
      {"HBD,1,2,NK225F,900001", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadHistoryReply(Answer(c.header, "")).pseudo, c.pseudo) << c.header;
  // Fewer than five commas in the whole text: its first six characters.
  EXPECT_TRUE(ReadHistoryReply("900001    \nHBD,1").pseudo);
  EXPECT_FALSE(ReadHistoryReply("17        \nHBD,1").pseudo);
  EXPECT_EQ(HistoryDivisor(true, 3), 1.0);
  EXPECT_EQ(HistoryDivisor(false, 2), 100.0);
}

TEST(HistoryReply, BarRows) {
  struct Case {
    const char* row;
    const char* kind;
    bool ok;
    double open, high, low, close, volume;
    int32_t interest;
    double extra;
  } cases[] = {
      {"20240105,100000,0,0,0,0,12300,12400,12200,12345,7,8,9", "D", true, 123, 124, 122, 123.45, 7, 8, 0},
      {"20240105,100000,0,0,0,0,12300,12400,12200,12345,7,8,9", "F", true, 123, 124, 122, 123.45, 9, 8, 7},
      {"20240105,100000,0,0,0,0,12300,12400,12200,12345,7,8,9", "B", true, 123, 124, 122, 123.45, 9, 8, 7},
      {"20240105,100000,0,0,0,0,-1,-1,-1,100,-1,-1,-1", "D", true, 1, 1, 1, 1, QN2::NO_VALUE, QN2::NO_OPEN_INTEREST, 0},
      {"20240105,100000,0,0,0,0,-1,-1,-1,100,-1,-1,-1", "F", true, 1, 1, 1, 1, QN2::NO_VALUE, QN2::NO_OPEN_INTEREST,
       QN2::NO_VALUE},
      {"20240105,100000,0,0,0,0,1,1,1,-1,1,1,1", "D", false, 0, 0, 0, 0, 0, 0, 0},
      {"20240105,100000,0,0,0,0,1,1,1,1,1,1", "D", false, 0, 0, 0, 0, 0, 0, 0},
      {"20240105,100000,0,0,0,0,1,1,1,1,1,1,1,1", "D", false, 0, 0, 0, 0, 0, 0, 0},
      {"", "D", false, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    QN2::QnCandleData bar{};
    bar.close = 42;
    double extra = 5;
    ASSERT_EQ(ReadHistoryBar(SplitHistoryRow(c.row), c.kind, 100.0, bar, extra), c.ok) << c.row << " " << c.kind;
    if (!c.ok) {
      EXPECT_EQ(bar.close, 42) << c.row;
      continue;
    }
    EXPECT_EQ(bar.time, JstDateTimeToTime("20240105", "100000")) << c.row;
    EXPECT_DOUBLE_EQ(bar.open, c.open) << c.row;
    EXPECT_DOUBLE_EQ(bar.high, c.high) << c.row;
    EXPECT_DOUBLE_EQ(bar.low, c.low) << c.row;
    EXPECT_DOUBLE_EQ(bar.close, c.close) << c.row;
    EXPECT_EQ(bar.volume, c.volume) << c.row << " " << c.kind;
    EXPECT_EQ(bar.openInterest, c.interest) << c.row;
    EXPECT_EQ(extra, c.extra) << c.row << " " << c.kind;
    EXPECT_EQ(bar.reserved1, 0);
    EXPECT_EQ(bar.reserved2, 0);
  }
}

TEST(HistoryReply, TickRows) {
  QN2::QnTickData tick{};
  double extra = 0;
  ASSERT_TRUE(ReadHistoryTick(SplitHistoryRow("20240105,100001,145123,-1,-1"), 1000.0, tick, extra));
  EXPECT_EQ(tick.time, JstDateTimeToTime("20240105", "100001"));
  EXPECT_EQ(tick.tradeDate, 0);
  EXPECT_DOUBLE_EQ(tick.price, 145.123);
  EXPECT_EQ(tick.volume, QN2::NO_VALUE);
  EXPECT_EQ(extra, QN2::NO_VALUE);
  ASSERT_TRUE(ReadHistoryTick(SplitHistoryRow("20240105,100001,5,2.5,3"), 1.0, tick, extra));
  EXPECT_EQ(tick.volume, 3);
  EXPECT_EQ(extra, 2.5);
  EXPECT_FALSE(ReadHistoryTick(SplitHistoryRow("20240105,100001,-1,1,1"), 1.0, tick, extra));
  EXPECT_FALSE(ReadHistoryTick(SplitHistoryRow("20240105,100001,1,1"), 1.0, tick, extra));
}
