// The candle-pattern list page against the test store: exactly the pattern
// formulas, checks that add and remove them on the base series, the
// failing pattern, notes, clearing and the splitter's range.
#include "CandlePatternDlgs.h"
#include "IndicatorDialogFixture.h"
#include "platform/activex/browser.h"
#include "platform/mfc/cursor.h"

#pragma GCC visibility push(hidden)

namespace {

using inddlgtest::IndicatorDialogTest;

class CandleListTest : public IndicatorDialogTest {
 protected:
  void SetUp() override {
    IndicatorDialogTest::SetUp();
    MakeChart();
  }
  void TearDown() override {
    if (page_.GetSafeHwnd()) page_.DestroyWindow();
    IndicatorDialogTest::TearDown();
  }
  void Create() {
    AfxResourceModule scope("QCChart", 0);
    page_.m_pChartCtrl = chart_;
    ASSERT_TRUE(page_.Create(CCandlePatternListDlg::IDD, &host_));
    page_.ShowWindow(SW_SHOW);
  }
  int Row(const char* name) {
    for (int i = 0; i < page_.m_listPatterns.GetItemCount(); ++i)
      if (page_.m_listPatterns.GetItemText(i, 0) == name) return i;
    return -1;
  }
  // The mouse over a row, then the delayed step of a click or double click.
  void ClickRow(int row, UINT_PTR timer) {
    CRect rect;
    page_.m_listPatterns.GetItemRect(row, &rect, LVIR_BOUNDS);
    CPoint centre = rect.CenterPoint();
    page_.m_listPatterns.ClientToScreen(&centre);
    SetCursorPos(centre.x, centre.y);
    page_.OnTimer(timer);
  }
  int PatternsOnChart() {
    int n = 0;
    for (QN2::Indicator* i : chart_->GetIndiManager()->GetIndicatorList())
      if (i->GetAttrSet() & 0x200) ++n;
    return n;
  }
  CCandlePatternListDlg page_;
};

TEST_F(CandleListTest, TheListHoldsExactlyThePatternFormulasAndChecksThoseOnTheChart) {
  AddIndicator("Engulfing");
  Create();
  ASSERT_EQ(page_.m_listPatterns.GetItemCount(), 3);
  EXPECT_EQ(page_.m_listPatterns.GetItemText(0, 0), "Broken");
  EXPECT_EQ(page_.m_listPatterns.GetItemText(1, 0), "Doji");
  EXPECT_EQ(page_.m_listPatterns.GetItemText(2, 0), "Engulfing");
  EXPECT_FALSE(page_.m_listPatterns.GetCheck(1));
  EXPECT_TRUE(page_.m_listPatterns.GetCheck(2));
  EXPECT_EQ(page_.m_listPatterns.GetItemData(0), 6u);
  Keep(page_, "candle_list.png");
}

TEST_F(CandleListTest, ACheckedItemIsAddedOnceAndAClearedOneRemoved) {
  Create();
  const int doji = Row("Doji");
  page_.m_listPatterns.SetCheck(doji, TRUE);
  ClickRow(doji, CCandlePatternListDlg::kClickTimer);
  EXPECT_NE(chart_->FindIndicator("Doji", 0), nullptr);
  ClickRow(doji, CCandlePatternListDlg::kClickTimer);
  EXPECT_EQ(PatternsOnChart(), 1);
  ClickRow(doji, CCandlePatternListDlg::kDoubleClickTimer);  // the double click inverts the check once more
  EXPECT_FALSE(page_.m_listPatterns.GetCheck(doji));
  EXPECT_EQ(chart_->FindIndicator("Doji", 0), nullptr);
}

TEST_F(CandleListTest, AClickBesideTheItemsChangesNothing) {
  Create();
  page_.m_listPatterns.SetCheck(Row("Doji"), TRUE);
  CRect list;
  page_.m_listPatterns.GetWindowRect(&list);
  SetCursorPos(list.left + 5, list.bottom - 5);
  page_.OnTimer(CCandlePatternListDlg::kClickTimer);
  EXPECT_EQ(PatternsOnChart(), 0);
}

TEST_F(CandleListTest, APatternThatCannotBeCalculatedIsShownNamedAndNotAdded) {
  Create();
  const int broken = Row("Broken");
  page_.m_listPatterns.SetCheck(broken, TRUE);
  ClickRow(broken, CCandlePatternListDlg::kClickTimer);
  EXPECT_EQ(chart_->FindIndicator("Broken", 0), nullptr);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("Broken"), std::string::npos);
  EXPECT_EQ(boxTypes_[0] & 0xF0u, 16u);
}

TEST_F(CandleListTest, SelectAllAddsTheCalculablePatternsAndClearAllRemovesEveryPatternEvenUnlisted) {
  Create();
  Click(&page_, 251);
  EXPECT_EQ(PatternsOnChart(), 2);
  EXPECT_EQ(boxes_.size(), 1u);  // the failing one
  page_.UncheckItem("Doji");
  EXPECT_FALSE(page_.m_listPatterns.GetCheck(Row("Doji")));
  Click(&page_, 252);
  EXPECT_EQ(PatternsOnChart(), 0);
  for (int i = 0; i < page_.m_listPatterns.GetItemCount(); ++i) EXPECT_FALSE(page_.m_listPatterns.GetCheck(i));
}

TEST_F(CandleListTest, TheNotesCheckSwitchesChartOption22) {
  chart_->SetChartOption(22, 1);
  Create();
  EXPECT_EQ(page_.IsDlgButtonChecked(299), 1u);
  page_.CheckDlgButton(299, 0);
  Click(&page_, 299);
  EXPECT_EQ(chart_->GetChartOption(22), 0);
}

TEST_F(CandleListTest, TheSplitterStaysWithinTwoAndFiveHundredPixelsAndWidensTheList) {
  Create();
  EXPECT_EQ(page_.m_wndSplitter.Minimum(), 2);
  EXPECT_EQ(page_.m_wndSplitter.Maximum(), 500);
  CRect before;
  page_.m_listPatterns.GetWindowRect(&before);
  CSplitterBar::Notice notice{};
  notice.header.hwndFrom = page_.m_wndSplitter.GetSafeHwnd();
  notice.header.idFrom = 265;
  notice.header.code = CSplitterBar::kMovedCode;
  notice.delta = 40;
  page_.SendMessage(WM_NOTIFY, 265, reinterpret_cast<LPARAM>(&notice));
  CRect after;
  page_.m_listPatterns.GetWindowRect(&after);
  EXPECT_EQ(after.Width(), before.Width() + 40);
  CRect pageRect;
  page_.GetWindowRect(&pageRect);
  EXPECT_EQ(pageRect.right, after.right + 5);
}

TEST_F(CandleListTest, ThePatternDialogNavigatesToThePagePath) {
  CCandlePatternDlg dialog;
  dialog.m_strPagePath = CString((home_ / "data" / "candlepattern" / "Doji.htm").c_str());
  AfxResourceModule scope("QCChart", 0);
  const INT_PTR result = Run<CCandlePatternDlg>(dialog, [&](CCandlePatternDlg& d) {
    ASSERT_TRUE(d.m_pBrowser);
    EXPECT_TRUE(d.m_pBrowser->GetSafeHwnd() != nullptr);
  });
  EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
