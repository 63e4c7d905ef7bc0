// The chart configuration dialog on a real chart: its tabs, every edit
// going into the sample chart's own settings only, Cancel leaving the
// chart's settings and picture as they were, OK copying the sample's
// settings into the chart and redrawing it, and the "Default save" rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "CtrlLayout.h"
#include "DialogDrive.h"
#include "KVPConfig.h"
#include "KVPModule.h"
#include "KVPSample.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "qntest/LayoutFaults.h"
#include "qntest/QtApplication.h"

// Every test drives a real modal dialog from inside: a drive callback is stored in the modal hook,
// RunConfig or the chart's menu command opens the dialog, and the hook hands the callback the
// dialog with its first inner window. The callback edits controls, copies what it sees into locals
// of the test and ends the dialog by clicking OK or Cancel. Only then does the opening call
// return, and most expectations are checked on those locals. The chart's settings, reached through
// cfg, are the state all tests share, so each test first sets the fields it depends on.
QNTEST_QT_APPLICATION();

namespace {

using kvptest::Choose;
using kvptest::Click;
using kvptest::ClickTab;
using kvptest::Keep;
using kvptest::Pick;

class KvpConfigDialog : public kvctest::ControlTest {
 protected:
  // The order counts: the sample prices are in the temporary folder before any dialog can ask for
  // them, and cfg can be fetched only once Create has made the chart. cfg is borrowed from the
  // gate, not owned here.
  void SetUp() override {
    platform::SetModuleFolder(QN_BIN_DIR);
    ControlTest::SetUp();
    base.Write("sys/sample.crt", kvctest::TempFolder::Read(std::string(QN_SOURCE_DIR) + kvptest::kShippedSample));
    ASSERT_TRUE(Create());
    ASSERT_TRUE(Feed(120));
    cfg = gate->GetCtrlCfg();
    ASSERT_NE(cfg, nullptr);
    // The sample chart is a chart of the real chart library.
    cfg->m_strChartDll = "KVC.dll";
  }
  void TearDown() override {
    // The hook holds references to shown and title, and often to locals of a finished test, so it
    // is taken out before the fixture goes.
    platform::mfc::SetModalHook({});
    ControlTest::TearDown();
  }

  // Installs a fresh hook, then blocks in RunConfig until drive has ended the dialog; the result
  // is RunConfig's own, 0 for OK and -1 otherwise. drive has to click OK or Cancel as its last
  // step. A dialog without an inner window is cancelled by the hook and not counted in shown.
  int RunDialog(std::function<void(CChartDlg&, CInnerWnd&)> drive) {
    kvptest::AnswerDialogs(
        [drive](CDynamicDlg& dlg, CInnerWnd& inner) {
          auto* chartDlg = dynamic_cast<CChartDlg*>(&dlg);
          ASSERT_NE(chartDlg, nullptr);
          drive(*chartDlg, inner);
        },
        shown, title);
    return ::RunConfig(gate, cfg);
  }

  QImage Picture() {
    // Paints first, so that the memory image shows the present settings and not those of the last
    // paint.
    gate->PaintNow(0);
    CDC* image = Layout()->GetMemDC();
    return image ? image->SourceImage() : QImage();
  }

  CCtrlCfg* cfg = nullptr;
  int shown = 0;
  std::string title;
};

CCtrlCfg* SampleCfg(CChartDlg& dlg) { return dlg.GetSample() ? dlg.GetSample()->GetSettings() : nullptr; }

// Setting the selection from code sends no notification, so the page is told by hand; without the
// message its style controls would go on editing the line selected before. The grid tab and the
// order tab both use list id 1801.
void SelectLine(CPropWnd* page, int row) {
  auto* box = dynamic_cast<CListBox*>(page->GetDlgItem(1801));
  ASSERT_NE(box, nullptr);
  box->SetCurSel(row);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(1801, LBN_SELCHANGE), reinterpret_cast<LPARAM>(box->m_hWnd));
}

// Gives an empty string for a missing tab, which then fails the comparison of names instead of
// stopping the test.
std::string TabText(CInnerWnd& inner, int index) {
  char text[128] = {};
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  if (!inner.GetTabCtrl() || !inner.GetTabCtrl()->GetItem(index, &item)) return "";
  return text;
}

TEST_F(KvpConfigDialog, FiveTabsAndTheSaveBoxOnlyWithUserStyles) {
  for (int userStyle : {0, 1}) {
    cfg->m_sys.useUserstyle = userStyle;
    std::vector<std::string> tabs;
    std::vector<int> ids;
    bool saveBox = false, sampleChart = false;
    int firstTab = -1;
    EXPECT_EQ(RunDialog([&](CChartDlg& dlg, CInnerWnd& inner) {
                firstTab = inner.GetCurTab();
                for (int i = 0; i < inner.GetPageCount(); ++i) {
                  tabs.push_back(TabText(inner, i));
                  ids.push_back(inner.GetPage(i)->GetPageId());
                }
                saveBox = dlg.GetDlgItem(CDynamicDlg::kSaveDefault) != nullptr;
                // Comparing the pointers shows that the sample does not edit the chart's settings
                // object directly; the Cancel tests rest on that.
                sampleChart = dlg.GetSample() && dlg.GetSample()->GetChartHwnd() && SampleCfg(dlg) != cfg;
                Click(&dlg, CDynamicDlg::kCancel);
              }),
              -1);
    EXPECT_EQ(title, "Chart Config");
    EXPECT_EQ(tabs, (std::vector<std::string>{"Base Option", "Axis Option", "Grid Option", "Disp Option",
                                              "Order & Position"}));
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(firstTab, 0);
    EXPECT_EQ(saveBox, userStyle == 1) << "use-userstyle " << userStyle;
    EXPECT_TRUE(sampleChart) << "a sample chart with settings of its own";
  }
}

// Every text of the dialog comes from the message file, the ones made
// while the dialog is being created (after the sample chart) as well.
TEST_F(KvpConfigDialog, ItsTextsComeFromTheMessageFile) {
  base.Write("sys/Message.crt",
             "<MESSAGE>\n<C-14000 disp=\"Settings\"/>\n<P-10136 disp=\"Yes\"/>\n<P-10137 disp=\"No\"/>\n</MESSAGE>\n");
  ASSERT_TRUE(SEF_LoadMsg((base.Path() + "sys/Message.crt").c_str(), 1));
  std::string ok, cancel;
  RunDialog([&](CChartDlg& dlg, CInnerWnd&) {
    CString text;
    if (CWnd* b = dlg.GetDlgItem(CDynamicDlg::kOK)) b->GetWindowText(text);
    ok = text.GetString();
    // text is shared by both reads: if the Cancel button were missing it would still hold "Yes",
    // and the check for "No" would fail.
    if (CWnd* b = dlg.GetDlgItem(CDynamicDlg::kCancel)) b->GetWindowText(text);
    cancel = text.GetString();
    Click(&dlg, CDynamicDlg::kCancel);
  });
  EXPECT_EQ(title, "Settings");
  EXPECT_EQ(ok, "Yes");
  EXPECT_EQ(cancel, "No");
}

TEST_F(KvpConfigDialog, NoSettingsNoDialog) {
  // The hook would press OK, so a dialog opened by mistake would answer 0 and raise shown to 1.
  // Getting -1 with shown at 0 means both calls gave up before any dialog came.
  kvptest::AnswerDialogs([](CDynamicDlg& dlg, CInnerWnd&) { Click(&dlg, CDynamicDlg::kOK); }, shown, title);
  EXPECT_EQ(::RunConfig(gate, nullptr), -1);
  EXPECT_EQ(::RunConfig(nullptr, cfg), -1);
  EXPECT_EQ(shown, 0);
}

// One edit on one tab, what it writes into the sample's settings, and
// that the chart's settings only get it with OK.
struct Edit {
  const char* what;
  int tab;
  std::function<void(CPropWnd*)> act;
  // Reads the edited value from whichever settings it is given, so one reader serves both the
  // sample and the chart.
  std::function<double(const CCtrlCfg&)> field;
  double want;
};

TEST_F(KvpConfigDialog, AnEditReachesTheSampleAndOnlyOKCopiesIt) {
  // Known starting values that differ from what the edits below write, so that each edit is a
  // visible change.
  cfg->m_hDiff.ratio = 0.05;
  cfg->m_nSBEndDiff = 2;
  cfg->m_penGridH.weight = 1;
  cfg->m_penGridV.weight = 1;
  const int axisShown = cfg->m_axisUserX.nshow, tips = cfg->m_bShowTip;
  const Edit edits[] = {
      {"back colour", 0, [](CPropWnd* p) { Pick(p, 1281, RGB(1, 2, 3)); },
       [](const CCtrlCfg& c) { return static_cast<double>(c.m_clrBackground); }, static_cast<double>(RGB(1, 2, 3))},
      {"axis colour", 0, [](CPropWnd* p) { Pick(p, 1544, RGB(9, 8, 7)); },
       [](const CCtrlCfg& c) { return static_cast<double>(c.m_penAxisUser.clr); }, static_cast<double>(RGB(9, 8, 7))},
      {"X axis shown", 1, [](CPropWnd* p) { Click(p, 1537); },
       [](const CCtrlCfg& c) { return c.m_axisUserX.nshow; }, static_cast<double>(!axisShown)},
      {"Y-axis diff 15%", 1, [](CPropWnd* p) { Choose(p, 1542, 3); },
       [](const CCtrlCfg& c) { return c.m_hDiff.ratio; }, 0.15},
      {"vertical grid weight", 2,
       [](CPropWnd* p) {
         // Row 1 is the vertical grid line. The expected 51 packs both weights: vertical 5 times
         // 10 plus horizontal 1. An edit that landed on the horizontal line would read 15 instead.
         SelectLine(p, 1);
         Choose(p, 1805, 2);
       },
       [](const CCtrlCfg& c) { return c.m_penGridV.weight * 10 + c.m_penGridH.weight; }, 51},
      {"border shown", 2,
       [](CPropWnd* p) {
         SelectLine(p, 2);
         Click(p, 1802);
       },
       [](const CCtrlCfg& c) { return c.m_bShowBorder; }, 0},
      {"tooltips", 3, [](CPropWnd* p) { Click(p, 2056); }, [](const CCtrlCfg& c) { return c.m_bShowTip; },
       static_cast<double>(!tips)},
      {"empty space 7", 3, [](CPropWnd* p) { Choose(p, 2057, 7); },
       [](const CCtrlCfg& c) { return c.m_nSBEndDiff; }, 7},
      {"order line colour", 4,
       [](CPropWnd* p) {
         SelectLine(p, 1);
         Pick(p, 1804, RGB(4, 5, 6));
       },
       [](const CCtrlCfg& c) { return static_cast<double>(c.m_penOrderRight[0].clr); },
       static_cast<double>(RGB(4, 5, 6))},
  };
  // The border edit is a click that toggles, so the border has to start shown for the wanted 0 to
  // come out.
  cfg->m_bShowBorder = 1;
  for (const Edit& e : edits) {
    // Taken anew for each edit, because the OK run of the edit before has already changed the
    // chart's settings.
    const std::string saved = cfg->GetSaveData(0, 0);
    const double was = e.field(*cfg);
    // An edit whose value is already there would pass without doing anything.
    ASSERT_NE(was, e.want) << e.what;
    // Cancel goes first: it leaves the old value in the chart, which the OK run needs for its own
    // check that nothing arrives before OK.
    for (bool ok : {false, true}) {
      double inSample = -1, inChart = -1;
      EXPECT_EQ(RunDialog([&](CChartDlg& dlg, CInnerWnd& inner) {
                  ClickTab(inner, e.tab);
                  e.act(inner.GetPage(e.tab));
                  ASSERT_NE(SampleCfg(dlg), nullptr);
                  inSample = e.field(*SampleCfg(dlg));
                  inChart = e.field(*cfg);
                  Click(&dlg, ok ? CDynamicDlg::kOK : CDynamicDlg::kCancel);
                }),
                ok ? 0 : -1)
          << e.what;
      EXPECT_DOUBLE_EQ(inSample, e.want) << e.what;
      EXPECT_DOUBLE_EQ(inChart, was) << e.what << ": the chart waits for OK";
      if (!ok) EXPECT_EQ(cfg->GetSaveData(0, 0), saved) << e.what << ": Cancel leaves every setting";
      else EXPECT_DOUBLE_EQ(e.field(*cfg), e.want) << e.what << ": OK copies the sample's settings";
    }
  }
}

// The rows go in steps of five percent: 0.15 is 15 percent and so row 3. 0.07 falls between two
// rows, and the combo then shows no selection, -1.
TEST_F(KvpConfigDialog, TheRatioComboSelectsTheRoundedPercentage) {
  struct Case {
    double ratio;
    int row;  // -1: no entry matches
  };
  for (const Case c : {Case{0.05, 1}, Case{0.15, 3}, Case{0.25, 5}, Case{0.07, -1}}) {
    cfg->m_hDiff.ratio = c.ratio;
    // -2 is no answer of GetCurSel, so a callback that never reached the combo is not taken for
    // "no selection".
    int row = -2;
    RunDialog([&](CChartDlg& dlg, CInnerWnd& inner) {
      ClickTab(inner, 1);
      auto* combo = dynamic_cast<CComboBox*>(inner.GetPage(1)->GetDlgItem(1542));
      ASSERT_NE(combo, nullptr);
      row = combo->GetCurSel();
      Click(&dlg, CDynamicDlg::kCancel);
    });
    EXPECT_EQ(row, c.row) << c.ratio;
  }
}

TEST_F(KvpConfigDialog, TheOrderTabSwitchesTheSamplesOrders) {
  // The two states differ, so boxes wired to each other's setting would be noticed.
  cfg->m_bShowOrderData = 1;
  cfg->m_bShowPositionData = 0;
  double orders = -1, positions = -1;
  int sampleOrders = -1;
  RunDialog([&](CChartDlg& dlg, CInnerWnd& inner) {
    ClickTab(inner, 4);
    CPropWnd* page = inner.GetPage(4);
    page->GetCtrlValue(1806, &orders);
    page->GetCtrlValue(1807, &positions);
    Click(page, 1806);
    sampleOrders = SampleCfg(dlg) ? SampleCfg(dlg)->m_bShowOrderData : -1;
    Click(&dlg, CDynamicDlg::kCancel);
  });
  EXPECT_EQ(orders, 1) << "the boxes start from the sample's show states";
  EXPECT_EQ(positions, 0);
  EXPECT_EQ(sampleOrders, 0);
  EXPECT_EQ(cfg->m_bShowOrderData, 1);
}

TEST_F(KvpConfigDialog, DefaultSaveWritesTheUserStyle) {
  cfg->m_sys.useUserstyle = 1;
  const std::string file = cfg->UserFolder() + cfg->m_strUserStyleDir + cfg->m_strUserStyleFile;
  for (bool save : {false, true}) {
    // Removed before each run, so the file's existence afterwards speaks for that run alone;
    // removing a file that is not there is no error.
    std::filesystem::remove(file);
    EXPECT_EQ(RunDialog([&](CChartDlg& dlg, CInnerWnd& inner) {
                Pick(inner.GetPage(0), 1281, RGB(20, 30, 40));
                if (save) Click(&dlg, CDynamicDlg::kSaveDefault);
                Click(&dlg, CDynamicDlg::kOK);
              }),
              0);
    EXPECT_EQ(std::filesystem::exists(file), save);
  }
  // A second settings object with the same base folder has to get the colour from the file, since
  // cfg already holds it in memory after OK.
  CCtrlCfg reread;
  reread.m_strBaseDir = cfg->m_strBaseDir;
  reread.m_sys.useUserstyle = 1;
  ASSERT_EQ(reread.LoadUserStyle(""), 1);
  EXPECT_EQ(reread.m_clrBackground, RGB(20, 30, 40));
}

// What a user does: the chart's menu command opens the dialog; Cancel
// draws the chart as it was, OK draws it in the new background colour.
TEST_F(KvpConfigDialog, TheChartMenuOpensItAndOKRedraws) {
  // Names the library and function for the chart's properties command, so the dialog is reached
  // through the menu's path and not by a direct call.
  SF_SetPropInfo("KVP.dll", "RunConfig", "");
  cfg->m_bChartProp = 1;
  constexpr COLORREF kTeal = RGB(0, 128, 128);
  // Counts pixels of exactly this colour. The check after OK asks for more than a quarter of the
  // picture, 30000 of a 400 by 300 one, which leaves room for bars, grid and axes.
  auto teal = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        n += qRed(p) == 0 && qGreen(p) == 128 && qBlue(p) == 128;
      }
    return n;
  };
  const QImage before = Picture();
  ASSERT_FALSE(before.isNull());
  for (bool ok : {false, true}) {
    kvptest::AnswerDialogs(
        [&](CDynamicDlg& dlg, CInnerWnd& inner) {
          Pick(inner.GetPage(0), 1281, kTeal);
          Click(&dlg, ok ? CDynamicDlg::kOK : CDynamicDlg::kCancel);
        },
        shown, title);
    Layout()->OnLayoutCmd(25000);
    const QImage after = Picture();
    Keep(after, ok ? "config_menu_ok.png" : "config_menu_cancel.png");
    if (!ok) EXPECT_TRUE(after == before) << "Cancel draws the chart as it was";
    else EXPECT_GT(teal(after), after.width() * after.height() / 4) << "the new background";
  }
  // Without this count the Cancel pass would also succeed if the command had opened nothing.
  EXPECT_EQ(shown, 2);
}

TEST_F(KvpConfigDialog, PicturesOfEveryTab) {
  // Brings the "Default save" box into the dialog, so the layout check and the pictures cover it
  // too.
  cfg->m_sys.useUserstyle = 1;
  std::vector<QImage> pictures;
  RunDialog([&](CChartDlg& dlg, CInnerWnd& inner) {
    for (int i = 0; i < inner.GetPageCount(); ++i) {
      ClickTab(inner, i);
      for (const std::string& f : qntest::LayoutFaults(dlg)) ADD_FAILURE() << "tab " << i << ": " << f;
      CWindowDC dc(&dlg);
      pictures.push_back(dc.SourceImage());
    }
    // An edit shows at once on the sample (taken now, not on its timer).
    ClickTab(inner, 0);
    Pick(inner.GetPage(0), 1281, RGB(0, 128, 128));
    if (dlg.GetSample() && dlg.GetSample()->GetGate()) dlg.GetSample()->GetGate()->PaintNow(0);
    CWindowDC dc(&dlg);
    Keep(dc.SourceImage(), "config_edited.png");
    Click(&dlg, CDynamicDlg::kCancel);
  });
  // Guards the loop below, which would pass without checking anything if no picture had been
  // taken.
  ASSERT_EQ(pictures.size(), 5u);
  for (size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_FALSE(pictures[i].isNull());
    Keep(pictures[i], "config_" + std::to_string(i) + ".png");
  }
}

}  // namespace
