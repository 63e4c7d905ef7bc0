// Generated strategy sources go through the real formula compiler.
#include <gtest/gtest.h>

#include "KestrinCompile.h"
#include "KestrinFixture.h"
#include "QLCompiler.h"
#include "StrategySections.h"

namespace {

using kestrintest::KestrinTest;

// The functions the fixture's templates and the fixed fragments call, as
// the formula store's catalogues list them ("name=result, parameter types"
// for functions, "name=call form, result, parameter types" for built-ins).
const char* kFunctions =
    "rsi=1, 1, 1\r\ncci=1, 1\r\nstoch=1, 1, 1, 1, 1\r\nmacd=1, 1, 1, 1\r\nxavg=1, 1, 1\r\navg=1, 1, 1\r\n"
    "momentum=1, 1, 1\r\nswinghigh=1, 1, 1, 1, 1\r\nswinglow=1, 1, 1, 1, 1\r\nobv=1\r\nc_hammer=1, 1\r\n"
    "countif=1, 5, 1\r\nhighest=1, 1, 1\r\nlowest=1, 1, 1\r\nswinghighbar=1, 1, 1, 1, 1\r\n"
    "swinglowbar=1, 1, 1, 1, 1\r\nbollingerband=1, 1, 1, 1\r\nkeltnerchannel=1, 1, 1, 1\r\natr=1, 1\r\n"
    "rateofchange=1, 1, 1\r\n";
// The first number is the call form, which the function list above does not have. Names are in
// lower case, while the generated code writes them in mixed case, such as SetStopLossLX.
const char* kBuiltins =
    "close=4, 1\r\nopen=4, 1\r\nhigh=4, 1\r\nlow=4, 1\r\nc=4, 1\r\no=4, 1\r\nh=4, 1\r\nl=4, 1\r\nmarketposition=7, 1, 1\r\nbarsfromentry=7, 1, 1\r\n"
    "setstoplosslx=10, 9, 1\r\nsetstoplosssx=10, 9, 1\r\nsetstoplosspercentlx=10, 9, 1\r\n"
    "setstoplosspercentsx=10, 9, 1\r\nsetprofittargetlx=10, 9, 1\r\nsetprofittargetsx=10, 9, 1\r\n"
    "setprofittargetpercentlx=10, 9, 1\r\nsetprofittargetpercentsx=10, 9, 1\r\nsetexitoncloselx=10, 9\r\n"
    "setexitoncloseSX=10, 9\r\nsetexitonclosesx=10, 9\r\n";

// The signals of the fixture catalogue, one line each; management signals
// are only placed in the management sections.
const char* kIndex =
    "Price~T0~Osc~~RSI,Length`I`1@100~14~~\r\n"
    "Price~R0~Osc~~CCI,Length`I`1~20~~\r\n"
    "Price~P0~Avg~~Price,Price`I`0@3~3~PriceAvg,Price`I`0@3,Kind`I`0@1,Length`I`1~3,0,20\r\n"
    "Price~C0~Avg~~Momentum,Price`I`0@3,Length`I`1~3,10~Momentum,Price`I`0@3,Length`I`1~3,20\r\n"
    "Price~C0~Osc~~MACD,Price`I`0@3,Fast`I`1,Slow`I`1~3,12,26~MACDSignal,Length`I`1~9\r\n"
    "Price~T0~Swing~~SwingHigh,Strength`I`1~5~~\r\n"
    "Price~P0~Band~~Price,Price`I`0@3~3~BBTop,Length`I`1,Width`F`0~20,2\r\n"
    "Price~P0~Band~~Price,Price`I`0@3~3~BBBottom,Length`I`1,Width`F`0~20,2\r\n"
    "Price~P0~Band~~Price,Price`I`0@3~3~Diff,Price`I`0@3,Kind`I`0@1,Length`I`1~3,1,10\r\n"
    "Volume~P0~Vol~~OBV~~OBVHighest,Length`I`1~20\r\n"
    "Candle~CP~Pattern~~Hammer~~~\r\n"
    "Position~PM~Flat~~Flat~~~\r\n"
    "Money~MM~Exit~~Stop Loss $,Amount`F`0~30000~~\r\n"
    "Money~MM~Exit~~Stop Loss %,Percent`F`0~2~~\r\n"
    "Money~MM~Exit~~Profit Target $,Amount`F`0~500~~\r\n"
    "Money~MM~Exit~~Profit Target %,Percent`F`0~5~~\r\n"
    "Money~MM~Exit~~ATR Trailing Stop,Length`I`1,Factor`F`0~10,3~~\r\n"
    "Time~TM~Exit~~Exit On Close~~~\r\n"
    "Time~TM~Exit~~Exit After Bars,Bars`I`1~5~~\r\n";

// Fixture that pairs the catalogue with a working compiler. Each test builds a StrategySections
// document from catalogue records, turns it into source and expects the compiler to accept it.
class CompileTest : public KestrinTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the steps below use its dir_. The message database is
    // written before the compiler is initialised on that same folder, and the function lists are
    // handed over once the compiler is up.
    KestrinTest::SetUp();
    kestrintest::WriteMessageDatabase(dir_.string(), {}, "compiler_msg2.db");
    init_qn2_compiler(dir_.string().c_str());
    CQLCompiler::GetInstance()->SetFunctionInfo(kFunctions);
    CQLCompiler::GetInstance()->SetBFunctionInfo(kBuiltins);
    WriteRaw("KestrinIndex.dat", kIndex);
  }
  void TearDown() override {
    // Reverse order of SetUp: the compiler is shut down before the base fixture is torn down.
    shutdown_qn2_compiler();
    KestrinTest::TearDown();
  }

  // Returns an empty string when the source compiles; otherwise the text is printed by the failing
  // expectation.
  static std::string Compile(const std::string& source) { return kestrintest::CompileStrategy(source); }
  static std::unique_ptr<StrategyNode> Node(const IndexData& record, int section) {
    return kestrintest::SignalNode(record, section);
  }
  static std::unique_ptr<StrategyNode> Group(int section) { return kestrintest::OperatorNode(section); }
  // Position counts as an ordinary signal here although its type code is PM, so Flat is tried in
  // sections 0 to 3 and not in 4 and 5.
  static bool IsManagement(const IndexData& r) { return r.category == "Money" || r.category == "Time"; }
};

// Twelve ordinary signals in four sections and seven management signals in two make 48 + 14 = 62
// separate compilations.
TEST_F(CompileTest, EverySignalInEverySectionThatMayHoldIt) {
  const std::vector<IndexData>& records = SignalCatalogue::Instance()->records;
  ASSERT_EQ(records.size(), 19u);
  for (const IndexData& record : records) {
    const std::vector<int> sections = IsManagement(record) ? std::vector<int>{4, 5} : std::vector<int>{0, 1, 2, 3};
    for (int section : sections) {
      // A new document for each pair keeps a failure tied to one signal in one section.
      StrategySections doc;
      doc.roots[section].AddChild(Group(section))->AddChild(Node(record, section));
      const std::string source = doc.BuildSource();
      // Checked before compiling, since an empty source would prove nothing about the signal.
      ASSERT_FALSE(source.empty()) << record.signalName;
      EXPECT_EQ(Compile(source), "") << record.signalName << " in section " << section << "\n" << source;
    }
  }
  // The generator reports a signal it has no formula for in a message box, so an empty list means
  // that none was skipped.
  EXPECT_TRUE(boxes_.empty());
}

// Puts the signals together in one source, where variable names must not collide and the sections
// must fit each other. The twelve ordinary signals come first in the index, so i % 4 deals three
// to each of sections 0 to 3; the seven management signals go into both 4 and 5.
TEST_F(CompileTest, AStrategyUsingAllSixSections) {
  const std::vector<IndexData>& records = SignalCatalogue::Instance()->records;
  StrategySections doc;
  // Plain pointers to nodes owned by the roots of doc; they stay valid because nothing is removed
  // while they are in use.
  StrategyNode* groups[StrategySections::kSectionCount];
  for (int i = 0; i < StrategySections::kSectionCount; ++i) groups[i] = doc.roots[i].AddChild(Group(i));
  for (size_t i = 0; i < records.size(); ++i) {
    if (IsManagement(records[i])) {
      for (int section : {4, 5}) groups[section]->AddChild(Node(records[i], section));
    } else {
      const int section = static_cast<int>(i % 4);
      groups[section]->AddChild(Node(records[i], section));
    }
  }
  const std::string source = doc.BuildSource();
  ASSERT_FALSE(source.empty());
  EXPECT_EQ(doc.flags, 0x1E0u);
  EXPECT_EQ(Compile(source), "") << source;
}

}  // namespace
