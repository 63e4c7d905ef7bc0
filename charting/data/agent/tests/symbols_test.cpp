/*
 * Checks the symbol registry of a port against a scripted feed: which handles it gives, what
 * snapshot fields hold, which notices arrive and which calls the feed journals. Play runs script
 * lines that define symbols or push data, a port then acts on them, and Pump runs before notices
 * are read from the log. Interest is the state shared by the tests' steps: taking it yields an
 * integer handle, and a symbol is forgotten once no port holds it. Handles are compared as exact
 * numbers, so the order of AddInterest calls within a test matters.
 */
#include <stdexcept>

#include "AgentFixture.h"

using namespace agenttest;

namespace {

class SymbolTest : public AgentTest {
 protected:
  void SetUp() override {
    AgentTest::SetUp();
    Connect();
    // A line gives a code, the number CheckSymbolType returns and, if present, the code it
    // resolves to, so N225 leads to N225M. The tests rely on these numbers: ABC (1) and FX (2) can
    // be subscribed, UDATA (3) and DEAD (6) are refused, and GONE (-1) is not even a valid symbol.
    Play("symbol ABC 1\nsymbol N225 1 N225M\nsymbol N225M 1\nsymbol UDATA 3\nsymbol DEAD 6\n"
         "symbol OLD 6\nsymbol GONE -1\nsymbol FX 2");
    // Later tests compare whole journal lists, so entries logged during set-up must not remain.
    ClearJournal();
  }
};

TEST_F(SymbolTest, CodesAreNormalisedAndResolved) {
  struct Case {
    const char* code;
    int expected;  // handle of ABC (0), of N225M (1), or -1
  };
  const int abc = master->AddInterest("ABC");
  ASSERT_EQ(abc, 0);
  // Row order counts: ABC already holds 0, and "n225" is the first new code, so it takes 1.
  // "N225M" must then find that same handle and not open a second one.
  const Case cases[] = {
      {" abc\t", 0}, {"\r\nAbC \n", 0}, {"ABC", 0}, {"n225", 1}, {"N225M", 1},
      {"XYZ", -1}, {"", -1}, {"   ", -1}, {"UDATA", -1}, {"DEAD", -1}, {"GONE", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(master->AddInterest(c.code), c.expected) << "[" << c.code << "]";
  EXPECT_EQ(master->GetSymbolKey(" abc\t"), -1) << "lookups do not normalise";
  EXPECT_EQ(master->GetSymbolKey("N225"), 1) << "lookups resolve";
  EXPECT_STREQ(master->GetSymbolStr(1), "N225M");
  // Handle 7 was not given out; the answer is an empty text, not null or an exception.
  EXPECT_STREQ(master->GetSymbolStr(7), "");
  EXPECT_EQ(master->GetSymbolHandle("N225"), 1);
  EXPECT_EQ(master->GetSymbolHandle("n225"), -1) << "the alias key is the normalised code";
  EXPECT_EQ(master->CheckSymbolType("UDATA"), 3);
  EXPECT_TRUE(master->IsValidSymbol("DEAD"));
  EXPECT_FALSE(master->IsValidActiveSymbol("DEAD"));
  EXPECT_FALSE(master->IsValidSymbol("GONE"));
}

// Two calls by one port count as one interest, so a single DecInterest is enough to drop the
// symbol.
TEST_F(SymbolTest, InterestIsASetPerPortAndTheSweepDropsUnusedSymbols) {
  const int h = master->AddInterest("ABC");
  EXPECT_EQ(master->AddInterest("abc"), h);
  master->DecInterest(h);
  // The repeated call reaches the feed too, already normalised from "abc", while the removal is
  // sent once.
  EXPECT_EQ(JournalLines("AddSymbol"), (std::vector<std::string>{"AddSymbol ABC", "AddSymbol ABC"}));
  EXPECT_EQ(JournalLines("DelSymbol"), std::vector<std::string>{"DelSymbol ABC"});
  EXPECT_EQ(master->GetSymbolKey("ABC"), -1);
  EXPECT_EQ(master->AddInterest("ABC"), h + 1) << "handles are not given again";
  // Handles out of range, including the -1 of a refused AddInterest, must be accepted without
  // effect.
  master->DecInterest(99);
  master->DecInterest(-1);
}

TEST_F(SymbolTest, ASymbolStaysWhileAnyPortIsInterested) {
  QN2::QnPortWin& other = AddPort();
  const int h = master->AddInterest("ABC");
  EXPECT_EQ(other.AddInterest("ABC"), h);
  master->DecInterest(h);
  EXPECT_EQ(master->GetSymbolKey("ABC"), h);
  other.Detach();
  EXPECT_EQ(master->GetSymbolKey("ABC"), -1) << "detaching drops the port's interest";
}

TEST_F(SymbolTest, BoundSeriesKeepsItsPortInterested) {
  QN2::OHLCData series;
  series.SetSymbolCode("abc");
  series.SetPeriodProperty(QN2::Day, 1);
  // The last argument decides whether binding may take the interest itself; with false and no
  // earlier interest the call must leave no trace.
  EXPECT_EQ(master->BindOHLCDataToDrop(&series, true, false), -1) << "nothing bound without interest";
  EXPECT_FALSE(master->IsBindedOHLCData(&series));
  const int h = master->BindOHLCDataToDrop(&series, true, true);
  ASSERT_GE(h, 0);
  // Rewriting the code from "abc" to "ABC" must not lose the binding, which shows that the match
  // is made on the normalised code.
  series.SetSymbolCode("ABC");
  EXPECT_TRUE(master->IsBindedOHLCData(&series));
  // While the series is bound this call does not remove the symbol. After the unbinding below, a
  // second DecInterest is needed to let it go.
  master->DecInterest(h);
  EXPECT_EQ(master->GetSymbolKey("ABC"), h);
  master->UnbindOHLCData(&series, -1, false);
  EXPECT_EQ(master->GetSymbolKey("ABC"), h) << "the interest kept for the series remains";
  master->DecInterest(h);
  EXPECT_EQ(master->GetSymbolKey("ABC"), -1);
}

TEST_F(SymbolTest, SeriesOfAnOddlyWrittenCodeIsBoundOnceAndCanBeUnbound) {
  const char* codes[] = {" abc\t", "aBc", "ABC"};
  // Each pass ends with ABC forgotten, so the next spelling starts from an empty registry. The
  // second bind must return the same handle without adding a binding, or the one unbind would
  // leave a rest behind.
  for (const char* code : codes) {
    QN2::OHLCData series;
    series.SetSymbolCode(code);
    series.SetPeriodProperty(QN2::Day, 1);
    const int h = master->BindOHLCDataToDrop(&series, true, true);
    ASSERT_GE(h, 0) << "[" << code << "]";
    EXPECT_TRUE(master->IsBindedOHLCData(&series)) << "[" << code << "]";
    EXPECT_EQ(master->BindOHLCDataToDrop(&series, true, true), h) << "[" << code << "]";
    master->UnbindOHLCData(&series, -1, false);
    EXPECT_FALSE(master->IsBindedOHLCData(&series)) << "[" << code << "]: one binding";
    master->DecInterest(h);
    EXPECT_EQ(master->GetSymbolKey("ABC"), -1) << "[" << code << "]";
  }
}

TEST_F(SymbolTest, RefusedSubscriptionLeavesNoRecord) {
  // The feed now takes one symbol. ABC uses the place, so FX is refused although its code is
  // valid, and handle 1 must stay unknown.
  Play("max 1");
  EXPECT_EQ(master->AddInterest("ABC"), 0);
  EXPECT_EQ(master->AddInterest("FX"), -1);
  EXPECT_EQ(master->GetSymbolKey("FX"), -1);
  EXPECT_THROW(master->GetSFInt(1, 0), std::invalid_argument);
  EXPECT_EQ(master->GetSymbolCount(), 1);
}

TEST_F(SymbolTest, SnapshotFieldsKeepClearAndRejectBadNumbers) {
  const int h = master->AddInterest("ABC");
  EXPECT_EQ(master->GetSFInt(h, 0), 0) << "registration sets the time";
  EXPECT_EQ(master->GetSFInt(h, 1), QN2::SF_INT_NONE);
  EXPECT_EQ(master->GetSFNum(h, 3), QN2::SF_NUM_NONE);
  struct Case {
    const char* line;
    const char* kind;
    int field;
    double expected;
  };
  // The rows build on each other. 101.5 survives the keep mark, -3.4e38 clears it, and the write
  // to field 9 is ignored, so field 3 is still empty. In the same way 20260101 outlives the keep
  // mark and the writes to fields 6 and -1.
  const Case cases[] = {
      {"field ABC num 3 101.5", "num", 3, 101.5},
      {"field ABC num 3 -3.3e38", "num", 3, 101.5},   // keep mark
      {"field ABC num 3 -3.4e38", "num", 3, QN2::SF_NUM_NONE},
      {"field ABC num 9 5", "num", 3, QN2::SF_NUM_NONE},
      {"field ABC int 5 20260101", "int", 5, 20260101},
      {"field ABC int 5 -2147483647", "int", 5, 20260101},  // keep mark
      {"field ABC int 6 5", "int", 5, 20260101},
      {"field ABC int -1 5", "int", 5, 20260101},
      {"field ABC int 1 300", "int", 1, 300},
  };
  for (const Case& c : cases) {
    Play(c.line);
    const double got = std::string(c.kind) == "num" ? master->GetSFNum(h, c.field) : master->GetSFInt(h, c.field);
    EXPECT_EQ(got, c.expected) << c.line;
  }
  Play("field ABC str 1 K");
  EXPECT_STREQ(master->GetSFStr(h, 1), "K");
  QnDvi::QnDataFeed* feed = nullptr;
  master->QueryData("TestFeed.Self", "", &feed);
  QN2::QnTranReal* real = feed->FindTranReal("ABC");
  ASSERT_NE(real, nullptr);
  // Read directly from the record, field numbers past the end give an empty text or zero. The
  // port's getters throw for the same numbers, as checked further down.
  EXPECT_STREQ(real->GetFieldStr(2), "");
  EXPECT_EQ(real->GetFieldInt(6), 0);
  EXPECT_EQ(real->GetFieldNum(9), 0.0);
  real->ClearField();
  EXPECT_EQ(master->GetSFInt(h, 1), QN2::SF_INT_NONE);
  EXPECT_STREQ(master->GetSFStr(h, 1), "K") << "texts stay";

  struct Bad {
    int handle;
    int field;
  };
  // Field 6 is the first integer field past the end and h + 1 the first handle not given out, so
  // both upper bounds are tested at their edge.
  for (const Bad& b : {Bad{-1, 0}, Bad{h + 1, 0}, Bad{h, 6}, Bad{h, -1}}) {
    // A plain try block is used because the message is checked as well as the type; reaching
    // ADD_FAILURE means nothing was thrown.
    try {
      master->GetSFInt(b.handle, b.field);
      ADD_FAILURE() << b.handle << "/" << b.field;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "INVARG");
    }
  }
  EXPECT_THROW(master->GetSFNum(h, 9), std::invalid_argument);
  EXPECT_THROW(master->GetSFStr(h, 2), std::invalid_argument);
}

// A handle must not be kept across a disconnect: it becomes unknown, and after reconnecting the
// same number is given out afresh.
TEST_F(SymbolTest, DisconnectForgetsEverySymbol) {
  const int h = master->AddInterest("ABC");
  Play("disconnect");
  EXPECT_STREQ(master->GetSymbolStr(h), "");
  EXPECT_THROW(master->GetSFInt(h, 0), std::invalid_argument);
  Play("connect");
  EXPECT_EQ(master->AddInterest("ABC"), 0) << "numbering starts again";
}

TEST_F(SymbolTest, RawInterestDeliversTheLatestRecord) {
  int w = 0;
  QN2::QnPortWin& other = AddPort(&w);
  const int index = other.AddInterestRaw("ABC");
  EXPECT_EQ(index, 0);
  EXPECT_EQ(other.GetSymbolKeyRaw("ABC"), 0);
  // XYZ has no raw interest, so its record must not produce a notice; the log is expected to hold
  // exactly one.
  Play("raw XYZ nothing\nraw ABC 1 2 3");
  Pump();
  ASSERT_EQ(log.notices.size(), 1u);
  EXPECT_EQ(log.notices[0].code, 12);
  EXPECT_EQ(*reinterpret_cast<std::string*>(log.notices[0].data), "1 2 3");
  other.DecInterestRaw(index);
  EXPECT_EQ(other.GetSymbolKeyRaw("ABC"), -1);
  EXPECT_EQ(JournalLines("DelSymbol"), std::vector<std::string>{"DelSymbol ABC"});
}

TEST_F(SymbolTest, DataReloadReachesEachInterestedPortPerSymbol) {
  int w1 = 0, w2 = 0;
  QN2::QnPortWin& one = AddPort(&w1);
  AddPort(&w2);
  const int a = one.AddInterest("ABC");
  const int b = one.AddInterest("FX");
  Play("reload");
  Pump();
  // The port with two symbols gets code 14 once per handle. The entries for 0 and w2 belong to
  // ports without symbols, which get one notice with -1.
  EXPECT_EQ(log.notices, (std::vector<Notice>{{w1, 14, a}, {w1, 14, b}, {0, 14, -1}, {w2, 14, -1}}));
}

TEST_F(SymbolTest, DeliveryMonthLookups) {
  // NK225 now resolves to NK225DEC, while NK225MAR is a month of its own under the same root.
  Play("symbol NK225 1 NK225DEC\nsymbol NK225MAR 1\nsymbol NK225DEC 1");
  EXPECT_TRUE(master->IsSameRootSymbolCodeAndBangiri("NK225", "NK225MAR"));
  EXPECT_FALSE(master->IsSameRootSymbolCodeAndBangiri("NK225MAR", "NK225DEC")) << "resolves to itself";
  EXPECT_FALSE(master->IsSameRootSymbolCodeAndBangiri("NK225", "ABC"));
  master->AddInterest("NK225");
  master->AddInterest("NK225MAR");
  QnDvi::QnDataFeed* feed = nullptr;
  master->QueryData("TestFeed.Self", "", &feed);
  EXPECT_EQ(feed->FindTranReals("NK225").size(), 2u);
  EXPECT_EQ(feed->IsChangedDelMonth("NK225"), 0);
  // Moving NK225 from the DEC to the MAR code is what turns the answer of IsChangedDelMonth from 0
  // to 1.
  Play("symbol NK225 1 NK225MAR");
  EXPECT_EQ(feed->IsChangedDelMonth("NK225"), 1);
}

TEST_F(SymbolTest, CurrentDateComesFromTheFeed) {
  Play("currdate ABC 1766700000");
  EXPECT_EQ(master->GetSymbolCurrDate("ABC"), 1766700000);
  // A port built without an agent has no feed to ask and answers 0.
  QN2::QnPortWin loose(nullptr, 0);
  EXPECT_EQ(loose.GetSymbolCurrDate("ABC"), 0);
}

}  // namespace
