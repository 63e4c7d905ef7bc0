// The build: reading a formula and the user functions it calls, compiling
// them in turn and joining them in dependency order.
#include <gtest/gtest.h>

#include "BuildFixture.h"

namespace {

using buildtest::Manager;
using scripted::Script;

// Tests compare whole results with this text, so blanks, dashes and CRLF must match the builder's
// frame exactly. The name stands without its class code, so an indicator and a function of one
// name get equal frames.
std::string Wrapped(const std::string& name, const std::string& out) {
  return "/*-------------------begin:   " + name + "  -----------------------------------*/\r\n" + out + "\r\n" +
         "/*-------------------end:   " + name + "  -----------------------------------*/\r\n";
}

// The message of the compile exception the build throws, or "(built)".
std::string BuildError(Manager& m, const std::string& name, const std::string& code) {
  // Precompile errors derive from the compile exception, so this one handler covers unreadable
  // modules as well as failed compiles.
  try {
    m.Build(name, code, "", 0);
  } catch (const Q2CompileException& e) {
    return e.sErrorMsg;
  }
  return "(built)";
}

class BuildManagerTest : public buildtest::BuildTest {
 protected:
  // Indicator A calls F, F calls G.
  void AddChain() {
    AddFormula("A", "lid", "plot1(F(c));");
    AddFormula("F", "lfn", "F = G(1);", "1", "F=2, 1");
    AddFormula("G", "lfn", "G = 1;", "1", "G=1");
    Script("A", 2) = scripted::Emits("int a;", {"F"});
    Script("F", 1) = scripted::Emits("int f;", {"G"});
    Script("G", 1) = scripted::Emits("int g;", {});
  }
  Manager m_;
};

TEST_F(BuildManagerTest, ChainIsJoinedCalleesFirst) {
  AddChain();
  ASSERT_EQ(m_.Build("A", "lid", "", 0), 1);
  EXPECT_EQ(m_.GetResult(), Wrapped("G", "int g;") + Wrapped("F", "int f;") + Wrapped("A", "int a;"));
  // The two lists differ on purpose. m_vecDone follows the compiles, caller first, since a callee
  // is known only once its caller is compiled; m_vecOrder follows the dependencies and holds class
  // code plus name.
  EXPECT_EQ(m_.m_vecOrder, (StringList{"lfnG", "lfnF", "lidA"}));
  EXPECT_EQ(m_.m_vecDone, (StringList{"A", "F", "G"}));
  const auto& compiles = scripted::Compiles();
  ASSERT_EQ(compiles.size(), 3u);
  // The return type is the number after the equals sign of the stored prototype: "F=2, 1" gives 2
  // and "G=1" gives 1. The indicator has no prototype and gets 0.
  struct Expect {
    const char* name;
    int type;
    int returnType;
  } expected[] = {{"A", 2, 0}, {"F", 1, 2}, {"G", 1, 1}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(compiles[i].name, expected[i].name);
    EXPECT_EQ(compiles[i].type, expected[i].type) << expected[i].name;
    EXPECT_EQ(compiles[i].returnType, expected[i].returnType) << expected[i].name;
  }
  EXPECT_TRUE(boxes_.empty());
  EXPECT_FALSE(scripted::InstanceAlive()) << "a build leaves no compiler behind";
}

TEST_F(BuildManagerTest, CompilerGetsBothCatalogues) {
  AddChain();
  // One formula for each reason to be left out: a prototype without an equals sign has no return
  // type, and the other function is not verified.
  AddFormula("NoType", "lfn", "x", "1", "notype");
  AddFormula("Unverified", "lfn", "x", "0", "Unverified=1");
  m_.Build("A", "lid", "", 0);
  // The first record is the compile of A, so the catalogues have to be loaded before anything is
  // compiled.
  const auto& first = scripted::Compiles().front();
  // Verified user functions with a return type, lower-cased, one a line.
  std::string user = first.userCatalogue;
  EXPECT_NE(user.find("f=2, 1\n"), std::string::npos) << user;
  EXPECT_NE(user.find("g=1\n"), std::string::npos) << user;
  EXPECT_EQ(user.find("notype"), std::string::npos) << user;
  EXPECT_EQ(user.find("unverified"), std::string::npos) << user;
  EXPECT_EQ(first.builtinCatalogue, "average=1, 1, 1\n");
}

// Modules are told apart by class code and name together. By name alone, the indicator's call to
// Avg would look like a call to itself and end as a circle.
TEST_F(BuildManagerTest, IndicatorAndFunctionOfOneNameAreBothBuilt) {
  AddFormula("Avg", "lid", "plot1(Avg(c));");
  AddFormula("Avg", "lfn", "Avg = 1;", "1", "Avg=1");
  Script("Avg", 2) = scripted::Emits("ind;", {"Avg"});
  Script("Avg", 1) = scripted::Emits("fun;", {});
  m_.Build("Avg", "lid", "", 0);
  EXPECT_EQ(m_.GetResult(), Wrapped("Avg", "fun;") + Wrapped("Avg", "ind;"));
  EXPECT_EQ(m_.m_vecOrder, (StringList{"lfnAvg", "lidAvg"}));
}

// A function that calls itself waits for its own text and never becomes free, so the ordering ends
// with a message instead of an exception and the build still gives a result.
TEST_F(BuildManagerTest, SelfCallingFunctionIsEmittedTwiceWithTheSequencingMessage) {
  AddFormula("F", "lfn", "F = F[1] + 1;", "1", "F=1");
  Script("F", 1) = scripted::Emits("int f;", {"F"});
  m_.Build("F", "lfn", "", 0);
  EXPECT_EQ(m_.m_vecOrder, (StringList{"lfnF", "lfnF"}));
  EXPECT_EQ(m_.GetResult(), Wrapped("F", "int f;") + Wrapped("F", "int f;"));
  EXPECT_EQ(scripted::Compiles().size(), 1u) << "a function calling itself is not queued again";
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("MEDE_SEQUENCING"), std::string::npos) << boxes_[0];
}

TEST_F(BuildManagerTest, MutuallyCallingFunctionsEndWithTheSequencingMessage) {
  struct Case {
    const char* name;
    const char* first;
    const char* code;
  } cases[] = {{"indicator over a circle", "A", "lid"}, {"function in a circle", "F", "lfn"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Scripts, messages and formulas outlive a round of the loop. Without this clearing, the
    // one-message check would also count the box of the round before.
    scripted::Reset();
    boxes_.clear();
    QN2::FileManager::GetInstance()->DelFile("A", "lid");
    QN2::FileManager::GetInstance()->DelFile("F", "lfn");
    QN2::FileManager::GetInstance()->DelFile("G", "lfn");
    AddFormula("A", "lid", "plot1(F(c));");
    AddFormula("F", "lfn", "F = G;", "1", "F=1");
    AddFormula("G", "lfn", "G = F;", "1", "G=1");
    Script("A", 2) = scripted::Emits("int a;", {"F"});
    Script("F", 1) = scripted::Emits("int f;", {"G"});
    Script("G", 1) = scripted::Emits("int g;", {"F"});
    // A circle does not fail the build: it returns 1, shows one message and still puts both
    // functions into the result.
    ASSERT_EQ(m_.Build(c.first, c.code, "", 0), 1);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("MEDE_SEQUENCING"), std::string::npos) << boxes_[0];
    for (const char* module : {"int f;", "int g;"})
      EXPECT_NE(m_.GetResult().find(module), std::string::npos) << module;
  }
  // The indicator comes after both functions it needs.
  m_.Build("A", "lid", "", 0);
  EXPECT_EQ(m_.m_vecOrder.back(), "lidA");
}

// The compile reports Zed before Abc, but neither calls anything, so both are free at once. The
// key then decides, and lfnAbc sorts before lfnZed; S waits for both.
TEST_F(BuildManagerTest, FreeModulesGoInKeyOrder) {
  AddFormula("S", "lsi", "buy;");
  AddFormula("Zed", "lfn", "Zed = 1;", "1", "Zed=1");
  AddFormula("Abc", "lfn", "Abc = 1;", "1", "Abc=1");
  Script("S", 3) = scripted::Emits("sig;", {"Zed", "Abc"});
  m_.Build("S", "lsi", "", 0);
  EXPECT_EQ(m_.m_vecOrder, (StringList{"lfnAbc", "lfnZed", "lsiS"}));
}

TEST_F(BuildManagerTest, ModulesThatCannotBeReadStopTheBuild) {
  AddFormula("A", "lid", "plot1(F(c));");
  AddFormula("Empty", "lid", "");
  // F is stored as not verified, so the first case fails at A's callee and not at A. The class is
  // judged before the search: A with xyz is an unknown class, not a formula that does not exist.
  AddFormula("F", "lfn", "F = G;", "0", "F=1");
  Script("A", 2) = scripted::Emits("int a;", {"F"});
  Script("F", 1) = scripted::Emits("int f;", {"G"});
  struct Case {
    const char* name;
    const char* code;
    const char* error;
  } cases[] = {
      {"A", "lid", "not verified file!"},
      {"Nope", "lid", " Nope : not exist file!"},
      {"A", "xyz", "Unknown File Class (xyz) of A !"},
      {"Empty", "lid", "empty source code!"},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildError(m_, c.name, c.code), c.error) << c.name << "/" << c.code;
  // Once F is verified the same build gets one step further, compiles F and stops at G, which is
  // not in the store.
  QN2::FileManager::GetInstance()->UpdateField("F", "lfn", QN2::FD_VERIFIED, "1");
  EXPECT_EQ(BuildError(m_, "A", "lid"), " G : not exist file!");
  EXPECT_TRUE(scripted::InstanceAlive()) << "a failed build keeps the compiler";
}

TEST_F(BuildManagerTest, CompileErrorPassesThroughWithItsRecords) {
  AddFormula("A", "lid", "plot1(;");
  Script("A", 2).error = "syntax";
  try {
    m_.Build("A", "lid", "", 0);
    FAIL() << "built";
  } catch (const Q2PrecompileException&) {
    FAIL() << "compile errors are not precompile errors";
  } catch (const Q2CompileException& e) {
    EXPECT_EQ(e.sErrorMsg, "syntax");
    EXPECT_EQ(e.vecErrorData.size(), 1u);
  }
}

// Closing the store makes the reads of the build fail. The error leaves the build as a precompile
// error with the store's own text and, unlike a compile error, without records.
TEST_F(BuildManagerTest, StoreErrorBecomesAPrecompileError) {
  AddChain();
  QN2::FileManager::GetInstance()->Close();
  try {
    m_.Build("A", "lid", "", 0);
    FAIL() << "built";
  } catch (const Q2PrecompileException& e) {
    EXPECT_STREQ(e.what(), "db was not inited");
    EXPECT_TRUE(e.vecErrorData.empty());
  }
  // The catalogue read failed first and was shown.
  ASSERT_GE(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "db was not inited");
}

// The last argument of Build chooses the source of the values. With 0 the caller's Len=30 goes
// into the placeholder; with 1 the caller's text is ignored and the stored Len=14 is used.
TEST_F(BuildManagerTest, ParametersComeFromTheCallerOrTheStore) {
  AddFormula("P", "lid", "input: Len($Len$); value = Len;", "1", "", "Len=14");
  m_.Build("P", "lid", "Len=30", 0);
  EXPECT_EQ(scripted::Compiles().back().source, "input: Len(30); value = Len;");
  m_.Build("P", "lid", "Len=30", 1);
  EXPECT_EQ(scripted::Compiles().back().source, "input: Len(14); value = Len;");
}

TEST_F(BuildManagerTest, ProtectedFormulaIsBuiltFromItsPlainSource) {
  AddFormula("Secret", "lid", "plot1(c);", "1", "", "", "0", "0", "pw");
  m_.Build("Secret", "lid", "", 0);
  EXPECT_EQ(scripted::Compiles().back().source, "plot1(c);");
}

// The quote would end an SQL string early if it were pasted in as it is. As a LIKE pattern, it_s_%
// would match both stored ids, since _ stands for one character and % for any run; the last check
// needs it to match neither.
TEST_F(BuildManagerTest, IdsWithQuotesAndWildcardsAreFoundLiterally) {
  AddFormula("it's_%", "lid", "plot1(c);");
  AddFormula("itXs_Y", "lid", "other");
  m_.Build("it's_%", "lid", "", 0);
  EXPECT_EQ(scripted::Compiles().back().source, "plot1(c);");
  EXPECT_EQ(BuildError(m_, "it_s_%", "lid"), " it_s_% : not exist file!");
}

// Only the indicator gets its values filled in. A formula that does not exist gives an empty text
// silently, while a closed store gives the same empty text with a message, so the single box at
// the end comes from the last call.
TEST_F(BuildManagerTest, SourceWithStoredParameters) {
  AddFormula("P", "lid", "input: Len($Len$);", "1", "", "Len=14");
  AddFormula("P", "lfn", "f($Len$)", "1", "", "Len=14");
  EXPECT_EQ(m_.GetSourceWithParameters("P", "lid"), "input: Len(14);");
  EXPECT_EQ(m_.GetSourceWithParameters("P", "lfn"), "f($Len$)") << "functions keep their source";
  EXPECT_EQ(m_.GetSourceWithParameters("Q", "lid"), "");
  QN2::FileManager::GetInstance()->Close();
  EXPECT_EQ(m_.GetSourceWithParameters("P", "lid"), "");
  EXPECT_EQ(boxes_, (std::vector<std::string>{"db was not inited"}));
}

TEST_F(BuildManagerTest, ELReservedWordsAreAppended) {
  // Build is here the fixture's helper that runs SQL on a database file, not the build of the
  // manager.
  Build("sysdata2.db", "insert into el2ql_map values('Close', 'c', 'price')");
  m_.LoadELReservedWords();
  m_.LoadELReservedWords();
  EXPECT_EQ(m_.m_vecELReservedWord, (StringListList{{"close", "c", "price"}, {"close", "c", "price"}}));
  QN2::FileManager::GetInstance()->Close();
  // A load adds to the list without clearing it, which is why two loads give the row twice. A
  // failed load shows its message and leaves the rows already there.
  m_.LoadELReservedWords();
  EXPECT_EQ(m_.m_vecELReservedWord.size(), 2u);
  EXPECT_EQ(boxes_.size(), 1u);
}

// These calls need neither store nor compiler, so a plain manager without the fixture will do.
TEST(ParameterText, ParseAndApply) {
  CQLTransManager m;
  struct Case {
    const char* name;
    const char* source;
    const char* params;
    const char* expected;
  } cases[] = {
      {"one value", "Len: $Len$;", "Len=5", "Len: 5;"},
      {"blanks around the equals sign", "Len: $Len$;", "Len = 5", "Len: $Len$;"},
      {"value trimmed", "Len: $Len$;", "Len=\t 5 \r", "Len: 5;"},
      {"only the first placeholder", "Len: $Len$ $Len$", "Len=5", "Len: 5 $Len$"},
      {"name not in the source", "x = $Other$;", "Len=5", "x = $Other$;"},
      {"placeholder looked for after the name's first occurrence", "$Len$ Len $Len$", "Len=5", "$Len$ Len 5"},
      {"line without equals sign", "a=$a$ b=$b$", "junk\nb=2\na=1", "a=1 b=2"},
      {"empty text", "x", "", "x"},
  };
  // A name keeps its blanks, so "Len = 5" sets a parameter called "Len " that the source does not
  // contain. In "$Len$ Len $Len$" the name first occurs at index 1, inside the first placeholder;
  // the search for $Len$ starts there and finds the one at index 10.
  for (const auto& c : cases) EXPECT_EQ(m.ApplyParameters(c.source, c.params), c.expected) << c.name;
  // A later line overrides an earlier one of the same name, so A is 2. Values are trimmed and
  // names are not, which gives " B " with the value x.
  StringMap map = m.ParseParameterText("A=1\nA=2\n B = x \n");
  EXPECT_EQ(map, (StringMap{{"A", "2"}, {" B ", "x"}}));
}

// The digits directly after the equals sign are read, so "f=12" gives 12 and "f=2, 1, 3" gives 2.
// An empty name, no equals sign or no digit gives 0, the type an indicator is compiled with.
TEST(ReturnType, NumberAfterTheFirstEqualsSign) {
  CQLTransManager m;
  struct Case {
    const char* prototype;
    int type;
  } cases[] = {{"f=2, 1, 3", 2}, {"f=12", 12}, {"f", 0}, {"=3, 1", 0}, {"", 0}, {"f=x", 0}};
  for (const auto& c : cases) EXPECT_EQ(m.GetReturnType(c.prototype), c.type) << c.prototype;
}

}  // namespace
