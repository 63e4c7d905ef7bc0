// Compiled indicators run through Indicator over small daily series: the
// stored formula is compiled by the real compiler, built by the runtime and
// stepped bar by bar.
#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CompiledFixture.h"
#include "FormulaRow.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "LineData.h"
#include "Q2CompileErrorText.h"
#include "QL2Formula.h"
#include "QLCompileError.h"
#include "QN2Error.h"
#include "strevo2.h"

namespace compiledtest {
namespace {

using QN2::NO_VALUE;
using Values = std::vector<double>;
constexpr double X = NO_VALUE;

// close + LEN on every bar.
StoredFormula SumUp(const std::string& etc = "") {
  StoredFormula f;
  f.id = "SumUp";
  f.expr = "var LEN = $LEN$;\r\nplot1(close + LEN, \"Sum\");\r\n";
  f.parameter = "LEN=2\r\n";
  f.property = "LINE_01=Sum,1,1,1,#ff0000";
  f.etc = etc;
  return f;
}

// close - close[LEN]: the look-back is known only when the formula runs.
StoredFormula Back(int len) {
  StoredFormula f;
  f.id = "Back";
  f.expr = "var LEN = $LEN$;\r\nplot1(close - close[LEN], \"Diff\");\r\n";
  f.parameter = "LEN=" + std::to_string(len) + "\r\n";
  f.property = "LINE_01=Diff,1,1,1,#ff0000";
  return f;
}

class CompiledIndicatorTest : public CompiledTest {
 protected:
  QN2::Indicator& Make(const StoredFormula& f) {
    Store(f);
    indicator_ = manager_.NewIndicator();
    indicator_->Setup(f.id, f.cls, false);
    return *indicator_;
  }
  Values Line0() { return indicator_->Line(0).ResultVector(); }

  QN2::IndiManager manager_;
  QN2::Indicator* indicator_ = nullptr;
  QN2::OHLCData data_;
};

TEST_F(CompiledIndicatorTest, StoredFormulaRunsBarByBar) {
  QN2::Indicator& ind = Make(SumUp());
  FillCloses(data_, {10, 11, 12, 13, 14});
  ind.ExecScript(data_);
  EXPECT_FALSE(ind.IsFailed());
  EXPECT_EQ(Line0(), (Values{12, 13, 14, 15, 16})) << Text(Line0());
  EXPECT_EQ(ind.LineProp(0).beginBar, 0);
  EXPECT_FALSE(ind.GetUsingIunderscorefxn());
  EXPECT_TRUE(WorkFiles().empty()) << "a successful build removes its files";
  EXPECT_TRUE(boxes_.empty());
}

// The program starts the engine on its home's Windows-style data path
// (backslashes, letters in another case): the compile files still go to
// the real data folder's "tcc".
TEST_F(CompiledIndicatorTest, AWindowsStyleDataPathCompilesIntoTheRealFolder) {
  std::string spelled = Folder();
  std::replace(spelled.begin(), spelled.end(), '/', '\\');
  const std::size_t leaf = spelled.rfind('\\') + 1;
  std::transform(spelled.begin() + static_cast<long>(leaf), spelled.end(), spelled.begin() + static_cast<long>(leaf),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  ASSERT_NE(spelled.substr(leaf), Folder().substr(leaf));
  shutdown_qn2_strevo2();
  init_qn2_strevo2(spelled.c_str());
  QN2::Indicator& ind = Make(SumUp());
  FillCloses(data_, {10, 11, 12});
  ind.ExecScript(data_);
  EXPECT_FALSE(ind.IsFailed()) << (boxes_.empty() ? "" : boxes_.back());
  EXPECT_EQ(Line0(), (Values{12, 13, 14})) << Text(Line0());
  EXPECT_TRUE(std::filesystem::is_directory(Folder() + "/tcc"));
}

TEST_F(CompiledIndicatorTest, LookBackGrowsAndTheRunStartsAgain) {
  struct Case {
    int len;
    int bars;
  };
  for (const Case& c : {Case{3, 7}, Case{30, 35}}) {
    QN2::Indicator& ind = Make(Back(c.len));
    std::vector<double> closes;
    for (int i = 0; i < c.bars; ++i) closes.push_back(100 + i);
    FillCloses(data_, closes);
    ind.ExecScript(data_);
    // The bars before the look-back have no value: their price is read
    // before the first bar, which ends only that bar's call.
    Values expected(static_cast<std::size_t>(c.bars), X);
    for (int i = c.len; i < c.bars; ++i) expected[static_cast<std::size_t>(i)] = c.len;
    EXPECT_EQ(Line0(), expected) << "look-back " << c.len << ":" << Text(Line0());
    EXPECT_EQ(ind.LineProp(0).beginBar, c.len) << c.len;
    EXPECT_FALSE(ind.IsFailed()) << c.len;
  }
}

// A division by a constant power of two runs as a multiplication by its
// reciprocal: on every bar, a missing close and the extremes of the doubles
// included, it gives the bits of the plain division (the divisor in
// parentheses, which the compiler leaves a division), and the look-back's
// first bars stay without a value.
TEST_F(CompiledIndicatorTest, ADivisionByAPowerOfTwoGivesTheDivisionsValues) {
  const Values closes = {0.1, 3.3, -7.7, 1e-310, 5e-324, 1.7976931348623157e308, X, 12.34, -0.0, 100.25};
  for (const char* divisor : {"2", "4", "0.5", "1024", "1", "-8", "3"}) {
    Values lines[2];
    for (int form = 0; form < 2; ++form) {
      StoredFormula f;
      f.id = form == 0 ? "Halves" : "Divided";
      const std::string d = form == 0 ? divisor : std::string("(") + divisor + ")";
      f.expr = "plot1((close - close[2] + close[2]) / " + d + ", \"Q\");\r\n";
      f.property = "LINE_01=Q,1,1,1,#ff0000";
      QN2::Indicator& ind = Make(f);
      FillCloses(data_, closes);
      ind.ExecScript(data_);
      EXPECT_FALSE(ind.IsFailed()) << divisor;
      lines[form] = Line0();
    }
    ASSERT_EQ(lines[0].size(), closes.size()) << divisor;
    ASSERT_EQ(lines[1].size(), closes.size()) << divisor;
    for (std::size_t i = 0; i < closes.size(); ++i)
      EXPECT_EQ(std::bit_cast<uint64_t>(lines[0][i]), std::bit_cast<uint64_t>(lines[1][i]))
          << "/ " << divisor << " on bar " << i << ": " << lines[0][i] << " and " << lines[1][i];
    EXPECT_EQ(lines[0][0], X) << divisor;
    EXPECT_EQ(lines[0][1], X) << divisor;
  }
}

TEST_F(CompiledIndicatorTest, LaterRunsComputeOnlyTheChangedAndNewBars) {
  QN2::Indicator& ind = Make(SumUp());
  FillCloses(data_, {10, 11, 12, 13, 14});
  ind.ExecScript(data_);
  // A mark on an old bar survives the following runs: they do not go there.
  ind.Line(0)[0] = 999;

  AppendBar(data_, {15, 16, 14, 15.5});
  ind.ExecScript(data_);
  EXPECT_EQ(Line0(), (Values{999, 13, 14, 15, 16, 17.5})) << Text(Line0());

  // A tick of the same day changes the last bar: it is computed again.
  QN2::QnTickData tick;
  tick.tradeDate = static_cast<int32_t>(data_.GetTime(5));
  tick.time = static_cast<int32_t>(data_.GetTime(5) + 5 * 3600);
  tick.price = 20;
  data_.AddRealTick(tick, 0);
  ind.ExecScript(data_);
  EXPECT_EQ(Line0(), (Values{999, 13, 14, 15, 16, 22})) << Text(Line0());

  // After ClearResult every bar is computed again.
  ind.ClearResult();
  ind.ExecScript(data_);
  EXPECT_EQ(Line0(), (Values{12, 13, 14, 15, 16, 22})) << Text(Line0());
}

TEST_F(CompiledIndicatorTest, UpdateOnCompletedBarsWaitsForTheLastBar) {
  QN2::Indicator& ind = Make(SumUp("UPDATE_EVERYTICK=0"));
  ASSERT_FALSE(ind.GetUpdateEveryTick());
  FillCloses(data_, {10, 11, 12});
  ASSERT_FALSE(data_.IsLastBarCompleted());
  ind.ExecScript(data_);
  EXPECT_EQ(Line0(), (Values{12, 13, X})) << "the open bar waits:" << Text(Line0());
  ind.ExecScript(data_);
  EXPECT_EQ(Line0(), (Values{12, 13, X})) << "still open:" << Text(Line0());

  CompleteLastBar(data_);
  ASSERT_TRUE(data_.IsLastBarCompleted());
  ind.ExecScript(data_);
  EXPECT_EQ(Line0(), (Values{12, 13, 14})) << "completed:" << Text(Line0());
}

TEST_F(CompiledIndicatorTest, EveryTickRunsTheOpenLastBar) {
  QN2::Indicator& ind = Make(SumUp());
  FillCloses(data_, {10, 11, 12});
  ASSERT_FALSE(data_.IsLastBarCompleted());
  ind.ExecScript(data_);
  EXPECT_EQ(Line0(), (Values{12, 13, 14})) << Text(Line0());
}

TEST_F(CompiledIndicatorTest, NewParametersRunFromTheFirstBar) {
  QN2::Indicator& ind = Make(SumUp());
  FillCloses(data_, {10, 11, 12});
  ind.ExecScript(data_);
  ASSERT_EQ(Line0(), (Values{12, 13, 14})) << Text(Line0());

  ind.SetIndiParam("LEN", "5", 0);
  EXPECT_EQ(ind.GetIndiParam("LEN", 0), "5");
  ind.ExecScript(data_);
  EXPECT_EQ(Line0(), (Values{15, 16, 17})) << Text(Line0());

  // A value the compiler refuses keeps the old parameters and the old
  // environment, which goes on from where it stopped.
  ind.Line(0)[0] = 999;
  try {
    ind.SetIndiParam("LEN", "nosuch", 0);
    ADD_FAILURE() << "the value was taken";
  } catch (const QN2::QN2Error& e) {
    EXPECT_STREQ(e.what(), "LEN:invalid value (nosuch)");
  }
  EXPECT_EQ(ind.GetIndiParam("LEN", 0), "5");
  EXPECT_TRUE(boxes_.empty()) << "compile errors are shown by the caller: " << boxes_.front();
  ind.ExecScript(data_);
  EXPECT_EQ(Line0(), (Values{999, 16, 17})) << Text(Line0());
}

// A refused value leaves the indicator set up as before: its parameter
// column, which the next build compiles, holds the old value again, and a
// later good value is taken.
TEST_F(CompiledIndicatorTest, RefusedValueLeavesTheOldParametersToBuildWith) {
  QN2::Indicator& ind = Make(SumUp());
  FillCloses(data_, {10, 11, 12});
  for (const char* refused : {"abc", "nosuch"}) {
    EXPECT_THROW(ind.SetIndiParam("LEN", refused, 0), QN2::QN2Error) << refused;
    EXPECT_EQ(ind.GetIndiParam("LEN", 0), "2") << refused;
    EXPECT_EQ(ind.GetField(QN2::FD_PARAMETER), "LEN=2") << refused;
  }
  // No environment yet: the run builds it with the old value.
  auto* formula = dynamic_cast<QN2::QL2Formula*>(ind.GetFormula());
  ASSERT_NE(formula, nullptr);
  ASSERT_FALSE(formula->HasEnvironment());
  ind.ExecScript(data_);
  EXPECT_FALSE(ind.IsFailed());
  EXPECT_EQ(Line0(), (Values{12, 13, 14})) << Text(Line0());

  ind.SetIndiParam("LEN", "3", 0);
  ind.ExecScript(data_);
  EXPECT_EQ(Line0(), (Values{13, 14, 15})) << Text(Line0());
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

TEST_F(CompiledIndicatorTest, CompileErrorFailsTheSetupWithTheCompilerMessage) {
  StoredFormula f = SumUp();
  f.id = "Broken";
  f.expr = "var worth = 0;\r\nworth = nosuch + 1;\r\nplot1(worth);\r\n";
  Store(f);
  QN2::Indicator* ind = manager_.NewIndicator();
  try {
    ind->Setup("Broken", "lid", false);
    ADD_FAILURE() << "compiled";
  } catch (const Q2CompileException& e) {
    ASSERT_FALSE(e.vecErrorData.empty());
    const std::string text = QN2::GetErrorText(e, 0);
    EXPECT_NE(text.find("Broken(lid)"), std::string::npos) << text;
    EXPECT_NE(text.find("undefined variable"), std::string::npos) << text;
  }
  EXPECT_TRUE(ind->IsFailed());
  EXPECT_TRUE(boxes_.empty());

  // The compiler was released: the next formula compiles.
  QN2::Indicator& good = Make(SumUp());
  EXPECT_FALSE(good.IsFailed());
}

TEST_F(CompiledIndicatorTest, FailedBuildMakesTheFormulaInvalid) {
  // Inline C that the formula compiler passes on and the C compiler refuses.
  StoredFormula f = SumUp();
  f.id = "NoLink";
  f.expr = "var worth = 0;\r\n#v.worth = no_such_function(1);\r\nplot1(worth);\r\n";
  QN2::Indicator& ind = Make(f);
  ASSERT_FALSE(ind.IsFailed()) << "the formula language itself is fine";
  FillCloses(data_, {10, 11, 12});
  try {
    ind.ExecScript(data_);
    ADD_FAILURE() << "built";
  } catch (const std::exception& e) {
    EXPECT_STRNE(e.what(), "") << "the build says why";
  }
  EXPECT_TRUE(ind.IsFailed());

  try {
    ind.ExecScript(data_);
    ADD_FAILURE() << "ran";
  } catch (const QN2::QN2Error& e) {
    EXPECT_STREQ(e.what(), "indicator invalid");
  }
  EXPECT_TRUE(ind.IsFailed());
  auto* formula = dynamic_cast<QN2::QL2Formula*>(ind.GetFormula());
  ASSERT_NE(formula, nullptr);
  EXPECT_TRUE(formula->IsInvalid());
  EXPECT_FALSE(formula->HasEnvironment());
}

TEST_F(CompiledIndicatorTest, VerificationFailuresByKind) {
  QN2::Indicator owner;
  std::unique_ptr<QN2::Formula> formula(QN2::CreateFormula(&owner, "Nope", "lid"));
  ASSERT_NE(dynamic_cast<QN2::QL2Formula*>(formula.get()), nullptr);
  // A formula that is not stored: the build's own exception, no box.
  try {
    formula->OnSetupAsFunc(&owner);
    ADD_FAILURE() << "verified";
  } catch (const Q2CompileException& e) {
    EXPECT_STREQ(e.what(), " Nope : not exist file!");
  }
  EXPECT_TRUE(boxes_.empty());

  // A store that cannot be read: any other error is shown, then passed on.
  Store(SumUp());
  std::unique_ptr<QN2::Formula> stored(QN2::CreateFormula(&owner, "SumUp", "lid"));
  RunSql("usrdata2.db", "drop table files");
  EXPECT_ANY_THROW(stored->OnSetupAsFunc(&owner));
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(boxes_.back().rfind("Formula: Parameter Verify Error (Sqlite Error: no such table: files", 0), 0u)
      << boxes_.back();
}

TEST_F(CompiledIndicatorTest, ReadingTheStrategyPositionIsReported) {
  StoredFormula f = SumUp();
  f.id = "Pos";
  f.expr = "var pos = 0;\r\n#v.pos = q2_i_marketposition(env);\r\nplot1(pos);\r\n";
  QN2::Indicator& ind = Make(f);
  FillCloses(data_, {10, 11});
  ind.ExecScript(data_);
  EXPECT_TRUE(ind.GetUsingIunderscorefxn());
  EXPECT_EQ(Line0(), (Values{0, 0})) << "no strategy on the chart:" << Text(Line0());
}

TEST(CompiledFormulaKinds, RegistryMakesTheCompiledKinds) {
  struct Case {
    const char* moduleType;
    bool signal;
  };
  QN2::RegisterFormula("QL2Formula", "lid", QN2::NewQL2Formula);
  QN2::RegisterFormula("QL2SiFormula", "lsi", QN2::NewQL2SiFormula);
  QN2::RegisterFormula("QL2SiFormula", "msi", QN2::NewQL2SiFormula);
  QN2::Indicator owner;
  for (const Case& c : {Case{"lid", false}, Case{"lsi", true}, Case{"msi", true}}) {
    std::unique_ptr<QN2::Formula> formula(QN2::CreateFormula(&owner, "Any", c.moduleType));
    auto* compiled = dynamic_cast<QN2::QL2Formula*>(formula.get());
    ASSERT_NE(compiled, nullptr) << c.moduleType;
    EXPECT_EQ(dynamic_cast<QN2::QL2SiFormula*>(formula.get()) != nullptr, c.signal) << c.moduleType;
    EXPECT_EQ(compiled->GetFormulaName(), "Any") << c.moduleType;
    EXPECT_EQ(compiled->GetModuleType(), c.moduleType) << c.moduleType;
    EXPECT_FALSE(compiled->HasEnvironment()) << c.moduleType;
  }
}

}  // namespace
}  // namespace compiledtest
