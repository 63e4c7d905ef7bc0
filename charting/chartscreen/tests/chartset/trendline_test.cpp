// The trend-line dialog: colour, line style and width of the chart's
// trend-line element.
#include "ChartSetFixture.h"

#include "TrendLineSetDlg.h"
#include "qntest/QtApplication.h"

namespace {

// Runs the trend-line dialog against the fixture's chart and compares the two in both directions:
// stored values must show in the controls, and edited controls must reach the chart on OK but not
// on Cancel. Each test calls Store and then Open, which runs the test's lambda while the dialog
// exists. Checks on controls therefore sit inside the lambda, and checks on saved values follow
// it.
QNTEST_QT_APPLICATION();
const auto* const kHome = screenbits::InstallHome(chartset::kMessages);

using screenbits::kStillOpen;

class TrendLine : public chartset::ChartFixture {
 protected:
  // The line style sits at index 1 but the colour and width at index 2; the getters in the tests
  // must use the same mix.
  void Store(COLORREF colour, int penStyle, int width) {
    chart_->SetChartColor(2, colour);
    chart_->SetChartLineStyle(1, penStyle);
    chart_->SetChartSize(2, width);
  }
  INT_PTR Open(const std::function<void(CTrendLineSetupDlg&)>& body) {
    CTrendLineSetupDlg dlg;
    dlg.m_pChartCtrl = chart_;
    return RunDialog(dlg, [&] { body(dlg); });
  }
  // In Win32 a selection made in code raises no CBN_SELCHANGE, so the notification is sent by hand
  // to make the dialog react as it does to a user.
  static void ChooseStyle(CTrendLineSetupDlg& dlg, int code) {
    dlg.m_cbStyle.SelectStyle(code);
    Command(dlg, 4050, CBN_SELCHANGE);
  }
};

TEST_F(TrendLine, OpensOnTheStoredElement) {
  struct Case {
    int penStyle;
    int width;
    // The codes follow no simple offset from the pen styles: 0 gives 1 and 1 gives 2, but 2 gives
    // 27, while 3 and 4 keep their value.
    int code;       // selected line-style item data, -1 none
    // Width w is item w - 1, so a solid line of width 3 selects item 2. Pens 1 to 4 show item 0
    // whatever width is stored.
    int widthItem;  // selected width item
    BOOL widthEnabled;
  } cases[] = {{0, 3, 1, 2, TRUE}, {1, 3, 2, 0, FALSE}, {2, 4, 27, 0, FALSE}, {3, 2, 3, 0, FALSE},
               {4, 2, 4, 0, FALSE}, {8, 2, -1, 1, TRUE}};
  for (const Case& c : cases) {
    Store(RGB(10, 20, 30), c.penStyle, c.width);
    Open([&](CTrendLineSetupDlg& dlg) {
      EXPECT_EQ(dlg.m_btnColor.GetColor(), RGB(10, 20, 30));
      EXPECT_EQ(dlg.m_cbStyle.GetCount(), 5);
      EXPECT_EQ(dlg.m_cbStyle.GetSelectedData(), c.code) << "pen style " << c.penStyle;
      EXPECT_EQ(dlg.m_cbWidth.GetCurSel(), c.widthItem) << "pen style " << c.penStyle;
      EXPECT_EQ(dlg.m_cbWidth.IsWindowEnabled() != 0, c.widthEnabled != 0) << "pen style " << c.penStyle;
      if (c.penStyle == 0) Keep(dlg, "trend_line");
      Click(dlg, IDCANCEL);
    });
  }
}

TEST_F(TrendLine, OkWritesColourWidthAndPenStyle) {
  struct Case {
    const char* name;
    int storedPen;
    int choose;  // line-style code chosen, 0 none
    int widthItem;
    int pen;
    int width;
  } cases[] = {{"solid, width 4", 0, 1, 3, 0, 4},
               {"a dashed style saves width 1", 0, 3, 3, 3, 1},
               {"dot", 0, 27, 0, 2, 1},
               {"a stored style without item stays", 8, 0, 2, 8, 3},
               {"a style without item replaced by the user's", 8, 2, 0, 1, 1}};
  for (const Case& c : cases) {
    // No row expects width 2 back, so a width that was not written shows up as a failure.
    Store(RGB(1, 1, 1), c.storedPen, 2);
    const INT_PTR result = Open([&](CTrendLineSetupDlg& dlg) {
      if (c.choose) ChooseStyle(dlg, c.choose);
      // Must follow the style choice, which decides whether the width list is enabled. In the
      // dashed row item 3 is therefore never selected and width 1 is saved.
      if (dlg.m_cbWidth.IsWindowEnabled()) dlg.m_cbWidth.SetCurSel(c.widthItem);
      dlg.m_btnColor.SetColor(RGB(200, 0, 50));
      Click(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK) << c.name;
    EXPECT_EQ(chart_->GetChartColor(2), RGB(200, 0, 50)) << c.name;
    EXPECT_EQ(chart_->GetChartLineStyle(1), c.pen) << c.name;
    EXPECT_EQ(chart_->GetChartSize(2), c.width) << c.name;
  }
}

TEST_F(TrendLine, BackToASolidStyleShowsTheStoredWidth) {
  Store(RGB(1, 1, 1), 0, 4);
  Open([&](CTrendLineSetupDlg& dlg) {
    dlg.m_cbWidth.SetCurSel(1);
    ChooseStyle(dlg, 2);
    EXPECT_EQ(dlg.m_cbWidth.GetCurSel(), 0);
    // Item 1 was selected by hand, but returning to solid reads the chart again: stored width 4
    // gives item 3.
    ChooseStyle(dlg, 1);
    EXPECT_EQ(dlg.m_cbWidth.GetCurSel(), 3) << "the chart's width, not the choice made before";
    EXPECT_TRUE(dlg.m_cbWidth.IsWindowEnabled());
    Click(dlg, IDCANCEL);
  });
}

TEST_F(TrendLine, CancelLeavesTheElement) {
  Store(RGB(5, 6, 7), 1, 3);
  const INT_PTR result = Open([&](CTrendLineSetupDlg& dlg) {
    // Solid comes first because it enables the width list. All three controls then differ from the
    // stored values, so a write on Cancel would be seen.
    ChooseStyle(dlg, 1);
    dlg.m_cbWidth.SetCurSel(4);
    dlg.m_btnColor.SetColor(RGB(9, 9, 9));
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(chart_->GetChartColor(2), RGB(5, 6, 7));
  EXPECT_EQ(chart_->GetChartLineStyle(1), 1);
  EXPECT_EQ(chart_->GetChartSize(2), 3);
}

}  // namespace
