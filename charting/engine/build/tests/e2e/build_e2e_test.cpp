// The build manager, verification and export list against the real formula
// compiler: what the store holds afterwards and the joined C text.
#include <gtest/gtest.h>

#include "E2EFixture.h"
#include "QLCompileAdapter.h"

namespace {

using e2etest::Manager;
using e2etest::Wrapped;

const char* kG = "param x: num;\ng = x + 1;";
const char* kF = "param x: num;\nf = g(x) * 2;";
const char* kA = "plot1(f(close), \"F\");";

// Each function is stored with a prototype such as "g=1, 1", because a caller compiles only if the
// catalogue knows its callee.
class BuildE2ETest : public e2etest::E2ETest {
 protected:
  // Indicator A calls F, F calls G.
  void AddChain() {
    AddFormula("g", "lfn", kG, "1", "g=1, 1");
    AddFormula("f", "lfn", kF, "1", "f=1, 1");
    AddFormula("A", "lid", kA);
  }
  Manager m_;
};

TEST_F(BuildE2ETest, ChainIsOneWrappedTextCalleesFirst) {
  AddChain();
  // The expected texts come from the compiler itself, so the test checks order, framing and return
  // types and does not depend on how the generated C looks.
  const std::string g = CompileAlone(kG, "g", 1, 1);
  const std::string f = CompileAlone(kF, "f", 1, 1);
  const std::string a = CompileAlone(kA, "A", 2);
  ASSERT_EQ(m_.Build("A", "lid", "", 0), 1);
  EXPECT_EQ(m_.m_vecOrder, (StringList{"lfng", "lfnf", "lidA"}));
  EXPECT_EQ(m_.GetResult(), Wrapped("g", g) + Wrapped("f", f) + Wrapped("A", a));
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

TEST_F(BuildE2ETest, CirclesEndWithTheSequencingMessage) {
  struct Case {
    const char* name;
    std::vector<std::vector<const char*>> formulas;  // id, cls, source, prototype
    const char* first;
    const char* code;
  } cases[] = {
      {"self-calling function", {{"f", "lfn", "param x: num;\nf = f(x)[1] + x;", "f=1, 1"}}, "f", "lfn"},
      {"mutually calling functions",
       {{"f", "lfn", "param x: num;\nf = g(x) + 1;", "f=1, 1"}, {"g", "lfn", "param x: num;\ng = f(x)[1];", "g=1, 1"}},
       "f",
       "lfn"},
      {"indicator over mutually calling functions",
       {{"f", "lfn", "param x: num;\nf = g(x) + 1;", "f=1, 1"},
        {"g", "lfn", "param x: num;\ng = f(x)[1];", "g=1, 1"},
        {"A", "lid", kA, ""}},
       "A",
       "lid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases reuse f and g with other sources, so the old ones are deleted before the new ones
    // are added.
    for (const auto& f : c.formulas) QN2::FileManager::GetInstance()->DelFile(f[0], f[1]);
    for (const auto& f : c.formulas) AddFormula(f[0], f[1], f[2], "1", f[3]);
    boxes_.clear();
    Manager m;
    ASSERT_EQ(m.Build(c.first, c.code, "", 0), 1);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("MEDE_SEQUENCING"), std::string::npos) << boxes_[0];
    // The blank after the name ends the match, so f is not found in the frame of a longer name
    // that begins with f.
    for (const auto& f : c.formulas)
      EXPECT_NE(m.GetResult().find("/*-------------------begin:   " + std::string(f[0]) + " "), std::string::npos)
          << f[0];
  }
}

// The store holds len=14 and the caller passes len=30. The result has to equal a compile of the
// source with 30 written in place of $len$.
TEST_F(BuildE2ETest, ParametersOfTheCallerReachTheCompile) {
  AddFormula("P", "lid", "param len = $len$;\nplot1(close * len, \"P\");", "1", "", "len=14");
  m_.Build("P", "lid", "len=30", 0);
  EXPECT_EQ(m_.GetResult(), Wrapped("P", CompileAlone("param len = 30;\nplot1(close * len, \"P\");", "P", 2)));
}

// A compiles, because the catalogue takes f from its stored prototype and not from its source. The
// error appears only when f is compiled in turn, and it still ends the whole build.
TEST_F(BuildE2ETest, CompileErrorOfACalleeStopsTheBuild) {
  AddFormula("f", "lfn", "param x: num;\nf = x +;", "1", "f=1, 1");
  AddFormula("A", "lid", kA);
  EXPECT_THROW(m_.Build("A", "lid", "", 0), Q2CompileException);
}

// "" when the verification succeeds, else the compile error and its records.
std::string Verified(Manager& m, const char* code, const char* name, const std::string& source, int returnType = 0) {
  // Returning the records as line, column and message lets a failed check show why the formula did
  // not compile. The last argument of Verify asks for the outcome to be stored.
  try {
    m.Verify(code, name, source, returnType, 1);
  } catch (const Q2CompileException& e) {
    std::string text = e.sErrorMsg;
    for (const auto* r : e.vecErrorData)
      text += "\n  " + std::to_string(r->nLine) + ":" + std::to_string(r->nColumn) + " " + r->sErrorMsg;
    return text;
  }
  return "";
}

class VerifyE2ETest : public e2etest::E2ETest {
 protected:
  Manager m_;
};

TEST_F(VerifyE2ETest, IndicatorWithParameterStoresWhatTheCompileReports) {
  // CRLF, a tab and literal parameter values are used on purpose: the stored text has plain line
  // feeds, eight blanks for the tab, and $len$ and $mult$ where 14 and 2.5 stood.
  const std::string source = "param len = 14, mult = 2.5;\r\nvar x = 0;\r\n\tx = close * len * mult;\r\nplot1(x, \"Value\");\r\nplot2(high, \"Top\");";
  AddFormula("Avg", "lid", source, "0", "", "", "1536");
  // The source uses close and high, which the compiler knows only from the built-in catalogue, so
  // the catalogues are loaded before Verify is called directly.
  m_.LoadCatalogues();
  ASSERT_EQ(Verified(m_, "lid", "Avg", source), "");
  QN2::FormulaRow row = Stored("Avg", "lid");
  EXPECT_EQ(row[QN2::FD_VERIFIED], "1");
  EXPECT_EQ(row[QN2::FD_PARAMETER], "len=14\r\nmult=2.5\r\n");
  EXPECT_EQ(row[QN2::FD_PROTOTYPE], "len:Num,mult:Num");
  EXPECT_EQ(row[QN2::FD_EXPR],
            "param len = $len$, mult = $mult$;\nvar x = 0;\n        x = close * len * mult;\nplot1(x, \"Value\");\nplot2(high, \"Top\");");
  // 1536 is 0x600, so 1537 is the old value with 1 added: the verification changes the low part
  // and keeps the higher bits.
  EXPECT_EQ(row[QN2::FD_ATTRSET], "1537") << "two line plots over the kept 0x600 bits";
  // Line plots take the default line texts in turn; the store joins the
  // entries one a line.
  EXPECT_EQ(row[QN2::FD_PROPERTY], "LINE_01=Value,red,1\r\n\nLINE_02=Top,blue,2\r\n\nPLOTBAR=");
  // The stored template builds with other values.
  EXPECT_EQ(m_.ApplyParameters(row[QN2::FD_EXPR], row[QN2::FD_PARAMETER]).substr(0, 29),
            "param len = 14, mult = 2.5;\nv");
  // A build from the stored template and values compiles what was verified.
  const std::string normalized = m_.ApplyParameters(row[QN2::FD_EXPR], row[QN2::FD_PARAMETER]);
  ASSERT_EQ(m_.Build("Avg", "lid", "", 1), 1);
  EXPECT_EQ(m_.GetResult(), Wrapped("Avg", CompileAlone(normalized, "Avg", 2)));
  // The comparison above would also hold if both texts had lost the parameter, so this looks for
  // the value itself.
  EXPECT_NE(m_.GetResult().find("2.5"), std::string::npos);
}

TEST_F(VerifyE2ETest, FunctionStoresPrototypeAndParameterTypes) {
  AddFormula("g", "lfn", kG, "0");
  ASSERT_EQ(Verified(m_, "lfn", "g", kG, 1), "");
  QN2::FormulaRow row = Stored("g", "lfn");
  EXPECT_EQ(row[QN2::FD_VERIFIED], "1");
  // The first 1 is the return type passed to Verify, the second the type of the parameter x. For a
  // function the parameter field holds names with types, not values, so the source gets no
  // placeholders.
  EXPECT_EQ(row[QN2::FD_PROTOTYPE], "g=1, 1");
  EXPECT_EQ(row[QN2::FD_PARAMETER], "x:Num");
  EXPECT_EQ(row[QN2::FD_EXPR], kG);
}

TEST_F(VerifyE2ETest, FailedReverificationClearsTheVerifiedFlag) {
  AddFormula("S", "lsi", "buy;", "1");
  // The text that fails is not the stored one. The flag is cleared although the stored "buy;" has
  // not changed, and the failing text is not saved.
  EXPECT_THROW(m_.Verify("lsi", "S", "if close > then buy; end", 0, 1), Q2CompileException);
  EXPECT_EQ(Stored("S", "lsi")[QN2::FD_VERIFIED], "0");
  EXPECT_EQ(Stored("S", "lsi")[QN2::FD_EXPR], "buy;") << "nothing else written";
}

// The list goes level by level: f and triple are called by A, and g is found only when f is
// compiled, so it comes last. If A itself is not verified nothing is compiled, and the list is
// empty.
TEST_F(VerifyE2ETest, ExportListLeavesOutWhatIsNotVerifiedOrDoesNotCompile) {
  struct Case {
    const char* name;
    std::vector<std::vector<const char*>> changes;  // id, cls, field ("verified" or "expr"), value
    StringList list;
    std::vector<std::string> boxes;
  } cases[] = {
      {"everything verified and compiling", {}, {"f", "triple", "g"}, {}},
      {"a function that does not compile is left out, its caller kept",
       {{"g", "lfn", "expr", "param x: num;\ng = x +;"}},
       {"f", "triple"},
       {"does not compile:g"}},
      // An unverified function is not in the catalogue the compiler gets,
      // so its caller fails; what the caller still calls is checked.
      {"a function that is not verified", {{"triple", "lfn", "verified", "0"}}, {"f", "g"}, {"does not compile:A"}},
      {"the formula itself not verified", {{"A", "lid", "verified", "0"}}, {}, {"not verified:A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* id : {"f", "g", "triple"}) QN2::FileManager::GetInstance()->DelFile(id, "lfn");
    QN2::FileManager::GetInstance()->DelFile("A", "lid");
    AddFormula("g", "lfn", kG, "1", "g=1, 1");
    AddFormula("f", "lfn", kF, "1", "f=1, 1");
    AddFormula("triple", "lfn", "param x: num;\ntriple = x * 3;", "1", "triple=1, 1");
    AddFormula("A", "lid", "plot1(f(close) + triple(close), \"F\");");
    // The changes come after all formulas are stored as verified, so each case differs from the
    // working chain only in the field it names.
    for (const auto& change : c.changes)
      QN2::FileManager::GetInstance()->UpdateField(
          change[0], change[1], std::string(change[2]) == "expr" ? QN2::FD_EXPR : QN2::FD_VERIFIED, change[3]);
    boxes_.clear();
    Manager m;
    EXPECT_EQ(m.GetExportList("A", "lid"), c.list);
    EXPECT_EQ(boxes_, c.boxes);
  }
}

}  // namespace

namespace {

TEST_F(BuildE2ETest, FunctionNamesInMixedCase) {
  AddFormula("Twice", "lfn", "param x: num;\nTwice = x * 2;", "1", "Twice=1, 1");
  AddFormula("A", "lid", "plot1(TWICE(close), \"T\");");
  ASSERT_EQ(m_.Build("A", "lid", "", 0), 1);
  // The compiler hands out call records with the name in lower case; the
  // store finds the function whatever the case.
  EXPECT_EQ(m_.m_vecOrder, (StringList{"lfntwice", "lidA"}));
  // A backward search from position 0 can match only there, so the result 0 means the text starts
  // with this frame.
  EXPECT_EQ(m_.GetResult().rfind("/*-------------------begin:   twice  ---", 0), 0u) << m_.GetResult();
}

}  // namespace

namespace {

class VerifyListE2ETest : public e2etest::E2ETest {};

// The functions must be verified before the formulas that call them: A can compile only once g has
// its prototype in the catalogue. The 3 counts every formula tried, including S, which fails, and
// the failure shows no message box.
TEST_F(VerifyListE2ETest, VerifyAllOfAStoreWithNothingVerified) {
  AddFormula("g", "lfn", kG, "0");
  AddFormula("A", "lid", "plot1(g(close), \"G\");", "0");
  AddFormula("S", "lsi", "if close > then buy; end", "1");
  CQLTransManager m;
  EXPECT_EQ(m.VerifyAll(), 3);
  // The function verified first in the list is known to the formulas after it.
  EXPECT_EQ(Stored("g", "lfn")[QN2::FD_VERIFIED], "1");
  // g was added without a prototype, so both its return type and its parameter type were found by
  // the verification.
  EXPECT_EQ(Stored("g", "lfn")[QN2::FD_PROTOTYPE], "g=1, 1");
  EXPECT_EQ(Stored("A", "lid")[QN2::FD_VERIFIED], "1");
  EXPECT_EQ(Stored("A", "lid")[QN2::FD_PROPERTY], "LINE_01=G,red,1\r\n\nPLOTBAR=");
  EXPECT_EQ(Stored("S", "lsi")[QN2::FD_VERIFIED], "0") << "a failed re-verification clears the flag";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

}  // namespace

namespace {

TEST_F(BuildE2ETest, SignalWithFunctionsIsJoinedCalleesFirst) {
  AddChain();
  const char* signal = "if f(close) > 10 then buy; end";
  // Both classes are compiled as module type 3 and give the same text. Only the key differs, lsiS
  // or msiS, so the two can be in the store together.
  for (const char* code : {"lsi", "msi"}) {
    SCOPED_TRACE(code);
    AddFormula("S", code, signal);
    Manager m;
    ASSERT_EQ(m.Build("S", code, "", 0), 1);
    EXPECT_EQ(m.m_vecOrder, (StringList{"lfng", "lfnf", std::string(code) + "S"}));
    EXPECT_EQ(m.GetResult(), Wrapped("g", CompileAlone(kG, "g", 1, 1)) + Wrapped("f", CompileAlone(kF, "f", 1, 1)) +
                                 Wrapped("S", CompileAlone(signal, "S", 3)));
  }
}

TEST_F(BuildE2ETest, CompileAdapterWithTheCompiler) {
  AddChain();
  m_.Build("A", "lid", "", 0);
  // The adapter builds with a manager of its own; m_ keeps the text of its earlier build, so the
  // two can be compared.
  EXPECT_EQ(CompileFormula("A", "lid", ""), m_.GetResult());
  EXPECT_EQ(GetFormulaCName("My Avg"), "My_Avg");

  // The formula is stored as not verified. A build would refuse it, but a precompile takes it,
  // since checking such formulas is its purpose.
  AddFormula("P", "lid", "param len = $len$;\nplot1(close * len, \"P\");", "0", "", "len=14");
  EXPECT_EQ(PrecompileFormula("P", "lid", "len=30", 0), 1);
  EXPECT_EQ(Stored("P", "lid")[QN2::FD_VERIFIED], "0") << "no write-back asked";
  EXPECT_EQ(PrecompileFormula("P", "lid", "len=30", 1), 1);
  QN2::FormulaRow row = Stored("P", "lid");
  EXPECT_EQ(row[QN2::FD_VERIFIED], "1");
  // The caller's 30 replaces the stored 14 once the write-back is asked for, while the source
  // keeps its placeholder and can take another value later.
  EXPECT_EQ(row[QN2::FD_PARAMETER], "len=30\r\n");
  EXPECT_EQ(row[QN2::FD_EXPR], "param len = $len$;\nplot1(close * len, \"P\");");
  AddFormula("Bad", "lid", "plot1(;", "1");
  EXPECT_THROW(PrecompileFormula("Bad", "lid", "", 1), Q2CompileException);
}

}  // namespace

namespace {

// A calls isup and f, and f calls isup again. isup is free first, f follows and A comes last. The
// exact comparison would fail if isup were joined twice or compiled with a type other than the 5
// of its prototype.
TEST_F(BuildE2ETest, FunctionCalledTwiceIsCompiledOnceWithItsReturnType) {
  const char* isup = "param x: num;\nisup = x > x[1];";
  const char* f = "param x: num;\nvar y = 0;\nif isup(x) then y = 1; end\nf = y;";
  const char* a = "var z = 0;\nif isup(close) then z = f(close); end\nplot1(z, \"Z\");";
  AddFormula("isup", "lfn", isup, "1", "isup=5, 1");
  AddFormula("f", "lfn", f, "1", "f=1, 1");
  AddFormula("A", "lid", a);
  ASSERT_EQ(m_.Build("A", "lid", "", 0), 1);
  EXPECT_EQ(m_.m_vecOrder, (StringList{"lfnisup", "lfnf", "lidA"}));
  EXPECT_EQ(m_.GetResult(), Wrapped("isup", CompileAlone(isup, "isup", 1, 5)) + Wrapped("f", CompileAlone(f, "f", 1, 1)) +
                                Wrapped("A", CompileAlone(a, "A", 2)));
}

}  // namespace
