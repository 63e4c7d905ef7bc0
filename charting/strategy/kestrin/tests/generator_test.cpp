/*
 * Pins down the source text that CQLGenerator makes from one signal node. GenerateSignal raises a
 * shared counter, uses it as the suffix of the variable names and returns the condition; variable
 * names, definitions and exit code are then read from the same singleton and describe the latest
 * call only. Management signals give exit code and an empty condition. A signal that cannot be
 * turned into source gives neither and is reported in a message box. The nodes are filled by hand,
 * so no catalogue is involved.
 */
#include <gtest/gtest.h>

#include "KestrinFixture.h"
#include "QLGenerator.h"
#include "StrategyNode.h"

namespace {

using kestrintest::KestrinTest;
using V = std::vector<std::string>;

// Flat description of a node for the tables. The default values let a row stop after the last
// member it needs, so the order of the members matters to every row.
struct Signal {
  const char* category;
  const char* indicator1;
  V values1;
  const char* indicator2 = "";
  V values2 = {};
  const char* type = "";
  const char* params = "";
  const char* name = "";
  int section = 0;
};

// Sets the indicator text and its head to the same string and adds no parameter definitions, since
// the tests here need only heads and values.
std::unique_ptr<StrategyNode> Make(const Signal& s) {
  auto node = std::make_unique<StrategyNode>();
  node->category = s.category;
  node->indicator1 = s.indicator1;
  node->indicator1Head = s.indicator1;
  node->indicator1Values = s.values1;
  node->indicator2 = s.indicator2;
  node->indicator2Head = s.indicator2;
  node->indicator2Values = s.values2;
  node->conditionType = s.type;
  node->conditionParams = s.params;
  node->signalName = s.name;
  node->sectionIndex = s.section;
  return node;
}

class GeneratorTest : public KestrinTest {
 protected:
  // Generates the node as signal number n of its strategy.
  std::string Generate(const StrategyNode& node, int n = 1) {
    // The counter is raised before it is used, so it is set one below the wanted number: n = 7
    // stores 6 and the variable becomes OBV7. Without this the suffix would depend on the signals
    // generated earlier.
    CQLGenerator::SignalCounter() = n - 1;
    return CQLGenerator::Instance()->GenerateSignal(node);
  }
};

// Turns an indicator's text plus the signal number into a variable name. In "Rate (x)" with 12 the
// opening bracket with its space and the closing bracket each become one underscore, giving
// Rate_x_12; % is spelled PCNT and $ becomes D.
TEST_F(GeneratorTest, VariableNames) {
  struct Case {
    const char* indicator;
    int n;
    const char* name;
  };
  const Case cases[] = {
      {"RSI", 1, "RSI1"},          {"DI+ (14)", 4, "DMIPlus_14_4"}, {"DI- (14)", 2, "DMIMinus_14_2"},
      {"DI- DI+", 1, "DMIMinusDI+1"}, {"A %K/$ B", 2, "A_PCNT_K_D_B2"}, {"Rate (x)", 12, "Rate_x_12"},
  };
  for (const Case& c : cases) EXPECT_EQ(CQLGenerator::VariableName(c.indicator, c.n), c.name) << c.indicator;
}

// A trend or comparison must hold on each of the n bars, hence ==n. A reversal, cross or candle
// needs to happen only once in the window, hence >0.
TEST_F(GeneratorTest, ConditionForms) {
  struct Case {
    const char* what;
    Signal signal;
    const char* condition;
  };
  // Trend parameters are bars back, operator and bar count: 2,1,3 compares with RSI1[2] using >=
  // over 3 bars. Reversal has bars back, direction, held flag and window; cross has direction,
  // held flag and window; candle only the last two. Without the held flag the window is 1 whatever
  // the last number says, so 2,1,0,3 ends in 1. Compare has operator and bar count. If both
  // indicators share a name, the second variable gets _1.
  const Case cases[] = {
      {"trend up", {"Price", "RSI", {"14"}, "", {}, "Trend", "1,0,1"}, "CountIF((RSI1 > RSI1[1]),1)==1"},
      {"trend up or same", {"Price", "RSI", {"14"}, "", {}, "Trend", "2,1,3"}, "CountIF((RSI1 >= RSI1[2]),3)==3"},
      {"trend down", {"Price", "RSI", {"14"}, "", {}, "Trend", "1,2,1"}, "CountIF((RSI1 < RSI1[1]),1)==1"},
      {"trend down or same", {"Price", "RSI", {"14"}, "", {}, "Trend", "1,3,1"}, "CountIF((RSI1 <= RSI1[1]),1)==1"},
      {"reversal up, held", {"Price", "CCI", {"20"}, "", {}, "Reversal", "2,0,1,3"},
       "CountIF((CCI1[1] < CCI1[2+1] And CCI1 > CCI1[2]),3)>0"},
      {"reversal down, not held", {"Price", "CCI", {"20"}, "", {}, "Reversal", "2,1,0,3"},
       "CountIF((CCI1[1] > CCI1[2+1] And CCI1 < CCI1[2]),1)>0"},
      {"compare same or greater", {"Price", "RSI", {"14"}, "CCI", {"20"}, "Compare", "0,1"},
       "CountIF((RSI1 >= CCI1),1)==1"},
      {"compare same or less", {"Price", "RSI", {"14"}, "CCI", {"20"}, "Compare", "1,2"},
       "CountIF((RSI1 <= CCI1),2)==2"},
      {"compare greater", {"Price", "RSI", {"14"}, "CCI", {"20"}, "Compare", "2,1"}, "CountIF((RSI1 > CCI1),1)==1"},
      {"compare less", {"Price", "RSI", {"14"}, "CCI", {"20"}, "Compare", "3,1"}, "CountIF((RSI1 < CCI1),1)==1"},
      {"cross over", {"Price", "RSI", {"14"}, "CCI", {"20"}, "Cross", "0,0,1"},
       "CountIF((RSI1 Cross Over CCI1),1)>0"},
      {"cross under, held", {"Price", "RSI", {"14"}, "CCI", {"20"}, "Cross", "1,1,4"},
       "CountIF((RSI1 Cross Under CCI1),4)>0"},
      {"same indicator twice", {"Price", "Momentum", {"3", "10"}, "Momentum", {"3", "20"}, "Cross", "0,0,1"},
       "CountIF((Momentum1 Cross Over Momentum1_1),1)>0"},
      {"candle held", {"Candle", "Hammer", {}, "", {}, "Candle", "1,3", "Hammer"}, "CountIF(C_Hammer(14),3)>0"},
      {"candle not held", {"Candle", "Hammer", {}, "", {}, "Candle", "0,3", "Hammer"}, "CountIF(C_Hammer(14),1)>0"},
      {"position", {"Position", "", {}, "", {}, "", "", "Flat"}, "MarketPosition==0"},
      {"volume category", {"Volume", "RSI", {"14"}, "", {}, "Trend", "1,0,1"}, "CountIF((RSI1 > RSI1[1]),1)==1"},
  };
  for (const Case& c : cases) {
    boxes_.clear();
    EXPECT_EQ(Generate(*Make(c.signal)), c.condition) << c.what;
    EXPECT_TRUE(boxes_.empty()) << c.what;
  }
}

// Checks which names are declared and how each is computed. A second indicator may use its own
// values, the first one's call text or the first one's variable, depending on its head.
TEST_F(GeneratorTest, VariablesAndDefinitions) {
  struct Case {
    const char* what;
    Signal signal;
    int n;
    const char* names;
    const char* defs;
  };
  // The leading price code becomes a letter, 0 for o and 3 for c, while RSI has no code and gets c
  // added. MACDSignal has only its length 9 and repeats the whole MACD call; the bands and
  // OBVHighest refer to the variable, Price1 or OBV7. The lower band is the same function with the
  // width negated. The swing definitions sit inside an if, so the variable is assigned only when a
  // swing bar was found.
  const Case cases[] = {
      {"one indicator", {"Price", "RSI", {"14"}}, 1, "RSI1", "RSI1 = RSI(c, 14);\n"},
      {"price letter and own average values",
       {"Price", "Price", {"3"}, "PriceAvg", {"3", "0", "20"}}, 2, "Price2, PriceAvg2",
       "Price2 = c;\nPriceAvg2 = Avg(c, 20)[0];\n"},
      {"average of the first indicator",
       {"Price", "MACD", {"0", "12", "26"}, "MACDSignal", {"9"}}, 1, "MACD1, MACDSignal1",
       "MACD1 = MACD(o, 12, 26);\nMACDSignal1 = Xavg(MACD(o, 12, 26), 9);\n"},
      {"swing wrap", {"Price", "SwingHigh", {"5"}}, 3, "SwingHigh3",
       "if SwingHighBar(1,High,5,5+1)[1]<>-1 then\n\tSwingHigh3 = SwingHigh(1, h, 5, 5+1);\nend;\n"},
      {"swing low wrap", {"Price", "SwingLow", {"4"}}, 1, "SwingLow1",
       "if SwingLowBar(1,Low,4,4+1)[1]<>-1 then\n\tSwingLow1 = SwingLow(1, l, 4, 4+1);\nend;\n"},
      {"band on the first variable", {"Price", "Price", {"3"}, "BBTop", {"20", "2"}}, 1, "Price1, BBTop1",
       "Price1 = c;\nBBTop1 = BollingerBand(Price1, 20, 2);\n"},
      {"lower band", {"Price", "Price", {"3"}, "BBBottom", {"20", "2"}}, 1, "Price1, BBBottom1",
       "Price1 = c;\nBBBottom1 = BollingerBand(Price1, 20, -2);\n"},
      {"OBV of the same signal", {"Volume", "OBV", {}, "OBVHighest", {"20"}}, 7, "OBV7, OBVHighest7",
       "OBV7 = OBV;\nOBVHighest7 = Highest(OBV7, 20)[1];\n"},
      {"five values", {"Price", "Stoch", {"1", "2", "3", "4", "5"}}, 1, "Stoch1", "Stoch1 = ;\n"},
      {"four values", {"Price", "Stoch", {"5", "3", "3", "1"}}, 1, "Stoch1", "Stoch1 = Stoch(5, 3, 3, 1);\n"},
  };
  for (const Case& c : cases) {
    // The returned condition is not needed here; the call is made for the names and definitions it
    // leaves in the singleton.
    Generate(*Make(c.signal), c.n);
    CQLGenerator* g = CQLGenerator::Instance();
    EXPECT_EQ(g->GetVarNames(), c.names) << c.what;
    EXPECT_EQ(g->GetVarDefs(), c.defs) << c.what;
  }
  // A second indicator without a head is declared but not defined.
  auto node = Make({"Price", "RSI", {"14"}, "CCI", {"20"}, "Compare", "0,1"});
  // The name comes from indicator2 and the definition from indicator2Head, so clearing the head
  // alone removes just the definition.
  node->indicator2Head.clear();
  Generate(*node);
  EXPECT_EQ(CQLGenerator::Instance()->GetVarNames(), "RSI1, CCI1");
  EXPECT_EQ(CQLGenerator::Instance()->GetVarDefs(), "RSI1 = RSI(c, 14);\n");
}

// Calls the expression builder directly, with the head in the bracketed form it expects. The
// result depends on the head and on how many values there are: Price with one value is just the
// letter, with two it is an ordinary call.
TEST_F(GeneratorTest, ExpressionTable) {
  struct Case {
    const char* bracketed;
    V values;
    const char* expression;
  };
  // For the averaged forms the second value selects the average: 0 gives the simple one and a
  // non-zero value, such as 1 or the 2 of ROCAvg, the exponential one. PriceAvg takes an optional
  // fourth value as its offset, so 3,0,10,2 ends in [2] and without it in [0]. Highest has a fixed
  // [1].
  const Case cases[] = {
      {"[ OBV ]", {}, "OBV"},
      {"[ CCI ]", {"20"}, "CCI(20)"},
      {"[ Price ]", {"1"}, "h"},
      {"[ Price ]", {"2", "5"}, "Price(l, 5)"},
      {"[ Momentum ]", {"3", "10"}, "Momentum(c, 10)"},
      {"[ Highest ]", {"1", "10"}, "Highest(h, 10)[1]"},
      {"[ MACD ]", {"3", "12", "26"}, "MACD(c, 12, 26)"},
      {"[ Diff ]", {"3", "0", "10"}, "c - Avg(c, 10)"},
      {"[ Diff ]", {"3", "1", "10"}, "c - Xavg(c, 10)"},
      {"[ PriceAvg ]", {"3", "1", "10"}, "Xavg(c, 10)[0]"},
      {"[ Disparity ]", {"3", "0", "10"}, "100 * (c / Avg(c, 10) - 1)"},
      {"[ Disparity ]", {"3", "1", "10"}, "100 * (c / XAvg(c, 10) - 1)"},
      {"[ ROCAvg ]", {"3", "0", "10", "5"}, "Avg(RateOfChange(c, 10), 5)"},
      {"[ ROCAvg ]", {"3", "2", "10", "5"}, "Xavg(RateOfChange(c, 10), 5)"},
      {"[ PriceAvg ]", {"3", "0", "10", "2"}, "Avg(c, 10)[2]"},
      {"[ MACDHist ]", {"3", "12", "26", "9"}, "macd(c, 12, 26) - Xavg(macd(c, 12, 26), 9)"},
  };
  // The assignment and the closing semicolon are added here so that the table holds only
  // expressions.
  for (const Case& c : cases)
    EXPECT_EQ(CQLGenerator::Instance()->_getFunctionStr("X", c.bracketed, c.values),
              std::string("X = ") + c.expression + ";\n")
        << c.bracketed << " with " << c.values.size() << " values";
}

// Exit signals act through GetExitCode: the condition stays empty and no variables are declared.
// The section picks the side, 1 and 4 for long and 3 and 5 for short.
TEST_F(GeneratorTest, ExitBlocks) {
  struct Case {
    const char* what;
    const char* category;
    const char* name;
    V values;
    int section;
    const char* code;
  };
  // The expected texts are compared character by character, including the blanks before line ends.
  // Values are copied as written, so 2.5 keeps its decimals. The name Loss resolves to the dollar
  // stop and not to the percent one. An empty name falls to one entry of its category: the ATR
  // stop for Money, the exit on close for Time.
  const Case cases[] = {
      {"ATR long", "Money", "ATR Trailing Stop", {"10", "3"}, 4,
       "-- ATR trailing stop --\nif MarketPosition == 1 then \n ExitLong Next bar Highest(H, BarsFromEntry + 1) - "
       "ATR(10)*3 stop; \nend;\n"},
      {"ATR short", "Money", "ATR Trailing Stop", {"10", "3"}, 5,
       "-- ATR trailing stop --\nif MarketPosition == -1 then \n  ExitShort Next bar Lowest(L, BarsFromEntry + 1) + "
       "ATR(10)*3 stop; \nend;\n"},
      {"stop loss long", "Money", "Stop Loss $", {"30000"}, 4, "-- StopLoss Dollar --\nSetStopLossLX(30000); \n"},
      {"stop loss long from the exit tab", "Money", "Stop Loss $", {"30000"}, 1,
       "-- StopLoss Dollar --\nSetStopLossLX(30000); \n"},
      {"stop loss short", "Money", "Stop Loss $", {"30000"}, 5, "-- StopLoss Dollar --\nSetStopLossSX(30000); \n"},
      {"stop loss short from the exit tab", "Money", "Stop Loss $", {"300"}, 3,
       "-- StopLoss Dollar --\nSetStopLossSX(300); \n"},
      {"stop loss percent", "Money", "Stop Loss %", {"2.5"}, 4,
       "-- StopLoss Percent --\nSetStopLossPercentLX(2.5); \n"},
      {"profit target", "Money", "Profit Target $", {"500"}, 5, "-- ProfitTarget Dollar--\nSetProfitTargetSX(500); \n"},
      {"profit target percent", "Money", "Profit Target %", {"5"}, 4,
       "-- ProfitTarget Percent --\nSetProfitTargetPercentLX(5); \n"},
      {"exit on close long", "Time", "Exit On Close", {}, 4, "-- Exit EOD --\nSetExitOnCloseLX();\n"},
      {"exit on close short", "Time", "Exit On Close", {}, 5, "-- Exit EOD --\nSetExitOnCloseSX();\n"},
      {"fixed bars long", "Time", "Exit After Bars", {"5"}, 4,
       "-- Exit Fixed Bars --\nIf BarsFromEntry == 5 Then\n    ExitLong This bar on Close;\nend;\n"},
      {"fixed bars short", "Time", "Exit After Bars", {"5"}, 5,
       "-- Exit Fixed Bars --\nIf BarsFromEntry == 5 Then\n    ExitShort This bar on Close;\nend;\n"},
      {"first key in table order wins", "Money", "Loss", {"7"}, 4, "-- StopLoss Dollar --\nSetStopLossLX(7); \n"},
      {"empty name money", "Money", "", {"10", "2"}, 4,
       "-- ATR trailing stop --\nif MarketPosition == 1 then \n ExitLong Next bar Highest(H, BarsFromEntry + 1) - "
       "ATR(10)*2 stop; \nend;\n"},
      {"empty name time", "Time", "", {}, 5, "-- Exit EOD --\nSetExitOnCloseSX();\n"},
  };
  for (const Case& c : cases) {
    boxes_.clear();
    auto node = Make({c.category, "", c.values, "", {}, "", "", c.name, c.section});
    EXPECT_EQ(Generate(*node), "") << c.what;
    EXPECT_EQ(CQLGenerator::Instance()->GetExitCode(), c.code) << c.what;
    EXPECT_EQ(CQLGenerator::Instance()->GetVarNames(), "") << c.what;
    EXPECT_TRUE(boxes_.empty()) << c.what;
  }
}

// A signal that fails gives no condition and no exit code, and the user is told which one it was.
// The message joins the indicator and the signal name, so exit signals, which have no indicator,
// show two spaces before the bracket.
TEST_F(GeneratorTest, SignalsWithoutSourceAreReported) {
  struct Case {
    const char* what;
    Signal signal;
    std::vector<std::string> texts;
  };
  // Values and parameters become part of the source as text, so they must be plain numbers:
  // 14);Buy would end the call and add a statement. 1e9 is refused as well, although 2.5 is
  // accepted elsewhere. An unknown category brings two messages, first its own and then the
  // general one. The last row lacks the third parameter that a trend needs.
  const Case cases[] = {
      {"unknown category", {"Foo", "RSI", {"14"}, "", {}, "Trend", "1,0,1", "RSI Trend"},
       {"Unknown Category[Foo] !!!", "No formula for RSI (RSI Trend)"}},
      {"unknown condition type", {"Price", "RSI", {"14"}, "", {}, "Sideways", "1,0,1", "RSI x"},
       {"No formula for RSI (RSI x)"}},
      {"exit name not in any text", {"Money", "", {"1"}, "", {}, "", "", "Trailing"}, {"No formula for  (Trailing)"}},
      {"value that is no number", {"Price", "RSI", {"14);Buy"}, "", {}, "Trend", "1,0,1", "RSI Trend"},
       {"No formula for RSI (RSI Trend)"}},
      {"parameter that is no number", {"Price", "RSI", {"14"}, "", {}, "Trend", "1,0,1 then", "RSI Trend"},
       {"No formula for RSI (RSI Trend)"}},
      {"exit value that is no number", {"Money", "", {"1e9"}, "", {}, "", "", "Stop Loss $"},
       {"No formula for  (Stop Loss $)"}},
      {"price code out of range", {"Price", "Price", {"7"}, "", {}, "Trend", "1,0,1", "P"}, {"No formula for Price (P)"}},
      {"missing parameter", {"Price", "RSI", {"14"}, "", {}, "Trend", "1,0", "RSI Trend"},
       {"No formula for RSI (RSI Trend)"}},
  };
  for (const Case& c : cases) {
    boxes_.clear();
    EXPECT_EQ(Generate(*Make(c.signal)), "") << c.what;
    CQLGenerator* g = CQLGenerator::Instance();
    // Joining both texts checks them at once, and also that nothing is left over from the row
    // before.
    EXPECT_EQ(g->GetCondition() + g->GetExitCode(), "") << c.what;
    // A value that is no number lets nothing of the signal into the source.
    if (std::string(c.what).find("number") != std::string::npos) {
      // The rows are chosen by the word "number" in their description, so rewording one can
      // silently drop this check. The other rows may leave names or definitions behind and are not
      // tested for it.
      EXPECT_EQ(g->GetVarDefs() + g->GetVarNames(), "") << c.what;
    }
    // Stops the test on a wrong count, because the lines below index boxes_ and read its last
    // entry.
    ASSERT_EQ(boxes_.size(), c.texts.size()) << c.what;
    for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(boxes_[i].text, c.texts[i]) << c.what;
    EXPECT_EQ(boxes_.back().caption, "Wizard") << c.what;
    EXPECT_EQ(boxes_.back().type, MB_OK | MB_ICONWARNING) << c.what;
  }
}

// AND and OR only group other nodes. They return before the counter is raised, so an operator
// between two signals leaves no gap in the variable numbers.
TEST_F(GeneratorTest, OperatorNodesAreNotGenerated) {
  auto node = Make({"AND", "", {}});
  CQLGenerator::SignalCounter() = 0;
  // Called without the Generate helper, so that the counter set just above can be compared
  // afterwards.
  EXPECT_EQ(CQLGenerator::Instance()->GenerateSignal(*node), "");
  EXPECT_EQ(CQLGenerator::SignalCounter(), 0);
}

}  // namespace
