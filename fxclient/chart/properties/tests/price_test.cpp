// The price dialog on a real chart's price object: its tabs per price
// style, the style edited on the sample's preview and written only on OK,
// and the placement word, user data and scale mode the position tab gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "DialogDrive.h"
#include "KVPModule.h"
#include "KVPPrice.h"
#include "KVPSample.h"
#include "PriceBar.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "qntest/LayoutFaults.h"
#include "qntest/QtApplication.h"

// Opens the price dialog on a live chart's price object and checks what a user's clicks do to it.
// SetUp makes and feeds the chart, SetStyle puts the price in the style under test, and RunDialog
// opens the dialog with a callback that works its controls. The callback ends with OK or Cancel
// and copies what it sees into locals of the test, which are compared once the call has returned.
// The style is set before the dialog opens, because the tabs depend on it.
QNTEST_QT_APPLICATION();

namespace {

using kvptest::Choose;
using kvptest::Click;
using kvptest::ClickTab;
using kvptest::Keep;
using kvptest::PageIds;
using kvptest::Pick;

class KvpPriceDialog : public kvctest::ControlTest {
 protected:
  // A failed ASSERT in here keeps the test body from running, so the tests use price and prop
  // without checking them. The sample file is written under the temporary base folder before a
  // dialog can ask for it.
  void SetUp() override {
    platform::SetModuleFolder(QN_BIN_DIR);
    ControlTest::SetUp();
    base.Write("sys/sample.crt", kvctest::TempFolder::Read(std::string(QN_SOURCE_DIR) + kvptest::kShippedSample));
    ASSERT_TRUE(Create());
    ASSERT_TRUE(Feed(120));
    // The sample chart inside the dialog finds its chart library by this name; without a usable
    // one it would stay empty and have no previewed object.
    gate->GetCtrlCfg()->m_strChartDll = "KVC.dll";
    price = dynamic_cast<CDOPriceBar*>(gate->GetPriceObj());
    ASSERT_NE(price, nullptr);
    prop = dynamic_cast<CPropPrice*>(price->GetPropObj());
    ASSERT_NE(prop, nullptr);
  }
  // The modal hook is process-wide, so a callback left in it would outlive the test whose locals
  // it refers to.
  void TearDown() override {
    platform::mfc::SetModalHook({});
    ControlTest::TearDown();
  }

  // Gives 0 after OK and -1 after Cancel. The record is taken by value: the dialog works on the
  // address of this copy, so the callers' case tables stay as written, and the address is dead
  // once the call returns.
  int RunDialog(_ST_RUN_INFO record, std::function<void(CDynamicDlg&, CInnerWnd&)> drive) {
    kvptest::AnswerDialogs(std::move(drive), shown, title);
    return ::RunPrice(gate, gate->GetCtrlCfg(), price, &record);
  }
  // Hands the upper 16 bits of the type back unchanged and replaces the style, then sets the draw
  // style to the same number so that the two agree.
  void SetStyle(int style) {
    price->SetType(price->GetType() >> 16, style);
    price->SetDrawStyle(style);
  }

  CDOPriceBar* price = nullptr;
  CPropPrice* prop = nullptr;
  int shown = 0;
  std::string title;
};

// Null when the dialog has no first page, as with style 5, when the page lacks control 2304, or
// when that control's window is no chart.
CChartWnd* SampleOf(CInnerWnd& inner) {
  CPropWnd* page = inner.FindPage(0);
  CCtrlInfo* info = page ? page->FindCtrl(2304) : nullptr;
  return info ? dynamic_cast<CChartWnd*>(info->wnd) : nullptr;
}

TEST_F(KvpPriceDialog, TabsByPriceStyle) {
  struct Case {
    int style;
    std::vector<int> pages;
    std::vector<int> controls;  // on the style tab
  };
  // The control lists must be in ascending order, because the callback collects the ids by
  // counting up from 2300 and the vectors are compared element by element.
  const Case cases[] = {
      {0, {0, 1}, {2306, 2307, 2308, 2309, 2311, 2339, 2340, 2341, 2342}},
      {3, {0, 1}, {2306, 2307, 2308, 2309, 2311, 2339, 2340, 2341, 2342}},
      {1, {0, 1}, {2311, 2312, 2313, 2314}},
      {5, {}, {}},
  };
  for (const Case& c : cases) {
    SetStyle(c.style);
    std::vector<int> ids, controls;
    // Starts as true so that the later EXPECT_FALSE passes only if the callback ran, found the
    // style tab and saw that 2310 is missing.
    bool log = true;
    _ST_POS_INFO reverse{};
    EXPECT_EQ(RunDialog({1, 0, -1, gate->CountPanels()},
                        [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                          ids = PageIds(inner);
                          if (CPropWnd* style = inner.FindPage(0)) {
                            for (int id = 2300; id < 2350; ++id)
                              if (style->FindCtrl(id) && id != 2304) controls.push_back(id);
                            log = style->FindCtrl(2310) != nullptr;
                            reverse = style->FindCtrl(2311)->pos;
                          }
                          Click(&dlg, CDynamicDlg::kCancel);
                        }),
              -1)
        << c.style;
    EXPECT_EQ(title, "Price Config - ");
    EXPECT_EQ(ids, c.pages) << c.style;
    EXPECT_EQ(controls, c.controls) << c.style;
    // Without a style tab the callback never sets log and reverse, so they still hold their
    // starting values and say nothing.
    if (c.pages.empty()) continue;
    EXPECT_FALSE(log) << "the chart's price properties have no log flag";
    EXPECT_DOUBLE_EQ(reverse.x, c.style == 1 ? 26.5 : 0.5) << "Apply Reverse in the row of Apply Log";
    EXPECT_DOUBLE_EQ(reverse.y, c.style == 1 ? 18.5 : 22) << c.style;
  }
}

TEST_F(KvpPriceDialog, StylesArePreviewedAndWrittenOnlyOnOK) {
  SetStyle(0);
  prop->m_stBar.clrUBG = RGB(1, 1, 1);
  prop->m_stBar.useDBG = 0;
  // Cancel goes first: it must leave RGB(1, 1, 1) and useDBG 0 in the price, and the OK pass
  // relies on both as its starting point. Its click on 2309 then turns useDBG from 0 to 1.
  for (bool ok : {false, true}) {
    DWORD previewed = 0, during = 0;
    EXPECT_EQ(RunDialog({1, 0, -1, gate->CountPanels()},
                        [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                          CPropWnd* page = inner.FindPage(0);
                          Pick(page, 2306, RGB(0, 150, 250));
                          Click(page, 2309);
                          CChartWnd* sample = SampleOf(inner);
                          // ASSERT leaves just the lambda here, not the test. The checks after
                          // RunDialog still run and would then see the zeros that previewed and
                          // during start with.
                          ASSERT_NE(sample, nullptr);
                          ASSERT_NE(sample->GetPreviewed(), nullptr);
                          previewed = sample->GetPreviewed()->GetPropObj()->GetBarStyle()->clrUBG;
                          during = prop->m_stBar.clrUBG;
                          Click(&dlg, ok ? CDynamicDlg::kOK : CDynamicDlg::kCancel);
                        }),
              ok ? 0 : -1);
    EXPECT_EQ(previewed, RGB(0, 150, 250));
    EXPECT_EQ(during, RGB(1, 1, 1)) << "the price waits for OK";
    EXPECT_EQ(prop->m_stBar.clrUBG, ok ? RGB(0, 150, 250) : RGB(1, 1, 1)) << ok;
    EXPECT_EQ(prop->m_stBar.useDBG, ok ? 1 : 0) << ok;
  }
  // The line style keeps its look in m_stPen instead of m_stBar. Entry 2 of the weight list has to
  // arrive as 5, which shows that the entry's width is stored and not its row number.
  SetStyle(1);
  prop->m_stPen.weight = 1;
  EXPECT_EQ(RunDialog({1, 0, -1, gate->CountPanels()},
                      [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                        Choose(inner.FindPage(0), 2314, 2);
                        Click(&dlg, CDynamicDlg::kOK);
                      }),
            0);
  EXPECT_EQ(prop->m_stPen.weight, 5) << "the line tab's weight";
}

// Both passes change a colour and confirm with OK, and they differ only in the click on
// kSaveDefault. A file after the second pass alone therefore proves that OK by itself does not
// write the user style.
TEST_F(KvpPriceDialog, DefaultSaveMakesTheStyleTheUserPriceStyle) {
  SetStyle(0);
  CCtrlCfg* cfg = gate->GetCtrlCfg();
  const std::string file = cfg->UserFolder() + cfg->m_strUserStyleDir + cfg->m_strUserPriceFile;
  for (bool save : {false, true}) {
    // Removing a file that does not exist is no error, so the first pass may start without one.
    // The second pass needs the removal to show that the file is its own.
    std::filesystem::remove(file);
    EXPECT_EQ(RunDialog({1, 0, -1, gate->CountPanels()},
                        [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                          Pick(inner.FindPage(0), 2306, RGB(7, 7, 7));
                          if (save) Click(&dlg, CDynamicDlg::kSaveDefault);
                          Click(&dlg, CDynamicDlg::kOK);
                        }),
              0);
    EXPECT_EQ(std::filesystem::exists(file), save);
  }
  EXPECT_GT(std::filesystem::file_size(file), 0u);
}

TEST_F(KvpPriceDialog, ThePositionTabChoosesThePlacement) {
  SetStyle(0);
  struct Case {
    const char* what;
    _ST_RUN_INFO record;
    uint32_t word;
    std::vector<int> clicks;
    int window;  // entry of 1029 chosen, -1 none
    int downRow;  // row of 1028 chosen, -1 none
    int firstTab, insert;
    bool windowList;
    uint32_t wordAfter;
    intptr_t userData;
  };
  // In the third case the word starts as bit 16 plus 2; clicking 1030 and choosing down row 1
  // gives 6 with bit 16 cleared. The fourth keeps bit 16 while its low part goes from 6 to 3, and
  // entry 2 of the window list becomes user data 1, because entry 0 stands for "to Reference". The
  // second case chooses nothing and still ends with its target panel, 2, as user data.
  const Case cases[] = {
      {"right share, confirmed", {1, 0, -1, 3}, 2, {}, -1, -1, 0, 1, true, 2, -1},
      {"moved to a target panel", {0, 1, 2, 3}, 4, {}, -1, -1, 1, 1, true, 4, 2},
      {"add new chart, down", {1, 0, -1, 3}, (1u << 16) | 2, {1030}, -1, 1, 0, 1, false, 6, -1},
      {"insert, left add, second window", {1, 0, -1, 3}, (1u << 16) | 6, {1031, 1034}, 2, -1, 0, 0, true,
       (1u << 16) | 3, 1},
  };
  for (const Case& c : cases) {
    // OK in the previous case changed both values, so each case sets them anew. A user data of -1
    // afterwards means that no panel was chosen.
    price->SetPlaceWord(c.word);
    price->SetUserData(intptr_t{-1});
    // No case expects -1 for the tab or the insert value, nor -9 for the window, so a callback
    // that did not run cannot pass those checks.
    int tab = -1;
    double insert = -1, current = -9;
    bool windowList = false;
    EXPECT_EQ(RunDialog(c.record,
                        [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                          tab = inner.GetCurTab();
                          ClickTab(inner, 1);
                          CPropWnd* pos = inner.FindPage(1);
                          ASSERT_NE(pos, nullptr);
                          // Read before the clicks, so that both values show how the tab opens
                          // from the place word and the record; the clicks below may change them.
                          pos->GetCtrlValue(1025, &insert);
                          pos->GetCtrlValue(1029, &current);
                          for (int id : c.clicks) Click(pos, id);
                          // Taken after the clicks, since 1030 hides the list, and with tab 1 in
                          // front, since a window on a hidden page does not count as visible.
                          windowList = pos->GetDlgItem(1029)->IsWindowVisible();
                          if (c.window >= 0) Choose(pos, 1029, c.window);
                          if (c.downRow >= 0) Choose(pos, 1028, c.downRow);
                          Click(&dlg, CDynamicDlg::kOK);
                        }),
              0)
        << c.what;
    EXPECT_EQ(tab, c.firstTab) << c.what;
    EXPECT_EQ(insert, c.insert) << c.what;
    // The other cases run on an existing placement and pass -1 as the panel, so they have no
    // target to compare with.
    if (c.record.existing == 0) {
      EXPECT_EQ(current, c.record.panel) << c.what << ": opens on the target panel";
    }
    EXPECT_EQ(windowList, c.windowList) << c.what;
    EXPECT_EQ(price->GetPlaceWord(), c.wordAfter) << c.what;
    EXPECT_EQ(price->GetUserData(), c.userData) << c.what;
  }
}

TEST_F(KvpPriceDialog, TheScaleModeAndAnEmptyWindowList) {
  SetStyle(0);
  // Any value but -1 would do here; it makes sure that the -1 checked at the end comes from the
  // click on 1036.
  prop->m_stUserMM.userType = 0;
  int entries = -1;
  // The last number is the panel count. It is 0 although the chart is real, so the window list is
  // built from the record and keeps its one fixed entry.
  EXPECT_EQ(RunDialog({1, 0, -1, 0},
                      [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                        ClickTab(inner, 1);
                        CPropWnd* pos = inner.FindPage(1);
                        auto* windows = dynamic_cast<CComboBox*>(pos->GetDlgItem(1029));
                        ASSERT_NE(windows, nullptr);
                        entries = windows->GetCount();
                        Click(pos, 1036);
                        Click(&dlg, CDynamicDlg::kOK);
                      }),
            0);
  EXPECT_EQ(entries, 1) << "only \"to Reference\"";
  EXPECT_EQ(prop->m_stUserMM.userType, -1) << "Full";
}

TEST_F(KvpPriceDialog, CancelLeavesTheChartAsItWas) {
  SetStyle(0);
  // Paints at once instead of waiting for the redraw timer, then takes the image the chart was
  // drawn into. Both pictures have to be made this way to be comparable.
  auto picture = [this] {
    gate->PaintNow(0);
    CDC* image = Layout()->GetMemDC();
    return image ? image->SourceImage() : QImage();
  };
  const QImage before = picture();
  const uint32_t word = price->GetPlaceWord();
  price->SetUserData(intptr_t{-1});
  EXPECT_EQ(RunDialog({1, 0, -1, gate->CountPanels()},
                      [&](CDynamicDlg& dlg, CInnerWnd& inner) {
                        Pick(inner.FindPage(0), 2341, RGB(255, 0, 255));
                        ClickTab(inner, 1);
                        Click(inner.FindPage(1), 1030);
                        Click(&dlg, CDynamicDlg::kCancel);
                      }),
            -1);
  EXPECT_TRUE(picture() == before);
  EXPECT_EQ(price->GetPlaceWord(), word);
  EXPECT_EQ(price->GetUserData(), -1) << "the record's address does not outlive the dialog";
}

// What a user does: a double click on the price bar opens its dialog
// through the chart library (which hands no settings object).
TEST_F(KvpPriceDialog, ADoubleClickOpensItWithTheChartsSettings) {
  // Names the property library the chart is to load. It has to be set before the double click,
  // because this test does not call RunPrice itself.
  SF_SetPropInfo("KVP.dll", "", "");
  SetStyle(0);
  bool sampleChart = false;
  kvptest::AnswerDialogs(
      [&](CDynamicDlg& dlg, CInnerWnd& inner) {
        CChartWnd* sample = SampleOf(inner);
        sampleChart = sample && sample->GetChartHwnd() && sample->GetPreviewed();
        Pick(inner.FindPage(0), 2306, RGB(0, 200, 100));
        Click(&dlg, CDynamicDlg::kOK);
      },
      shown, title);
  // The call returns after the dialog has closed, so the callback must be installed beforehand and
  // its results can be checked right below.
  EXPECT_EQ(price->EventDblClk(gate, nullptr), 0);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(sampleChart);
  EXPECT_EQ(prop->m_stBar.clrUBG, RGB(0, 200, 100));
}

TEST_F(KvpPriceDialog, PicturesOfBothTabs) {
  for (int style : {0, 1}) {
    SetStyle(style);
    std::vector<QImage> pictures;
    RunDialog({1, 0, -1, gate->CountPanels()}, [&](CDynamicDlg& dlg, CInnerWnd& inner) {
      // The tabs are pictured before the edit further down, so these images show the style as it
      // was opened. Cancel at the end keeps the edit out of the price.
      for (int i = 0; i < inner.GetPageCount(); ++i) {
        ClickTab(inner, i);
        for (const std::string& f : qntest::LayoutFaults(dlg)) ADD_FAILURE() << style << " tab " << i << ": " << f;
        CWindowDC dc(&dlg);
        pictures.push_back(dc.SourceImage());
      }
      // An edit shows at once on the sample.
      ClickTab(inner, 0);
      // The bar and line styles have different controls on their first tab, so the colour picker
      // to change depends on the style.
      Pick(inner.FindPage(0), style == 0 ? 2341 : 2313, RGB(255, 0, 255));
      // The sample repaints on its redraw timer; the picture takes it now.
      if (CChartWnd* sample = SampleOf(inner); sample && sample->GetGate()) sample->GetGate()->PaintNow(0);
      CWindowDC dc(&dlg);
      Keep(dc.SourceImage(), "price_" + std::to_string(style) + "_edited.png");
      Click(&dlg, CDynamicDlg::kCancel);
    });
    ASSERT_EQ(pictures.size(), 2u);
    for (size_t i = 0; i < pictures.size(); ++i)
      Keep(pictures[i], "price_" + std::to_string(style) + "_" + std::to_string(i) + ".png");
  }
}

}  // namespace
