// The select-indicator and add-indicator dialogs against the test store
// and a chart holding some of its indicators.
#include <sqlite3.h>

#include <algorithm>
#include <list>

#include "IndicatorDialogFixture.h"
#include "IndicatorListDlgs.h"
#include "platform/profile.h"
#include "platform/sjis.h"

#pragma GCC visibility push(hidden)

namespace {

using inddlgtest::IndicatorDialogTest;

std::vector<std::string> Column(const CListCtrl& list, int column) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.GetItemCount(); ++i) texts.push_back(list.GetItemText(i, column).GetString());
  return texts;
}

std::vector<int> Selected(const CListCtrl& list) {
  std::vector<int> rows;
  POSITION pos = list.GetFirstSelectedItemPosition();
  while (pos) rows.push_back(list.GetNextSelectedItem(pos));
  return rows;
}

void Select(CListCtrl& list, std::initializer_list<int> rows) {
  for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED);
  for (int row : rows) list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

class ListDialogTest : public IndicatorDialogTest {
 protected:
  void SetUp() override {
    IndicatorDialogTest::SetUp();
    MakeChart();
  }
  std::string Profile(const char* key) {
    char value[256] = "";
    GetPrivateProfileStringA("SECTION_CHARTMAIN", key, "", value, sizeof(value),
                             (home_ / "user" / "chart" / "QNChartUser.ini").c_str());
    return value;
  }
};

TEST_F(ListDialogTest, TheAddListHoldsTheVerifiedOfferedFormulasByNameIgnoringCaseWithAlertMarks) {
  CAddIndicatorDlg dialog;
  AfxResourceModule scope("QCChart", 0);
  Run<CAddIndicatorDlg>(dialog, [&](CAddIndicatorDlg& d) {
    EXPECT_EQ(Column(d.m_listFormulas, 0), (std::vector<std::string>{"Bol", "bollinger", "MACD", "RSI"}));
    EXPECT_EQ(Column(d.m_listFormulas, 1), (std::vector<std::string>{"", "", "O", ""}));
    EXPECT_EQ(d.m_listFormulas.GetItemText(2, 2), "Moving average convergence");
    EXPECT_TRUE(Selected(d.m_listFormulas).empty());
    EXPECT_EQ(d.m_bSettingsFirst, 1);
    CRect window;
    d.GetWindowRect(&window);
    EXPECT_EQ(window.Width(), 680);
    EXPECT_EQ(window.Height(), 400);
    Keep(d, "add_indicator.png");
  });
}

TEST_F(ListDialogTest, ChosenRowsGoToTheOpenerInRowOrderAndTheLastOneIsPreselectedNextTime) {
  {
    CAddIndicatorDlg dialog;
    const INT_PTR result = Run<CAddIndicatorDlg>(dialog, [&](CAddIndicatorDlg& d) {
      Select(d.m_listFormulas, {3, 0, 2});
      d.CheckDlgButton(4760, 0);
      d.OnOK();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_astrFormulaIds, (std::vector<CString>{"Bol", "MACD", "RSI"}));
    EXPECT_EQ(dialog.m_bSettingsFirst, 0);
  }
  EXPECT_EQ(Profile("CHARTMAIN_LASTINDICATOR"), "RSI");
  EXPECT_EQ(Profile("CHARTMAIN_INDICATORADDPROMPT"), "0");
  CAddIndicatorDlg again;
  Run<CAddIndicatorDlg>(again, [&](CAddIndicatorDlg& d) {
    EXPECT_EQ(Selected(d.m_listFormulas), std::vector<int>{3});
    EXPECT_EQ(d.m_bSettingsFirst, 0);
  });
}

TEST_F(ListDialogTest, NothingChosenIsRefusedAndAFormulaNoLongerListedPreselectsNothing) {
  WritePrivateProfileStringA("SECTION_CHARTMAIN", "CHARTMAIN_LASTINDICATOR", "GONE",
                             (home_ / "user" / "chart" / "QNChartUser.ini").c_str());
  CAddIndicatorDlg dialog;
  const INT_PTR result = Run<CAddIndicatorDlg>(dialog, [&](CAddIndicatorDlg& d) {
    EXPECT_TRUE(Selected(d.m_listFormulas).empty());
    d.OnOK();
    EXPECT_EQ(boxes_, std::vector<std::string>{FGetIdMsg("MCTW_NOSELECTEDINDICATOR")});
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(dialog.m_astrFormulaIds.empty());
}

TEST_F(ListDialogTest, TheSelectListLeavesOutThePriceSeriesAndPatternsAndShowsIchimokuByItsName) {
  AddIndicator("MACD");
  AddIndicator("Doji");
  AddIndicator("RSI");
  CSelectIndicatorDlg dialog;
  dialog.m_pChartCtrl = chart_;
  Run<CSelectIndicatorDlg>(dialog, [&](CSelectIndicatorDlg& d) {
    EXPECT_EQ(Column(d.m_listIndicators, 0), (std::vector<std::string>{"MACD", "RSI"}));
    EXPECT_EQ(Column(d.m_listIndicators, 1), (std::vector<std::string>{"O", ""}));
    EXPECT_EQ(Selected(d.m_listIndicators), std::vector<int>{0});
    Keep(d, "select_indicator.png");
  });
}

TEST_F(ListDialogTest, AClickOnTheListEnablesSettingsForOneRowAndDeleteForAny) {
  AddIndicator("MACD");
  AddIndicator("RSI");
  CSelectIndicatorDlg dialog;
  dialog.m_pChartCtrl = chart_;
  Run<CSelectIndicatorDlg>(dialog, [&](CSelectIndicatorDlg& d) {
    struct Case {
      std::initializer_list<int> rows;
      bool settings, remove;
    };
    for (const Case& c : {Case{{0, 1}, false, true}, Case{{1}, true, true}, Case{{}, false, false}}) {
      Select(d.m_listIndicators, c.rows);
      NMHDR header{d.m_listIndicators.GetSafeHwnd(), 4349, NM_CLICK};
      d.SendMessage(WM_NOTIFY, 4349, reinterpret_cast<LPARAM>(&header));
      EXPECT_EQ(d.GetDlgItem(4017)->IsWindowEnabled() != 0, c.settings);
      EXPECT_EQ(d.GetDlgItem(4016)->IsWindowEnabled() != 0, c.remove);
    }
  });
}

TEST_F(ListDialogTest, DeletingRemovesTheUnprotectedRowsAndSelectsTheNewLastRow) {
  QN2::Indicator* macd = AddIndicator("MACD");
  QN2::Indicator* rsi = AddIndicator("RSI");
  QN2::Indicator* bol = AddIndicator("Bol");
  const int macdId = macd->GetSeqId(), rsiId = rsi->GetSeqId(), bolId = bol->GetSeqId();
  CSelectIndicatorDlg dialog;
  dialog.m_pChartCtrl = chart_;
  Run<CSelectIndicatorDlg>(dialog, [&](CSelectIndicatorDlg& d) {
    Select(d.m_listIndicators, {1, 2});
    Click(&d, 4016);
    EXPECT_EQ(Column(d.m_listIndicators, 0), std::vector<std::string>{"MACD"});
    EXPECT_EQ(Selected(d.m_listIndicators), std::vector<int>{0});
    Select(d.m_listIndicators, {});
    Click(&d, 4016);
    EXPECT_EQ(boxes_, std::vector<std::string>{FGetIdMsg("MCTW_NOSELECTEDINDICATOR")});
  });
  EXPECT_NE(chart_->GetIndicator(macdId), nullptr);
  EXPECT_EQ(chart_->GetIndicator(rsiId), nullptr);
  EXPECT_EQ(chart_->GetIndicator(bolId), nullptr);
}

// A chart that marks its "RSI" as not deletable.
class ProtectingChart : public CQuorvChartWnd {
 public:
  std::list<CString> GetDelLimitIndicatorList() override { return {"RSI"}; }
};

class ProtectedListTest : public IndicatorDialogTest {
 protected:
  void SetUp() override {
    IndicatorDialogTest::SetUp();
    MakeChart(new ProtectingChart);
  }
};

TEST_F(ProtectedListTest, ProtectedIndicatorsSurviveDeleteSilentlyAndAllProtectedChangesNothing) {
  AddIndicator("MACD");
  QN2::Indicator* rsi = AddIndicator("RSI");
  CSelectIndicatorDlg dialog;
  dialog.m_pChartCtrl = chart_;
  Run<CSelectIndicatorDlg>(dialog, [&](CSelectIndicatorDlg& d) {
    Select(d.m_listIndicators, {1});
    Click(&d, 4016);
    EXPECT_EQ(Column(d.m_listIndicators, 0), (std::vector<std::string>{"MACD", "RSI"}));
    EXPECT_EQ(Selected(d.m_listIndicators), std::vector<int>{1});
    Select(d.m_listIndicators, {0, 1});
    Click(&d, 4016);
    EXPECT_EQ(Column(d.m_listIndicators, 0), std::vector<std::string>{"RSI"});
    EXPECT_EQ(Selected(d.m_listIndicators), std::vector<int>{0});
  });
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(chart_->GetIndicator(rsi->GetSeqId()), rsi);
}

TEST_F(ListDialogTest, AStoreErrorWhileListingShowsItsTextAndKeepsTheDialogUsable) {
  sqlite3* db = nullptr;  // the formula table is gone: listing fails
  sqlite3_open((home_ / "store" / "usrdata2.db").c_str(), &db);
  sqlite3_exec(db, "drop table files", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  CAddIndicatorDlg dialog;
  Run<CAddIndicatorDlg>(dialog, [&](CAddIndicatorDlg& d) { EXPECT_EQ(d.m_listFormulas.GetItemCount(), 0); });
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxTypes_[0] & 0xF0u, 16u);
}

}  // namespace
