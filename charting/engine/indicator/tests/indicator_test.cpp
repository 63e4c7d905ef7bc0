/*
 * Stores formula rows in the test's own databases, sets indicators up from them and checks the
 * parsed settings and the text the indicators write back. A row goes in through Store, Setup reads
 * it by id and class and makes the registered formula, and the getters and SerializeProperties
 * show the outcome. The test formulas count their set-ups and reject chosen values through static
 * members, so a test resets those after Setup and before the call it measures. Registering a
 * formula again under the same name and class puts the new kind in place of the one the fixture
 * registered.
 */
#include <gtest/gtest.h>

#include <functional>

#include "IndicatorFixture.h"
#include "OHLCData.h"
#include "QNUtility.h"

using namespace inditest;
using QN2::Indicator;

namespace {

// Joins the six pieces of a saved text: id, class, title, property, parameter and etc column.
const char kSep[] = "\x1e";
// Has to stay equal to the property text in MyAvg(), because the rebuilt column is compared with
// it byte for byte.
const std::string kMyAvgProperty =
    "LINE_02=Slow,1,1,1,#0000ff\nLINE_01=Fast,1,1,1,#ff0000\nMENU_TYPE=SMA, EMA ,WMA\nPLOTBAR=1,2|3,4\n"
    "DRAW_REGION=1";

// Keeps the order of the result lines, so a comparison checks the sorting as well as the content.
Texts Ids(Indicator& indicator) {
  Texts ids;
  for (auto& line : indicator.ResultLines()) ids.push_back(line.Property().id);
  return ids;
}

}  // namespace

TEST_F(IndicatorTest, MyAvgParsesAndRebuildsByteForByte) {
  Store(MyAvg());
  Indicator indicator;
  indicator.Setup("MYAVG", "lid", false);

  EXPECT_EQ(indicator.GetTitle(), "MYAVG");
  EXPECT_EQ(indicator.GetField(QN2::FD_TITLE), "MYAVG");
  // The row lists LINE_02 before LINE_01; the result lines are sorted, while the rebuilt column
  // further down keeps the row's order.
  EXPECT_EQ(Ids(indicator), (Texts{"01", "02"}));
  EXPECT_EQ(indicator.LineProp(0).name, "Fast");
  // The text has red first and the number has red in the low byte, so #ff0000 reads as 0x0000FF.
  EXPECT_EQ(indicator.LineProp(0).color, 0x0000FF);
  EXPECT_EQ(indicator.LineProp(1).name, "Slow");
  // Blanks around an item are trimmed: " EMA " gives "EMA".
  EXPECT_EQ(indicator.GetIndiMenu("TYPE", 0), (Texts{"SMA", "EMA", "WMA"}));
  // With 1 as the last argument, names and items go through the title map. TYPE is found by its
  // title and SMA shows as Simple; EMA and WMA have no title and stay as they are.
  EXPECT_EQ(indicator.GetIndiMenu("Average type", 1), (Texts{"Simple", "EMA", "WMA"}));
  // Places in the text count from 1 and the result holds line indexes from 0. "1,2" becomes {0,
  // 1}; "3,4" names no line of this two-line indicator, so the whole group is dropped.
  EXPECT_EQ(indicator.GetPaintBarVec(), (std::vector<std::vector<int32_t>>{{0, 1}}));
  EXPECT_EQ(indicator.DrawRegion(), 1);
  EXPECT_EQ(indicator.XAxisAsZero(), 0);
  EXPECT_EQ(indicator.DisplayDecimal(), "P0");
  // The map is ordered by name, so PERIOD comes first here, while the name list below follows the
  // order of the column.
  EXPECT_EQ(indicator.GetParameters(), (Indicator::TextMap{{"PERIOD", "14"}, {"TYPE", "SMA"}}));
  EXPECT_EQ(indicator.GetIndiParamNameList(0), (Texts{"TYPE", "PERIOD"}));
  EXPECT_EQ(indicator.GetIndiParamNameList(1), (Texts{"Average type", "PERIOD"}));
  EXPECT_EQ(indicator.GetIndiParam("Average type", 1), "Simple");
  EXPECT_FALSE(indicator.GetUpdateEveryTick());
  EXPECT_FALSE(indicator.IsFailed());
  EXPECT_EQ(CheckingFormula::setups, 1);

  // Unchanged settings write the column back as it was read.
  EXPECT_EQ(indicator.GetField(QN2::FD_PROPERTY), kMyAvgProperty);
  // A setting the stored text does not have is added as a new last line; the lines before it stay
  // untouched.
  indicator.SetXAxisAsZero(1);
  const std::string property = kMyAvgProperty + "\nXAXISASZERO=1";
  EXPECT_EQ(indicator.GetField(QN2::FD_PROPERTY), property);

  const std::string saved = indicator.SerializeProperties();
  // The stored parameter text has CR LF ends and a final line end; the saved piece has plain LF
  // between the lines and none after the last.
  EXPECT_EQ(saved, JoinStrings({"MYAVG", "lid", "MYAVG", property, "TYPE=SMA\nPERIOD=14", "UPDATE_EVERYTICK=0"},
                               kSep));

  Indicator restored;
  // The id and class come from the saved text itself, so an indicator that was never set up can be
  // restored.
  restored.RestoreProperties(saved);
  EXPECT_EQ(restored.SerializeProperties(), saved);
  EXPECT_EQ(restored.XAxisAsZero(), 1);
  EXPECT_EQ(restored.GetIndicatorCls(), "lid");
}

// The cases all use the id "A" and class "lid", so each Store has to replace the row of the case
// before it.
TEST_F(IndicatorTest, RowParseEdgeCases) {
  struct Case {
    const char* name;
    RowText row;
    std::function<void(Indicator&)> check;
  };
  const Case cases[] = {
      {"CR LF property and parameter lines read like LF",
       {"A", "lid", "LINE_01=X,1,1,1,#000000\r\nDRAW_REGION=3\r\n", "P=1\r\nQ=2", "", ""},
       [](Indicator& i) {
         // The CR is removed before the values are read, and the rebuilt column has LF only and no
         // final line end.
         EXPECT_EQ(i.DrawRegion(), 3);
         EXPECT_EQ(i.GetIndiParam("P", 0), "1");
         EXPECT_EQ(i.GetField(QN2::FD_PROPERTY), "LINE_01=X,1,1,1,#000000\nDRAW_REGION=3");
       }},
      {"etc value keeps its CR", {"A", "lid", "", "", "", "UPDATE_EVERYTICK=0\r\nX=1"},
       [](Indicator& i) { EXPECT_TRUE(i.GetUpdateEveryTick()); }},
      {"etc last line without line end", {"A", "lid", "", "", "", "X=1\nUPDATE_EVERYTICK=0"},
       [](Indicator& i) { EXPECT_FALSE(i.GetUpdateEveryTick()); }},
      {"result lines sorted by text", {"A", "lid", "LINE_10=T\nLINE_2=Two\nLINE_01=One", "", "", ""},
       [](Indicator& i) { EXPECT_EQ(Ids(i), (Texts{"01", "10", "2"})); }},
      {"no result lines", {"A", "lid", "DRAW_REGION=2", "", "", ""},
       [](Indicator& i) { EXPECT_EQ(i.Dimension(), 0); }},
      {"line without = still makes a line", {"A", "lid", "LINE_05", "", "", ""},
       [](Indicator& i) {
         // The key alone is enough to make a line, but its id stays empty, and a key without "="
         // is not written back.
         EXPECT_EQ(i.Dimension(), 1);
         EXPECT_EQ(i.LineProp(0).id, "");
         EXPECT_EQ(i.GetField(QN2::FD_PROPERTY), "");
       }},
      {"paint bar with one known line", {"A", "lid", "LINE_01=a\nLINE_02=b\nPLOTBAR=1,9", "", "", ""},
       [](Indicator& i) { EXPECT_EQ(i.GetPaintBarVec(), (std::vector<std::vector<int32_t>>{{0}})); }},
      {"paint bar naming no line", {"A", "lid", "LINE_01=a\nLINE_02=b\nPLOTBAR=3,4", "", "", ""},
       [](Indicator& i) { EXPECT_TRUE(i.GetPaintBarVec().empty()); }},
      {"empty paint bar", {"A", "lid", "LINE_01=a\nPLOTBAR=", "", "", ""},
       [](Indicator& i) { EXPECT_TRUE(i.GetPaintBarVec().empty()); }},
      {"four-place paint bar with missing places",
       {"A", "lid", "LINE_01=a\nLINE_02=b\nLINE_03=c\nPLOTBAR=1,-1,3,-1|2,-1", "", "", ""},
       [](Indicator& i) {
         EXPECT_EQ(i.GetPaintBarVec(), (std::vector<std::vector<int32_t>>{{0, 2}, {1}}));
       }},
      {"menus", {"A", "lid", "MENU_MODE=a,,b\nMENU_BAD=a=b", "", "", ""},
       [](Indicator& i) {
         // An empty item keeps its place in the menu. A value with a second "=" gives no menu, yet
         // its text survives in the rebuilt column.
         EXPECT_EQ(i.GetIndiMenu("MODE", 0), (Texts{"a", "", "b"}));
         EXPECT_TRUE(i.GetIndiMenu("BAD", 0).empty());
         EXPECT_EQ(i.GetField(QN2::FD_PROPERTY), "MENU_MODE=a,,b\nMENU_BAD=a=b");
       }},
      {"key on two lines written twice with the last value", {"A", "lid", "K=1\nL=x\nK=2", "", "", ""},
       [](Indicator& i) { EXPECT_EQ(i.GetField(QN2::FD_PROPERTY), "K=2\nL=x\nK=2"); }},
      {"draw region written only when changed", {"A", "lid", "LINE_01=a,1,1,1,#000000", "", "", ""},
       [](Indicator& i) {
         // Merely reading the region does not add a DRAW_REGION line; the column gains one when
         // the value is set.
         EXPECT_EQ(i.GetField(QN2::FD_PROPERTY), "LINE_01=a,1,1,1,#000000");
         i.SetDrawRegion(3);
         EXPECT_EQ(i.GetField(QN2::FD_PROPERTY), "LINE_01=a,1,1,1,#000000\nDRAW_REGION=3");
         // A second change rewrites the line added by the first, so the column never holds two
         // DRAW_REGION lines.
         i.SetDrawRegion(2);
         EXPECT_EQ(i.GetField(QN2::FD_PROPERTY), "LINE_01=a,1,1,1,#000000\nDRAW_REGION=2");
       }},
      {"shared display title converts back to the smaller name", {"A", "lid", "", "B=1\nA=2", "B=Same\nA=Same", ""},
       [](Indicator& i) {
         // Both parameters show as "Same". Looking the title up finds A, the smaller name,
         // although B stands first in the column, so the value is 2.
         EXPECT_EQ(i.GetIndiParamNameList(1), (Texts{"Same", "Same"}));
         EXPECT_EQ(i.GetIndiParam("Same", 1), "2");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(c.row);
    Indicator indicator;
    indicator.Setup(c.row.id, c.row.cls, false);
    c.check(indicator);
  }
}

TEST_F(IndicatorTest, SignalRowsGetFourDisplayProperties) {
  std::string property = "LINE_01=a";
  // Six signal entries are written, two more than are read. Each has an empty name and its own
  // number as arrow type, such as "SIGNAL_03=,3".
  for (int i = 1; i <= 6; ++i) property += FormatString("\nSIGNAL_%02d=,%d", i, i);
  Store({"SIG", "lsi", property, "", "", ""});
  Store({"IND", "lid", property, "", "", ""});

  TestSignal signal;
  signal.Setup("SIG", "lsi", false);
  // Setting up a signal leaves it without a formula of its own, unlike an indicator.
  EXPECT_EQ(signal.GetFormula(), nullptr);
  for (int kind = 0; kind < 4; ++kind) {
    const QN2::SignalProperty prop = signal.GetSignalProperty(static_cast<QN2::SIGNAL>(kind));
    // The name in the text is empty, so the number from the key stands in: SIGNAL_01 is named
    // "01".
    EXPECT_EQ(prop.name, FormatString("%02d", kind + 1));
    EXPECT_EQ(prop.arrowType, kind + 1);
  }
  // Only the four restored properties are listed, each with its full text.
  EXPECT_NE(signal.GetField(QN2::FD_PROPERTY).find("SIGNAL_04=,4,0,"), std::string::npos);

  // A formula that is no signal formula has no signal display properties.
  TestSignal notSignal;
  notSignal.Setup("IND", "lid", false);
  // The IND row holds the same SIGNAL_ entries, with arrow types 1 to 6. Getting 14 shows that
  // they were not read.
  EXPECT_EQ(notSignal.GetSignalDisplay(QN2::SIG_BUYLONG).arrowType, 14);
}

// The colour lacks its leading "#". The error reaches the caller, and the indicator is left marked
// as failed and without a formula.
TEST_F(IndicatorTest, BadColourFailsTheSetup) {
  Store({"A", "lid", "LINE_01=a,1,1,1,ff0000", "", "", ""});
  Indicator indicator;
  EXPECT_EQ(ErrorOf([&] { indicator.Setup("A", "lid", false); }), "Invalid color code[ff0000]");
  EXPECT_TRUE(indicator.IsFailed());
  EXPECT_EQ(indicator.GetFormula(), nullptr);
}

TEST_F(IndicatorTest, MissingRowReportsTheCounts) {
  Indicator indicator;
  indicator.SetSeqId(4);
  // Taken before the failing call, because even a failed Setup gives the indicator a new unique
  // id, while the sequence id set by the caller stays.
  const int before = indicator.GetUniqueId();
  EXPECT_EQ(ErrorOf([&] { indicator.Setup("X", "lid", false); }),
            "Indicator::Create [X.lid] db query failed (field size:15 0)");
  EXPECT_TRUE(indicator.IsFailed());
  EXPECT_EQ(indicator.GetFormula(), nullptr);
  EXPECT_EQ(indicator.GetTitle(), "");
  EXPECT_EQ(indicator.GetSeqId(), 4);
  EXPECT_NE(indicator.GetUniqueId(), before);
}

TEST_F(IndicatorTest, RestoreRejectsWrongPieceCounts) {
  Store(MyAvg());
  Indicator indicator;
  indicator.Setup("MYAVG", "lid", false);
  const std::string saved = indicator.SerializeProperties();
  const std::vector<std::string> pieces = SplitString(saved, kSep);

  struct Case {
    const char* name;
    std::string text;
    const char* error;
  };
  // Leaves out the etc piece. A piece may be empty but not absent, so five pieces are refused.
  std::vector<std::string> five(pieces.begin(), pieces.end() - 1);
  std::vector<std::string> seven = pieces;
  seven.push_back("extra");
  // Piece 3 is the property column. A separator inside it splits that column in two, which gives
  // seven pieces, just like a text with an extra one at the end.
  std::vector<std::string> separatorInside = pieces;
  separatorInside[3] += std::string(kSep) + "LINE_03=x";
  // Empty text counts as one piece, not none, because splitting it gives a single empty string.
  const Case cases[] = {
      {"five pieces", JoinStrings(five, kSep), "Invalid saved property string(size=5)"},
      {"seven pieces", JoinStrings(seven, kSep), "Invalid saved property string(size=7)"},
      {"separator inside the property column", JoinStrings(separatorInside, kSep),
       "Invalid saved property string(size=7)"},
      {"empty text", "", "Invalid saved property string(size=1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf([&] { indicator.RestoreProperties(c.text); }), c.error);
    // The cases share one indicator, so the count has to be checked before anything is
    // overwritten; a refused text leaves every saved setting as it was.
    EXPECT_EQ(indicator.SerializeProperties(), saved);
  }
}

TEST_F(IndicatorTest, RestoreLaysTheSavedTextOverTheStoredRow) {
  Store(MyAvg());
  // Has no PERIOD, no menu, no draw region and an empty etc column, so the checks below can tell
  // what comes from the text and what from the stored row.
  const std::string saved =
      JoinStrings({"MYAVG", "lid", "My title", "LINE_01=Only,1,1,1,#00ff00", "TYPE=EMA", ""}, kSep);
  Indicator indicator;
  indicator.RestoreProperties(saved);
  EXPECT_EQ(indicator.GetField(QN2::FD_TITLE), "My title");
  // Lines are replaced as a set, not merged: LINE_02 of the stored row is gone once the text
  // brings a line of its own.
  EXPECT_EQ(Ids(indicator), (Texts{"01"}));
  EXPECT_EQ(indicator.GetIndiParam("TYPE", 0), "EMA");
  // The stored parameter stays known to the formula but is not listed.
  EXPECT_EQ(indicator.GetIndiParam("PERIOD", 0), "14");
  EXPECT_EQ(indicator.GetIndiParamNameList(0), (Texts{"TYPE"}));
  EXPECT_EQ(indicator.GetField(QN2::FD_PARAMETER), "TYPE=EMA");
  // Stored settings the text lacks still apply.
  EXPECT_EQ(indicator.DrawRegion(), 1);
  EXPECT_FALSE(indicator.GetUpdateEveryTick());
  EXPECT_EQ(indicator.GetIndiMenu("TYPE", 0), (Texts{"SMA", "EMA", "WMA"}));
}

// A formula that makes its lines when it is set up, as the price chart's
// does: a saved text without lines keeps them.
struct LineMakingFormula : CheckingFormula {
  void OnSetupAsFunc(QN2::Indicator* owner) override {
    // The base call keeps the set-up count going, which the test below relies on.
    CheckingFormula::OnSetupAsFunc(owner);
    owner->SetPlotSize(4);
  }
};

TEST_F(IndicatorTest, RestoreKeepsTheLinesTheSetupMadeWhenTheTextHasNone) {
  // A "bid" row finds its formula under the row's own id, whereas "lid" rows share the QL2Formula
  // entry.
  QN2::RegisterFormula("LINEMAKER", "bid", [] { return static_cast<QN2::Formula*>(new LineMakingFormula); });
  Store({"LINEMAKER", "bid", "", "", "", ""});
  Indicator made;
  made.Setup("LINEMAKER", "bid", false);
  ASSERT_EQ(made.Dimension(), 4);
  const std::string saved = made.SerializeProperties();
  Indicator restored;
  // The set-up of the first indicator has already been counted, so the count starts again for the
  // restore alone.
  CheckingFormula::setups = 0;
  restored.RestoreProperties(saved);
  EXPECT_EQ(restored.Dimension(), 4) << "the lines of the set-up";
  EXPECT_EQ(CheckingFormula::setups, 1) << "the formula is set up once";
  EXPECT_EQ(restored.SerializeProperties(), saved) << "what is restored saves as it was saved";
  // Lines in the text replace those of the set-up.
  restored.RestoreProperties(JoinStrings({"LINEMAKER", "bid", "", "LINE_01=Only,1,1,1,#00ff00", "", ""}, kSep));
  EXPECT_EQ(Ids(restored), (Texts{"01"}));
}

TEST_F(IndicatorTest, SetIndiParamValidatesThroughTheFormula) {
  Store(MyAvg());
  Indicator indicator;
  indicator.Setup("MYAVG", "lid", false);
  // Gives the line some results, so that the check after the change can show they were thrown
  // away.
  indicator.Line(0).resize(5);
  CheckingFormula::setups = 0;
  CheckingFormula::rejected = {"abc"};

  // An accepted change sets the formula up once, empties the results and rebuilds the parameter
  // column with LF ends.
  indicator.SetIndiParam("PERIOD", "20", 0);
  EXPECT_EQ(CheckingFormula::setups, 1);
  EXPECT_EQ(indicator.Line(0).ResultVector().size(), 0u);
  EXPECT_EQ(indicator.GetField(QN2::FD_PARAMETER), "TYPE=SMA\nPERIOD=20");

  // Neither the value already set nor an unknown name reaches the formula, so the count stays at
  // 1.
  indicator.SetIndiParam("PERIOD", "20", 0);
  indicator.SetIndiParam("NOSUCH", "1", 0);
  EXPECT_EQ(CheckingFormula::setups, 1);
  EXPECT_EQ(indicator.GetIndiParam("NOSUCH", 0), "");

  // The formula's own message is replaced by one with the name and value. The old value 20 comes
  // back, but the failed flag stays on until a later change succeeds.
  EXPECT_EQ(ErrorOf([&] { indicator.SetIndiParam("PERIOD", "abc", 0); }), "PERIOD:invalid value (abc)");
  EXPECT_EQ(indicator.GetIndiParam("PERIOD", 0), "20");
  EXPECT_TRUE(indicator.IsFailed());

  // Titles are translated, the error names what the caller wrote.
  CheckingFormula::rejected = {"SMA"};
  indicator.SetIndiParam("Average type", "EMA", 1);
  EXPECT_EQ(indicator.GetIndiParam("TYPE", 0), "EMA");
  EXPECT_FALSE(indicator.IsFailed());
  // "Simple" becomes SMA before the formula sees it, which is why rejecting "SMA" refuses it. TYPE
  // goes back to EMA.
  EXPECT_EQ(ErrorOf([&] { indicator.SetIndiParam("Average type", "Simple", 1); }),
            "Average type:invalid value (Simple)");
  EXPECT_EQ(indicator.GetIndiParam("TYPE", 0), "EMA");
}

// A name that is no parameter still rebuilds the parameter column (the
// stored CR LF ends go); an error that is no std::exception passes through
// and keeps the new value.
namespace {
struct ThrowingInt : CheckingFormula {
  // Static, because the registry makes the formula and the test has no other handle on it; it lets
  // Setup pass and a later change fail.
  static inline bool armed = false;
  void OnSetupAsFunc(Indicator*) override {
    if (armed) throw 7;
  }
};
}  // namespace

TEST_F(IndicatorTest, SetIndiParamRebuildsAndPassesForeignErrors) {
  QN2::RegisterFormula("QL2Formula", "lid", [] { return static_cast<QN2::Formula*>(new ThrowingInt); });
  ThrowingInt::armed = false;
  Store(MyAvg());
  Indicator indicator;
  indicator.Setup("MYAVG", "lid", false);
  // Setup alone keeps the column exactly as stored, CR LF included. The rebuild comes with the
  // first SetIndiParam, even for a name that does not exist.
  EXPECT_EQ(indicator.GetField(QN2::FD_PARAMETER), "TYPE=SMA\r\nPERIOD=14\r\n");
  indicator.SetIndiParam("NOSUCH", "1", 0);
  EXPECT_EQ(indicator.GetField(QN2::FD_PARAMETER), "TYPE=SMA\nPERIOD=14");

  // Armed only after Setup, which would otherwise throw as well.
  ThrowingInt::armed = true;
  bool caught = false;
  try {
    indicator.SetIndiParam("PERIOD", "30", 0);
  } catch (int) {
    caught = true;
  }
  // Disarmed before the checks, since the flag is shared by every formula of this kind.
  ThrowingInt::armed = false;
  EXPECT_TRUE(caught);
  // A rejection by QN2Error would have brought back 14; after a thrown int the new value 30 stays.
  EXPECT_EQ(indicator.GetIndiParam("PERIOD", 0), "30");
}

// The temporary formula is made for the signal's own module type, so that
// it reads the signal's row: a system strategy's signal ("msi") has no
// "lsi" row.
namespace {
struct TypeRecordingSignal : CheckingFormula {
  static inline std::string type;
  // Records the module type handed to the formula, so that the test can compare it with the
  // signal's class.
  void SetupSignal(QN2::Indicator*, const std::string&, const std::string& moduleType) override { type = moduleType; }
};
}  // namespace

TEST_F(IndicatorTest, TheTemporarySignalFormulaIsOfTheSignalsModuleType) {
  for (const std::string cls : {"lsi", "msi"}) {
    QN2::RegisterFormula("QL2SiFormula", cls, [] { return static_cast<QN2::Formula*>(new TypeRecordingSignal); });
    Store({"SIG_" + cls, cls, "", "N=5", "", ""});
    TestSignal signal;
    signal.Setup("SIG_" + cls, cls, false);
    // Cleared after Setup, so a recorded type can only come from the formula made by SetIndiParam.
    TypeRecordingSignal::type.clear();
    CheckingFormula::setups = 0;
    signal.SetIndiParam("N", "7", 0);
    EXPECT_EQ(TypeRecordingSignal::type, cls);
    EXPECT_EQ(CheckingFormula::setups, 1) << cls;
    EXPECT_EQ(signal.GetIndiParam("N", 0), "7") << cls;
  }
}

TEST_F(IndicatorTest, SignalParametersAreCheckedByATemporarySignalFormula) {
  Store({"SIG", "lsi", "", "N=5", "", ""});
  TestSignal signal;
  signal.Setup("SIG", "lsi", false);
  CheckingFormula::setups = 0;
  CheckingFormula::rejected = {"0"};
  signal.SetIndiParam("N", "7", 0);
  EXPECT_EQ(CheckingFormula::setups, 1);
  // The formula that checks the value is not kept by the signal, neither after an accepted value
  // nor after a refused one.
  EXPECT_EQ(signal.GetFormula(), nullptr);
  EXPECT_EQ(ErrorOf([&] { signal.SetIndiParam("N", "0", 0); }), "N:invalid value (0)");
  EXPECT_EQ(signal.GetIndiParam("N", 0), "7");
  EXPECT_EQ(signal.GetFormula(), nullptr);
}

TEST_F(IndicatorTest, SetParameterVecChecksTheCount) {
  Store(MyAvg());
  Indicator indicator;
  indicator.Setup("MYAVG", "lid", false);
  // The row has two parameters and three values are given. The call is refused before a value is
  // set, so SMA and 14 remain.
  EXPECT_EQ(ErrorOf([&] { indicator.SetParameterVec({"EMA", "3", "x"}); }), "[MYAVG]: parameter size is wrong(3)");
  EXPECT_EQ(indicator.GetParameterVec(), (Texts{"SMA", "14"}));
  // Values go by position in the parameter column, TYPE and then PERIOD, not by the sorted order
  // of the names.
  indicator.SetParameterVec({"EMA", "3"});
  EXPECT_EQ(indicator.GetParameterVec(), (Texts{"EMA", "3"}));
}

TEST_F(IndicatorTest, MiscPropertiesAndEveryTick) {
  Store(MyAvg());
  Indicator indicator;
  indicator.Setup("MYAVG", "lid", false);
  const std::string parameter = indicator.GetField(QN2::FD_PARAMETER);
  indicator.SetMiscProp("COLOR", "1");
  EXPECT_EQ(indicator.GetField(QN2::FD_PARAMETER), parameter);
  // The etc column is written in key order, so COLOR comes before UPDATE_EVERYTICK although it was
  // added later.
  EXPECT_EQ(indicator.GetField(QN2::FD_ETC), "COLOR=1\nUPDATE_EVERYTICK=0");
  // Updating on every tick is the default and is stored as no entry at all, so turning it on
  // removes the key instead of writing a 1.
  indicator.SetUpdateEveryTick(true);
  EXPECT_TRUE(indicator.GetUpdateEveryTick());
  EXPECT_EQ(indicator.GetField(QN2::FD_ETC), "COLOR=1");
  indicator.SetUpdateEveryTick(false);
  indicator.SetUpdateEveryTick(true);
  EXPECT_EQ(indicator.GetMiscMap().count("UPDATE_EVERYTICK"), 0u);
  EXPECT_EQ(indicator.GetIndiMiscPropNameList(), (Texts{"COLOR"}));
}

TEST_F(IndicatorTest, FieldsOutsideTheRowThrow) {
  Indicator indicator;
  // The row has 15 columns, 0 to 14; these are the nearest numbers on either side.
  for (int column : {-1, 15})
    EXPECT_EQ(ErrorOf([&] { indicator.GetField(column); }), "INV fieldId in Indicator::GetField") << column;
}

TEST_F(IndicatorTest, CopiesAndLightCopies) {
  Store(MyAvg());
  Indicator indicator;
  indicator.Setup("MYAVG", "lid", false);
  indicator.Line(0).resize(3);
  indicator.SetPreviewMode(true);

  // A full copy keeps the unique id and the results but gets a formula object of its own, so the
  // two never share one.
  Indicator copy(indicator);
  EXPECT_EQ(copy.GetUniqueId(), indicator.GetUniqueId());
  EXPECT_NE(copy.GetFormula(), nullptr);
  EXPECT_NE(copy.GetFormula(), indicator.GetFormula());
  EXPECT_EQ(copy.Line(0).ResultVector().size(), 3u);

  Indicator light;
  // A light copy takes the lines with their properties, but not the results, the preview mode or
  // the unique id. It still has a formula.
  light.CopyLight(indicator);
  EXPECT_NE(light.GetUniqueId(), indicator.GetUniqueId());
  EXPECT_FALSE(light.GetPreviewMode());
  EXPECT_EQ(light.Dimension(), 2);
  EXPECT_EQ(light.LineProp(1).name, "Slow");
  EXPECT_EQ(light.Line(0).ResultVector().size(), 0u);
  EXPECT_NE(light.GetFormula(), nullptr);

  // A never set-up indicator copies without a formula.
  Indicator empty;
  Indicator emptyCopy(empty);
  EXPECT_EQ(emptyCopy.GetFormula(), nullptr);
}

TEST_F(IndicatorTest, RunsSetTheFailedFlag) {
  struct FailingRun : CheckingFormula {
    void ExecIndicator(Indicator&, QN2::OHLCData&) override { throw QN2::QN2Error("run failed"); }
  };
  QN2::RegisterFormula("QL2Formula", "lid", [] { return static_cast<QN2::Formula*>(new FailingRun); });
  Store(MyAvg());
  Indicator indicator;
  indicator.Setup("MYAVG", "lid", false);
  QN2::OHLCData empty;
  // A series without bars never gets to the throwing formula, so the run passes and the flag stays
  // off.
  indicator.ExecScript(empty);
  EXPECT_FALSE(indicator.IsFailed());

  QN2::QnCandleData candle;
  candle.time = 86400;
  candle.open = candle.high = candle.low = candle.close = 1;
  QN2::OHLCData bars;
  // One bar is enough for the run to reach the formula.
  bars.SetData(&candle, 1);
  ASSERT_EQ(bars.GetLength(), 1);
  // The flag is set on the way out and the formula's error still reaches the caller unchanged.
  EXPECT_EQ(ErrorOf([&] { indicator.ExecScript(bars); }), "run failed");
  EXPECT_TRUE(indicator.IsFailed());
}

TEST_F(IndicatorTest, RangeSkipsHiddenLines) {
  Indicator indicator;
  indicator.SetPlotSize(3);
  // Only the first line should count, and its NO_VALUE bar is skipped, which leaves 1 to 5. The 9s
  // and -4s would widen the range if the other lines were not left out.
  const double values[3][3] = {{1, 5, QN2::NO_VALUE}, {9, 9, 9}, {-4, -4, -4}};
  for (int i = 0; i < 3; ++i) {
    indicator.Line(i).resize(3);
    for (int bar = 0; bar < 3; ++bar) indicator.Line(i)[bar] = values[i][bar];
  }
  indicator.LineProp(1).style = 11;
  indicator.LineProp(2).bandRole = 3;
  EXPECT_EQ(indicator.GetMaximum(0, -1), 5);
  EXPECT_EQ(indicator.GetMinimum(0, -1), 1);
  indicator.InitResultData();
  // With no values left, the two calls give different results: NO_VALUE for the maximum and 3.4e38
  // for the minimum.
  EXPECT_EQ(indicator.GetMaximum(0, -1), QN2::NO_VALUE);
  EXPECT_EQ(indicator.GetMinimum(0, -1), 3.4e38);
}

TEST_F(IndicatorTest, MenuItemsFromTheTextTable) {
  Exec(Folder() + "/sysdata2.db", "insert into text values('Kinds', 'a\nb\n')");
  // The row was inserted after SetUp had initialized the store, so the store is initialized again
  // before the read.
  QN2::FileManager::Initialize(Folder(), nullptr, nullptr, nullptr);
  Indicator indicator;
  // The line end after "b" yields an empty last item. An unknown key gives one empty item rather
  // than an empty list.
  EXPECT_EQ(indicator.GetMenuItemList("Kinds"), (Texts{"a", "b", ""}));
  EXPECT_EQ(indicator.GetMenuItemList("None"), (Texts{""}));
  EXPECT_EQ(indicator.GetMenuKeyList(), (Texts{"Kinds"}));
}

TEST_F(IndicatorTest, SavesThroughTheStore) {
  Store(MyAvg());
  Indicator indicator;
  indicator.Setup("MYAVG", "lid", false);
  indicator.SetIndiParam("PERIOD", "20", 0);
  // SetIndiParam changes the indicator only; the stored row changes with this call, as the second
  // indicator's set-up shows.
  indicator.SaveField(QN2::FD_PARAMETER);
  Indicator reread;
  reread.Setup("MYAVG", "lid", false);
  EXPECT_EQ(reread.GetIndiParam("PERIOD", 0), "20");

  reread.SetDrawRegion(4);
  reread.SetMiscProp("COLOR", "2");
  // The draw region lives in the property column and COLOR in the etc column, so this save has to
  // write both.
  reread.Save();
  Indicator again;
  again.Setup("MYAVG", "lid", false);
  EXPECT_EQ(again.DrawRegion(), 4);
  EXPECT_EQ(again.GetMiscMap().at("COLOR"), "2");
  EXPECT_EQ(ErrorOf([&] { again.SaveField(static_cast<QN2::PropFieldType>(15)); }),
            "INV fieldId in Indicator::GetField");
}

TEST_F(IndicatorTest, TypeFromCls) {
  const struct {
    const char* cls;
    QN2::EN_INDITYPE type;
  } cases[] = {{"bid", QN2::IT_BID}, {"BID", QN2::IT_BID}, {"uid", QN2::IT_UID}, {"sho", QN2::IT_SHO},
               {"lid", QN2::IT_BID}};
  for (const auto& c : cases) {
    Store({"T", c.cls, "", "", "", ""});
    // Only "bid" is registered for T, so the set-up of other classes may throw.
    QN2::RegisterFormula("T", "bid", NewChecking);
    Indicator indicator;
    try {
      indicator.Setup("T", c.cls, false);
    } catch (const std::exception&) {
      // Kinds without a registered formula still parse their row.
    }
    // Checked even after a failed set-up, so the type has to be set from the class before the
    // formula is made. Upper case makes no difference, and "lid" counts as IT_BID.
    EXPECT_EQ(indicator.GetIndicatorType(), c.type) << c.cls;
  }
}

TEST_F(IndicatorTest, DestroyKeepsTheIds) {
  Store(MyAvg());
  Indicator indicator;
  indicator.Setup("MYAVG", "lid", false);
  indicator.SetOhlcId(2);
  indicator.SetSeqId(7);
  const int unique = indicator.GetUniqueId();
  // The ids set from outside survive, while the formula, the lines and the title go and the unique
  // id changes.
  indicator.Destroy();
  EXPECT_EQ(indicator.GetOhlcId(), 2);
  EXPECT_EQ(indicator.GetSeqId(), 7);
  EXPECT_NE(indicator.GetUniqueId(), unique);
  EXPECT_EQ(indicator.GetFormula(), nullptr);
  EXPECT_EQ(indicator.Dimension(), 0);
  EXPECT_EQ(indicator.GetTitle(), "");
}
