// The series-creation engine manager with the test engine: the decode
// words, the definition file's units, the series lists, user styles,
// creation through the engine's export and loading once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DrawObj.h"
#include "KvcTestFiles.h"
#include "ObjKinds.h"
#include "SCEMan.h"
#include "SFService.h"
#include "XmlPack.h"
#include "platform/loader.h"

namespace {

// The map is case-sensitive: _FIX gives 1 while _fix is refused. A refused word returns 0 and
// leaves the caller's value as it was; plain numbers are read in decimal or, with 0x, in hex, so
// 0x10 gives 16.
TEST(SCEManDecode, WordsAndValues) {
  CSCEMan man;
  struct Case {
    const char* text;
    int ok, want;  // starting from 99
  };
  const Case cases[] = {
      {"_NT_REVC", 1, 0}, {"_NT_TLB", 1, 0}, {"_NT_KAGI", 1, 0}, {"_NT_PNF", 1, 0}, {"_FIX", 1, 1},
      {"_UINT", 1, 1},    {"_SPE", 1, 2},    {"_ACCUMVOL", 1, 6}, {"_SIDEBAR", 1, 10}, {"_KEYVAL", 1, 10},
      {"_NEW_PANEL", 1, 6}, {"_INSDIR_UP", 1, 1}, {"_fix", 0, 99}, {"_NOPE", 0, 99}, {"_", 1, 0},
      {"12", 1, 12},      {"0x10", 1, 16},   {"", 1, 99},
  };
  for (const Case& c : cases) {
    // Reset for each word. Several words decode to 0, so only a start value that no case expects
    // can tell a stored result from an untouched one.
    int v = 99;
    EXPECT_EQ(man.DecodeValue(c.text, &v), c.ok) << c.text;
    EXPECT_EQ(v, c.want) << c.text;
  }
}

// Writes a two-level definition for each test: DataEng.crt names engines, and each unit's extra
// names a series list under Chart/EDI/. Tests make their own manager and must call LoadEx before
// asking for series.
class SCEManFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetModuleFolder(QN_BIN_DIR);
    // Most units are meant to drop out: an engine or list that isn't there, an unknown key word, a
    // foreign tag. Among the _FIX units only the lower-case data tag pairs KvcTestEngine.dll with
    // the fix.crt written below, so changing its tag or key can empty all the lists the tests
    // count.
    dir_.Write("Chart/System/DataEng.crt",
               "<ENGINES>"
               "<DATA key=\"_SPE\" dll=\"KvcTestEngine.dll\" f_exec=\"CreateSeries\" extra=\"special.crt\"/>"
               "<DATA key=\"_FIX\" dll=\"NoSuchEngine.dll\" f_exec=\"CreateSeries\" extra=\"fix.crt\"/>"
               "<DATA key=\"_FIX\" dll=\"KvcSlotProbe.dll\" f_exec=\"CreateSeries\" extra=\"fix.crt\"/>"
               "<DATA key=\"_FIX\" dll=\"KvcTestEngine.dll\" f_exec=\"CreateSeries\" extra=\"missing.crt\"/>"
               "<DATA key=\"_FIX\" dll=\"KvcTestEngine.dll\" f_exec=\"CreateSeries\" extra=\"../outside.crt\"/>"
               "<data key=\"_FIX\" dll=\"KvcTestEngine.dll\" f_exec=\"CreateSeries\" extra=\"fix.crt\"/>"
               "<DATA key=\"_UNKNOWN\" dll=\"KvcTestEngine.dll\" f_exec=\"CreateSeries\" extra=\"fix.crt\"/>"
               "<OTHER key=\"_FIX\"/>"
               "</ENGINES>");
    // The type words choose the list: _INDICATOR is read back as kind 0, _CANDLE as 1 and _NONTIME
    // as 4. Counts in several tests depend on these entries, so an added valid indicator changes
    // the expected 4.
    dir_.Write("Chart/EDI/fix.crt",
               "<LIST>"
               "<SERIES extra-id=\"0x10001\" group-id=\"2\" type=\"_INDICATOR\" name=\"RSI\">"
               "<PARAM period=\"14\" line=\"_DASH\"/></SERIES>"
               "<SERIES extra-id=\"0x10001\" type=\"_INDICATOR\" name=\"second RSI\"/>"
               "<SERIES extra-id=\"0x10001\" type=\"_NONTIME\" name=\"Kagi\"><PARAM period=\"3\"/></SERIES>"
               "<SERIES extra-id=\"-5\" type=\"_INDICATOR\" name=\"negative\"/>"
               "<SERIES extra-id=\"0x10002\" type=\"_WHAT\" name=\"unknown kind\"/>"
               "<SERIES extra-id=\"0x10003\" type=\"_REVC\" name=\"kind 9\"/>"
               "<SERIES extra-id=\"0x1FFFF\" type=\"_INDICATOR\" name=\"throws\"/>"
               "<SERIES extra-id=\"0x1FFFE\" type=\"_INDICATOR\" name=\"not served\"/>"
               "<SERIES extra-id=\"0x10004\" type=\"_CANDLE\" name=\"candle\"/>"
               "<SERIES extra-id=\"5\" type=\"_INDICATOR\" name=\"low id\"/>"
               "<series extra-id=\"0x10005\" type=\"_INDICATOR\" name=\"tag case\"/>"
               "</LIST>");
    dir_.Write("outside.crt", "<LIST><SERIES extra-id=\"0x10009\" type=\"_INDICATOR\" name=\"outside\"/></LIST>");
  }
  // The module folder is state of the whole process, so it is cleared for the tests that follow.
  void TearDown() override { platform::SetModuleFolder({}); }
  // The definition file and the list folder are given relative to the first argument, the
  // user-style folder as a full path. Path() already ends in a separator, which is why the parts
  // are simply joined.
  int LoadEx(CSCEMan& man) {
    return man.LoadEx(dir_.Path(), "Chart/System/DataEng.crt", "Chart/EDI/", dir_.Path() + "Chart/CUF/", ".usf");
  }
  kvctest::TempFolder dir_;
};

TEST_F(SCEManFiles, RegistersTheFixedUnitsSeries) {
  CSCEMan man;
  ASSERT_EQ(LoadEx(man), 1);
  CArray<_ST_VALUE_INFO> indicators, nonTime, candles;
  EXPECT_EQ(man.GetSeriesList(0, &indicators), 1);
  EXPECT_EQ(man.GetSeriesList(4, &nonTime), 1);
  EXPECT_EQ(man.GetSeriesList(1, &candles), 1);
  // Reuses the filled array on purpose: an unknown kind returns 0 and must leave the one candle in
  // it, which the last check of the test counts.
  EXPECT_EQ(man.GetSeriesList(7, &candles), 0);
  EXPECT_EQ(man.GetSeriesList(0, nullptr), 0);
  // RSI (the first of two with one id), the thrower, the unserved and the
  // low id; negative ids, unknown words, kind 9 and other tags are dropped.
  ASSERT_EQ(indicators.GetSize(), 4);
  // Entries are searched by id, so the test doesn't depend on their order. The flag keeps the loop
  // from passing when no entry has the id.
  bool sawRsi = false;
  for (INT_PTR i = 0; i < indicators.GetSize(); ++i) {
    EXPECT_EQ(indicators[i].nCenter, 0);
    if (indicators[i].nHalf != 0x10001) continue;
    sawRsi = true;
    EXPECT_EQ(indicators[i].strText, "RSI");
    // nSpare carries the group-id attribute, 2 for the first RSI. The second RSI has no group-id,
    // so this also shows which of the two was kept.
    EXPECT_EQ(indicators[i].nSpare, 2);
  }
  EXPECT_TRUE(sawRsi);
  ASSERT_EQ(nonTime.GetSize(), 1) << "the same id of another kind is its own entry";
  EXPECT_EQ(nonTime[0].strText, "Kagi");
  EXPECT_EQ(candles.GetSize(), 1);
}

TEST_F(SCEManFiles, CreatesThroughTheEnginesExport) {
  CSCEMan man;
  ASSERT_EQ(LoadEx(man), 1);
  // The caller owns the returned object, hence the unique_ptr. The name passed here has no effect
  // on the result: the name checked next comes from the list entry and its PARAM.
  std::unique_ptr<CDrawObj> rsi(man.CreateSeries(0, 0x10001, "ignored"));
  ASSERT_NE(rsi, nullptr);
  EXPECT_EQ(rsi->GetName(), "RSI period=14 line=1") << "the default node, decoded with the manager's map";
  EXPECT_EQ(rsi->GetExtraID(), 0x10001);
  std::unique_ptr<CDrawObj> kagi(man.CreateSeries(4, 0x10001, nullptr));
  ASSERT_NE(kagi, nullptr);
  // Id 0x10001 exists under kinds 0 and 4, so the kind must take part in the lookup; by id alone
  // this could return the RSI.
  EXPECT_EQ(kagi->CheckType(1, 4, 0), 1);
  struct Refused {
    int kind, id;
    const char* why;
  };
  // Being listed doesn't mean an id can be created: 5, 0x1FFFF, 0x1FFFE and the candle 0x10004 are
  // all registered, yet each gives null. For 0x1FFFF the engine's exception must end inside the
  // manager and not reach the caller.
  for (const Refused& r : {Refused{0, 5, "an id below 0x10001"}, Refused{0, 0x10077, "not registered"},
                           Refused{7, 0x10001, "kind above 6"}, Refused{-1, 0x10001, "negative kind"},
                           Refused{0, 0x1FFFF, "the engine throws"}, Refused{0, 0x1FFFE, "the engine refuses"},
                           Refused{1, 0x10004, "the engine serves no candles"}})
    EXPECT_EQ(man.CreateSeries(r.kind, r.id, nullptr), nullptr) << r.why;
}

TEST_F(SCEManFiles, UserStylesReplaceTheDefaultNode) {
  CSCEMan man;
  ASSERT_EQ(LoadEx(man), 1);
  std::string key;
  // The key is derived from kind and id and is what the style is stored under, so saving and
  // creating must agree on it.
  ASSERT_EQ(EC_GetUSFInfo(0, 0x10001, &key), 1);
  EXPECT_EQ(man.SaveUserStyle(key, "<SERIES type=\"_INDICATOR\" extra-id=\"0x10001\"><PARAM period=\"21\"/></SERIES>"),
            1);
  std::unique_ptr<CDrawObj> styled(man.CreateSeries(0, 0x10001, nullptr));
  ASSERT_NE(styled, nullptr);
  // The style replaces the default PARAM as a whole and isn't merged with it: it sets only period,
  // so line reads none and not the default 1.
  EXPECT_EQ(styled->GetName(), "RSI period=21 line=none");
  // A style for another id falls back to the default node.
  man.SaveUserStyle(key, "<SERIES type=\"_INDICATOR\" extra-id=\"0x10002\"><PARAM period=\"99\"/></SERIES>");
  // The manager isn't loaded again between saving and creating, so a newly saved style counts from
  // the next CreateSeries on.
  std::unique_ptr<CDrawObj> fallback(man.CreateSeries(0, 0x10001, nullptr));
  EXPECT_EQ(fallback->GetName(), "RSI period=14 line=1");
  // A given node wins over both.
  CXmlPack given;
  // The pack owns the node passed to CreateSeriesEx and so has to live through that call.
  ASSERT_EQ(given.Parse("<SERIES><PARAM period=\"7\"/></SERIES>"), 1);
  std::unique_ptr<CDrawObj> ex(man.CreateSeriesEx(0, 0x10001, nullptr, given.GetRoot()));
  EXPECT_EQ(ex->GetName(), "RSI period=7 line=none");
  EXPECT_EQ(man.SaveUserStyle("../escape", "x"), 0) << "a key names a file in the folder only";
}

TEST_F(SCEManFiles, LoadsOnceAndRetriesAfterAMissingFile) {
  CSCEMan man;
  // None.crt is never written, so this load fails. The failure must not mark the manager as
  // loaded, or the next call would have nothing to offer.
  EXPECT_EQ(man.LoadEx(dir_.Path(), "Chart/System/None.crt", "Chart/EDI/", "", ".usf"), 0);
  ASSERT_EQ(LoadEx(man), 1) << "a failed load is tried again";
  // A repeated load reports success as well, so callers needn't track whether they were first.
  ASSERT_EQ(LoadEx(man), 1);
  CArray<_ST_VALUE_INFO> list;
  man.GetSeriesList(0, &list);
  EXPECT_EQ(list.GetSize(), 4) << "the engines were loaded once";
}

TEST_F(SCEManFiles, DamagedListsLoadNothing) {
  // Cut in the middle of a start tag, so neither the unit nor the root element is complete.
  dir_.Write("Chart/System/Bad.crt", "<ENGINES><DATA key=\"_FIX\" dll=\"KvcTestEngine.dll\" f_exec");
  dir_.Write("Chart/System/Binary.crt", std::string("\x01\xFF<\x02>", 5));
  for (const char* file : {"Chart/System/Bad.crt", "Chart/System/Binary.crt"}) {
    CSCEMan man;
    // The return value is left unchecked; what counts is that no series gets registered.
    man.Load(dir_.Path(), file, "Chart/EDI/");
    CArray<_ST_VALUE_INFO> list;
    man.GetSeriesList(0, &list);
    EXPECT_EQ(list.GetSize(), 0) << file;
  }
}

TEST(SCEManInstance, CountedAndShared) {
  CSCEMan* a = GetSCEMan();
  CSCEMan* b = GetSCEMan();
  EXPECT_EQ(a, b);
  // Two references were taken and one is given back, so the shared manager is still held when the
  // word is decoded below.
  ReleaseSCEMan();
  int v = 0;
  EXPECT_EQ(SF_GetDecodeInfo("_DOT", v), 1);
  EXPECT_EQ(v, 2);
}

}  // namespace
