/*
 * Builds small strategy trees by hand, turns them into strategy source with
 * StrategySections::BuildSource and compares the text byte for byte, either with a literal or with
 * a golden file. Op makes the operator nodes and Sig the signal nodes, and AddChild hangs them
 * under one of the document's section roots. Besides the text, the tests check the rule flags the
 * build leaves in the document and the message boxes the fixture records in boxes_.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "KestrinFixture.h"
#include "StrategySections.h"

namespace {

using kestrintest::KestrinTest;
using V = std::vector<std::string>;

// The trailing slash matters: file names are appended directly.
const std::string kGolden = std::string(QN_SOURCE_DIR) + "/charting/strategy/kestrin/tests/golden/";

// Binary mode keeps line endings as stored, so a golden file must match the built source to the
// byte. A file that cannot be opened reads as an empty string and shows up as a mismatch.
std::string ReadGolden(const std::string& name) {
  std::ifstream in(kGolden + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An operator carries the same word in category, signalName and conditionParams. The caller
// receives ownership and hands it on to AddChild, which returns a plain pointer for adding further
// children.
std::unique_ptr<StrategyNode> Op(const char* op, int section) {
  auto node = std::make_unique<StrategyNode>();
  node->category = node->signalName = node->conditionParams = op;
  node->sectionIndex = section;
  return node;
}

// Each indicator text goes into both the full and the head field, so these trees never cover a
// case where the two differ.
std::unique_ptr<StrategyNode> Sig(const char* category, const char* i1, V v1, const char* i2, V v2, const char* type,
                                  const char* params, const char* name, int section) {
  auto node = std::make_unique<StrategyNode>();
  node->category = category;
  node->indicator1 = node->indicator1Head = i1;
  node->indicator1Values = std::move(v1);
  node->indicator2 = node->indicator2Head = i2;
  node->indicator2Values = std::move(v2);
  node->conditionType = type;
  node->conditionParams = params;
  node->signalName = name;
  node->sectionIndex = section;
  return node;
}

// With the default params the source reads CountIF((RSI1 > RSI1[1]),1)==1; tests pass other params
// to get other conditions from the same indicator.
std::unique_ptr<StrategyNode> Rsi(int section, const char* params = "1,0,1") {
  return Sig("Price", "RSI", {"14"}, "", {}, "Trend", params, "RSI Trend", section);
}
// One signal with two indicators, so it needs two variables: Momentum(c, 10) and Momentum(c, 20).
// The second is named with the suffix _1.
std::unique_ptr<StrategyNode> MomentumCross(int section) {
  return Sig("Price", "Momentum", {"3", "10"}, "Momentum", {"3", "20"}, "Cross", "0,0,1", "Momentum Cross", section);
}
std::unique_ptr<StrategyNode> StopLoss(int section) {
  return Sig("Money", "Stop Loss $", {"30000"}, "", {}, "", "", "Stop Loss $", section);
}

// Root 0 fills the buy section and root 4 the long money management section; headings of sections
// without rules are still written. The stop loss under root 4 sets the exit-long flag although the
// plain exitLong section stays empty.
TEST_F(KestrinTest, SourceOfTheExampleStrategy) {
  StrategySections doc;
  StrategyNode* group = doc.roots[0].AddChild(Op("AND", 0));
  group->AddChild(Rsi(0));
  group->AddChild(MomentumCross(0));
  doc.roots[4].AddChild(Op("AND", 4))->AddChild(StopLoss(4));
  // Starts non-empty to show that BuildSource overwrites the text even when it has nothing to put
  // there.
  std::string parameter = "old";
  const std::string source = doc.BuildSource(&parameter);
  const std::string dashes(56, '-');
  EXPECT_EQ(source,
            "\n" + dashes + "\nvar RSI1\n, Momentum2, Momentum2_1\n;\n" +
                "RSI1 = RSI(c, 14);\nMomentum2 = Momentum(c, 10);\nMomentum2_1 = Momentum(c, 20);\n"
                "\n-- buy -------------------------------------------\n"
                "if  ((CountIF((RSI1 > RSI1[1]),1)==1)\nAND(CountIF((Momentum2 Cross Over Momentum2_1),1)>0))\n then\n"
                "    Buy Next bar at Market\nend;\n"
                "\n-- exitLong -------------------------------------\n"
                "\n-- sell -----------------------------------------\n"
                "\n-- exitshort ------------------------------------\n"
                "\n-- exitlong time/money management ---------------\n"
                "\n-- StopLoss Dollar --\nSetStopLossLX(30000); \n\n"
                "\n-- exitshort time/money management --------------\n");
  EXPECT_EQ(doc.flags, StrategySections::kBuyRule | StrategySections::kExitLongRule);
  EXPECT_EQ(parameter, "");
}

TEST_F(KestrinTest, SourceGoldenFiles) {
  struct Case {
    const char* golden;
    std::function<void(StrategySections&)> build;
    unsigned flags;
  };
  const Case cases[] = {
      {"operators_only.ql",
       [](StrategySections& d) {
         // Operators without any signal below them, even nested ones, must write no rule and so
         // leave the flags at 0.
         for (int i = 0; i < StrategySections::kSectionCount; ++i) d.roots[i].AddChild(Op("AND", i));
         d.roots[0].Children()[0]->AddChild(Op("OR", 0));
       },
       0},
      {"or_lines.ql",
       [](StrategySections& d) {
         StrategyNode* group = d.roots[2].AddChild(Op("OR", 2));
         group->AddChild(Rsi(2));
         group->AddChild(Op("AND", 2));  // empty: vanishes with its operator
         group->AddChild(Rsi(2, "2,2,1"));
         group->AddChild(MomentumCross(2));
       },
       StrategySections::kSellRule},
      {"nested_groups.ql",
       [](StrategySections& d) {
         StrategyNode* group = d.roots[1].AddChild(Op("AND", 1));
         group->AddChild(Rsi(1));
         StrategyNode* inner = group->AddChild(Op("OR", 1));
         inner->AddChild(MomentumCross(1));
         inner->AddChild(Rsi(1, "1,1,2"));
         // A management signal placed from the exit tab writes no rule here.
         group->AddChild(StopLoss(1));
       },
       StrategySections::kExitLongRule},
      {"all_sections.ql",
       [](StrategySections& d) {
         for (int i = 0; i < 4; ++i) d.roots[i].AddChild(Op("AND", i))->AddChild(Rsi(i));
         StrategyNode* longs = d.roots[4].AddChild(Op("AND", 4));
         longs->AddChild(StopLoss(4));
         longs->AddChild(Sig("Time", "", {}, "", {}, "", "", "Exit On Close", 4));
         d.roots[5].AddChild(Op("AND", 5))->AddChild(Sig("Money", "", {"10", "3"}, "", {}, "", "",
                                                         "ATR Trailing Stop", 5));
       },
       0x1E0},
  };
  for (const Case& c : cases) {
    // A new document for each case, so neither flags nor variable numbers carry over from the case
    // before.
    StrategySections doc;
    c.build(doc);
    const std::string source = doc.BuildSource();
    EXPECT_EQ(source, ReadGolden(c.golden)) << c.golden;
    EXPECT_EQ(doc.flags, c.flags) << c.golden;
    // Setting the variable rewrites the golden files from the current output. The comparison above
    // has already run against the old file, so a run that changes a file still fails and the next
    // one passes. The checks are EXPECT, not ASSERT, so the loop reaches this line after a
    // mismatch.
    if (std::getenv("KESTRIN_WRITE_GOLDEN")) std::ofstream(kGolden + c.golden, std::ios::binary) << source;
  }
  EXPECT_TRUE(boxes_.empty());
}

// The counter belongs to the whole document: the RSI in section 0 becomes RSI1 and the one in
// section 3 becomes RSI2.
TEST_F(KestrinTest, SignalNumbersRunAcrossSections) {
  StrategySections doc;
  doc.roots[0].AddChild(Op("AND", 0))->AddChild(Rsi(0));
  doc.roots[3].AddChild(Op("AND", 3))->AddChild(Rsi(3));
  const std::string source = doc.BuildSource();
  EXPECT_NE(source.find("var RSI1\n, RSI2\n;\n"), std::string::npos) << source;
  // A second build starts numbering again.
  EXPECT_EQ(doc.BuildSource(), source);
}

// One signal without a formula discards everything, including the valid rule in section 0, and
// reports the reason in a single message box.
TEST_F(KestrinTest, AFailingSignalEmptiesTheSource) {
  StrategySections doc;
  doc.roots[0].AddChild(Op("AND", 0))->AddChild(Rsi(0));
  doc.roots[1].AddChild(Op("AND", 1))->AddChild(Sig("Price", "RSI", {"x"}, "", {}, "Trend", "1,0,1", "RSI", 1));
  EXPECT_EQ(doc.BuildSource(), "");
  // ASSERT, because the next line indexes the box.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "No formula for RSI (RSI)");
}

}  // namespace
