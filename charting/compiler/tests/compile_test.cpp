/*
 * Runs short formula sources through the compiler and checks what comes back: the exception with
 * its error records, the compiler's own error fields, and pieces of the generated text. Fixture
 * tests start with a temp folder, a message database and a running compiler, and the compiler is
 * shut down before the folder goes. Sources expected to fail mostly pass through compileFails,
 * which hands over a copy of the exception, and often on to expectRecords, which compares its
 * records in order. A test that restarts the compiler in between has to fetch the pointer again
 * from GetInstance.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "QLCompiler.h"
#include "QLParserBase.h"
#include "TestSupport.h"

namespace {

class CompileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = qltest::TempFolder("compile");
    // Error texts come from this database, so the exact wording expected in the tests below
    // depends on the rows written here.
    qltest::WriteMessageDb(folder_, qltest::StandardMessages());
    init_qn2_compiler(folder_.c_str());
    compiler_ = CQLCompiler::GetInstance();
  }
  void TearDown() override {
    // Shutdown comes first, so the compiler is no longer at work in the folder when it is deleted.
    shutdown_qn2_compiler();
    std::filesystem::remove_all(folder_);
  }

  // Compiles and returns the exception, or nothing when the compile passed.
  std::unique_ptr<Q2CompileException> compileFails(const std::string& src, ModuleType type,
                                                   const std::string& name = "mod") {
    // The generated text is dropped; a test that needs it calls Compile itself.
    std::string out;
    try {
      compiler_->Compile(src, out, name, type);
    } catch (const Q2CompileException& e) {
      // The copy lets the caller look at the exception after this handler has ended. An exception
      // of another type is not caught here and fails the test.
      return std::make_unique<Q2CompileException>(e);
    }
    return nullptr;
  }

  std::string folder_;
  CQLCompiler* compiler_ = nullptr;
};

// Expected values of one _ErrorData. Line and column count from 1, and code is the record's
// nErrType: 1 or 2 for errors the compiler records and goes on from, a negative number for the one
// that stops it.
struct Record {
  std::string token;
  int line;
  int column;
  std::string message;
  int code;
};

// Compares the records in order, so a test also fixes the sequence in which errors are found.
void expectRecords(const Q2CompileException& e, const std::vector<Record>& expected, const std::string& name) {
  // The size has to match before the loop indexes both lists. A failed ASSERT leaves only this
  // helper, so a calling loop goes on with its next case.
  ASSERT_EQ(e.vecErrorData.size(), expected.size()) << name << ": " << e.sErrorMsg;
  for (size_t i = 0; i < expected.size(); ++i) {
    const _ErrorData& r = *e.vecErrorData[i];
    EXPECT_EQ(r.sToken, expected[i].token) << name << " record " << i;
    EXPECT_EQ(r.nLine, expected[i].line) << name << " record " << i;
    EXPECT_EQ(r.nColumn, expected[i].column) << name << " record " << i;
    EXPECT_EQ(r.sErrorMsg, expected[i].message) << name << " record " << i;
    EXPECT_EQ(r.nErrType, expected[i].code) << name << " record " << i;
  }
}

}  // namespace

// Fixes code, position and text for one source per kind of error. The exception carries -400 when
// the compile ran on past its recorded errors, and the stopping error's own code otherwise: the
// first row records x with code 1, then stops at the end of text, so it gives -500 with two
// records.
TEST_F(CompileTest, ErrorTable) {
  struct Case {
    const char* name;
    std::string src;
    ModuleType type;
    int code;
    std::vector<Record> records;
  };
  // Errors at the end of the text stand at column 1 of the line after the last: "x = 1;\r\nvar"
  // has two lines and expects 3:1. Names are reported in lower case, so the second name in "var x,
  // X;" gives "x" at column 8. In the string comparison the token is the left operand while column
  // 12 is where the right one, a1, starts. The NUL row passes its length, 11, because a plain
  // literal would end at the NUL.
  const Case cases[] = {
      {"undefined variable then syntax error", "x = 1;\r\nvar", 2, -500,
       {{"x", 1, 1, "undefined variable(x)", 1}, {"", 3, 1, "unexpected end of text", -500}}},
      {"two undefined variables", "var z = 0;\r\nif x > y then z = 1; end", 2, -400,
       {{"x", 2, 4, "undefined variable(x)", 1}, {"y", 2, 8, "undefined variable(y)", 1}}},
      {"syntax error on the first line of a function", "var x = ;", 1, -500,
       {{";", 1, 9, "unexpected token ;", -500}}},
      {"mismatched token", "var x;\r\ndo x = 1;", 2, -200, {{"", 3, 1, "line 3: unexpected ", -200}}},
      {"assign-equal is rejected", "var x := 1;", 2, -500, {{":=", 1, 7, "unexpected token :=", -500}}},
      {"declaration at the end", "var x = 1;", 3, -500, {{"", 2, 1, "unexpected end of text", -500}}},
      {"reserved word as statement", "indicator", 2, -400,
       {{"indicator", 1, 1, "text after the end(indicator)", 1}}},
      {"declared twice", "var x, X;\r\nx = 1;", 2, -400, {{"x", 1, 8, "name already defined(x)", 1}}},
      {"string compared with a number", "var s1 = \"\", a1 = 0, f1 = false;\r\nf1 = s1 == a1;", 2, -400,
       {{" s1", 2, 12, "String expected, Number found", 2}}},
      {"not before a number", "var a1 = 0, f1 = false;\r\nf1 = not a1;", 2, -400,
       {{"! a1", 2, 10, "Boolean expected, Number found", 2},
        {"! a1", 2, 10, "Boolean expected, Number found", 2}}},
      {"division by a literal zero", "var a1 = 0;\r\na1 = a1 / 0.0;", 2, -400,
       {{"0.0", 2, 11, "MCPE_ERRSTR_DIVIDEBY0(0.0)", 1}}},
      {"lexical error", "x = 1 @ 2;", 2, -300, {{"", -1, -1, "", -300}}},
      {"open string", "x = \"abc", 2, -300, {{"", -1, -1, "", -300}}},
      {"open comment", "{ never closed", 2, -300, {{"", -1, -1, "", -300}}},
      {"NUL byte", std::string("var x = 1;\0", 11), 2, -300, {{"", -1, -1, "", -300}}},
      {"Shift-JIS name undefined", "\x88\xA4\x81\x40x = 1;", 2, -400,
       {{"\x88\xA4\x81\x40x", 1, 1, "full-width space in name(\x88\xA4\x81\x40x)", 1},
        {"\x88\xA4\x81\x40x", 1, 1, "undefined variable(\x88\xA4\x81\x40x)", 1}}},
  };
  for (const auto& c : cases) {
    auto e = compileFails(c.src, c.type);
    ASSERT_TRUE(e) << c.name;
    EXPECT_EQ(e->nErrType, c.code) << c.name;
    // Rows with -300 are held to these fixed checks instead of their record lists: one record,
    // line -1, and a message that begins with the given prefix.
    if (c.code == -300) {
      // The wording of lexical errors is the parsing machinery's own.
      ASSERT_EQ(e->vecErrorData.size(), 1u) << c.name;
      EXPECT_EQ(e->vecErrorData[0]->nLine, -1) << c.name;
      EXPECT_EQ(e->vecErrorData[0]->nErrType, -300) << c.name;
      EXPECT_EQ(e->sErrorMsg.rfind("parser error: ", 0), 0u) << c.name << ": " << e->sErrorMsg;
      // A lexical error stops the compile and so sets the compiler's own code, unlike recorded
      // errors, which leave it at 0.
      EXPECT_EQ(compiler_->GetErrorCode(), -300) << c.name;
      continue;
    }
    expectRecords(*e, c.records, c.name);
  }
}

// Errors that are only recorded show up in the exception and in the compiler's list, but not in
// GetErrorCode. Whoever calls the compiler therefore can't use that code alone to tell that a
// compile failed.
TEST_F(CompileTest, RecordedErrorsGiveMinus400AfterTheOutput) {
  auto e = compileFails("var z = 0;\r\nif x > y then z = 1; end", 2, "My Ind");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->nErrType, -400);
  EXPECT_EQ(e->sErrorMsg, "QL2C Syntax Error!! 2 errors exists.");
  EXPECT_EQ(compiler_->GetErrorCode(), 0);
  ASSERT_EQ(compiler_->getErrorData()->size(), 2u);
  // The record keeps the module name as it was passed in, while getModuleName gives the form with
  // the blank replaced, My_Ind. The type differs in the same way, "lid" in the record and "Lid"
  // from the compiler.
  EXPECT_EQ((*compiler_->getErrorData())[0]->sModuleName, "My Ind");
  EXPECT_EQ((*compiler_->getErrorData())[0]->sModuleType, "lid");
  EXPECT_EQ(compiler_->getModuleName(), "My_Ind");
  EXPECT_EQ(compiler_->getModuleType(), "Lid");
}

// The exception holds the recorded error and the stopping one, two in all, but the compiler's list
// holds only the recorded one. The stopping error is found in GetErrorLine and GetErrorColumn
// instead, here 3:1.
TEST_F(CompileTest, StoppingErrorKeepsOnlyRecordedOnesInTheCompiler) {
  auto e = compileFails("x = 1;\r\nvar", 2);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->vecErrorData.size(), 2u);
  ASSERT_EQ(compiler_->getErrorData()->size(), 1u);
  EXPECT_EQ((*compiler_->getErrorData())[0]->sToken, "x");
  EXPECT_EQ(compiler_->GetErrorLine(), 3);
  EXPECT_EQ(compiler_->GetErrorColumn(), 1);
}

// Only y is undeclared, and it stands on the third line of the source as passed in, so the record
// must say 3 for a function too.
TEST_F(CompileTest, FunctionLinesCountFromTheUsersText) {
  auto e = compileFails("var x = 1;\r\nx = 2;\r\ny = 3;", 1, "f");
  ASSERT_TRUE(e);
  ASSERT_EQ(e->vecErrorData.size(), 1u);
  EXPECT_EQ(e->vecErrorData[0]->nLine, 3);
  EXPECT_EQ(e->vecErrorData[0]->sModuleType, "lfn");
}

// Sources that must compile with result 0 and no record, among them empty ones and Shift-JIS text
// whose second byte is 0x5C, the code of a backslash, which must not act as an escape before the
// closing quote.
TEST_F(CompileTest, ValidSourcesCompile) {
  struct Case {
    const char* name;
    std::string src;
    ModuleType type;
  };
  const Case cases[] = {
      {"empty indicator", "", 2},
      {"empty signal", "", 3},
      {"only comments", "{ nothing }\r\n-- here", 2},
      {"declaration then statement", "var x = 1;\r\nx = x + 1;", 2},
      {"alternating", "var x;\r\nx = 1;\r\nvar y;\r\ny = x;", 2},
      {"function", "param p: num;\r\nf = p * 2;", 1},
      {"block and inline C", "var x;\r\ndo\r\nx = 1;\r\nend\r\n#int k;\r\nx = 2;", 3},
      {"Shift-JIS name", "var \x88\xA4\x92\x6C = 1;\r\n\x88\xA4\x92\x6C = 2;", 2},
      {"Shift-JIS string with 0x5C trail byte", "var s = \"\x95\x5C\";\r\ns = s + \"\x82\xA0\";", 2},
  };
  for (const auto& c : cases) {
    std::string out;
    try {
      // Every row is compiled under the name f because the function row assigns to f without
      // declaring it: a function's result goes to its own name.
      EXPECT_EQ(compiler_->Compile(c.src, out, "f", c.type), 0) << c.name;
    } catch (const Q2CompileException& e) {
      ADD_FAILURE() << c.name << ": " << e.sErrorMsg
                    << (e.vecErrorData.empty() ? "" : " / " + e.vecErrorData.back()->sErrorMsg);
    }
    // The compiler instance is shared by all rows, so this also shows that no record is left over
    // from an earlier one.
    EXPECT_TRUE(compiler_->getErrorData()->empty()) << c.name;
  }
}

// Names with Shift-JIS bytes can't stand in C text, so they get numbered aliases in the order of
// declaration: the first becomes _qn_han_01, the second _qn_han_02. Declaration and use must agree
// on the alias.
TEST_F(CompileTest, ShiftJisNamesGetAliases) {
  std::string out;
  compiler_->Compile("var \x88\xA4 = 1, \x8C\x9F = 2;\r\n\x88\xA4 = \x8C\x9F;", out, "m", 2);
  EXPECT_NE(out.find("Number _qn_han_01;"), std::string::npos);
  EXPECT_NE(out.find("Number _qn_han_02;"), std::string::npos);
  // The output keeps a remark that leads from the alias back to the name in the source.
  EXPECT_NE(out.find("// \x88\xA4 --> _qn_han_01\r\n"), std::string::npos);
  EXPECT_NE(out.find("v._qn_han_01 = v._qn_han_02;"), std::string::npos);
}

// A catalogue entry lists the return type first, then the parameter types. With return type 1, a
// num parameter (1) and a str parameter (3), f becomes "f=1, 1, 3". The module name F is lowered
// to f in the prototype.
TEST_F(CompileTest, FunctionPrototypeAndCatalogueEntry) {
  compiler_->SetFunctionInfo("f=1, 1\r\nother=3\r\n");
  compiler_->SetFunctionReturnType(1);
  std::string out;
  compiler_->Compile("param p: num, s: str;\r\nf = p;", out, "F", 1);
  EXPECT_EQ(compiler_->GetPrototype(), "f=1, 1, 3");
  // The return type set above still holds for this second compile, which gives "g=1, 1".
  compiler_->Compile("param p: num;\r\ng = p;", out, "G", 1);
  EXPECT_EQ(compiler_->GetPrototype(), "g=1, 1");
  // The entry of f was replaced by its compiled types; g was not added.
  EXPECT_EQ(CQLParserBase::s_mapUserFunc["f"], (std::vector<int>{1, 1, 3}));
  // count looks the name up without inserting it, which the subscript operator would do.
  EXPECT_EQ(CQLParserBase::s_mapUserFunc.count("g"), 0u);
}

// A missing database is reported as MSGDBError, not as a compile error, and the failure is not
// remembered: once the file is back, the same compiler works without a new init.
TEST_F(CompileTest, MissingMessageDatabaseIsRetried) {
  std::filesystem::remove(folder_ + "/compiler_msg2.db");
  std::string out;
  try {
    compiler_->Compile("x = 1;", out, "m", 2);
    ADD_FAILURE() << "compile without message database passed";
  } catch (const QLC::MSGDBError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("cannot initialize: ", 0), 0u) << e.what();
  }
  // Opening a missing file with SQLite's defaults creates an empty one. The compiler must not
  // leave such a file, or a later try would find a database without its table.
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/compiler_msg2.db"));
  qltest::WriteMessageDb(folder_, qltest::StandardMessages());
  auto e = compileFails("x = 1;", 2);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->vecErrorData[0]->sErrorMsg, "undefined variable(x)");
}

// With its text missing, a message shows its key instead. The token in parentheses is added either
// way, so "undefined variable(x)" turns into "MCPE_ERRSTR_UNDEFINEDVAR(x)".
TEST_F(CompileTest, MissingKeyGivesTheKey) {
  qltest::WriteMessageDb(folder_, {{"MCPE_ERRSTR_TYPEMISMATCH", "%s/%s"}});
  auto e = compileFails("x = 1;\r\nvar", 2);
  ASSERT_TRUE(e);
  expectRecords(*e, {{"x", 1, 1, "MCPE_ERRSTR_UNDEFINEDVAR(x)", 1}, {"", 3, 1, "MCPE_EOF_UNEXPECTED", -500}},
                "missing keys");
}

// Each record of a repeated error gets its own text, whether the key is in
// the database or missing, the same as the first time it was asked for.
TEST_F(CompileTest, RepeatedErrorsGetTheTextOfEachRecord) {
  auto e = compileFails("x = 1;\r\nx = 2;\r\ny = 3;\r\nx = 4;", 2);
  ASSERT_TRUE(e);
  expectRecords(*e, {{"x", 1, 1, "undefined variable(x)", 1}, {"x", 2, 1, "undefined variable(x)", 1},
                     {"y", 3, 1, "undefined variable(y)", 1}, {"x", 4, 1, "undefined variable(x)", 1}},
                "stored key");
  // The first compile has already asked for this key with its text stored, so the missing-key half
  // runs on a restarted compiler. The order is shutdown, new database, init, and then a fresh
  // pointer.
  shutdown_qn2_compiler();
  qltest::WriteMessageDb(folder_, {{"MCPE_ERRSTR_TYPEMISMATCH", "%s/%s"}});
  init_qn2_compiler(folder_.c_str());
  compiler_ = CQLCompiler::GetInstance();
  e = compileFails("x = 1;\r\ny = 2;\r\nx = 3;", 2);
  ASSERT_TRUE(e);
  expectRecords(*e, {{"x", 1, 1, "MCPE_ERRSTR_UNDEFINEDVAR(x)", 1}, {"y", 2, 1, "MCPE_ERRSTR_UNDEFINEDVAR(y)", 1},
                     {"x", 3, 1, "MCPE_ERRSTR_UNDEFINEDVAR(x)", 1}},
                "missing key");
}

// A database that opens but has no message table does not stop the compile with MSGDBError. The
// failed query itself becomes the text of the error record.
TEST_F(CompileTest, DatabaseWithoutTableReportsTheQuery) {
  std::filesystem::remove(folder_ + "/compiler_msg2.db");
  sqlite3* db = nullptr;
  sqlite3_open((folder_ + "/compiler_msg2.db").c_str(), &db);
  sqlite3_exec(db, "create table other(x)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  auto e = compileFails("x = 1;", 2);
  ASSERT_TRUE(e);
  ASSERT_EQ(e->vecErrorData.size(), 1u);
  // Only the start and the key at the end are compared, which leaves SQLite's own wording between
  // them free.
  EXPECT_EQ(e->vecErrorData[0]->sErrorMsg.rfind("Sqlite Error: [select value from message where key='"
                                                "MCPE_ERRSTR_UNDEFINEDVAR'] ", 0),
            0u)
      << e->vecErrorData[0]->sErrorMsg;
  EXPECT_NE(e->vecErrorData[0]->sErrorMsg.find(" ==> Message:MCPE_ERRSTR_UNDEFINEDVAR"), std::string::npos);
}

// The records are reached through pointers, so the exception has to keep them alive after the
// compiler is gone, and a copy has to keep them alive after the exception it was made from.
TEST_F(CompileTest, ExceptionRecordsOutliveTheCompiler) {
  auto e = compileFails("var z = 0;\r\nif x > y then z = 1; end", 2);
  ASSERT_TRUE(e);
  shutdown_qn2_compiler();
  compiler_ = CQLCompiler::GetInstance();
  ASSERT_EQ(e->vecErrorData.size(), 2u);
  EXPECT_EQ(e->vecErrorData[1]->sToken, "y");
  Q2CompileException copy(*e);
  e.reset();
  EXPECT_EQ(copy.vecErrorData[0]->sToken, "x");
}

// Only the absence of a crash or a foreign exception counts here; the compile may pass or fail.
// Big repeats a line of 24 bytes until it reaches 1,048,576, which takes 43,691 lines, and the
// array row asks for 10^18 elements, far beyond 32 bits.
TEST_F(CompileTest, BadInputNeverCrashes) {
  std::string big;
  while (big.size() < (1u << 20)) big += "x = x + 1; { comment }\r\n";
  std::vector<std::string> sources = {"", "\"", "{", "--", "\x88", "\xB0", std::string(1, '\0'),
                                      std::string(100000, '('), big, "var " + std::string(5000, 'v'),
                                      "array q[1000000000, 1000000000];\r\nq[1, 1] = 1;",
                                      std::string(20000, '\xB0'), "x = \"" + std::string(100000, 'x')};
  // Types 1 to 3 are function, indicator and signal; 0 and 4 lie just outside that range and must
  // be survived as well.
  for (ModuleType type : {0, 1, 2, 3, 4}) {
    for (const auto& src : sources) {
      std::string out;
      try {
        compiler_->Compile(src, out, "m", type);
      } catch (const Q2CompileException&) {
      }
    }
  }
}

// Runs the shipped SQL on an empty database and reads a text back through the compiler. It has no
// fixture, so it starts and stops the compiler itself.
TEST(MessageGenerator, ShippedTextsBuildADatabase) {
  std::string folder = qltest::TempFolder("generator");
  std::string path = folder + "/compiler_msg2.db";
  // The script has to start from nothing, as tables left by an earlier run could make it fail.
  std::filesystem::remove(path);
  std::ifstream in(std::string(QN_SOURCE_DIR) + "/charting/compiler/compiler_msg2.sql");
  std::stringstream sql;
  sql << in.rdbuf();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.str().c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  init_qn2_compiler(folder.c_str());
  std::string out;
  try {
    CQLCompiler::GetInstance()->Compile("x = 1;", out, "m", 2);
    ADD_FAILURE() << "undefined variable accepted";
  } catch (const Q2CompileException& e) {
    // The capital U tells the shipped text from the lower-case one of the test messages. An SQL
    // file that could not be read would give an empty script, which runs without error, and would
    // be noticed only here.
    EXPECT_EQ(e.vecErrorData[0]->sErrorMsg, "Undefined variable(x)");
  }
  shutdown_qn2_compiler();
  std::filesystem::remove_all(folder);
}
