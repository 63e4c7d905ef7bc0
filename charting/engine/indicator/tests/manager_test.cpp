/*
 * Checks how the manager numbers, finds and deletes the indicators, series and strategy it owns.
 * The New calls hand out pointers that stay the manager's and end with the matching Del call, so a
 * test does not use a pointer after deleting its object. Tests that set indicators up run on the
 * database fixture; the others need only a manager.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "IndiManager.h"
#include "IndicatorFixture.h"
#include "OHLCData.h"
#include "Strategy.h"

using namespace inditest;
using QN2::IndiManager;

// The manager hands out raw pointers to what it owns; a copy would make two owners of the same
// objects.
static_assert(!std::is_copy_constructible_v<IndiManager> && !std::is_copy_assignable_v<IndiManager>,
              "a manager owns what it holds");

namespace {

std::vector<int> SeqIds(const IndiManager& manager) {
  std::vector<int> ids;
  for (const QN2::Indicator* i : manager.GetIndicatorList()) ids.push_back(i->GetSeqId());
  return ids;
}

}  // namespace

TEST(IndiManager, SequenceIds) {
  IndiManager manager;
  QN2::Indicator* first = manager.NewIndicator();
  EXPECT_EQ(first->GetSeqId(), 0);
  EXPECT_EQ(first->GetIndiMgr(), &manager);
  manager.NewIndicator()->SetSeqId(5);
  manager.NewIndicator()->SetSeqId(2);
  // The next id is the largest in use plus one: 0, 5 and 2 give 6. Once 6 and 5 are deleted, 0 and
  // 2 give 3.
  EXPECT_EQ(manager.NewIndicator()->GetSeqId(), 6);
  manager.DelIndicator(6);
  manager.DelIndicator(5);
  EXPECT_EQ(SeqIds(manager), (std::vector<int>{0, 2}));
  EXPECT_EQ(manager.NewIndicator()->GetSeqId(), 3);
  manager.DelIndicator(manager.GetIndicator(0));
  manager.DelIndicator(99);
  EXPECT_EQ(SeqIds(manager), (std::vector<int>{2, 3}));
  EXPECT_EQ(manager.GetIndicator(7), nullptr);
}

TEST(IndiManager, NegativeSequenceIdsStartAtZero) {
  IndiManager manager;
  manager.NewIndicator()->SetSeqId(-4);
  // One more than -4 would be -3, but new ids do not go below 0.
  EXPECT_EQ(manager.NewIndicator()->GetSeqId(), 0);
}

TEST(IndiManager, SeriesIds) {
  IndiManager manager;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(manager.NewOHLCData()->GetId(), i);
  QN2::OHLCData* older = manager.GetOHLCData(2);
  manager.DelOHLCData(1);
  QN2::OHLCData* newer = manager.NewOHLCData();
  // A new series takes the number of series held as its id. With 0 and 2 left that is 2 again, so
  // two series share an id; lookup and deletion by id then take the older one.
  EXPECT_EQ(newer->GetId(), 2);
  EXPECT_EQ(manager.GetOHLCData(2), older);
  manager.DelOHLCData(2);
  EXPECT_EQ(manager.GetOHLCData(2), newer);
  manager.DelOHLCData(newer);
  QN2::OHLCData stranger;
  // This series lives on the stack and is not in the list, so the manager must leave it alone.
  manager.DelOHLCData(&stranger);
  EXPECT_EQ(manager.GetOHLCDataList().size(), 1u);
  EXPECT_EQ(manager.GetOHLCData(1), nullptr);
}

TEST_F(IndicatorTest, ManagerDeletesByTitle) {
  for (const char* id : {"RSI", "MACD"}) Store({id, "lid", "", "", "", ""});
  IndiManager manager;
  for (const char* id : {"RSI", "MACD", "RSI"}) manager.NewIndicator()->Setup(id, "lid", false);
  // Titles are compared with case, so nothing is deleted here. The exact title below removes both
  // RSI indicators, while a lookup returns the first.
  manager.DelIndicator("rsi");
  EXPECT_EQ(manager.GetIndicatorList().size(), 3u);
  EXPECT_EQ(manager.GetIndicator("RSI")->GetSeqId(), 0);
  manager.DelIndicator("RSI");
  ASSERT_EQ(manager.GetIndicatorList().size(), 1u);
  EXPECT_EQ(manager.GetIndicatorList()[0]->GetTitle(), "MACD");
  EXPECT_EQ(manager.GetIndicator("RSI"), nullptr);
}

TEST_F(IndicatorTest, DelStrategyClearsPositionReaders) {
  for (const char* id : {"OHLC", "POS", "PLAIN"}) Store({id, "lid", "LINE_01=a", "", "", ""});
  IndiManager manager;
  for (const char* id : {"OHLC", "POS", "PLAIN"}) {
    QN2::Indicator* indicator = manager.NewIndicator();
    indicator->Setup(id, "lid", false);
    indicator->Line(0).resize(4);
    // OHLC and POS are both marked as readers, yet only POS loses its results: the indicator
    // titled OHLC is exempt.
    indicator->SetUsingIunderscorefxn(std::string(id) != "PLAIN");
  }
  QN2::Strategy* first = manager.NewStrategy();
  EXPECT_EQ(first->GetIndiMgr(), &manager);
  // The manager holds one strategy at a time; the second takes the place of the first.
  QN2::Strategy* second = manager.NewStrategy();
  EXPECT_EQ(manager.GetStrategy(), second);
  manager.DelStrategy();
  EXPECT_EQ(manager.GetStrategy(), nullptr);
  EXPECT_EQ(manager.GetIndicator("OHLC")->GetLength(), 4);
  EXPECT_EQ(manager.GetIndicator("POS")->GetLength(), 0);
  EXPECT_EQ(manager.GetIndicator("PLAIN")->GetLength(), 4);

  // Without a strategy the readers are cleared as well.
  manager.GetIndicator("POS")->Line(0).resize(4);
  manager.DelStrategy();
  EXPECT_EQ(manager.GetIndicator("POS")->GetLength(), 0);
}

TEST(IndiManager, BackgroundColour) {
  IndiManager manager;
  EXPECT_EQ(manager.GetBackgroundColor(), 0u);
  manager.SetBackgroundColor(0xFFFFFF);
  EXPECT_EQ(manager.GetBackgroundColor(), 0xFFFFFFu);
}
