// The series base on its own: parameter conversions and checks, the
// "SERIES" save text, user default keys, the scale cache, texts and the
// visibility rule of its plots.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>

#include "DrawParam.h"
#include "LSPack.h"
#include "ObjFactory.h"
#include "ObjKinds.h"
#include "Plot.h"
#include "Series.h"
#include "XmlPack.h"
#include "platform/win.h"

namespace {

// A series whose data operations only count.
class CountingSeries : public CDOSeries {
 public:
  // The comma expression counts the call and then yields 1, the success value.
  int ProcData(int, int, int) override { return ++calls, 1; }
  int ProcNextData(int, int, int) override { return 1; }
  int ProcInit() override { return 1; }
  int ProcDataTo(int) override { return 1; }
  int calls = 0;
};

std::unique_ptr<CountingSeries> MakeSeries(int type = 0, int extraId = 0x10001) {
  auto series = std::make_unique<CountingSeries>();
  series->SetType(KIND_SERIES, type);
  series->SetExtraID(extraId);
  series->InitDrawObj(0);
  // The name matters: the title texts print it, and the user style tree is matched against it.
  series->SetName("Averages");
  return series;
}

// An empty value means "not set yet": the first conversion by name then takes the default.
CParamObj* AddParam(CDOSeries& s, const char* name, int type, const char* def, const char* value = "") {
  auto* p = new CParamObj;
  p->m_strName = name;
  p->m_nType = type;
  p->m_strDefault = def;
  p->m_strValue = value;
  s.m_arrParam.Add(p);
  return p;
}

CDOPlotLine* AddLine(CDOSeries& s, const char* name, std::initializer_list<double> values) {
  auto* line = static_cast<CDOPlotLine*>(EC_CreatePlot(PLOT_LINE));
  line->SetName(name);
  // The size comes first because the points are written by index, not appended.
  line->SetSize(static_cast<int>(values.size()));
  int i = 0;
  for (double v : values) line->m_arrData[i++] = {1, 1, v, {}};
  // The series holds the plot from here on; the returned pointer is for edits while that series
  // lives.
  s.AddPlot(line);
  return line;
}

}  // namespace

TEST(SeriesParams, TransDataByTypeCode) {
  auto s = MakeSeries();
  // The type code decides what the target must be: int for 0, 1, 8 and 10, double for 2, int64_t
  // for 4 and 5, a char buffer for 6 and std::string for 7. A mismatched pair would write the
  // wrong size.
  int i = -1;
  double d = -1;
  int64_t l = -1;
  char buf[16] = {};
  std::string text;
  // Conversion stops at the first character that is no digit, so "42x" still succeeds with 42.
  EXPECT_EQ(s->TransData(0, "42x", &i), 1);
  EXPECT_EQ(i, 42);
  EXPECT_EQ(s->TransData(1, "-7", &i), 1);
  EXPECT_EQ(i, -7);
  EXPECT_EQ(s->TransData(8, "3", &i), 1);
  EXPECT_EQ(i, 3);
  EXPECT_EQ(s->TransData(2, "2.5", &d), 1);
  EXPECT_DOUBLE_EQ(d, 2.5);
  // The target still holds the 3 from the type 8 call, which shows that a refused type leaves it
  // untouched.
  EXPECT_EQ(s->TransData(3, "9", &i), 0);
  EXPECT_EQ(i, 3) << "type 3 converts nothing";
  EXPECT_EQ(s->TransData(4, "-12", &l), 1);
  EXPECT_EQ(l, -12);
  EXPECT_EQ(s->TransData(5, "99", &l), 1);
  EXPECT_EQ(l, 99);
  EXPECT_EQ(s->TransData(6, "close", buf), 1);
  EXPECT_STREQ(buf, "close");
  EXPECT_EQ(s->TransData(7, "text", &text), 1);
  EXPECT_EQ(text, "text");
  EXPECT_EQ(s->TransData(9, "x", &i), 1);
  EXPECT_EQ(s->TransData(10, "Close", &i), 1);
  EXPECT_EQ(i, EC_GetPriceType("Close"));
  // Codes past 10 are refused, as is a null target below.
  EXPECT_EQ(s->TransData(11, "1", &i), 0);
  EXPECT_EQ(s->TransData(0, "1", nullptr), 0);
}

TEST(SeriesParams, LookupDefaultsAndSetParamDef) {
  auto s = MakeSeries();
  CParamObj* period = AddParam(*s, "Period", 0, "14");
  AddParam(*s, "Price", 10, "Close", "High");
  // Names match without regard to case: "period" and "PERIOD" both find "Period".
  EXPECT_EQ(s->GetParam("period"), period);
  EXPECT_EQ(s->GetParam("PERIOD"), period);
  EXPECT_EQ(s->GetParam("none"), nullptr);
  int value = 0;
  EXPECT_EQ(s->TransData("period", &value), 1);
  EXPECT_EQ(value, 14);
  EXPECT_EQ(period->m_strValue, "14") << "the default became the value";
  EXPECT_EQ(s->TransData("none", &value), 0);
  // The cast selects the overload taking a parameter object; a bare nullptr would fit the name
  // overload as well.
  EXPECT_EQ(s->TransData(static_cast<CParamObj*>(nullptr), &value), 0);
  s->SetParamDef("Period", "21");
  EXPECT_EQ(period->m_strValue, "21");
  // An empty text restores the default. That 14 comes back after 21 shows that SetParamDef changes
  // the value and leaves m_strDefault alone.
  s->SetParamDef("Period", "");
  EXPECT_EQ(period->m_strValue, "14");
  s->SetParamDef("nothing", "1");
  CParamObj fresh;
  EXPECT_EQ(fresh.m_strWarn, "Valid value is %s ~ %s.");
  EXPECT_EQ(fresh.m_nType, 0);
  EXPECT_EQ(fresh.m_nCheck, 0);
}

TEST(SeriesParams, VerifyParamWarnsWithTheRange) {
  std::vector<std::string> boxes;
  // The hook refers to the local list, so it has to be removed before this test returns.
  platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  auto s = MakeSeries();
  CParamObj* p = AddParam(*s, "Period", 0, "14");
  std::string message;
  EXPECT_EQ(s->VerifyParam(nullptr, p, 0, &message), 1) << "no check asked";
  p->m_nCheck = 1;
  p->m_strMin = "1";
  p->m_strMax = "200";
  // Both ends belong to the range: 200 and 1 pass, while 0 and 500 are refused.
  EXPECT_EQ(s->VerifyParam(nullptr, p, 200, &message), 1);
  EXPECT_EQ(s->VerifyParam(nullptr, p, 1, &message), 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(s->VerifyParam(nullptr, p, 0, nullptr), 0);
  EXPECT_TRUE(boxes.empty()) << "no message string, no box";
  EXPECT_EQ(s->VerifyParam(nullptr, p, 0, &message), 0);
  EXPECT_EQ(message, "Valid value is 1 ~ 200.");
  // Two calls have failed so far, but the one without a message string raised no box, which leaves
  // one.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], message);
  p->m_strWarn = "%s %s %s %d";  // a damaged warning asks for more than it gets
  // The warning has four placeholders for two range texts. The built-in wording is used instead,
  // so the message still names 1 and 200.
  EXPECT_EQ(s->VerifyParam(nullptr, p, 500, &message), 0);
  EXPECT_EQ(message, "Valid value is 1 ~ 200.");
  EXPECT_EQ(s->VerifyParam(nullptr, nullptr, 0, &message), 0);
  platform::SetMessageBoxHook({});
}

TEST(SeriesSave, SeriesTextWithAndWithoutParametersBaseLinesAndShift) {
  auto s = MakeSeries();
  std::string text = s->GetSaveData(nullptr, 1);
  EXPECT_EQ(text.rfind("\t<SERIES\t", 0), 0u);
  EXPECT_NE(text.find("\ttype\t=\"0\"\t"), std::string::npos);
  EXPECT_NE(text.find("\textra-id\t=\"0x00010001\"\t"), std::string::npos);
  EXPECT_NE(text.find("\tpoint\t=\"-1\"\t"), std::string::npos);
  EXPECT_NE(text.find("\treverse\t=\"0\"\t"), std::string::npos);
  EXPECT_EQ(text.find("\tlog\t"), std::string::npos) << "a series property has no log flag";
  // A shift of 0 is left out of the text; it appears further down once it is 3.
  EXPECT_EQ(text.find("shift"), std::string::npos);
  EXPECT_EQ(text.find("PARAM"), std::string::npos);
  EXPECT_EQ(text.find("BASELINE"), std::string::npos);
  EXPECT_NE(text.find(">\n\t</SERIES>\r\n"), std::string::npos);

  s->SetShift(3);
  AddParam(*s, "Period", 0, "14", "9");
  auto* line = new _ST_BASELINE;
  line->name = "zero";
  line->value = 1;
  line->clr = 0x808080;
  s->m_arrBaseLine.Add(line);
  AddLine(*s, "MA", {1, 2});
  text = s->GetSaveData(nullptr, 0);
  EXPECT_NE(text.find("\tshift\t=\"3\"\t"), std::string::npos);
  EXPECT_NE(text.find("\t<BASELINE\t\tname\t=\"zero\"\t\tvalue\t=\"1.00\"\t"), std::string::npos);
  // The first and the last match coincide, so the tag occurs exactly once.
  EXPECT_EQ(text.find("<BASELINE"), text.rfind("<BASELINE")) << "one line per base line";
  EXPECT_NE(text.find("\t<PARAM\t>\n\t\t<VALUE\t"), std::string::npos);
  EXPECT_NE(text.find("\tvalue\t=\"9\"\t"), std::string::npos);
  EXPECT_NE(text.find("\tcvwarn\t=\"Valid value is %s ~ %s.\"\t/>\r\n\t</PARAM>\r\n"), std::string::npos);
  EXPECT_NE(text.find("\t<SINGLE"), std::string::npos) << "the plots follow";
  // Order is part of the format: base lines, then parameters, then plots.
  EXPECT_LT(text.find("BASELINE"), text.find("PARAM"));
  EXPECT_LT(text.find("PARAM"), text.find("SINGLE"));
  EXPECT_EQ(s->GetSaveLSData(nullptr, 0), "<LSINFO\t>\n</LSINFO>\r\n") << "written even when empty";
}

TEST(SeriesSave, UserDefaultKeysAndShareReset) {
  struct Row {
    int type;
    bool keyed;
  } rows[] = {{0, true}, {6, true}, {7, false}, {12, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    // A preset text makes it visible that a type without a key leaves the output as it was.
    std::string key = "unchanged";
    EXPECT_EQ(EC_GetUSFInfo(row.type, 0x10001, &key), row.keyed ? 1 : 0);
    if (row.keyed) {
      char expected[32];
      // Two digits of type and eight hex digits of id: type 6 gives T06E0x00010001, 14 characters,
      // well inside the buffer.
      std::snprintf(expected, sizeof expected, "T%02dE0x%08x", row.type, 0x10001);
      EXPECT_EQ(key, expected);
    } else {
      EXPECT_EQ(key, "unchanged");
    }
  }
  auto s = MakeSeries();
  s->SetShareWord(0x10002);
  // The share word is replaced, not merged: adding 4 to the bits of 0x10002 would give 0x10006.
  s->ResetASType();
  EXPECT_EQ(s->GetShareWord(), 4);
}

TEST(SeriesScale, PlotsWidenTheCacheAndTheSavedScaleMerges) {
  auto s = MakeSeries();
  _ST_SCALEINFO info;
  // The reset maximum is the lowest double, so any real value raises it. With no plot to read, it
  // stays there.
  s->ResetMinMax();
  s->CalcMinMax(0, 10, 1);
  s->GetScaleInfo(&info);
  EXPECT_EQ(info.dMax, -DBL_MAX) << "no data: the cache stays reset";
  EXPECT_EQ(s->NoDataScale(0, 0), 1);
  EXPECT_EQ(s->NoDataScale(1, 0), 0);

  CDOPlotLine* line = AddLine(*s, "MA", {4, 8, 6});
  EXPECT_EQ(s->GetDataSize(), 3);
  // The last argument 1 discards the saved range first, so 4, 8, 6 gives exactly 4 to 8.
  s->CalcMinMaxEx(0, 3, 0, 1);
  s->GetScaleInfo(&info);
  EXPECT_DOUBLE_EQ(info.dMax2, 8);
  EXPECT_DOUBLE_EQ(info.dMin2, 4);
  // Without reset the saved range is kept: a narrower view keeps 8.
  line->m_arrData[1].dValue = 5;
  // The data is now 4, 5, 6 with a maximum of 6, yet the merge with the saved range still answers
  // 8.
  s->CalcMinMaxEx(0, 3, 0, 0);
  s->GetScaleInfo(&info);
  EXPECT_DOUBLE_EQ(info.dMax2, 8);
  // A hidden plot takes no part.
  line->GetFlagStyle()->show = 0;
  // The reset is needed here: without it the saved 8 would remain and hide whether the plot was
  // skipped.
  s->CalcMinMaxEx(0, 3, 0, 1);
  s->GetScaleInfo(&info);
  EXPECT_EQ(info.dMax2, -DBL_MAX);
  s->Clean();
  EXPECT_EQ(s->GetDataSize(), 0);
}

TEST(SeriesTexts, TitleRowsHtmlAndDebugFollowVisibility) {
  auto s = MakeSeries();
  s->SetPointVal(1);
  CDOPlotLine* shown = AddLine(*s, "MA 5", {1.25});
  CDOPlotLine* hidden = AddLine(*s, "MA 20", {2.5});
  // An ignored plot drops out of the rows and the HTML, so the row count below is 3: separator,
  // title and "MA 5".
  hidden->GetFlagStyle()->ignore = 1;
  std::string title;
  s->GetTitle(title);
  EXPECT_EQ(title, "< Averages >");
  _ST_DRAW_PARAM param;
  EXPECT_EQ(s->GetDWData(&param, 0), 1);
  ASSERT_EQ(param.arrDWData.GetSize(), 3);
  EXPECT_EQ(param.arrDWData[0].m_strText, "=========================");
  EXPECT_EQ(param.arrDWData[1].m_strText, "< Averages >");
  // 1.25 lies exactly between two one-decimal values and is rounded up to 1.3; rounding ties to
  // even would print 1.2.
  EXPECT_EQ(param.arrDWData[2].m_strText, "[ MA 5 : 1.3 ]") << "the plot's decimals come from its series";
  const std::string html = s->GetDataWithHTML(0, 0);
  EXPECT_EQ(html.rfind("<td>\n\t<table nowrap bgColor=\"green\">\n", 0), 0u);
  EXPECT_NE(html.find("\t\t\t<td colspan=7 align=center >指標名 : Averages</td>\n"), std::string::npos);
  EXPECT_NE(html.find("名前 : MA 5"), std::string::npos);
  EXPECT_EQ(html.find("MA 20"), std::string::npos);
  // The debug report shows only plots that say they are shown.
  shown->GetFlagStyle()->showValid = 0;
  const std::string report = s->GetDebugReport(nullptr);
  EXPECT_EQ(report, " < Averages >\n");
  EXPECT_EQ(s->GetParams(), &s->m_arrParam);
}

TEST(SeriesLS, GroupsAndChains) {
  auto s = MakeSeries();
  CDrawObj* study = EC_CreateDrawObj(KIND_LS, LS_TL);
  ASSERT_NE(study, nullptr);
  // Preset to -1, which is no group, so the 1 read later must have been written by BeLSObj.
  int group = -1;
  EXPECT_EQ(s->BeLSObj(study, group), 0);
  s->AddLS(1, study);
  EXPECT_EQ(s->BeLSObj(study, group), 1);
  EXPECT_EQ(group, 1);
  s->AddLS(5, study);  // no such group: nothing
  EXPECT_EQ(s->RemLS(5, study), 0);
  EXPECT_EQ(s->RemLSAll(), 1);
  EXPECT_EQ(s->BeLSObj(nullptr, group), 0);
  // Chained objects are owned by the series.
  auto first = MakeSeries();
  CountingSeries* chained = MakeSeries().release();
  EXPECT_EQ(s->AddLC(first.get()), first.get());
  // The series owns the object since AddLC. Without this release, the unique_ptr would delete it a
  // second time.
  first.release();
  EXPECT_EQ(s->AddLC(chained), chained);
  EXPECT_EQ(s->m_pChainL->GetDataSize(), 0);
}

TEST(SeriesSave, UserStyleTreeReachesThePlotsByName) {
  auto s = MakeSeries();
  CDOPlotLine* ma5 = AddLine(*s, "MA 5", {1});
  CDOPlotLine* ma20 = AddLine(*s, "MA 20", {1});
  CXmlPack pack;
  // "Other" comes first and also has an "MA 5". Matching by plot name alone could take its 7; the
  // expected 3 needs the series name to match too.
  ASSERT_EQ(pack.Parse("<USF><SERIES name=\"Other\"><SINGLE type=\"0\" name=\"MA 5\" didx=\"7\"/></SERIES>"
                       "<SERIES name=\"Averages\"><SINGLE type=\"0\" name=\"MA 5\" didx=\"3\"/>"
                       "<SINGLE type=\"1\" name=\"MA 20\" didx=\"4\"/></SERIES></USF>"),
            1);
  s->SetUserData(nullptr, pack.GetRoot());
  EXPECT_EQ(ma5->GetDataIndex(), 3) << "the series of its own name";
  // The entry has type 1 while the plot was saved as a line of type 0, so the index keeps its
  // initial -1.
  EXPECT_EQ(ma20->GetDataIndex(), -1) << "a type of another draw style is not taken";
  // A missing style tree must be accepted without a crash.
  s->SetUserData(nullptr, nullptr);
}
