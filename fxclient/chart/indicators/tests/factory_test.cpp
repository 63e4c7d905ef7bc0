// The engine's factory and decode tables, the definition reading of the
// indicator base and the shared calculation helpers, all reached through
// the plug-in's exports as the chart library reaches them.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "../Calc.h"
#include "../Lines.h"
#include "KveFixture.h"
#include "ObjKinds.h"
#include "SaveText.h"
#include "platform/mfc/extension.h"
#include "platform/sjis.h"
#include "platform/sjis_bytes.h"
#include "qntest/QtApplication.h"

QNTEST_QT_APPLICATION();

namespace kvetest {
namespace {

using Window = CArray<double, double>;
using DecodeMap = CMap<CString, const char*, int, int>;

class KveFactory : public ::testing::Test {
 protected:
  Engine engine;
  // The caller owns the returned object, and the tests put it into a unique_ptr at once. Text that
  // does not parse gives null too, so a test expecting a refusal has to pass well-formed XML.
  CDrawObj* Create(int kind, int code, const std::string& xml, void* map) {
    CXmlPack pack;
    if (!pack.Parse(xml.c_str())) return nullptr;
    return engine.create(kind, code, "", pack.GetRoot(), map);
  }
};

TEST_F(KveFactory, LoadsByNameAndExportsItsEntries) {
  ASSERT_NE(engine.module, nullptr);
  ASSERT_NE(engine.create, nullptr);
  // FindExport looks the entries up by these plain strings, so renaming an export breaks the
  // lookup at run time and not at link time.
  for (const char* name : {"CreateIndicator", "CreateNonTime", "CreateAccumVol", "GetSysDecodeMap", "GetValDecodeMap",
                           "GetDecodeValue", "CalcMA", "CalcMAEx", "CalcSum", "CalcLimit", "CalcSonarCoeff"})
    EXPECT_NE(platform::FindExport(engine.module, name), nullptr) << name;
}

// Loaded, the plug-in is registered with the host as one extension library
// of the name it was loaded by; unloaded, it is gone from the list.
TEST_F(KveFactory, RegistersAsAnExtensionLibraryWhileLoaded) {
  // Counts entries instead of stopping at the first, so a double registration shows as 2. The null
  // test comes first because a std::string cannot be built from a null pointer.
  auto registered = [] {
    int count = 0;
    for (CDynLinkLibrary* l = AfxGetFirstDynLinkLibrary(); l; l = l->m_pNextDLL)
      count += l->m_hModule && std::string(l->m_hModule) == "KVE.dll";
    return count;
  };
  ASSERT_NE(engine.module, nullptr);
  EXPECT_EQ(registered(), 1);
  {
    // This Engine ends with the block. The count stays 1 both while it lives and afterwards, so
    // its end must not unregister the module the fixture still holds.
    Engine again;  // a second load of a loaded module starts nothing
    EXPECT_EQ(registered(), 1);
  }
  EXPECT_EQ(registered(), 1);
  // One release is enough to empty the list again, which also shows that the inner Engine left no
  // extra hold on the module.
  platform::FreeModule(engine.module);
  engine.module = nullptr;
  EXPECT_EQ(registered(), 0);
  engine.module = platform::LoadModule("KVE.dll");
  ASSERT_NE(engine.module, nullptr);
  // The entry address belonged to the unloaded module, so it is fetched again before anything else
  // can call through the fixture.
  engine.create = reinterpret_cast<CreateFn>(platform::FindExport(engine.module, "CreateSeries"));
  EXPECT_EQ(registered(), 1);
}

TEST_F(KveFactory, CodesOfTheTableCreateTheirClassOthersNothing) {
  const std::string def = Definition(Param("Period", "5"), 1);
  // Eight codes work, and only under kind 0. The rows with 0x10029 under kinds 1, 2, 3 and 5 show
  // that the kind is checked as well as the code.
  struct Case {
    int kind, code;
    bool creates;
  } cases[] = {
      {0, 0x10029, true},  {0, 0x1002A, true},  {0, 0x10037, true},  {0, 0x10038, true},  {0, 0x10039, true},
      {0, 0x1003C, true},  {0, 0x1003D, true},  {0, 0x1003E, true},  {0, 0x1000C, false}, {0, 0x10018, false},
      {0, 0x10021, false}, {0, 0x10022, false}, {0, 0x10024, false}, {0, 0x10025, false}, {0, 0x10026, false},
      {0, 0x10000, false}, {0, 0x10042, false}, {0, -1, false},      {1, 0x10029, false}, {2, 0x10029, false},
      {3, 0x10029, false}, {5, 0x10029, false}, {4, 0x10002, false}, {6, 0x10002, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CDrawObj> obj(Create(c.kind, c.code, def, SF_GetDecodeTable()));
    EXPECT_EQ(obj != nullptr, c.creates) << std::hex << "kind " << c.kind << " code 0x" << c.code;
    if (!obj) continue;
    // The created object carries the requested code as its extra id, under one common type for all
    // eight classes. The cast below matters because calculation is driven through IDataProc.
    EXPECT_EQ(obj->GetExtraID(), c.code);
    EXPECT_EQ(obj->GetType(), 0x10000);
    EXPECT_NE(dynamic_cast<IDataProc*>(obj.get()), nullptr);
  }
}

TEST_F(KveFactory, EveryCreationStoresTheMapEvenWhenNothingIsMade) {
  auto sysMap = engine.Export<void* (*)()>("GetSysDecodeMap");
  DecodeMap mine;
  // Kind 2 makes nothing, yet the map is stored. The comparison is by address, so the plug-in
  // keeps the caller's pointer and not a copy.
  std::unique_ptr<CDrawObj> none(Create(2, 0x10029, "<SERIES/>", &mine));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(sysMap(), &mine);
  // The second creation also puts the shared table back. Without it the module would go on holding
  // the address of mine, a local that ends with this test.
  std::unique_ptr<CDrawObj> made(Create(0, 0x10029, "<SERIES/>", SF_GetDecodeTable()));
  EXPECT_EQ(sysMap(), SF_GetDecodeTable());
}

TEST_F(KveFactory, ValueMapHoldsThreeUpperCaseWords) {
  auto* map = static_cast<DecodeMap*>(engine.Export<void* (*)()>("GetValDecodeMap")());
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetCount(), 3);
  int v = -1;
  EXPECT_TRUE(map->Lookup("SIMPLE", v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(map->Lookup("TYPICAL", v));
  EXPECT_EQ(v, 1);
  EXPECT_TRUE(map->Lookup("WEIGHT", v));
  EXPECT_EQ(v, 2);
  // The lookup is case-sensitive, so callers have to bring a word into upper case first.
  EXPECT_FALSE(map->Lookup("Simple", v));
}

TEST_F(KveFactory, DecodeValueLooksUpWordsAndConvertsNumbers) {
  auto decode = engine.Export<int (*)(void*, const char*, int*)>("GetDecodeValue");
  void* map = SF_GetDecodeTable();
  // Text with a leading underscore is looked up, and a miss returns 0. Other text is converted:
  // 0x1F gives 31 and true gives 1. The empty text succeeds without writing, and a lone underscore
  // succeeds with 0.
  struct Case {
    const char* text;
    int result, value;
  } cases[] = {
      {"_NEW_PANEL", 1, 6}, {"_SIDEBAR", 1, 10}, {"_KEYVAL", 1, 10}, {"_UNKNOWN", 0, 42}, {"_new_panel", 0, 42},
      {"_", 1, 0},          {"", 1, 42},         {"17", 1, 17},      {"0x1F", 1, 31},     {"true", 1, 1},
  };
  for (const Case& c : cases) {
    // Reset for each row, so a result of 42 means the call left its output alone.
    int v = 42;
    EXPECT_EQ(decode(map, c.text, &v), c.result) << '"' << c.text << '"';
    EXPECT_EQ(v, c.value) << '"' << c.text << '"';
  }
  int v = 42;
  // Without a map a word cannot be resolved: the call fails and the output keeps its value.
  EXPECT_EQ(decode(nullptr, "_NEW_PANEL", &v), 0);
  EXPECT_EQ(v, 42);
}

// ---- the definition node

TEST_F(KveFactory, DefinitionAttributesAndTheirRepairs) {
  // The share word is a sum of two decoded parts, here 1 for the share and 0x10000 for the
  // direction. Values out of range, unknown words and missing attributes all end at 6.
  struct Case {
    const char* attrs;
    int share;
    int point, group;
  } cases[] = {
      {" share=\"_LEFT_SHARE\" ins-dir=\"_INSDIR_UP\" point=\"3\" group-id=\"7\"", 1 + 0x10000, 3, 7},
      {" share=\"9\" ins-dir=\"2\"", 6, 0, 0},
      {" share=\"_NOWORD\" ins-dir=\"_NOWORD\"", 6, 0, 0},
      {" share=\"-1\"", 6, 0, 0},
      {"", 6, 0, 0},
  };
  for (const Case& c : cases) {
    const std::string xml = std::string("<SERIES name=\"Avg\"") + c.attrs + "><SINGLE type=\"_PLOTLINE\"/></SERIES>";
    std::unique_ptr<CDrawObj> obj(Create(0, 0x10029, xml, SF_GetDecodeTable()));
    // The cast of a null pointer is null as well, so the one assertion below covers both a refused
    // creation and an object of another class.
    auto* s = dynamic_cast<CDOSeries*>(obj.get());
    ASSERT_NE(s, nullptr) << c.attrs;
    EXPECT_EQ(s->GetName(), "Avg");
    EXPECT_EQ(s->GetShareWord(), c.share) << c.attrs;
    // A point of 0 in the table means the row makes no statement about it, so the getter is
    // compared only for the first row.
    if (c.point) {
      EXPECT_EQ(s->GetPointVal(), c.point) << c.attrs;
    }
    EXPECT_EQ(s->GetGroupId(), c.group) << c.attrs;
    EXPECT_EQ(s->GetPropA(), 1);
  }
}

TEST_F(KveFactory, ChildrenBecomeParametersBaseLinesAndResultLines) {
  const std::string xml =
      "<SERIES name=\"x\" shift=\"3\"><PARAM><VALUE name=\"Period\" alias=\"P\" default=\"9\" value=\"12\" cvuse=\"1\""
      " cvmin=\"1\" cvmax=\"99\" cvwarn=\"From %s to %s\" dtype=\"_SINT\"/><OTHER/><VALUE name=\"Price\" default=\"Close\""
      " dtype=\"_KEYVAL\"/></PARAM><BASELINE name=\"zero\" value=\"1.5\" style=\"2\" weight=\"3\" clr=\"0x00FF00\"/>"
      "<BASELINE/><SINGLE type=\"_PLOTLINE\" name=\"A\"/><SINGLE type=\"_SIDEBAR\" name=\"S\"/><SINGLE name=\"none\"/>"
      "<SINGLE type=\"15\"/><SINGLE type=\"_PLOTLINE\" name=\"B\" shift=\"2\"/><UNKNOWN/></SERIES>";
  std::unique_ptr<CDrawObj> obj(Create(0, 0x10029, xml, SF_GetDecodeTable()));
  auto* s = dynamic_cast<CDOSeries*>(obj.get());
  ASSERT_NE(s, nullptr);
  // OTHER sits between the two VALUE elements and is skipped, so it leaves no gap in the parameter
  // array.
  ASSERT_EQ(s->m_arrParam.GetSize(), 2);
  const CParamObj* p = s->m_arrParam[0];
  EXPECT_EQ(p->m_strName, "Period");
  EXPECT_EQ(p->m_strAlias, "P");
  EXPECT_EQ(p->m_strDefault, "9");
  EXPECT_EQ(p->m_strValue, "12");
  EXPECT_EQ(p->m_nCheck, 1);
  EXPECT_EQ(p->m_strWarn, "From %s to %s");
  // The type word goes through the decode table, where _KEYVAL stands for 10.
  EXPECT_EQ(s->m_arrParam[1]->m_nType, 10);
  ASSERT_EQ(s->m_arrBaseLine.GetSize(), 2);
  EXPECT_DOUBLE_EQ(s->m_arrBaseLine[0]->value, 1.5);
  EXPECT_EQ(s->m_arrBaseLine[0]->style, 2);
  EXPECT_EQ(s->m_arrBaseLine[0]->weight, 3);
  EXPECT_EQ(s->m_arrBaseLine[0]->clr, 0x00FF00u);
  // The second BASELINE has no attributes, so these are the defaults: colour 255 and weight 1.
  EXPECT_EQ(s->m_arrBaseLine[1]->clr, 255u);
  EXPECT_EQ(s->m_arrBaseLine[1]->weight, 1);
  // The plot array is split by the decoded type, with _PLOTLINE under 0 and _SIDEBAR under 10. The
  // SINGLE without a type and the one of type 15 add nothing here, and A and B keep their order.
  ASSERT_EQ(s->m_arrPlot[0].GetSize(), 2);
  EXPECT_EQ(s->m_arrPlot[0][0]->GetName(), "A");
  EXPECT_EQ(s->m_arrPlot[0][1]->GetName(), "B");
  EXPECT_EQ(s->m_arrPlot[0][0]->GetDORef(), s);
  EXPECT_EQ(s->m_arrPlot[10].GetSize(), 1);
  // A shift is stored with its sign turned, and a line adds its own to that of the series: A has
  // only the 3 and gets -3, while B has 3 + 2 and gets -5.
  EXPECT_EQ(s->GetExtraDiff(), -3);
  EXPECT_EQ(s->m_arrPlot[0][0]->GetExtraDiff(), -3);
  EXPECT_EQ(s->m_arrPlot[0][1]->GetExtraDiff(), -5);
}

TEST_F(KveFactory, NoResultLineGivesASeriesThatComputesNothing) {
  CDOPriceBar price;
  // Ten filled bars, so the zeros below come from the missing result lines and not from missing
  // data.
  FillBars(price, std::vector<Bar>(10, Bar{1, 2, 0.5, 1.5, 10, 20}));
  auto made = MakeSeries(engine, 0, 0x10029, "<SERIES name=\"bare\"/>", &price);
  ASSERT_NE(made->series, nullptr);
  EXPECT_EQ(made->proc()->ProcInit(), 0);
  EXPECT_EQ(made->proc()->ProcNextData(0, 10, 0), 0);
  EXPECT_EQ(made->proc()->ProcDataTo(11), 0);
}

TEST_F(KveFactory, ReferenceIndexOutOfRangeFallsBackAndIsRewritten) {
  CDOPriceBar a, b;
  // Both series hold the same bars, so only the pointer comparison at the end can tell which of
  // them was chosen.
  FillBars(a, std::vector<Bar>(10, Bar{1, 2, 0.5, 1.5, 10, 20}));
  FillBars(b, std::vector<Bar>(10, Bar{1, 2, 0.5, 1.5, 10, 20}));
  auto made = MakeSeries(engine, 0, 0x10029, Definition(Param("RefIndex", "3") + Param("Period", "2"), 1), &a);
  // The second reference is added before ProcInit, which settles the index. Two references allow 0
  // and 1; 3 is outside, falls back to 0 and is written into the parameter.
  made->refs.Add(&b);
  ASSERT_EQ(made->proc()->ProcInit(), 1);
  EXPECT_EQ(made->series->GetDataIndex(), 0);
  EXPECT_EQ(made->series->GetParam("RefIndex")->m_strValue, "0");
  EXPECT_EQ(made->series->GetDORef(), &a);
}

TEST_F(KveFactory, EmptyOrMissingReferencesGiveNothing) {
  CDOPriceBar empty;
  // Two ways of having no data: no reference at all, and a reference without bars. Either makes
  // ProcInit return 0 instead of failing.
  auto none = MakeSeries(engine, 0, 0x10029, Definition(Param("Period", "2"), 1), nullptr);
  EXPECT_EQ(none->proc()->ProcInit(), 0);
  EXPECT_EQ(none->proc()->ProcNextData(0, 5, 0), 0);
  auto noBars = MakeSeries(engine, 0, 0x10029, Definition(Param("Period", "2"), 1), &empty);
  EXPECT_EQ(noBars->proc()->ProcInit(), 0);
}

TEST_F(KveFactory, ParameterChoicesByClass) {
  // The count is the number of choices a parameter offers, and 0 means there is no list. Names
  // match in any case, as the method and PRICE rows show. Class 0x10038 offers no price choice
  // because it averages the amount.
  struct Case {
    int code;
    const char* name;
    int count;
  } cases[] = {{0x10029, "Price", 7}, {0x10029, "method", 3}, {0x10029, "Period", 0},
               {0x10038, "Price", 0}, {0x10038, "Method", 3}, {0x10039, "PRICE", 7}};
  for (const Case& c : cases) {
    std::unique_ptr<CDrawObj> obj(Create(0, c.code, Definition("", 1), SF_GetDecodeTable()));
    ASSERT_NE(obj, nullptr);
    CStringArray list;
    EXPECT_EQ(obj->GetParamList(c.name, &list), c.count) << std::hex << c.code << " " << c.name;
  }
}

// ---- the calculation helpers

class KveCalc : public KveFactory {
 protected:
  // Member initialisers run after the base class is built, so the engine is already loaded when
  // these exports are fetched.
  double (*ma)(const Window*, int, int) = engine.Export<double (*)(const Window*, int, int)>("CalcMA");
  // The first argument is untyped because it has two meanings: with the fifth argument 1 it is a
  // whole Window, with 0 a pointer to the single value about to leave.
  double (*maEx)(const void*, double*, int, int, int, int) =
      engine.Export<double (*)(const void*, double*, int, int, int, int)>("CalcMAEx");
  // Takes the same two kinds of first argument, told apart by the last parameter.
  double (*sum)(const void*, double*, int) = engine.Export<double (*)(const void*, double*, int)>("CalcSum");
  // A second argument of 1 asks for the highest value and 0 for the lowest. The return value tells
  // whether there was one.
  int (*limit)(const Window*, int, double*) = engine.Export<int (*)(const Window*, int, double*)>("CalcLimit");
  void (*sonar)(int, int, const Window*, double*, double*, double*) =
      engine.Export<void (*)(int, int, const Window*, double*, double*, double*)>("CalcSonarCoeff");
  static Window Of(std::initializer_list<double> values) {
    Window w;
    for (double v : values) w.Add(v);
    return w;
  }
};

TEST_F(KveCalc, AveragesByMethod) {
  // The simple sum is divided by the period, not by the values present: 6 / 5 = 1.2. Weights grow
  // towards the newest value: (1 + 4 + 9) / 6. For 10 and 20, period 9 exponentially gives 10 + 10
  // * 2/10 = 12, and period 5 by Wilder gives 10 + 10 / 5 = 12. Period 0, an empty window and
  // unknown methods give 0.
  struct Case {
    std::initializer_list<double> window;
    int period, method;
    double want;
  } cases[] = {
      {{1, 2, 3}, 0, 5, 0.0},          {{1, 2, 3}, 3, 2, 0.0},      {{1, 2, 3}, 5, 5, 1.2},
      {{1, 2, 3}, 3, 1, 14.0 / 6.0},   {{10, 20}, 9, 4, 12.0},      {{10, 20}, 5, 6, 12.0},
      {{}, 3, 5, 0.0},                 {{4}, 1, 5, 4.0},            {{2, 4, 6, 8}, 4, 99, 0.0},
  };
  for (const Case& c : cases) {
    const Window w = Of(c.window);
    EXPECT_NEAR(ma(&w, c.period, c.method), c.want, 1e-12) << "period " << c.period << " method " << c.method;
  }
}

TEST_F(KveCalc, RunningSumsCarryTheWindow) {
  Window w = Of({1, 2, 3});
  double s = 0;
  EXPECT_DOUBLE_EQ(sum(&w, &s, 1), 6.0);
  // The carried sum is already reduced by the oldest value, 6 - 1 = 5, so the caller only has to
  // add the next one.
  EXPECT_DOUBLE_EQ(s, 5.0);
  s += 4;
  const double leaving = 2;
  // After 4 is added the sum is 9, the total of 2, 3 and 4, and that is returned. Only then does
  // the 2 leave, and 7 is carried on. Passing the wrong leaving value would spoil the following
  // bar, not this one.
  EXPECT_DOUBLE_EQ(sum(&leaving, &s, 0), 9.0);
  EXPECT_DOUBLE_EQ(s, 7.0);

  double m = 0;
  // The same carrying as CalcSum with the result divided by the period: 6 / 3 = 2 now, and (5 + 4)
  // / 3 = 3 after the next value.
  EXPECT_DOUBLE_EQ(maEx(&w, &m, 3, 5, 1, 1), 2.0);
  EXPECT_DOUBLE_EQ(m, 5.0);
  m += 4;
  EXPECT_DOUBLE_EQ(maEx(&leaving, &m, 3, 5, 0, 1), 3.0);
  EXPECT_DOUBLE_EQ(m, 7.0);

  double untouched = 11;
  Window pair = Of({10, 20});
  // Method 6 yields 0 while the last argument is 1 and its average of 12 once that is 0. Method 4
  // gives 12 even with 1. None of these three calls touches the carried sum.
  EXPECT_DOUBLE_EQ(maEx(&pair, &untouched, 5, 6, 1, 1), 0.0);
  EXPECT_DOUBLE_EQ(untouched, 11.0);
  EXPECT_DOUBLE_EQ(maEx(&pair, &untouched, 9, 4, 1, 1), 12.0);
  EXPECT_DOUBLE_EQ(maEx(&pair, &untouched, 5, 6, 1, 0), 12.0);
  EXPECT_DOUBLE_EQ(untouched, 11.0);
}

TEST_F(KveCalc, RunningMeanEqualsThePlainWindowBarByBar) {
  const double v[] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9};
  const int p = 4;
  Window first = Of({v[0], v[1], v[2], v[3]});
  double s = 0;
  EXPECT_NEAR(maEx(&first, &s, p, 5, 1, 1), (v[0] + v[1] + v[2] + v[3]) / p, 1e-12);
  for (int i = p; i < 15; ++i) {
    // The new value has to be added before the call, since maEx only divides and then takes the
    // leaving one out. At bar 4 the carried 1 + 4 + 1 = 6 becomes 11, the mean is 2.75, and v[1]
    // leaves.
    s += v[i];
    const double plain = (v[i] + v[i - 1] + v[i - 2] + v[i - 3]) / p;
    EXPECT_NEAR(maEx(&v[i - p + 1], &s, p, 5, 0, 1), plain, 1e-12) << "bar " << i;
  }
}

TEST_F(KveCalc, LimitsTakeTheExtremeOrLeaveAnEmptyWindow) {
  double l = 7;
  Window empty;
  // An empty window is reported by the return value alone, and the output keeps its 7.
  EXPECT_EQ(limit(&empty, 1, &l), 0);
  EXPECT_DOUBLE_EQ(l, 7.0);
  Window w = Of({3, -2, 8, 8, -5});
  EXPECT_EQ(limit(&w, 1, &l), 1);
  EXPECT_DOUBLE_EQ(l, 8.0);
  EXPECT_EQ(limit(&w, 0, &l), 1);
  EXPECT_DOUBLE_EQ(l, -5.0);
  // The lowest finite double must still count as a found maximum, so it cannot double as the sign
  // for nothing found.
  Window huge = Of({-DBL_MAX});
  EXPECT_EQ(limit(&huge, 1, &l), 1);
  EXPECT_DOUBLE_EQ(l, -DBL_MAX);
}

TEST_F(KveCalc, SonarFitsALeastSquaresLine) {
  double a = 0, b = 0, sy = 0;
  Window flat = Of({4, 4, 4, 4});
  // The first two arguments are the x of the first value and the number of values. The outputs are
  // the intercept, the slope and the sum of the values, here 4, 0 and 16.
  sonar(10, 4, &flat, &a, &b, &sy);
  EXPECT_DOUBLE_EQ(b, 0.0);
  EXPECT_NEAR(a, 4.0, 1e-12);
  EXPECT_DOUBLE_EQ(sy, 16.0);
  Window one = Of({6});
  // With one point the spread of x is zero and a slope has no meaning. The expected answer is
  // slope 0 with the value itself as intercept.
  sonar(3, 1, &one, &a, &b, &sy);
  EXPECT_DOUBLE_EQ(b, 0.0);
  EXPECT_DOUBLE_EQ(a, 6.0);
  // y = 2x + 1 at x = 5..8.
  Window line = Of({11, 13, 15, 17});
  sonar(5, 4, &line, &a, &b, &sy);
  EXPECT_NEAR(b, 2.0, 1e-12);
  EXPECT_NEAR(a, 1.0, 1e-12);
  a = b = sy = 9;
  // A null window is tolerated and leaves the outputs as they were, which the 9 set beforehand
  // shows.
  sonar(5, 4, nullptr, &a, &b, &sy);
  EXPECT_DOUBLE_EQ(a, 9.0);
}

// The zero rule at its edges: below 1e-9 in size is zero, as the rule's
// division by 1e-9 reading below 1 says, from subnormals to the doubles
// next to the bound; NaN and infinities are not.
TEST(KveZeroRule, BelowOneBillionthIsZeroAtEveryEdge) {
  // The doubles directly on either side of the bound, so even a rounding error of one step in the
  // comparison is caught.
  const double bound = 1e-9, below = std::nextafter(bound, 0.0), above = std::nextafter(bound, 1.0);
  struct Case {
    double x;
    bool zero;
  } cases[] = {
      {0.0, true},        {-0.0, true},       {DBL_TRUE_MIN, true},  {-DBL_TRUE_MIN, true}, {DBL_MIN, true},
      {below, true},      {-below, true},     {bound, false},        {-bound, false},       {above, false},
      {-above, false},    {5e-10, true},      {2e-9, false},         {1.0, false},          {DBL_MAX, false},
      {HUGE_VAL, false},  {-HUGE_VAL, false}, {std::nan(""), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kve::IsZero(c.x), c.zero) << std::hexfloat << c.x;
    // Checks the helper against the division form of the rule too, so both must agree on each row.
    // With NaN the comparison is false, which makes it not zero.
    EXPECT_EQ(kve::IsZero(c.x), std::fabs(c.x / 1e-9) < 1.0) << std::hexfloat << c.x;
  }
}

// The ratio rule every quotient line keeps: defined where the divisor is
// not zero by the zero rule; else a present 0 when the dividend is zero
// too and no point when it is not. A point written through the rule ends
// as PutPoint or ClearPoint would leave it.
TEST(KveRatioRule, ADivisorOfZeroGivesAZeroOrNoPoint) {
  const double nan = std::nan("");
  // In the row 1e-10 / 5e-10 the plain quotient would be 0.2, but both sides count as zero and the
  // point is a present 0. A NaN divisor is not zero, so 0 / NaN is defined and the point is kept
  // with a NaN value.
  struct Case {
    double num, den;
    bool defined, keep;
  } cases[] = {
      {1.0, 2.0, true, true},      {0.0, 0.0, false, true},   {-0.0, 0.0, false, true},
      {1e-10, 5e-10, false, true}, {1.0, 0.0, false, false},  {1.0, -0.0, false, false},
      {-3.0, 5e-10, false, false}, {1.0, 1e-9, true, true},   {0.0, -1e-9, true, true},
      {nan, 0.0, false, false},    {0.0, nan, true, true},    {HUGE_VAL, 0.0, false, false},
  };
  // The rule writes to line, and PutPoint or ClearPoint writes the expected outcome to twin. The
  // two are then compared point by point.
  CDOPlotLine line, twin;
  // Two points per row, one for the empty start and one for the present start.
  line.SetSize(2 * static_cast<int>(std::size(cases)));
  twin.SetSize(line.GetDataSize());
  int i = 0;
  for (const Case& c : cases) {
    bool keep = true;
    EXPECT_EQ(kve::HasDivisor(c.num, c.den, keep), c.defined) << c.num << " / " << c.den;
    EXPECT_EQ(keep, c.keep) << c.num << " / " << c.den;
    // Once over an empty point, once over a present one with other flag bits.
    for (bool present : {false, true}) {
      if (present) {
        for (CDOPlotLine* l : {&line, &twin}) {
          kve::PutPoint(l, i, 7.0);
          // The extra bit goes on both lines, so the flag comparison below also shows whether the
          // rule treats foreign bits as the plain writers do.
          kve::PointAt(l, i).nFlag |= 4;
        }
      }
      // The callback reports through k whether the point is kept. Its 0.0 is written when k stays
      // true and is of no account when k is cleared.
      kve::PutOrClearPoint(&line, i, [&](bool& k) { return kve::HasDivisor(c.num, c.den, k) ? c.num / c.den : 0.0; });
      if (!c.keep) kve::ClearPoint(&twin, i);
      else kve::PutPoint(&twin, i, c.defined ? c.num / c.den : 0.0);
      EXPECT_EQ(kve::PointAt(&line, i).nFlag, kve::PointAt(&twin, i).nFlag) << i;
      EXPECT_EQ(kve::HasPoint(&line, i), c.keep) << i;
      const double got = kve::PointOf(&line, i), want = kve::PointOf(&twin, i);
      // NaN is unequal to itself, so the second half accepts a pair of NaN values, as the 0 / NaN
      // row produces.
      EXPECT_TRUE(got == want || (got != got && want != want)) << i << ": " << got << " vs " << want;
      ++i;
    }
  }
}

}  // namespace
}  // namespace kvetest

namespace kvetest {
namespace {

// The installed home: the engine entry names this plug-in and its series
// list holds one definition per code, each making a series that computes.
TEST(KveShippedSeries, EngineEntryAndEverySeriesOfTheList) {
  // The folder is set before SF_LoadSCEMan runs, and the other tests of this group keep the same
  // order.
  platform::SetModuleFolder(QN_BIN_DIR);
  const std::string home = std::string(QN_FX_HOME) + "/";
  ASSERT_EQ(SF_LoadSCEMan(home.c_str(), "Chart/System/DataEng.crt", "Chart/EDI/"), 1);
  CXmlPack list;
  ASSERT_TRUE(list.LoadXML(home + "Chart/EDI/Indicator.crt")) << list.GetErrorReport();
  CDOPriceBar price, second;
  FillBars(price, OracleSeries()[0].bars);
  // A second series of the chart, for the series that read two.
  auto other = OracleSeries()[0].bars;
  // The closes differ by one percent, so a series comparing the two has unlike inputs to work on.
  for (Bar& b : other) b.close *= 1.01;
  FillBars(second, other);
  int entries = 0;
  // The list file is read here independently of the loaded manager, and each entry is then
  // requested from the manager by kind and code.
  for (CXmlNode* node = list.GetRoot()->GetChildNode(); node; node = node->GetNextNode()) {
    int kind = -1, code = -1;
    ASSERT_EQ(SF_GetDecodeInfo(node->GetParam("type").c_str(), kind), 1);
    GetTransData(code, node->GetParam("extra-id"));
    const std::string what = node->GetParam("name");
    std::unique_ptr<CDrawObj> obj(SF_GetSeries(kind, code, ""));
    auto* series = dynamic_cast<CDOSeries*>(obj.get());
    ASSERT_NE(series, nullptr) << what;
    // The name in the file must come back from the created object, which shows that the kind and
    // code led to this entry's definition and not to another one.
    EXPECT_EQ(series->GetName(), what);
    CArray<CDrawObj*, CDrawObj*> refs;
    refs.Add(&price);
    refs.Add(&second);
    series->SetRefData(&refs);
    ++entries;
    if (kind == 6) {
      // Volume by price follows the visible range the chart passes.
      const int n = price.GetDataSize();
      // The whole series is passed as the visible range, so the side bars have bars to collect
      // from.
      ASSERT_EQ(series->ProcData(0, n, n), 1) << what;
      auto* side = dynamic_cast<CDOAccumVol*>(series->m_arrPlot[PLOT_ACCUMVOL][0]);
      ASSERT_NE(side, nullptr) << what;
      EXPECT_GT(side->GetDataSize(), 0) << what;
      continue;
    }
    ASSERT_EQ(series->ProcInit(), 1) << what;
    if (kind == 4) continue;  // a chain of records, as long as the prices make it
    ASSERT_GT(series->m_arrPlot[0].GetSize(), 0) << what;
    for (CDrawObj* plot : series->m_arrPlot[0]) {
      auto* line = dynamic_cast<CDOPlotLine*>(plot);
      ASSERT_NE(line, nullptr) << what;
      // A comparison line without its series is left out.
      if (line->GetFlagStyle() && line->GetFlagStyle()->ignore) continue;
      // A successful return alone would not reveal a line that stayed empty, so the points with
      // the present bit are counted.
      int present = 0;
      for (const _ST_DODPL& p : line->m_arrData) present += p.nFlag & 1;
      EXPECT_GT(present, 0) << what << " " << line->GetName();
    }
  }
  // Keeps the test from passing on a list without entries, where the loop would check nothing.
  EXPECT_GT(entries, 0);
}

// Japanese text, not an English word: a Shift-JIS lead byte in it.
bool HasDoubleByteText(const std::string& bytes) {
  // The cast is needed where char is signed: a byte of 0x80 or more would otherwise arrive as a
  // negative number.
  return std::any_of(bytes.begin(), bytes.end(), [](char c) { return platform::IsSjisLeadByte(static_cast<unsigned char>(c)); });
}

// Every series the installation lists (time series, volume by price and
// the non-time charts) carries its Japanese name: a Shift-JIS name that
// reads back whole, never an English word. Some names hold the bytes that
// the reader once took for markup: 表 and ソ end in 0x5C, ポ in 0x7C.
TEST(KveShippedSeries, EverySeriesHasItsJapaneseName) {
  platform::SetModuleFolder(QN_BIN_DIR);
  const std::string home = std::string(QN_FX_HOME) + "/";
  ASSERT_EQ(SF_LoadSCEMan(home.c_str(), "Chart/System/DataEng.crt", "Chart/EDI/"), 1);
  // One known name for each of six codes, over three kinds. The loop checks the whole list of the
  // kind each time and picks out the named code on the way.
  const struct {
    int kind;
    int code;
    const char* name;
  } kinds[] = {{0, 0x10005, "ボリンジャーバンド"}, {0, 0x10036, "一目均衡表"},
               {0, 0x10035, "ソナー"},             {0, 0x10014, "ポジティブボリューム"},
               {6, 0x10001, "価格帯別出来高"},     {4, 0x10003, "ポイント＆フィギュア"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    CArray<_ST_VALUE_INFO> list;
    ASSERT_EQ(SF_GetSeriesListOf(k.kind, &list), 1);
    ASSERT_GT(list.GetSize(), 0);
    std::string named;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
      const std::string bytes = list[i].strText.GetString();
      const std::string shown = platform::SjisToUtf8(bytes);
      EXPECT_TRUE(HasDoubleByteText(bytes)) << "code " << list[i].nHalf << ": " << bytes;
      // Converting to UTF-8 and back must give the same bytes. A name cut or altered within a
      // two-byte character would not survive this.
      EXPECT_EQ(platform::Utf8ToSjis(shown), bytes) << "code " << list[i].nHalf;
      if (list[i].nHalf == k.code) named = shown;
    }
    // The name stays empty if the code is not in the list, so a missing series fails here as well
    // as a wrong name.
    EXPECT_EQ(named, k.name);
  }
}

// The indicator tree files each series under its group: every group the
// listed series name has its Japanese name in the installation's group
// file, so none lands under the rest item.
TEST(KveShippedSeries, EveryGroupOfTheSeriesHasItsName) {
  platform::SetModuleFolder(QN_BIN_DIR);
  const std::string home = std::string(QN_FX_HOME) + "/";
  ASSERT_EQ(SF_LoadSCEMan(home.c_str(), "Chart/System/DataEng.crt", "Chart/EDI/"), 1);
  // The groups come from a file of their own and are loaded separately from the series
  // definitions.
  ASSERT_EQ(SEF_LoadGroup((home + "Chart/System/Group.crt").c_str(), 1), 1);
  CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&> groups;
  SF_GetGroupList(&groups);
  for (int kind : {0, 6}) {
    CArray<_ST_VALUE_INFO> list;
    ASSERT_EQ(SF_GetSeriesListOf(kind, &list), 1);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
      // Starts empty for each series, so a name found for the previous one cannot hide a missing
      // group.
      std::string group;
      for (INT_PTR g = 0; g < groups.GetSize(); ++g)
        if (groups[g].nCenter == list[i].nSpare) group = groups[g].strText.GetString();
      // The series gives its group number in nSpare and the group its own in nCenter. No match
      // leaves the text empty, and the message names the code and the number to look for.
      EXPECT_FALSE(group.empty()) << "code " << list[i].nHalf << " group " << list[i].nSpare;
      EXPECT_TRUE(HasDoubleByteText(group)) << "group " << list[i].nSpare << ": " << group;
    }
  }
}

}  // namespace
}  // namespace kvetest
