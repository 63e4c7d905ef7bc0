// The sample chart on the real chart library: prices, Heikin-Ashi flags,
// the sample orders and positions, the calls it makes and what it does
// without a library or with a sample it cannot show.
#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "ControlFixture.h"
#include "CtrlBuffer.h"
#include "KVPDlg.h"
#include "KVPSample.h"
#include "PriceBar.h"
#include "Series.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "qntest/LayoutFaults.h"

namespace {

// Runs the sample chart window against a temporary chart folder and checks what it shows and which
// chart library calls it makes. SetUp points the settings at a probe library that logs calls
// before passing them on; a test writes a sample file, then Make creates the window and gives it a
// size. The results are read from the price object, the order and position lists and the call log,
// which a test clears to look at one step alone. The Heikin-Ashi and non-time preview calculations
// are tested directly, without a chart window.
std::string Shipped() {
  std::ifstream in(std::string(QN_SOURCE_DIR) + "/fxclient/chart/home/Chart/System/sample.crt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using CallsFn = const char* (*)();
using ResetFn = void (*)();

class KvpSample : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    platform::SetModuleFolder(QN_BIN_DIR);
    ControlTest::SetUp();
    probe = platform::LoadModule("KvpChartProbe.dll");
    ASSERT_NE(probe, nullptr);
    // The log is a global inside the probe library, so it could still hold calls from an earlier
    // test.
    reinterpret_cast<ResetFn>(platform::FindExport(probe, "ProbeReset"))();
    cfg.m_strBaseDir = base.Path();
    cfg.m_strIniPath = base.Path() + "chart.ini";
    cfg.m_strChartDll = "KvpChartProbe.dll";
    cfg.m_strChartStyle = "prop.csf";
    base.Write("prop.csf0", "<CONFIG>\n<JUSTSYS ctrl-left=\"0\" ctrl-mini=\"1\"/>\n</CONFIG>\n");
  }
  // The order matters: the chart calls into the probe library and is a child of the base fixture's
  // host window, so it has to go before the library is freed and before the base class tears down.
  void TearDown() override {
    platform::mfc::SetModalHook({});
    chart.reset();
    platform::FreeModule(probe);
    ControlTest::TearDown();
  }
  // Copies the text, because the pointer the probe returns refers to its live log and may become
  // invalid with the next recorded call.
  std::string Calls() { return reinterpret_cast<CallsFn>(platform::FindExport(probe, "ProbeCalls"))(); }

  // A sample chart as a page makes it: set up, made, then sized.
  void Make(int orders, int positions) {
    cfg.m_bShowOrderData = orders;
    cfg.m_bShowPositionData = positions;
    MultiValArray items;
    items.SetSize(1);
    items[0].param = &cfg;
    items[0].noPreview = 1;
    items[0].code = 0;
    chart = std::make_unique<CChartWnd>();
    chart->SetItems(&items);
    // Created with an empty rectangle, so the MoveWindow below gives the window its first real
    // size. A failed ASSERT returns from Make only, and the calling test goes on.
    ASSERT_TRUE(chart->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &host, 77));
    chart->MoveWindow(0, 0, 600, 360);
  }
  // Gives null while there is no chart, no chart library window or no price object, so tests can
  // ask for it in cases that are meant to stay empty.
  CDrawObj* Price() {
    CGateWnd* g = chart ? chart->GetGate() : nullptr;
    return g ? g->GetPriceObj() : nullptr;
  }

  platform::ModuleHandle probe = nullptr;
  CCtrlCfg cfg;
  std::unique_ptr<CChartWnd> chart;
};

TEST_F(KvpSample, ShowsTheSampleBarsOrdersAndPositions) {
  base.Write("Chart/System/sample.crt", Shipped());
  Make(1, 1);
  ASSERT_NE(chart->GetChartHwnd(), nullptr);
  EXPECT_TRUE(chart->IsDataLoaded());
  CDrawObj* price = Price();
  ASSERT_NE(price, nullptr);
  ASSERT_EQ(price->GetDataSize(), 60);
  const _ST_DODPB* first = price->GetPriceData(0, 0);
  const _ST_DODPB* second = price->GetPriceData(0, 1);
  ASSERT_TRUE(first && second);
  EXPECT_DOUBLE_EQ(first->dValue[PRICE_DATE], 1241001);
  EXPECT_NEAR(first->dValue[PRICE_OPEN], 149.2, 1e-9) << "point value 3";
  EXPECT_NEAR(first->dValue[PRICE_CLOSE], 149.45, 1e-9);
  EXPECT_EQ(first->dwAvgFlag & 1u, 0u) << "no Heikin-Ashi bar without a predecessor";
  EXPECT_EQ(second->dwAvgFlag & 1u, 1u);
  // The first bar has no averaged bar of its own, so the second opens at the plain mean of the
  // first bar's four prices: 597.32 / 4 = 149.33.
  const double firstAvg = (149.2 + 149.63 + 149.04 + 149.45) / 4;
  EXPECT_NEAR(second->dValue[PRICE_AVG_OPEN], firstAvg, 1e-9);
  EXPECT_EQ(chart->Orders().GetSize(), 3);
  EXPECT_EQ(chart->Positions().GetSize(), 2);
  // Commands 0 and 9 enclose the orders, 20 and 29 the positions, with one command 1 or 21 for
  // each record sent. Three orders and two positions were read, but two orders and one position
  // reach the chart.
  EXPECT_EQ(Calls(),
            "create csw_make;clear;prepare 60;draw;"
            "order 0;order 1 151.800 11 side 1 date 1241224;order 1 148.600 10 side 2 date 1241224;order 9;"
            "order 20;order 21 149.350 10000 side 2;order 29;")
      << "orders without a cancel or amend flag and positions without the settlement check stay out";
  // With the log emptied, the two ShowOepData calls can be told apart from loading: passing 0
  // sends nothing, and passing 1 sends the whole position group again.
  reinterpret_cast<ResetFn>(platform::FindExport(probe, "ProbeReset"))();
  chart->ShowOepData(2, 0);
  chart->ShowOepData(2, 1);
  EXPECT_EQ(Calls(), "order 20;order 21 149.350 10000 side 2;order 29;");
  // A new size adds nothing to the log once the data is loaded, unlike a sample that was refused,
  // which is read again.
  chart->MoveWindow(0, 0, 500, 300);
  EXPECT_EQ(Calls(), "order 20;order 21 149.350 10000 side 2;order 29;") << "loaded once";
}

TEST_F(KvpSample, PreviewsTheEditedStyleAndHandsItBack) {
  base.Write("Chart/System/sample.crt", Shipped());
  CPropPrice style;
  style.GetBarStyle()->clrUL = RGB(0, 200, 0);
  style.GetBarStyle()->clrDL = RGB(200, 0, 200);
  MultiValArray items;
  items.SetSize(1);
  items[0].param = &cfg;
  // Unlike in Make, the preview is on, and aux below names the style to be edited. The chart shows
  // a copy of it and writes back to it on Commit.
  items[0].noPreview = 0;
  items[0].code = 0;
  items[0].aux = &style;
  chart = std::make_unique<CChartWnd>();
  chart->SetItems(&items);
  ASSERT_TRUE(chart->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &host, 77));
  chart->MoveWindow(0, 0, 600, 360);
  CDrawObj* shown = chart->GetPreviewed();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown, Price()) << "a time-chart code previews the price object";
  ASSERT_NE(shown->GetPropObj(), nullptr);
  EXPECT_EQ(shown->GetPropObj()->GetBarStyle()->clrUL, RGB(0, 200, 0)) << "the chart shows the edited style";
  // A page changes the previewed object; OK hands the change back.
  shown->GetPropObj()->GetBarStyle()->clrDL = RGB(1, 2, 3);
  EXPECT_EQ(style.GetBarStyle()->clrDL, RGB(200, 0, 200)) << "nothing is written before OK";
  chart->Commit();
  EXPECT_EQ(style.GetBarStyle()->clrDL, RGB(1, 2, 3));
}

// Each averaged open needs the bar before. Bar 1 follows a bar without averages and opens at that
// bar's mean, (10 + 12 + 9 + 11) / 4 = 10.5; its close is its own mean, 46 / 4 = 11.5. Bar 2 then
// opens halfway between those two values.
TEST_F(KvpSample, HeikinAshiOfAFewBars) {
  _ST_DODPB bars[4];
  const double prices[4][4] = {{10, 12, 9, 11}, {11, 13, 10, 12}, {12, 12, 8, 9}, {9, 10, 8, 10}};
  for (int i = 0; i < 4; ++i) {
    // Bar 2 is marked as not valid. It still gets averages, because that depends on the bar before
    // it, but bar 3 behind it does not.
    bars[i].dwFlag = i == 2 ? 0 : PB_DATA;
    // Set in advance so that a 0 afterwards proves the function cleared the flag, rather than
    // never having touched it.
    bars[i].dwAvgFlag = 1;
    // Relies on open, high, low and close having consecutive indexes from PRICE_OPEN, in the order
    // of the table's columns.
    for (int k = 0; k < 4; ++k) bars[i].dValue[PRICE_OPEN + k] = prices[i][k];
  }
  kvp::CalcHeikinAshi(bars, 4);
  EXPECT_EQ(bars[0].dwAvgFlag & 1u, 0u);
  EXPECT_EQ(bars[1].dwAvgFlag & 1u, 1u);
  EXPECT_DOUBLE_EQ(bars[1].dValue[PRICE_AVG_OPEN], 10.5);
  EXPECT_DOUBLE_EQ(bars[1].dValue[PRICE_AVG_CLOSE], 11.5);
  EXPECT_DOUBLE_EQ(bars[1].dValue[PRICE_AVG_HIGH], 13);
  EXPECT_DOUBLE_EQ(bars[1].dValue[PRICE_AVG_LOW], 10);
  EXPECT_EQ(bars[2].dwAvgFlag & 1u, 1u) << "its predecessor is valid";
  EXPECT_DOUBLE_EQ(bars[2].dValue[PRICE_AVG_OPEN], 11) << "(10.5 + 11.5) / 2";
  EXPECT_EQ(bars[3].dwAvgFlag & 1u, 0u) << "after a bar that is not valid";
}

TEST_F(KvpSample, SamplesItCannotShowLeaveTheChartEmpty) {
  struct Case {
    const char* what;
    std::string file;
  };
  std::string week = Shipped(), minutePack = Shipped(), garbled = Shipped().substr(0, 300);
  // The counts 15 and 9 are the lengths of the searched texts. If the shipped sample no longer
  // contains one of them, replace throws and the test fails instead of running on an unchanged
  // sample.
  week.replace(week.find("time-type=\"day\""), 15, "time-type=\"week\"");
  minutePack.replace(minutePack.find("key=\"day\""), 9, "key=\"minute\"");
  const Case cases[] = {
      {"a week sample", week}, {"a minute pack in a day sample", minutePack}, {"no file", ""}, {"garbled", garbled}};
  for (const Case& c : cases) {
    // The cases share one path, so the case without a file must delete what the cases before it
    // wrote.
    if (!c.file.empty()) base.Write("Chart/System/sample.crt", c.file);
    else std::remove((base.Path() + "Chart/System/sample.crt").c_str());
    Make(1, 1);
    ASSERT_NE(chart->GetChartHwnd(), nullptr) << c.what;
    CDrawObj* price = Price();
    // A missing price object and one without bars both count as an empty chart.
    EXPECT_TRUE(!price || price->GetDataSize() == 0) << c.what;
    if (c.what == std::string("a week sample")) {
      EXPECT_FALSE(chart->IsDataLoaded());
      // The log is cleared to see the resize alone. The chart clears its data and tries the file
      // again, but makes no prepare or draw call, since the week sample is refused once more.
      reinterpret_cast<ResetFn>(platform::FindExport(probe, "ProbeReset"))();
      chart->MoveWindow(0, 0, 400, 300);
      EXPECT_EQ(Calls(), "clear;") << "read again at the next size";
    }
    // The old window goes before the next Make creates a child with the same id, 77, in the same
    // host.
    chart.reset();
  }
}

TEST_F(KvpSample, WithoutTheChartLibraryTheWindowStaysEmpty) {
  base.Write("Chart/System/sample.crt", Shipped());
  for (const char* library : {"kvp.dll", "NoSuchLibrary.dll"}) {
    cfg.m_strChartDll = library;
    Make(1, 1);
    EXPECT_EQ(chart->GetChartHwnd(), nullptr) << library;
    EXPECT_FALSE(chart->IsDataLoaded()) << library;
    chart.reset();
  }
  // SetItems is not called for this one, so it has no settings to take a library name from,
  // although it is created at a real size.
  CChartWnd none;
  ASSERT_TRUE(none.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &host, 78));
  EXPECT_EQ(none.GetChartHwnd(), nullptr) << "no settings";
  // Destroys the window while both the local object and its parent still exist.
  none.DestroyWindow();
}

TEST_F(KvpSample, ADialogWithTheSampleChart) {
  base.Write("Chart/System/sample.crt", Shipped());
  // Replaces the probe that SetUp chose, since this test looks at the picture and not at the
  // calls.
  cfg.m_strChartDll = "KVC.dll";
  cfg.m_bShowOrderData = 1;
  cfg.m_bShowPositionData = 1;
  ASSERT_TRUE(Create());
  CDynamicDlg dlg(gate);
  dlg.SetDlgFont(gate->GetSysFont());
  dlg.SetTitle("Sample");
  dlg.SetDlgRect(0, 0, 55.0, 33.7);
  auto* inner = new CInnerWnd;
  inner->SetFont(dlg.GetDlgFont());
  auto* page = new CPropWnd;
  MultiValArray items;
  items.SetSize(1);
  items[0].param = &cfg;
  items[0].code = 0;
  const _ST_POS_INFO at{0.5, 0.5, 52, 24};
  page->AddListCtrlPos(23, &at, 900, &items, "", 0);
  inner->AddPage(page, "Chart", -1);
  dlg.AddInnerWnd(inner);
  QImage picture;
  std::vector<std::string> faults;
  int bars = 0;
  // Runs inside DoModal, while the dialog is up. The results go into locals declared above,
  // because the windows are not examined after the dialog ends; returning IDCANCEL closes it.
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* d = static_cast<CDynamicDlg*>(loop.window);
    auto* sample = dynamic_cast<CChartWnd*>(page->FindCtrl(900)->wnd);
    if (sample && sample->GetGate() && sample->GetGate()->GetPriceObj())
      bars = sample->GetGate()->GetPriceObj()->GetDataSize();
    faults = qntest::LayoutFaults(*d);
    // Lets Qt handle the events already waiting, so that pending paints are done before the
    // picture is taken.
    QTest::qWait(0);
    CWindowDC dc(d);
    picture = dc.SourceImage();
    return IDCANCEL;
  });
  dlg.DoModal();
  // The picture is saved only when the variable names a folder; the checks below do not depend on
  // it.
  if (const char* folder = std::getenv("QN_KVP_PICTURES"))
    picture.save(QString::fromStdString(std::string(folder) + "/samplechart.png"));
  EXPECT_EQ(bars, 60);
  for (const std::string& f : faults) ADD_FAILURE() << f;
  ASSERT_FALSE(picture.isNull());
}

// The non-time preview's parameters from the sample's price range: a
// round step near a twentieth of it; Kagi turns at two steps, point and
// figure takes boxes of one; other kinds and an empty range set nothing.
struct ParamSeries : CDOSeries {
  // These overrides do nothing and merely make the series usable as an object; the fit works on
  // its parameter list.
  int ProcData(int, int, int) override { return 0; }
  int ProcNextData(int, int, int) override { return 0; }
  int ProcInit() override { return 0; }
  int ProcDataTo(int) override { return 0; }
};

TEST(KvpSampleFit, NonTimePreviewParametersFollowTheSampleRange) {
  // For the shipped sample 6.927 / 20 is about 0.346, which is 0.146 away from 0.2 and 0.154 away
  // from 0.5, so the step is 0.2. Kind 5 doubles it to 0.4 and kind 7 takes it as it is. In the
  // 10.8 to 10 row, 0.8 / 20 = 0.04 is closer to 0.05 than to 0.02.
  const struct {
    int kind;
    double high, low;
    int fitted;
    const char *method, *size;
  } cases[] = {
      {5, 154.473, 147.546, 1, "1", "0.4"},   // the shipped sample: step 0.2
      {7, 154.473, 147.546, 1, "1", "0.2"},
      {7, 1.1050, 1.0950, 1, "1", "0.0005"},  // a narrow range: step 0.0005
      {5, 20000, 0, 1, "1", "2000"},          // step 1000
      {7, 14, 10, 1, "1", "0.2"},             // 0.2 is round already
      {7, 10.8, 10, 1, "1", "0.05"},          // 0.04 rounds up to 0.05
      {7, 5, 5, 0, "2", "3"},                 // flat: left as it is
      {5, 4, 5, 0, "2", "3"},                 // high below low
      {8, 154.473, 147.546, 0, "2", "3"},     // three-line break has no size
      {9, 154.473, 147.546, 0, "2", "3"},
  };
  for (const auto& c : cases) {
    ParamSeries series;
    // All four parameters exist for each kind, with "2" for methods and "3" for sizes. No fitted
    // row expects these values, so a parameter that was left alone can be told from one that was
    // set.
    for (const char* name : {"RetMethod", "Return", "RevMethod", "BoxSize"}) {
      auto* param = new CParamObj;
      param->m_strName = name;
      param->m_strValue = std::string(name).find("Method") != std::string::npos ? "2" : "3";
      series.m_arrParam.Add(param);
    }
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.high) + " " + std::to_string(c.low));
    EXPECT_EQ(kvp::FitNonTimePreview(series, c.kind, c.high, c.low), c.fitted);
    // Kinds 8 and 9 also take the false branch, so for them the box parameters are checked to be
    // unchanged.
    const bool kagi = c.kind == 5;
    EXPECT_EQ(series.GetParam(kagi ? "RetMethod" : "RevMethod")->m_strValue, c.method);
    EXPECT_EQ(series.GetParam(kagi ? "Return" : "BoxSize")->m_strValue, c.size);
    // The other kind's parameters are never touched.
    EXPECT_EQ(series.GetParam(kagi ? "BoxSize" : "Return")->m_strValue, "3");
  }
}

}  // namespace
