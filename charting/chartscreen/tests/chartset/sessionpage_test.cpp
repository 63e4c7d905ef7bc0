// The session information page: the chart's own symbol, the symbol chosen
// on the symbol page, and symbols the feed does not know.
#include "ChartSetFixture.h"

#pragma GCC visibility push(hidden)
#include "ChartSettingDlg.h"
#include "SessionInfoPage.h"
#include "SymbolSettingPage.h"
#pragma GCC visibility pop

#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();
const auto* const kHome = screenbits::InstallHome(chartset::kMessages);

// Listed in reading order, not by number: start and end of the first session, start and end of the
// second, price step, point value. The expected texts in the tests follow this order.
constexpr int kLabels[] = {221, 223, 222, 224, 225, 228};

class SessionPage : public chartset::ChartFixture {
 protected:
  void SetUp() override {
    ChartFixture::SetUp();
    // Session times are numbers in HHMMSS form, so 90000 is 09:00:00. The step is minMove over
    // priceScale: 1 / 100 shows as 0.01.
    data_->GetSymbolInfo().sessions = {{90000, 113000}, {123000, 150000}};
    data_->GetSymbolInfo().priceScale = 100;
    data_->GetSymbolInfo().minMove = 1;
    data_->GetSymbolInfo().bigPointValue = 1000;
    // For 2002, three decimals and a move of 5 give the step 0.005, and the closing 10 is the
    // point value. The line for 1001 names no point value, and the page then shows 1.0000.
    port_->QueryData("TestFeed.Play",
                     "session 2002 SPOT 3 5\nsessions 2002 70000-60000 10\n"
                     "session 1001 SPOT 0 2\nsessions 1001 80000-170000\n");
    dlg_.m_pChartCtrl = chart_;
    dlg_.m_pPort = port_.get();
  }
  std::vector<std::string> Labels(CWnd* page) {
    std::vector<std::string> texts;
    for (int id : kLabels) texts.push_back(Text(page, id));
    return texts;
  }
  CChartSettingDlg dlg_;
};

using Texts = std::vector<std::string>;

TEST_F(SessionPage, FormatsSessionTimes) {
  struct Case {
    long time;
    const char* text;
  } cases[] = {{90000, "09:00:00"}, {0, "00:00:00"}, {235959, "23:59:59"}, {123000, "12:30:00"}};
  // Zero must come out fully padded, and 235959 is the last second of a day.
  for (const Case& c : cases) EXPECT_EQ(CSessionInfoPage::FormatSessionTime(c.time).str(), c.text) << c.time;
}

TEST_F(SessionPage, DescribesTheChartsSymbolThenTheChosenOne) {
  dlg_.m_nTabIndex = 2;
  RunDialog(dlg_, [&] {
    CSessionInfoPage* page = dlg_.m_pSessionPage;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Labels(page), (Texts{"09:00:00", "11:30:00", "12:30:00", "15:00:00", "0.01", "1000.0000"}));
    Keep(dlg_, "chart_settings_session");

    struct Case {
      const char* typed;
      Texts shown;
    } cases[] = {
        {"2002", {"07:00:00", "06:00:00", "", "", "0.005", "10.0000"}},  // one session: the second stays empty
        {"1001", {"08:00:00", "17:00:00", "", "", "2", "1.0000"}},       // 0 decimals: no decimal point
        {"1001", {"08:00:00", "17:00:00", "", "", "2", "1.0000"}},       // shown twice: the same
        {"9999", {"08:00:00", "17:00:00", "", "", "2", "1.0000"}},       // unknown code: the page stays
    };
    // The rows share one open dialog and their order matters: the unknown 9999 expects the texts
    // left by 1001.
    for (const Case& c : cases) {
      dlg_.m_pSymbolPage->SetDlgItemText(4167, c.typed);
      dlg_.m_tab.SetCurSel(2);
      // SetCurSel moves the tab without sending TCN_SELCHANGE, so the notification is built by
      // hand. Handling it is what makes the session page take up the code typed on the symbol
      // page.
      NMHDR header{dlg_.m_tab.m_hWnd, 4716, TCN_SELCHANGE};
      dlg_.SendMessage(WM_NOTIFY, 4716, reinterpret_cast<LPARAM>(&header));
      EXPECT_EQ(Labels(page), c.shown) << c.typed;
    }
    Click(dlg_, IDCANCEL);
  });
}

TEST_F(SessionPage, ACodeTheFeedDoesNotDescribeShowsTheDefaultRecord) {
  // Gives 3003 a name but no session line. Such a code still counts as shown and returns 1 with
  // zero times, whereas an empty code returns 0 and blanks all six labels.
  port_->QueryData("TestFeed.Play", "master 3003 2 GBPUSD_B\n");
  RunDialog(dlg_, [&] {
    CSessionInfoPage* page = dlg_.m_pSessionPage;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ShowSymbolInfo("3003"), 1);
    EXPECT_EQ(Labels(page), (Texts{"00:00:00", "00:00:00", "", "", "0", "1.0000"}));
    EXPECT_EQ(page->ShowSymbolInfo(""), 0);
    EXPECT_EQ(Labels(page), (Texts{"", "", "", "", "", ""}));
    Click(dlg_, IDCANCEL);
  });
}

}  // namespace
