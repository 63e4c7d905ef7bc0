// The signal name dialog, the signal settings dialog with its input page,
// and the display page with its preview.
#include "StgPropFixture.h"
#include "QuorvChartCtrl.h"
#include "SignalNameDlg.h"
#include "SignalSettingDlg.h"
#include "StgPropModule.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cmath>

namespace {

using namespace stgproptest;

// The tests open the signal dialogs modally over a host window, work their controls from inside
// the modal run, and then check the strategy's signal or the store. The fixture puts the signals
// into the store first and builds a strategy from them, so a dialog can be given a live signal or
// just a name. A callback that returns a value ends the dialog with it; one that returns nothing
// has already ended the dialog through OK. Cancelled runs must leave the signal as it was, while
// OK writes the pages back. The preview test adds a host chart whose look the display page copies.
class SignalTest : public StgPropTest {
 protected:
  // The records go into the store before Setup, which finds S1 and S2 there by name. TAKEN exists
  // just to collide with a typed name, and M1 belongs to the other signal type, so it needs a
  // strategy of its own.
  void SetUp() override {
    StgPropTest::SetUp();
    Store("S1", "lsi", "1", "160", "Length=10", "crossing");  // long and short entries
    Store("S2", "lsi", "1", "480");
    Store("TAKEN", "lsi", "1", "480");
    Store("M1", "msi", "1", "96", "Fast=5");
    Store("OHLC", "bid", "1", "0");  // the built-in price indicator of the preview
    strategy_ = chart_.NewStrategy();
    strategy_->Setup({"S1", "S2"}, "lsi");
  }
  // The preview test leaves the module's chart pointer on a chart it has already deleted. Clearing
  // it here keeps the next test's dialogs from reaching that chart.
  void TearDown() override {
    stgprop::State().chart = nullptr;
    StgPropTest::TearDown();
  }
  QN2::SySignal* S1() { return strategy_->GetSySignal("S1"); }
  QN2::IndiManager chart_;
  // Made by chart_ and not deleted by the fixture.
  QN2::Strategy* strategy_ = nullptr;
};

// Each row types one name and presses OK. For "taken" a box appears, the edit goes back to "S1"
// and the dialog stays open until the callback cancels it; for "FRESH" the dialog closes with IDOK
// and hands out the new name.
TEST_F(SignalTest, NameChecksRefuseEmptyAndStoredNames) {
  const struct {
    const char* typed;
    const char* key;  // the refusal, or null when accepted
    // Compared with m_strName on accepted rows only; a refused row is checked through the text of
    // its edit control.
    const char* name;
  } cases[] = {{"", "MEEM_ENTERNAME", "S1"},
               {"TAKEN", "MEEM_EXIST", "S1"},
               {"taken", "MEEM_EXIST", "S1"},  // the store compares without case
               {"S1", nullptr, "S1"},          // unchanged: the store is not asked
               {"s1", "MEEM_EXIST", "S1"},     // a case change counts as changed
               {"FRESH", nullptr, "FRESH"}};
  for (const auto& c : cases) {
    // The boxes are counted per row, so those of the row before must go.
    boxes_.clear();
    CSignalNameDlg dialog(&host_, S1());
    const INT_PTR result = RunModal(dialog, [&](CDialog& d) -> std::optional<INT_PTR> {
      EXPECT_EQ(d.GetDlgItem(CSignalNameDlg::IDC_DESC) ? dialog.ControlText(CSignalNameDlg::IDC_DESC) : "", "crossing");
      d.GetDlgItem(CSignalNameDlg::IDC_NAME)->SetWindowText(c.typed);
      d.SendMessage(WM_COMMAND, IDOK);
      // An accepted name has already closed the dialog at this point, so there is nothing left to
      // end.
      if (!c.key) return std::nullopt;
      EXPECT_EQ(dialog.ControlText(CSignalNameDlg::IDC_NAME), "S1") << "the starting name is back";
      return IDCANCEL;
    });
    EXPECT_EQ(result, c.key ? IDCANCEL : IDOK) << c.typed;
    if (c.key) {
      ASSERT_EQ(boxes_.size(), 1u) << c.typed;
      EXPECT_EQ(boxes_[0], qnlog::FillMessageText(Text(c.key), {c.typed})) << c.typed;
    } else {
      EXPECT_TRUE(boxes_.empty()) << c.typed;
      EXPECT_EQ(dialog.m_strName, c.name);
    }
  }
}

// With a name instead of a signal, the description can come only from the store, and the display
// page has no kinds and builds no preview. OK must still work in that state.
TEST_F(SignalTest, TheNameDialogByNameReadsTheStoredDescriptionAndWritesNoDisplay) {
  CSignalNameDlg dialog(&host_, "S1", "lsi");
  RunModal(dialog, [&](CDialog& d) -> std::optional<INT_PTR> {
    EXPECT_EQ(dialog.ControlText(CSignalNameDlg::IDC_DESC), "crossing");
    EXPECT_EQ(dialog.m_pDisplayPage->m_kindCombo.GetCount(), 0) << "no signal: no kinds";
    EXPECT_EQ(dialog.m_pDisplayPage->m_pPreviewChart, nullptr);
    d.SendMessage(WM_COMMAND, IDOK);
    return std::nullopt;
  });
  EXPECT_EQ(dialog.m_strName, "S1");
}

TEST_F(SignalTest, TheDisplayPageListsTheSignalsKindsAndKeepsValuesPerKind) {
  CSignalSettingDlg dialog(&host_, S1());
  RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
    CSignalDisplayPage& page = *dialog.m_pDisplayPage;
    EXPECT_EQ(page.m_kindCombo.GetCount(), 2);
    // EXPECT does not stop the callback, and ASSERT cannot be used in a lambda that returns a
    // value. The count is therefore compared again, to leave before items that may not exist are
    // read.
    if (static_cast<long>(page.m_kindCombo.GetCount()) != static_cast<long>(2)) return IDCANCEL;
    CString first, second;
    page.m_kindCombo.GetLBText(0, first);
    page.m_kindCombo.GetLBText(1, second);
    EXPECT_EQ(first.GetString(), Text("MSBU_LE"));
    EXPECT_EQ(second.GetString(), Text("MSBU_SE"));
    EXPECT_EQ(page.m_arrowCombo.GetCount(), 9);
    EXPECT_EQ(page.m_tickCombo.GetCount(), 7);
    EXPECT_EQ(page.m_winStyleCombo.GetCount(), 5);
    EXPECT_EQ(page.m_arrowCombo.GetSelectedData(), 3) << "the default arrow";
    // A COLORREF holds blue in its high byte, so 0xFF0000 is blue and the 0x0000FF of short
    // entries is red.
    EXPECT_EQ(page.m_arrowColor.GetColor(), 0xFF0000u) << "the default colour of long entries";
    page.m_arrowCombo.SelectByData(6);
    page.m_kindCombo.SetCurSel(1);
    // Selecting an item from code sends no change notice, so the page's handler is called
    // directly. It stores the controls under the kind being left and loads those of the new one.
    page.OnKindChanged();
    EXPECT_EQ(page.m_arrowColor.GetColor(), 0x0000FFu) << "short entries";
    page.m_kindCombo.SetCurSel(0);
    page.OnKindChanged();
    EXPECT_EQ(page.m_arrowCombo.GetSelectedData(), 6) << "kept across the switch";
    return IDCANCEL;
  });
  // Arrow 6 lived only in the page: after the cancel the signal still has the default 3.
  EXPECT_EQ(S1()->GetSignalProperty(QN2::SIG_BUYLONG).arrowType, 3) << "cancel leaves the signal";
}

TEST_F(SignalTest, ExitKindsGreyTheTradeLineControls) {
  CSignalSettingDlg dialog(&host_, strategy_->GetSySignal("S2"));
  RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
    CSignalDisplayPage& page = *dialog.m_pDisplayPage;
    EXPECT_EQ(page.m_kindCombo.GetCount(), 4);
    if (static_cast<long>(page.m_kindCombo.GetCount()) != static_cast<long>(4)) return IDCANCEL;
    // S2's kinds alternate between entry and exit, so the trade line controls are live for items 0
    // and 2 and grey for 1 and 3.
    const bool enabled[4] = {true, false, true, false};
    for (int k = 0; k < 4; ++k) {
      page.m_kindCombo.SetCurSel(k);
      page.OnKindChanged();
      for (int id : {CSignalDisplayPage::IDC_WIN_SHOW, CSignalDisplayPage::IDC_LOSS_COLOR})
        EXPECT_EQ(page.GetDlgItem(id)->IsWindowEnabled() != 0, enabled[k]) << k << " " << id;
    }
    return IDCANCEL;
  });
}

// Neither 42 nor 99 is an item of its combo. The arrow combo falls back to index 3, while the line
// style combo is left with no selection.
TEST_F(SignalTest, AnUnknownArrowShowsTheFourthItemAndIsStoredAsThree) {
  QN2::SignalProperty prop = S1()->GetSignalProperty(QN2::SIG_BUYLONG);
  prop.arrowType = 42;
  prop.winLineStyle = 99;
  S1()->SetSignalProperty(QN2::SIG_BUYLONG, prop);
  CSignalSettingDlg dialog(&host_, S1());
  RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
    EXPECT_EQ(dialog.m_pDisplayPage->m_arrowCombo.GetCurSel(), 3);
    EXPECT_EQ(dialog.m_pDisplayPage->m_winStyleCombo.GetCurSel(), -1) << "a line combo keeps no selection";
    // OK writes the controls back even though none was touched, so merely opening and accepting
    // the dialog turns 42 into 3 and 99 into -1.
    Click(dialog, CSignalSettingDlg::IDC_OK);
    return std::nullopt;
  });
  EXPECT_EQ(S1()->GetSignalProperty(QN2::SIG_BUYLONG).arrowType, 3);
  EXPECT_EQ(S1()->GetSignalProperty(QN2::SIG_BUYLONG).winLineStyle, -1);
}

TEST_F(SignalTest, SetAsInitialSavesTheFlaggedKindsOnlyIntoTheStore) {
  CSignalSettingDlg dialog(&host_, S1());
  RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
    CSignalDisplayPage& page = *dialog.m_pDisplayPage;
    page.m_arrowCombo.SelectByData(7);
    page.SetCheckOf(CSignalDisplayPage::IDC_INITIAL, 1);
    // The flag belongs to the kind shown at the time, here long entries. It is set before the
    // switch, so short entries stay unflagged.
    page.OnInitialFlagClicked();
    page.m_kindCombo.SetCurSel(1);
    page.OnKindChanged();
    page.m_arrowCombo.SelectByData(8);
    Click(dialog, CSignalSettingDlg::IDC_OK);
    return std::nullopt;
  });
  // Both edits reach the live signal, flagged or not; the flag decides only what is saved to the
  // store.
  EXPECT_EQ(S1()->GetSignalProperty(QN2::SIG_BUYLONG).arrowType, 7);
  EXPECT_EQ(S1()->GetSignalProperty(QN2::SIG_SELLSHORT).arrowType, 8);
  // A fresh signal from the store: long entries saved, short entries not.
  QN2::IndiManager other;
  // A second manager builds its signal from the store rather than from the one just edited. Long
  // entries come back as 7, short entries as the default 3 instead of 8.
  QN2::Strategy* fresh = other.NewStrategy();
  fresh->Setup({"S1"}, "lsi");
  EXPECT_EQ(fresh->GetSySignal("S1")->GetSignalProperty(QN2::SIG_BUYLONG).arrowType, 7);
  EXPECT_EQ(fresh->GetSySignal("S1")->GetSignalProperty(QN2::SIG_SELLSHORT).arrowType, 3);
}

TEST_F(SignalTest, TheInputPageEditsInputsAndRefusedValuesSelectIt) {
  CSignalSettingDlg dialog(&host_, S1());
  RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
    CSignalInputPage& page = *dialog.m_pInputPage;
    EXPECT_EQ(dialog.m_tab.GetItemCount(), 2);
    EXPECT_EQ(page.m_grid.GetCount(), 1);
    if (static_cast<long>(page.m_grid.GetCount()) != static_cast<long>(1)) return IDCANCEL;
    EXPECT_EQ(page.m_grid.GetName(0), "Length");
    EXPECT_EQ(page.m_grid.GetValue(0), "10");
    // The text goes straight into the row's edit control with no separate commit, so OK itself has
    // to collect it.
    page.m_grid.ValueEdit(0)->SetWindowText("25");
    Click(dialog, CSignalSettingDlg::IDC_OK);
    return std::nullopt;
  });
  EXPECT_EQ(S1()->GetIndiParam("Length", 1), "25");
}

TEST_F(SignalTest, TheInputPageOfAStrategyOffersNoSetAsInitial) {
  QN2::IndiManager menu;
  QN2::Strategy* system = menu.NewStrategy();
  system->Setup({"M1"}, "msi");
  CSignalSettingDlg dialog(&host_, system->GetSySignal("M1"));
  RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
    // The style bit is tested because IsWindowVisible also depends on the parents, and would be
    // false for any control on a page that is not shown.
    EXPECT_FALSE(dialog.m_pInputPage->GetDlgItem(CSignalInputPage::IDC_SET_INITIAL)->GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(dialog.m_pInputPage->GetDlgItem(CSignalInputPage::IDC_RESTORE)->IsWindowEnabled());
    return IDCANCEL;
  });
}

TEST_F(SignalTest, APreviewChartShowsTheSignalOverSineBarsWithTwoTrades) {
  CQuorvChartCtrl* hostChart = CreateQuorvChartWnd(&host_);
  ASSERT_NE(hostChart, nullptr);
  QN2::OHLCData* base = hostChart->GetIndiManager()->NewOHLCData();
  hostChart->SetOHLCData(base);
  // The chart screen's look: black background, rising bars white with a red
  // outline; the preview copies it.
  hostChart->SetChartColor(0, RGB(0, 0, 0));
  for (UINT entry : {20u, 23u, 26u}) hostChart->SetChartColor(entry, RGB(0, 0, 0));
  for (UINT entry : {21u, 24u, 27u}) hostChart->SetChartColor(entry, RGB(255, 255, 255));
  for (UINT entry : {22u, 25u, 28u}) hostChart->SetChartColor(entry, RGB(255, 0, 0));
  // The page takes the look of its preview from this pointer, so it is set before the dialog is
  // built.
  stgprop::State().chart = hostChart;
  CSignalSettingDlg dialog(&host_, S1());
  RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
    CSignalDisplayPage& page = *dialog.m_pDisplayPage;
    EXPECT_NE(page.m_pPreviewChart, nullptr);
    if (!page.m_pPreviewChart) return IDCANCEL;
    QN2::Strategy* preview = page.m_pPreviewStrategy;
    EXPECT_NE(preview, nullptr) << (boxes_.empty() ? "" : boxes_.back());
    EXPECT_TRUE(boxes_.empty()) << boxes_.size();
    if (!preview) return IDCANCEL;
    const struct {
      int kindIndex;
      double firstProfitSign;
    } cases[] = {{0, -1}, {1, +1}};  // long: the first trade loses; short: it wins
    for (const auto& c : cases) {
      page.m_kindCombo.SetCurSel(c.kindIndex);
      page.OnKindChanged();
      // Fetched again after each change of kind, since the trades must be those of the kind now
      // shown.
      const auto& trades = preview->GetTradeLogsPreview();
      EXPECT_EQ(trades.size(), 2u);
      if (static_cast<long>(trades.size()) != static_cast<long>(2u)) return IDCANCEL;
      EXPECT_EQ(trades[0].entry.bar, 5);
      EXPECT_EQ(trades[0].exit.bar, 20);
      EXPECT_EQ(trades[1].entry.bar, 30);
      EXPECT_GT(trades[0].profit * c.firstProfitSign, 0) << c.kindIndex;
      EXPECT_LT(trades[1].profit * c.firstProfitSign, 0) << c.kindIndex;
      // Two trades with an entry and an exit each.
      EXPECT_EQ(preview->GetSignalsPreview().size(), 4u);
      EXPECT_EQ(trades[0].entry.signalName, "S1");
    }
    EXPECT_EQ(page.m_pPreviewChart->GetOHLCData(0)->GetLength(), 68);
    // Only the signal is shown: no scroll bar, value or time axes, grid
    // lines or high and low marks; the symbol's caption stays.
    for (int id : {21, 50, 51, 52, 35, 36, 70}) EXPECT_EQ(page.m_pPreviewChart->GetDisplaySwitch(id), 0) << id;
    EXPECT_EQ(page.m_pPreviewChart->GetDisplaySwitch(4), 1);
    // The candles are painted across the plot: columns with white bar
    // pixels that are no full-height grid lines, and the red entry arrows.
    const QImage chart = page.m_pPreviewChart->GetWidget()->grab().toImage();
    int candleColumns = 0, redPixels = 0;
    for (int x = 0; x < chart.width(); ++x) {
      int white = 0;
      for (int y = 0; y < chart.height(); ++y) {
        const QRgb c = chart.pixel(x, y);
        if (c == qRgb(255, 255, 255)) ++white;
        if (qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60) ++redPixels;
      }
      // In a plot 200 pixels high, a column with 40 white pixels counts as a candle, while one
      // with 100 or more does not.
      if (white > 0 && white < chart.height() / 2) ++candleColumns;
    }
    EXPECT_GT(candleColumns, chart.width() / 2) << "of " << chart.width();
    EXPECT_GT(redPixels, 20);
    Keep(dialog.GetWidget()->grab().toImage(), "signal_preview.png");
    return IDCANCEL;
  });
  // The test owns the host chart: its window is destroyed first, then the object.
  hostChart->DestroyWindow();
  delete hostChart;
}

// Bar i stands at 20 + 10 * i degrees. Bar 67 is at 690 degrees, whose sine is -0.5, so its low is
// 50, its close 90 and its high 100.
TEST(PreviewBars, FollowTheSineWave) {
  QN2::IndiManager manager;
  QN2::OHLCData* series = manager.NewOHLCData();
  series->SetPeriodProperty(QN2::Minute, 1);
  CSignalDisplayPage::FillPreviewBars(*series);
  ASSERT_EQ(series->GetLength(), 68);
  for (int i : {0, 5, 20, 67}) {
    // The shortened pi has to match the one used to fill the bars: at bar 67 a fuller value would
    // shift the result by about 3e-8, well past the tolerance of 1e-9.
    const double x = (std::sin((20 + 10 * i) / 180.0 * 3.1415926535) + 1) * 100;
    EXPECT_NEAR(series->GetPrice(QN2::CLOSE, i), x + 40, 1e-9) << i;
    EXPECT_NEAR(series->GetPrice(QN2::LOW, i), x, 1e-9) << i;
    EXPECT_NEAR(series->GetPrice(QN2::HIGH, i), x + 50, 1e-9) << i;
  }
}

}  // namespace
