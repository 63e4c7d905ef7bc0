// The compile adapter of the runtime and the export list of a formula.
#include <gtest/gtest.h>

#include "BuildFixture.h"
#include "QLCompileAdapter.h"

namespace {

using buildtest::Manager;
using scripted::Script;

// A compile that throws leaves the adapter's compiler alive, so TearDown destroys it before the
// base fixture cleans up. A test that ends early then cannot hand its instance to the next one.
class AdapterTest : public buildtest::BuildTest {
 protected:
  void TearDown() override {
    DestroyCompilerInstance();
    BuildTest::TearDown();
  }
};

// The count of 2 shows that the name is asked of a new compiler on each call and not remembered.
// The Q_ form belongs to the scripted compiler; the real one turns the same name into My_Avg.
TEST_F(AdapterTest, CNameTwiceMakesAndDestroysTheCompilerEachTime) {
  std::string first = GetFormulaCName("My Avg");
  EXPECT_EQ(GetFormulaCName("My Avg"), first);
  EXPECT_EQ(first, "Q_my_avg");
  EXPECT_EQ(scripted::InstancesMade(), 2);
  EXPECT_FALSE(scripted::InstanceAlive());
}

TEST_F(AdapterTest, CompileFormulaJoinsTheModulesAndStartsFreshEachTime) {
  AddFormula("A", "lid", "input: Len($Len$); plot1(F(Len));");
  AddFormula("F", "lfn", "F = 1;", "1", "F=1");
  // The number given to Script is the module type the build compiles with: 2 for lid, 1 for lfn, 3
  // for lsi. A script under another number would not apply to this module.
  Script("A", 2) = scripted::Emits("int a;", {"F"});
  Script("F", 1) = scripted::Emits("int f;");
  std::string text = CompileFormula("A", "lid", "Len=7");
  // A is compiled first, as the next check shows, because its callees are known only from its
  // compile. The joined text still has to put F before A.
  EXPECT_LT(text.find("int f;"), text.find("int a;")) << text;
  EXPECT_EQ(scripted::Compiles().front().source, "input: Len(7); plot1(F(Len));");
  EXPECT_FALSE(scripted::InstanceAlive());
  CompileFormula("A", "lid", "Len=8");
  const auto& compiles = scripted::Compiles();
  // Each build compiles A and F, so records 0 and 1 belong to the first build and 2 and 3 to the
  // second.
  ASSERT_EQ(compiles.size(), 4u);
  EXPECT_NE(compiles[2].instance, compiles[0].instance) << "a new compiler for the second build";
  EXPECT_EQ(compiles[2].userCatalogue, "f=1\n") << "with its catalogues loaded again";
}

TEST_F(AdapterTest, FailedCompileKeepsTheCompilerUntilDestroyed) {
  AddFormula("A", "lid", "plot1(;");
  Script("A", 2).error = "syntax";
  EXPECT_THROW(CompileFormula("A", "lid", ""), Q2CompileException);
  EXPECT_TRUE(scripted::InstanceAlive());
  DestroyCompilerInstance();
  EXPECT_FALSE(scripted::InstanceAlive());
  DestroyCompilerInstance();  // nothing cached: only the compiler, and no failure
  EXPECT_FALSE(scripted::InstanceAlive());
}

TEST_F(AdapterTest, PrecompileOfMissingFormula) {
  try {
    PrecompileFormula("nope", "lid", "", 0);
    FAIL() << "no exception";
  } catch (const Q2CompileException& e) {
    // The handler takes the base type, and the cast to a reference throws std::bad_cast for any
    // other exception, so the test also fails if the type is wrong.
    EXPECT_STREQ(dynamic_cast<const Q2PrecompileException&>(e).what(), " nope : not exist file!");
    EXPECT_TRUE(e.vecErrorData.empty());
  }
  EXPECT_TRUE(scripted::InstanceAlive()) << "left as the failure found it";
}

TEST_F(AdapterTest, PrecompileChecksWithTheCallersParameters) {
  AddFormula("S", "lsi", "input: N($N$); buy;", "0", "", "N=5");
  scripted::Module& m = Script("S", 3);
  m.paramStr = "N=3";
  m.paramPositionStr = "N=1,10-1,10";
  EXPECT_EQ(PrecompileFormula("S", "lsi", "N=3", 0), 1);
  EXPECT_EQ(scripted::Compiles().back().source, "input: N(3); buy;");
  EXPECT_EQ(scripted::Compiles().back().builtinCatalogue, "average=1, 1, 1\n");
  EXPECT_EQ(Stored("S", "lsi")[QN2::FD_VERIFIED], "0") << "no write-back";
  EXPECT_EQ(PrecompileFormula("S", "lsi", "N=3", 1), 1);
  EXPECT_EQ(Stored("S", "lsi")[QN2::FD_VERIFIED], "1");
  EXPECT_EQ(Stored("S", "lsi")[QN2::FD_EXPR], "input: N($N$); buy;");
  EXPECT_FALSE(scripted::InstanceAlive());
}

class ExportTest : public buildtest::BuildTest {
 protected:
  // G gets no script here, so a test that needs it to fail or to call something sets that after
  // AddChain. The parameters touch only G; A and F stay verified and writable.
  void AddChain(const std::string& gVerified = "1", const std::string& gReadonly = "0") {
    AddFormula("A", "lid", "plot1(F(c));");
    AddFormula("F", "lfn", "F = G;", "1", "F=1");
    AddFormula("G", "lfn", "G = 1;", gVerified, "G=1", "", gReadonly);
    Script("A", 2) = scripted::Emits("a", {"F"});
    Script("F", 1) = scripted::Emits("f", {"G"});
  }
  Manager m_;
};

TEST_F(ExportTest, IndicatorCallingAChainListsTheChain) {
  AddChain();
  EXPECT_EQ(m_.GetExportList("A", "lid"), (StringList{"F", "G"}));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_FALSE(scripted::InstanceAlive());
}

// A function is left out of its own list whatever the letter case of the call. The last case shows
// that class counts as well as name: function F is a real callee of indicator F and is listed.
TEST_F(ExportTest, FunctionItselfIsNeverListed) {
  AddFormula("F", "lfn", "F = 1;", "1", "F=1");
  EXPECT_EQ(m_.GetExportList("F", "lfn"), StringList{});
  Script("F", 1) = scripted::Emits("f", {"F"});
  EXPECT_EQ(m_.GetExportList("F", "lfn"), StringList{}) << "calling itself";
  Script("F", 1) = scripted::Emits("f", {"f"});
  EXPECT_EQ(m_.GetExportList("F", "lfn"), StringList{}) << "calling itself in other letter case";
  EXPECT_TRUE(boxes_.empty());
  AddFormula("F", "lid", "plot1(F(c));");
  Script("F", 2) = scripted::Emits("ind", {"F"});
  EXPECT_EQ(m_.GetExportList("F", "lid"), StringList{"F"}) << "an indicator's function of the same name";
}

TEST_F(ExportTest, RefusedFunctionsAreLeftOut) {
  struct Case {
    const char* name;
    const char* verified;
    const char* readonly;
    const char* gError;
    size_t boxes;
    const char* box;
  } cases[] = {
      {"read-only: silently", "1", "1", "", 0, ""},
      {"not verified: said", "0", "0", "", 1, "not verified:G"},
      {"does not compile: said", "1", "0", "syntax", 1, "does not compile:G"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scripted::Reset();
    boxes_.clear();
    // The loop adds the same three formulas in each round, so the previous ones go first. The id
    // tells the class: A is the indicator, F and G are functions.
    for (const char* id : {"A", "F", "G"}) QN2::FileManager::GetInstance()->DelFile(id, id[0] == 'A' ? "lid" : "lfn");
    AddChain(c.verified, c.readonly);
    Script("G", 1).error = c.gError;
    // A refused callee does not affect its caller: F stays in the list although the G it calls is
    // left out.
    EXPECT_EQ(m_.GetExportList("A", "lid"), (StringList{"F"}));
    ASSERT_EQ(boxes_.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxes_[0], c.box);
    }
  }
}

// AddChain scripted F with a call to G, and setting only the error keeps that call. F is refused
// with a message, but G is still reached through it and listed.
TEST_F(ExportTest, CalleesOfAFailedCompileAreStillChecked) {
  AddChain();
  Script("F", 1).error = "syntax";
  EXPECT_EQ(m_.GetExportList("A", "lid"), (StringList{"G"}));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "does not compile:F");
}

TEST_F(ExportTest, FunctionsFailingInACircleEnd) {
  AddChain();
  Script("F", 1).error = "syntax";
  // The assignment replaces the whole scripted module, so the error has to be set after it. Each
  // function then fails while naming the other, and the two messages show that neither is checked
  // a second time.
  Script("G", 1) = scripted::Emits("g", {"F"});
  Script("G", 1).error = "syntax";
  EXPECT_EQ(m_.GetExportList("A", "lid"), StringList{});
  EXPECT_EQ(boxes_.size(), 2u);
}

TEST_F(ExportTest, UnreadableFormulaStopsTheWalkWithAFailureRow) {
  // A msi formula can be built, but the export list does not take the class and reports it like a
  // formula that does not exist.
  AddFormula("Sys", "msi", "x");
  AddChain();
  struct Case {
    const char* name;
    const char* code;
    const char* text;
  } cases[] = {
      {"Sys", "msi", "Unknown File Class (msi) of Sys !"},
      {"Nope", "lid", "no formula Nope"},
  };
  for (const auto& c : cases) {
    received_.clear();
    EXPECT_EQ(m_.GetExportList(c.name, c.code), StringList{}) << c.name;
    ASSERT_EQ(received_.size(), 1u) << c.name;
    EXPECT_EQ(received_[0].msg, QLMSG_VERIFY_PROGRESS);
    EXPECT_EQ(received_[0].wParam, 3u);
    EXPECT_EQ(received_[0].row, (StringList{"", c.name, "", c.text}));
  }
  // With G gone the walk fails only at its third formula. F has been read and compiled by then,
  // yet the list comes back empty and the row names G, not A.
  QN2::FileManager::GetInstance()->DelFile("G", "lfn");
  received_.clear();
  EXPECT_EQ(m_.GetExportList("A", "lid"), StringList{});
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_EQ(received_[0].row, (StringList{"", "G", "", "no formula G"}));
  EXPECT_FALSE(scripted::InstanceAlive());
}

}  // namespace
