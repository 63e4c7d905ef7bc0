// The non-time series dialog on the non-time charts of a real chart: the
// style group per chart kind, the parameters, the preview on the sample
// and the copies handed to the series only on OK.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "CtrlBuffer.h"
#include "GateWnd.h"
#include "DialogDrive.h"
#include "KVPList.h"
#include "KVPModule.h"
#include "KVPPrice.h"
#include "KVPSample.h"
#include "KVPSeries.h"
#include "ObjKinds.h"
#include "Series.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "qntest/LayoutFaults.h"
#include "qntest/QtApplication.h"

QNTEST_QT_APPLICATION();

namespace {

using kvptest::Click;
using kvptest::Keep;
using kvptest::Pick;

class KvpNTSeriesDialog : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    // The module folder is set before the base SetUp, and the three data files lie in the
    // temporary folder before Create starts the chart. Feed then supplies the data that the
    // non-time series are computed from.
    platform::SetModuleFolder(QN_BIN_DIR);
    ControlTest::SetUp();
    const std::string home = std::string(QN_FX_HOME) + "/Chart/";
    base.Write("sys/DataEng.crt", kvctest::TempFolder::Read(home + "System/DataEng.crt"));
    base.Write("Chart/EDI/Indicator.crt", kvctest::TempFolder::Read(home + "EDI/Indicator.crt"));
    base.Write("sys/sample.crt", kvctest::TempFolder::Read(std::string(QN_SOURCE_DIR) + kvptest::kShippedSample));
    ASSERT_TRUE(Create());
    ASSERT_TRUE(Feed(120));
    gate->GetCtrlCfg()->m_strChartDll = "KVC.dll";
  }
  void TearDown() override {
    // The hook calls back into lambdas that capture a test's locals by reference, so it is removed
    // before anything else is torn down.
    platform::mfc::SetModalHook({});
    ControlTest::TearDown();
  }

  // The chart switched to a non-time chart; its series.
  CDOSeries* Switch(int chartType) {
    gate->ChangeChartTypeCmd(chartType);
    // Null comes back when there is no buffer or its non-time series is of another class, so
    // callers check before use.
    return gate->GetBuffer() ? dynamic_cast<CDOSeries*>(gate->GetBuffer()->GetNT()) : nullptr;
  }

  int RunDialog(CDOSeries* series, std::function<void(CDynamicDlg&, CInnerWnd&)> drive) {
    // Run blocks until the dialog closes, so the driver has to be installed first. It runs while
    // the dialog is up and must end it with a Click; Run then returns 0 for OK and -1 for Cancel.
    kvptest::AnswerDialogs(std::move(drive), shown, title);
    _ST_RUN_INFO record{1, 0, -1, gate->CountPanels()};
    return ::Run(gate, series->GetType(), series, &record);
  }

  int shown = 0;
  std::string title;
};

struct Kind {
  const char* name;
  int chartType;
  int plotKind;
  std::vector<int> styleIds;
};

// Other tests pick entries by index, with 3 as the reversal chart, so the order matters.
const Kind kKinds[] = {
    {"kagi", 0x30003, PLOT_KAGI, {2306, 2307}},
    {"point and figure", 0x60006, PLOT_PNF, {2306, 2307}},
    {"three-line break", 0x50005, PLOT_TLB, {2306, 2307}},
    {"reversal", 0x70007, PLOT_REVC, {2312, 2313, 2314}},
};

TEST_F(KvpNTSeriesDialog, EachChartKindGetsItsStyleGroupAndParameters) {
  for (const Kind& k : kKinds) {
    CDOSeries* series = Switch(k.chartType);
    ASSERT_NE(series, nullptr) << k.name;
    EXPECT_EQ(NTKindOf(*series), k.plotKind) << k.name;
    std::vector<int> ids;
    std::string innerTitle, tab;
    // The start values are the opposite of what is expected. An ASSERT inside the driver leaves
    // just the lambda, so a driver that stops early still fails the checks after RunDialog.
    INT_PTR params = -1;
    bool log = true, sample = false;
    std::vector<std::string> faults;
    EXPECT_EQ(RunDialog(series,
                        [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                          innerTitle = inner.GetTitle().GetString();
                          ASSERT_EQ(inner.GetPageCount(), 1);
                          CPropWnd* page = inner.FindPage(0);
                          ASSERT_NE(page, nullptr);
                          // Collecting the whole id range instead of probing the expected ids also
                          // catches a style control that belongs to another chart kind.
                          for (int id = 2305; id < 2320; ++id)
                            if (page->FindCtrl(id)) ids.push_back(id);
                          log = page->FindCtrl(2310) != nullptr;
                          MultiValArray entries;
                          if (page->GetCtrlValues(292, &entries)) params = entries.GetSize();
                          CCtrlInfo* chart = page->FindCtrl(2304);
                          auto* wnd = chart ? dynamic_cast<CChartWnd*>(chart->wnd) : nullptr;
                          // A preview on the edited series itself would change it before OK, so
                          // the pointers must differ.
                          sample = wnd && wnd->GetPreviewed() && wnd->GetPreviewed() != series;
                          faults = qntest::LayoutFaults(dlg);
                          CWindowDC dc(&dlg);
                          Keep(dc.SourceImage(), std::string("ntseries_") + std::to_string(k.plotKind) + ".png");
                          Click(&dlg, CDynamicDlg::kCancel);
                        }),
              -1)
        << k.name;
    EXPECT_EQ(title, "Price Config - ") << k.name;
    EXPECT_EQ(innerTitle, series->GetName()) << k.name;
    EXPECT_EQ(ids, k.styleIds) << k.name;
    EXPECT_FALSE(log) << k.name << ": the series' properties have no log flag";
    EXPECT_EQ(params, series->m_arrParam.GetSize()) << k.name;
    EXPECT_TRUE(sample) << k.name << ": the sample previews a series of its own";
    for (const std::string& f : faults) ADD_FAILURE() << k.name << ": " << f;
  }
}

// With the shipped sample and the shipped series' defaults, each preview
// shows its chart: Kagi turns and several point-and-figure columns (the
// default reversal amounts are far above the sample's moves, so the
// preview's own series is fitted to the sample).
TEST_F(KvpNTSeriesDialog, ThePreviewShowsTheSampleAsAChartOfItsKind) {
  const struct {
    const Kind& kind;
    int atLeast;
  } previews[] = {{kKinds[0], 4}, {kKinds[1], 4}, {kKinds[2], 4}, {kKinds[3], 20}};
  for (const auto& p : previews) {
    CDOSeries* series = Switch(p.kind.chartType);
    ASSERT_NE(series, nullptr) << p.kind.name;
    // The values are copied as strings before the dialog opens; holding the CParamObj pointers
    // would compare the parameters with themselves.
    const std::vector<std::string> before = [&] {
      std::vector<std::string> out;
      for (CParamObj* param : series->m_arrParam) out.push_back(param->m_strValue);
      return out;
    }();
    // Both counts start at -1, so a missing preview fails the lower bound even though the two
    // would then be equal.
    int records = -1, layoutRecords = -1;
    RunDialog(series, [&](CDynamicDlg& dlg, CInnerWnd& inner) {
      CPropWnd* page = inner.FindPage(0);
      CCtrlInfo* chart = page ? page->FindCtrl(2304) : nullptr;
      auto* wnd = chart ? dynamic_cast<CChartWnd*>(chart->wnd) : nullptr;
      auto* preview = wnd ? dynamic_cast<CDOSeries*>(wnd->GetPreviewed()) : nullptr;
      if (preview) records = preview->GetDataSize();
      CGateWnd* sample = wnd ? wnd->GetGate() : nullptr;
      if (sample && sample->GetBuffer()) layoutRecords = sample->GetBuffer()->GetNTDataSize();
      Click(&dlg, CDynamicDlg::kCancel);
    });
    EXPECT_GE(records, p.atLeast) << p.kind.name;
    EXPECT_EQ(layoutRecords, records) << p.kind.name << ": the sample's layout knows the records";
    // Only the preview's own series is fitted, never the edited one.
    std::vector<std::string> after;
    for (CParamObj* param : series->m_arrParam) after.push_back(param->m_strValue);
    EXPECT_EQ(after, before) << p.kind.name;
  }
}

TEST_F(KvpNTSeriesDialog, OnlyOKHandsTheStylesAndParametersToTheSeries) {
  for (const Kind& k : {kKinds[0], kKinds[3]}) {
    CDOSeries* series = Switch(k.chartType);
    ASSERT_NE(series, nullptr) << k.name;
    ASSERT_FALSE(series->m_arrParam.IsEmpty()) << k.name;
    // The pointer is kept across both runs, so OK has to copy styles into this plot rather than
    // put a new one in its place.
    CDrawObj* plot = series->m_arrPlot[k.plotKind][0];
    // The reversal chart keeps its colour in clr and edits it through control 2313, the Kagi chart
    // in clrSBUp through 2306, so these two kinds cover both paths.
    const int colourId = k.plotKind == PLOT_REVC ? 2313 : 2306;
    auto colour = [&] {
      return k.plotKind == PLOT_REVC ? plot->GetSingleSty()->clr : plot->GetSingleSty()->clrSBUp;
    };
    const DWORD before = colour();
    const std::string value = series->m_arrParam[0]->m_strValue;
    // Cancel runs first because before and value are read once: after OK the series already holds
    // the new colour and "3".
    for (bool ok : {false, true}) {
      DWORD previewed = 0;
      EXPECT_EQ(RunDialog(series,
                          [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                            CPropWnd* page = inner.FindPage(0);
                            Pick(page, colourId, RGB(250, 0, 250));
                            auto* wnd = dynamic_cast<CChartWnd*>(page->FindCtrl(2304)->wnd);
                            auto* preview = wnd ? dynamic_cast<CDOSeries*>(wnd->GetPreviewed()) : nullptr;
                            ASSERT_NE(preview, nullptr);
                            _ST_SINGLESTYLE* s = preview->m_arrPlot[k.plotKind][0]->GetSingleSty();
                            // Read before the closing click: a picked colour reaches the preview
                            // at once, in the Cancel run as well.
                            previewed = k.plotKind == PLOT_REVC ? s->clr : s->clrSBUp;
                            auto* list = dynamic_cast<CCtrlListCtrl*>(page->GetDlgItem(292));
                            ASSERT_NE(list, nullptr);
                            ASSERT_TRUE(list->StartEdit(0, 1));
                            list->GetCellEdit()->SetWindowText("3");
                            // Ending the edit stores the typed text in the cell, so OK finds "3"
                            // there and not the old value.
                            list->EndEdit(TRUE);
                            Click(&dlg, ok ? CDynamicDlg::kOK : CDynamicDlg::kCancel);
                          }),
                ok ? 0 : -1)
          << k.name;
      EXPECT_EQ(previewed, RGB(250, 0, 250)) << k.name;
      EXPECT_EQ(colour(), ok ? RGB(250, 0, 250) : before) << k.name << " " << ok;
      EXPECT_EQ(series->m_arrParam[0]->m_strValue, ok ? "3" : value) << k.name << " " << ok;
    }
  }
}

TEST_F(KvpNTSeriesDialog, ASeriesWithoutItsMainPlotOpensNothing) {
  CDOSeries* series = Switch(0x30003);
  ASSERT_NE(series, nullptr);
  DrawObjList kept;
  // The list is copied aside and put back so that the series is whole again before TearDown.
  kept.Copy(series->m_arrPlot[PLOT_KAGI]);
  series->m_arrPlot[PLOT_KAGI].RemoveAll();
  // The driver would click OK and give 0, so -1 together with shown still at 0 proves that no
  // dialog opened.
  EXPECT_EQ(RunDialog(series, [](CDynamicDlg& dlg, CInnerWnd&) { Click(&dlg, CDynamicDlg::kOK); }), -1);
  EXPECT_EQ(shown, 0);
  series->m_arrPlot[PLOT_KAGI].Copy(kept);
  EXPECT_EQ(RunNTSeries(nullptr, series, nullptr), -1);
  EXPECT_EQ(RunNTSeries(gate->m_hWnd, nullptr, nullptr), -1);
}

// The exported write-back on a dialog made of the series pages: the
// parameter values, and the reversal chart's line styles only for it.
TEST_F(KvpNTSeriesDialog, TheExportedWriteBackTakesParametersAndReversalStyles) {
  for (const Kind& k : {kKinds[0], kKinds[3]}) {
    CDOSeries* series = Switch(k.chartType);
    ASSERT_NE(series, nullptr) << k.name;
    CDrawObj* plot = series->m_arrPlot[k.plotKind][0];
    const DWORD colour = plot->GetSingleSty()->clr;
    CDynamicDlg dlg(gate);
    dlg.SetDlgFont(gate->GetSysFont());
    dlg.SetDlgRect(0, 0, 53.5, 40.0);
    // The inner window is allocated here but not deleted here: AddInnerWnd hands it to the dialog.
    auto* inner = new CInnerWnd;
    inner->SetFont(dlg.GetDlgFont());
    // EndNTSeries receives the dialog but no series, so the address travels as the owner value.
    inner->SetOwnerValue(reinterpret_cast<intptr_t>(series));
    _ST_POS_INFO pos{0, 0, 50.0, 31.5};
    // The call order fixes the page numbers: parameters become page 0 and reversal styles page 1,
    // which the driver relies on. The style page is added for the Kagi chart too, so its pick on
    // 258 is there to be ignored.
    RunParams(gate->m_hWnd, inner, series, &pos);
    RunPlotRevC(gate->m_hWnd, inner, &series->m_arrPlot[k.plotKind], &pos);
    dlg.AddInnerWnd(inner);
    kvptest::AnswerDialogs(
        [&](CDynamicDlg& shownDlg, CInnerWnd& shownInner) {
          auto* list = dynamic_cast<CCtrlListCtrl*>(shownInner.FindPage(0)->GetDlgItem(292));
          ASSERT_NE(list, nullptr);
          ASSERT_TRUE(list->StartEdit(0, 1));
          list->GetCellEdit()->SetWindowText("4");
          list->EndEdit(TRUE);
          Pick(shownInner.FindPage(1), 258, RGB(3, 200, 3));
          Click(&shownDlg, CDynamicDlg::kOK);
        },
        shown, title);
    dlg.DoModal();
    ASSERT_TRUE(dlg.IsOK()) << k.name;
    // The write-back reads the pages after DoModal has returned, so dlg must still be alive. For
    // the Kagi chart the parameter becomes "4" while clr keeps its old value.
    EndNTSeries(&dlg, 0, nullptr);
    EXPECT_EQ(series->m_arrParam[0]->m_strValue, "4") << k.name;
    EXPECT_EQ(plot->GetSingleSty()->clr, k.plotKind == PLOT_REVC ? RGB(3, 200, 3) : colour) << k.name;
  }
  // A null dialog must be tolerated.
  EndNTSeries(nullptr, 0, nullptr);
}

}  // namespace
