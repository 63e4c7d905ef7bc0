// Verification: what a verified formula's row holds afterwards, the
// parameter template, default line properties, and the progress messages
// of a verification list.
#include <gtest/gtest.h>

#include "BuildFixture.h"

namespace {

using buildtest::Manager;
using scripted::Script;

// Kinds used in these tests are 1 for line, 2 for point, 4 for bar and 8 for trend. Only the kind
// 4 plots are given a group and a position in it.
_PlotData Plot(const std::string& name, int kind, const std::string& group = "", int barPos = -1) {
  _PlotData p;
  p.sName = name;
  p.nKind = kind;
  p.sGroupName = group;
  p.nBarPos = barPos;
  return p;
}

class VerifyTest : public buildtest::BuildTest {
 protected:
  // An indicator whose parameter Length has the default 14 at line 3,
  // columns 10 to 11.
  void AddIndicatorWithParameter() {
    AddFormula("Avg", "lid", "input:\r\n\tLength\r\nLength = 14;\r\nplot1(c);", "0", "", "", "0", "1539");
    // Script sets what the scripted compiler reports for a formula. Its second argument goes with
    // the module type: 1 for lfn, 2 for lid, 3 for lsi.
    scripted::Module& m = Script("Avg", 2);
    m.paramStr = "Length=14";
    m.paramPositionStr = "Length=3,10-3,11";
    m.paramNameTypeStr = "Length:1";
    m.attrSet = 0x5;
    m.plots = {{1, Plot("Fast", 1)}, {2, Plot("Slow", 1)}, {3, Plot("Third", 1)}};
  }
  Manager m_;
};

TEST_F(VerifyTest, IndicatorWithParameterStoresTemplateAndTexts) {
  AddIndicatorWithParameter();
  ASSERT_EQ(m_.Verify("LID", "Avg", Stored("Avg", "lid")[QN2::FD_EXPR], 0, 1), 1);
  // Tabs became eight blanks and CR LF a line feed before the compile.
  EXPECT_EQ(scripted::Compiles().back().source, "input:\n        Length\nLength = 14;\nplot1(c);");
  // The call passed 0 as its fourth argument and the compile received 1. The function test passes
  // 2 and the compile sees 2.
  EXPECT_EQ(scripted::Compiles().back().returnType, 1);
  QN2::FormulaRow row = Stored("Avg", "lid");
  EXPECT_EQ(row[QN2::FD_VERIFIED], "1");
  EXPECT_EQ(row[QN2::FD_PARAMETER], "Length=14");
  // The saved source is the normalised text, because the compiler's positions count in that text
  // and not in the one with tabs.
  EXPECT_EQ(row[QN2::FD_EXPR], "input:\n        Length\nLength = $Length$;\nplot1(c);");
  EXPECT_EQ(row[QN2::FD_PROTOTYPE], "Length:1");
  // 1539 is 0x600 + 3. The 3 is dropped and the compile's 5 takes its place: 1536 + 5 = 1541.
  EXPECT_EQ(row[QN2::FD_ATTRSET], "1541") << "stored 0x600 bits kept, the rest from the compile";
  // Three line plots over two default line texts: first, second, first.
  std::string property = row[QN2::FD_PROPERTY];
  for (const char* entry : {"LINE_01=Fast,red,1", "LINE_02=Slow,blue,2", "LINE_03=Third,red,1", "PLOTBAR="})
    EXPECT_NE(property.find(entry), std::string::npos) << entry << " in " << property;
  // The stored template takes the values back.
  EXPECT_EQ(m_.ApplyParameters(row[QN2::FD_EXPR], "Length=20"), "input:\n        Length\nLength = 20;\nplot1(c);");
}

TEST_F(VerifyTest, FunctionStoresPrototypeAndParameterTypes) {
  // This row shares the name but has the code lrf. It must stay as it is, since lrf is normalised
  // to lfn before anything is written.
  AddFormula("F", "lrf", "", "0");
  AddFormula("F", "lfn", "F = p;", "0", "", "", "0", "255");
  scripted::Module& m = Script("F", 1);
  m.prototype = "f=1, 1";
  m.paramNameTypeStr = "p:1";
  m.attrSet = 0x200;
  ASSERT_EQ(m_.Verify("lrf", "F", "F = p;", 2, 1), 1);
  EXPECT_EQ(scripted::Compiles().back().returnType, 2);
  QN2::FormulaRow row = Stored("F", "lfn");
  EXPECT_EQ(row[QN2::FD_VERIFIED], "1");
  EXPECT_EQ(row[QN2::FD_PROTOTYPE], "f=1, 1");
  // A function keeps its name and type list in the parameter column and the compiler's prototype
  // in the prototype column. An indicator keeps its default values in the first and the name and
  // type list in the second.
  EXPECT_EQ(row[QN2::FD_PARAMETER], "p:1");
  EXPECT_EQ(row[QN2::FD_EXPR], "F = p;");
  // The stored 255 has no bit of 0x600, so nothing of it survives and the compile's 0x200, 512,
  // stands alone.
  EXPECT_EQ(row[QN2::FD_ATTRSET], "512");
  EXPECT_EQ(Stored("F", "lrf")[QN2::FD_VERIFIED], "0") << "written under the normalised code";
}

TEST_F(VerifyTest, FailedReverificationClearsTheVerifiedFlag) {
  // The row starts out as verified, so the 0 afterwards can only come from the failed run.
  AddFormula("Bad", "lsi", "buy(;", "1");
  Script("Bad", 3).error = "syntax";
  EXPECT_THROW(m_.Verify("lsi", "Bad", "buy(;", 0, 1), Q2CompileException);
  EXPECT_EQ(Stored("Bad", "lsi")[QN2::FD_VERIFIED], "0");
  EXPECT_EQ(Stored("Bad", "lsi")[QN2::FD_EXPR], "buy(;") << "nothing else written";
  try {
    m_.Verify("lsi", "Bad", "", 0, 1);
    FAIL() << "empty source verified";
  } catch (const Q2PrecompileException& e) {
    // An empty source raises another exception type than a compile error, and its text names the
    // formula.
    EXPECT_STREQ(e.what(), "no source in Bad");
  }
}

TEST_F(VerifyTest, ParameterTemplates) {
  struct Case {
    const char* name;
    const char* source;
    const char* params;
    const char* positions;
    const char* expected;
  } cases[] = {
      {"two on one line: the later first", "input: A(10), B(200);", "A=10\nB=200", "A=1,10-1,11\nB=1,17-1,19",
       "input: A($A$), B($B$);"},
      {"second pair from the whole rest of both", "x(1)\ny(2)\nz(3)", "X=1\nY=2\nZ=3", "X=1,3-1,3\nY=2,3-2,3",
       "x($X$)\ny($Y$)\nz(3)"},
      {"pair without equals sign skipped", "a(1) b(2)", "junk\nB=2", "junk\nB=1,8-1,8", "a(1) b($B$)"},
      {"position before the text leaves it", "a(1)", "A=1", "A=1,0-1,0", "a(1)"},
  };
  // Replacing from the back keeps earlier positions valid. In the first case $A$ is one character
  // longer than 10, so replacing A first would move B's 200 away from column 17.
  for (const auto& c : cases)
    EXPECT_EQ(m_.MakeParameterTemplate(c.source, c.params, c.positions), c.expected) << c.name;
  // A pair without an equals sign and a position before the text are passed over silently, unlike
  // the name mismatch in the next test.
  EXPECT_TRUE(boxes_.empty());
  m_.LoadParameterPositions("X=1\nY=2\nZ=3", "X=1,3-1,3\nY=2,3-2,3");
  ASSERT_EQ(m_.m_arrParam.size(), 2u);
  // The second value is everything left after the first line feed, so it holds 2, a line feed and
  // Z=3.
  EXPECT_EQ(m_.m_arrParam[1]->m_strValue, "2\nZ=3");
}

TEST_F(VerifyTest, MismatchedParameterNamesAreSkippedWithAMessage) {
  // Values and positions are paired by order and their names must agree. A meets X and is dropped
  // with a message, while B is still replaced.
  EXPECT_EQ(m_.MakeParameterTemplate("a(1) b(2)", "A=1\nB=2", "X=1,3-1,3\nB=1,8-1,8"), "a(1) b($B$)");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("MEDE_PARAM_MISMATCH"), std::string::npos) << boxes_[0];
  EXPECT_EQ(m_.m_arrParam.size(), 1u);
}

TEST_F(VerifyTest, BarGroupsAndPlotKinds) {
  AddFormula("Bars", "lid", "x");
  std::map<int, _PlotData> plots = {
      {4, Plot("Pt", 2)},           {5, Plot("Hi", 4, "g1", 1)},  {6, Plot("Lo", 4, "g1", 2)},
      {7, Plot("O", 4, "g2", 1)},   {8, Plot("H", 4, "g2", 2)},   {9, Plot("L", 4, "g2", 3)},
      {10, Plot("C", 4, "g2", 4)},  {11, Plot("Tr", 8)},          {12, Plot("Odd", 16)},
  };
  // The map key becomes the two-digit line number. PLOTBAR lists the keys of each bar group in
  // order of position, with a bar sign between groups.
  ASSERT_EQ(m_.SaveDefaultProperty("Bars", "lid", &plots), 1);
  std::string property = Stored("Bars", "lid")[QN2::FD_PROPERTY];
  for (const char* entry : {"LINE_04=Pt,point,3", "LINE_05=Hi,bar,4", "LINE_10=C,bar,4", "LINE_11=Tr,trend,5",
                            "PLOTBAR=5,6|7,8,9,10"})
    EXPECT_NE(property.find(entry), std::string::npos) << entry << " in " << property;
  // Kind 16 is none of the four known kinds, so the plot gets no entry at all.
  EXPECT_EQ(property.find("LINE_12"), std::string::npos) << property;
}

TEST_F(VerifyTest, LinePlotsWithoutDefaultLineTexts) {
  Build("sysdata2.db", "delete from text where key='DefaultLineProperty'");
  AddFormula("L", "lid", "x");
  std::map<int, _PlotData> plots = {{1, Plot("One", 1)}, {0, Plot("Zero", 1)}};
  // Line plots take the default texts in turn. With no text to take, they must still be written
  // with their names, and key 0 is accepted as LINE_00.
  ASSERT_EQ(m_.SaveDefaultProperty("L", "lid", &plots), 1);
  std::string property = Stored("L", "lid")[QN2::FD_PROPERTY];
  EXPECT_NE(property.find("LINE_01=One,"), std::string::npos) << property;
  EXPECT_NE(property.find("LINE_00=Zero,"), std::string::npos) << property;
}

TEST_F(VerifyTest, CheckCompileWritesOnlyWhenAsked) {
  AddFormula("Sig", "lsi", "buy;", "0", "old", "", "0", "0");
  scripted::Module& m = Script("Sig", 3);
  m.paramStr = "N=3";
  m.paramPositionStr = "N=1,1-1,1";
  struct Case {
    int flag;
    const char* verified;
  } cases[] = {{0, "0"}, {0x100, "0"}, {1, "1"}};
  // All cases work on the same row, so the writing flag has to come last; run earlier, it would
  // leave the verified flag at 1 for the others. 0x100 alone writes nothing.
  for (const auto& c : cases) {
    ASSERT_EQ(m_.CheckCompile("lsi", "Sig", "3 buy;", c.flag), 1);
    EXPECT_EQ(Stored("Sig", "lsi")[QN2::FD_VERIFIED], c.verified) << c.flag;
  }
  QN2::FormulaRow row = Stored("Sig", "lsi");
  EXPECT_EQ(row[QN2::FD_PARAMETER], "N=3");
  EXPECT_EQ(row[QN2::FD_EXPR], "$N$ buy;");
  // The script gives no prototype, and the stored one is kept instead of being emptied.
  EXPECT_EQ(row[QN2::FD_PROTOTYPE], "old");
  EXPECT_EQ(scripted::Compiles().back().returnType, 0) << "the return type is left alone";
}

class VerifyListTest : public VerifyTest {
 protected:
  // One formula that compiles and one that fails. Avg starts unverified and Bad starts verified,
  // so a correct run has to change both flags.
  void AddTwo() {
    AddFormula("Avg", "lid", "input: Len($Len$);", "0", "", "Len=9");
    AddFormula("Bad", "lsi", "buy(;", "1");
    Script("Bad", 3).error = "syntax";
  }
  // Flattens each received message to number/wParam, then the text after a colon if there is one,
  // then the row's cells after bars, so a whole run compares as one list.
  std::vector<std::string> Summary() {
    std::vector<std::string> out;
    for (const auto& r : received_) {
      std::string line = std::to_string(r.msg) + "/" + std::to_string(r.wParam);
      if (!r.text.empty()) line += ":" + r.text;
      for (const auto& f : r.row) line += "|" + f;
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(VerifyListTest, ProgressMessagesAndRecords) {
  AddTwo();
  StringListList list = {{"Avg", "lid"}, {"Bad", "LSI"}, {"only one"}, {"", "lid"}, {"Missing", "lid"}};
  // The result is the length of the list, not the number verified: the last three entries, without
  // a code, without a name or not in the store, count but send no messages.
  ASSERT_EQ(m_.VerifyList(list), 5);
  std::string ok = buildtest::Msg("MEDU_MBOX_VERIFYSUCCESS");
  // In message 2061, wParam 1 announces a formula, 3 brings its success row, 0 the compiler's
  // error and 2 the end of the list. The rows show the code as the caller wrote it, LSI, while the
  // records use lsi.
  EXPECT_EQ(Summary(), (std::vector<std::string>{
                           "2062/5",
                           "2061/1:verifying Avg",
                           "2061/3|Avg|lid| |" + ok,
                           "2088/10|Avg|lid| |" + ok,
                           "2061/1:verifying Bad",
                           "2061/0:syntax",
                           "2088/20|Bad|LSI| ",
                           "2061/2",
                       }));
  ASSERT_GE(received_.size(), 6u);
  EXPECT_TRUE(received_[5].compileError);
  EXPECT_EQ(m_.m_strRecords, "lid|Avg|1||lsi|Bad|0||");
  EXPECT_EQ(m_.m_strResult, "Avg - " + ok);
  EXPECT_EQ(scripted::Compiles().front().source, "input: Len(9);") << "stored parameters applied";
  EXPECT_EQ(Stored("Bad", "lsi")[QN2::FD_VERIFIED], "0");
  // The compiler instance must be gone once the list ends, even though a formula in it failed.
  EXPECT_FALSE(scripted::InstanceAlive());
  EXPECT_TRUE(boxes_.empty());

  // The editor finds the records in the shared memory, from another process.
  ipctest::Peer reader({"read", "__ql2Editor_to_Orvane_Memory_File__", "26"});
  std::string hex;
  for (unsigned char ch : std::string("lid|Avg|1||lsi|Bad|0||")) {
    char b[3];
    std::snprintf(b, sizeof b, "%02x", ch);
    hex += b;
  }
  // The two records take 22 bytes and the peer reads 26, so the last four must be zero.
  EXPECT_EQ(reader.Line(), "40960:" + hex + "00000000");
}

TEST_F(VerifyListTest, NegativeAnswerEndsTheList) {
  AddTwo();
  progressAnswer_ = -1;
  ASSERT_EQ(m_.VerifyList({{"Avg", "lid"}, {"Bad", "lsi"}}), 2);
  // The answer to the first progress message stops the run before any compile, yet the closing
  // message is still sent.
  EXPECT_EQ(Summary(), (std::vector<std::string>{"2062/2", "2061/1:verifying Avg", "2061/2"}));
  EXPECT_EQ(m_.m_strRecords, "");
  EXPECT_TRUE(scripted::Compiles().empty());
}

TEST_F(VerifyListTest, SecondListWhileOneRunsIsRefused) {
  AddTwo();
  int inner = 0;
  // The inner call starts from within the outer run's progress message, so it meets the busy flag
  // on the same thread and returns -1.
  onProgress_ = [&] { inner = m_.VerifyList({{"Avg", "lid"}}); };
  ASSERT_EQ(m_.VerifyList({{"Avg", "lid"}}), 1);
  EXPECT_EQ(inner, -1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("MEDD_VERIFY_PROCESSING"), std::string::npos) << boxes_[0];
  // The handler must be removed first, or the next run would start a nested list again.
  onProgress_ = {};
  EXPECT_EQ(m_.VerifyList({{"Avg", "lid"}}), 1) << "the busy flag was cleared";
}

TEST_F(VerifyListTest, WithoutMainWindowTheListStillRuns) {
  AddTwo();
  SetThreadMainWindow(nullptr);
  ASSERT_EQ(m_.VerifyList({{"Avg", "lid"}, {"Bad", "lsi"}}), 2);
  // Without a window no progress is sent, but the records come out the same as with one.
  EXPECT_TRUE(received_.empty());
  EXPECT_EQ(m_.m_strRecords, "lid|Avg|1||lsi|Bad|0||");
  EXPECT_EQ(m_.VerifyList({}), -1);
}

TEST_F(VerifyListTest, StoreErrorIsShownAndCountsAsFailure) {
  AddTwo();
  QN2::FileManager::GetInstance()->Close();
  ASSERT_EQ(m_.VerifyList({{"Avg", "lid"}}), 1);
  // A closed store does not end the list with an exception: the formula gets flag 0 and the list
  // still counts one entry.
  EXPECT_EQ(m_.m_strRecords, "lid|Avg|0||");
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(boxes_.back(), "db was not inited");
}

TEST_F(VerifyListTest, VerifyAll) {
  EXPECT_EQ(m_.VerifyAll(), 0);
  EXPECT_EQ(m_.m_strResult, buildtest::Msg("MEDU_MBOX_VERIFYSUCCESS"));
  EXPECT_TRUE(received_.empty());
  AddTwo();
  AddFormula("Sys", "msi", "x");
  AddFormula("Fn", "lfn", "Fn = 1;", "0");
  // Three of the four formulas are taken, since msi is left out. Bad is checked again although its
  // flag was 1, and the records run lfn, lid, lsi rather than in the order of adding.
  EXPECT_EQ(m_.VerifyAll(), 3);
  EXPECT_EQ(m_.m_strRecords, "lfn|Fn|1||lid|Avg|1||lsi|Bad|0||");
}

TEST_F(VerifyTest, DefaultSignalPropertyText) {
  Build("sysdata2.db", "insert into text values('DefaultSignalProperty', 'a,1\nb,2')");
  // Each line of the stored text becomes an entry numbered from 01 and ends with a line feed, the
  // last one too.
  EXPECT_EQ(m_.GetDefaultSignalPropertyText(), "SIGNAL_01=a,1\nSIGNAL_02=b,2\n");
}

}  // namespace
