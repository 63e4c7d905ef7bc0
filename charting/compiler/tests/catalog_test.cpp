/*
 * Checks how function catalogue texts become tables of numbers, how calls are matched against
 * those entries, and how message texts are filled in. Most cases are table rows carrying a name or
 * text that is printed on failure. The error test works on the single CQLCompiler object and the
 * catalogues behind it, which outlive a test, so it ends by destroying the compiler.
 */
#include <gtest/gtest.h>

#include <antlr/ANTLRException.hpp>

#include "FuncCatalog.h"
#include "MessageFormat.h"
#include "QLCompiler.h"
#include "QLParserBase.h"

TEST(Catalogue, TextsParse) {
  struct Case {
    const char* name;
    std::string text;
    QLC::FuncCatalog table;
  };
  // A name without "=" gets an empty list. In "f=1 2 g=3" the 2 is neither after a comma nor a
  // name, so reading ends there without an error and g is lost.
  const Case cases[] = {
      {"one entry", "avg=1, 2, 1", {{"avg", {1, 2, 1}}}},
      {"entries on one line", "f1=1 f2=3, 4", {{"f1", {1}}, {"f2", {3, 4}}}},
      {"second wins", "f=1\nf=3, 5\n", {{"f", {3, 5}}}},
      {"no equal sign", "g h=2", {{"g", {}}, {"h", {2}}}},
      {"fraction counts whole part", "f=2.9", {{"f", {2}}}},
      {"comments", "# first\r\n// second\r\nf=1\r\n", {{"f", {1}}}},
      {"case kept", "MyAvg=1", {{"MyAvg", {1}}}},
      {"continuation and blanks", "f=1,\\\r\n\t2", {{"f", {1, 2}}}},
      {"two-byte name", "\xB0\xA1x=1", {{"\xB0\xA1x", {1}}}},
      {"stops at first non-name", "f=1 2 g=3", {{"f", {1}}}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    // Catching here ties the exception to its case and lets the remaining cases run.
    try {
      EXPECT_EQ(QLC::ParseFunctionInfo(c.text), c.table) << c.name;
    } catch (antlr::ANTLRException& e) {
      ADD_FAILURE() << c.name << ": " << e.toString();
    }
  }
}

TEST(Catalogue, ErrorsLeaveThePreviousCatalogue) {
  CQLCompiler* compiler = CQLCompiler::GetInstance();
  compiler->SetFunctionInfo("keep=1");
  // The unfinished comment fails only for want of a line end; TextsParse accepts comments that
  // have one.
  const char* bad[] = {"f=1, x=2", "f=;", "f=1 # comment without line end", "f=", "f 1", "\x88\x9A=1"};
  for (const char* text : bad) {
    std::string what;
    try {
      compiler->SetFunctionInfo(text);
    } catch (const std::exception& e) {
      what = e.what();
    }
    EXPECT_NE(what, "") << text;
    // Checked after each text, so a half-applied catalogue shows up at once: "f=1, x=2" begins
    // like a valid entry, yet f must not appear.
    EXPECT_EQ(QLC::UserFunctionCatalog(), (QLC::FuncCatalog{{"keep", {1}}})) << text;
  }
  compiler->SetBFunctionInfo("b=1, 1, 8");
  try {
    compiler->SetBFunctionInfo("b=;");
    ADD_FAILURE() << "no exception";
  } catch (const Q2CompileException& e) {
    EXPECT_EQ(e.nErrType, -300);
    // Stops the test before the element access below if the record is missing.
    ASSERT_EQ(e.vecErrorData.size(), 1u);
    EXPECT_EQ(e.vecErrorData[0]->sErrorMsg, e.sErrorMsg);
  }
  EXPECT_EQ(QLC::BuiltinFunctionCatalog(), (QLC::FuncCatalog{{"b", {1, 1, 8}}}));
  // Destroy must empty both catalogues, and the pointer is not used afterwards.
  compiler->Destroy();
  EXPECT_TRUE(QLC::UserFunctionCatalog().empty());
  EXPECT_TRUE(QLC::BuiltinFunctionCatalog().empty());
}

TEST(Catalogue, ArgumentChecks) {
  struct Case {
    const char* name;
    std::vector<int> entry;
    std::vector<int> args;
    int form;
    bool count;
    bool types;
  };
  // In these rows the entry starts with its form, and parameter types begin at the third number:
  // {1, 1, 1, 3} takes a Number and a String. Count and types are judged separately, so one
  // argument for that entry fails the count but passes the types, while a surplus argument fails
  // both.
  const Case cases[] = {
      {"form 1 exact", {1, 1, 1, 3}, {1, 3}, 1, true, true},
      {"form 1 wrong type", {1, 1, 1, 3}, {1, 1}, 1, true, false},
      {"form 1 too few", {1, 1, 1, 3}, {1}, 1, false, true},
      {"form 1 too many", {1, 1, 1}, {1, 1}, 1, false, false},
      {"form 2 list", {2, 1, 8}, {1, 3, 5}, 2, true, true},
      {"form 2 without Num...", {2, 1, 1}, {1}, 2, true, false},
      {"form 2 empty", {2, 1, 8}, {}, 2, false, true},
      {"form 6 anything", {6, 9}, {3, 1}, 6, true, true},
      {"form 7 none", {7, 1, 1}, {}, 7, true, true},
      {"form 7 one", {7, 1, 1}, {1}, 7, true, true},
      {"form 7 wrong entry", {7, 1, 1, 1}, {1}, 7, false, true},
      {"form 8 all", {8, 1, 1, 1}, {1, 1}, 8, true, true},
      {"form 8 last left out", {8, 1, 1, 1}, {1}, 8, true, true},
      {"form 8 none", {8, 1, 1, 1}, {}, 8, false, true},
      {"form 9 file name", {9, 9, 3}, {3, 1, 1}, 9, true, true},
      {"form 9 number first", {9, 9, 3}, {1}, 9, true, false},
      {"form 10", {10, 1, 2}, {2}, 10, true, true},
      {"short entry", {4}, {1}, 4, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CQLParserBase::checkArgCount(c.entry, c.args, c.form), c.count) << c.name;
    EXPECT_EQ(CQLParserBase::checkArgTypes(c.entry, c.args, c.form), c.types) << c.name;
  }
}

TEST(MessageFormat, ConversionsFilledSafely) {
  struct Case {
    std::string format;
    std::vector<QLC::MessageArg> args;
    std::string out;
  };
  // A missing argument leaves its place empty, an argument is printed by its own kind whatever the
  // conversion letter ("%s" with 7 gives "7"), and a lone "%" at the end stays.
  const Case cases[] = {
      {"plain", {}, "plain"},
      {"line %d: %s", {3, "x"}, "line 3: x"},
      {"%s and %s", {"a"}, "a and "},
      {"%d%%", {50}, "50%"},
      {"[%5s][%-3s]", {"ab", "c"}, "[   ab][c  ]"},
      {"%s", {7}, "7"},
      {"%ld", {"12"}, "12"},
      {"end %", {1}, "end %"},
  };
  for (const auto& c : cases) EXPECT_EQ(QLC::FormatMessage(c.format, c.args), c.out) << c.format;
}
