// The chart settings dialog and its symbol page on a real chart control:
// tabs, symbol lookups, the interval and range controls, the checks at OK
// and what Apply writes to the chart.
#include "ChartSetFixture.h"

#pragma GCC visibility push(hidden)
#include "ChartSettingDlg.h"
#include "ChartTypeSettingPage.h"
#include "SessionInfoPage.h"
#include "SymbolSettingPage.h"
#pragma GCC visibility pop

#include "ChartScreenUtil.h"
#include "qntest/QtApplication.h"

namespace {

// Runs the settings dialog modally on the fixture's chart and drives it from a callback that plays
// the user: it fills controls by id, sends their notifications and clicks OK or Cancel. RunDialog
// gives back the id of the closing button, or kStillOpen when a refused OK left the dialog up.
// What OK decided is then read from the dialog's members, the chart and the profile strings, so
// the dialog object has to outlive its window. Message texts gather in boxes_, which a test with
// several dialogs clears in between.
QNTEST_QT_APPLICATION();
// The initialiser matters here, not the pointer, which is not read again: it installs the home
// folder and the message table before a test body runs.
const auto* const kHome = screenbits::InstallHome(chartset::kMessages);

using screenbits::kStillOpen;

// Holds one dialog per test, already tied to the chart and the port. Tests that need several runs
// build their own local dialogs and must set the same two pointers themselves.
class SettingDlg : public chartset::ChartFixture {
 protected:
  // The base set-up runs first because chart_ and port_ are its members. The dialog gets plain
  // pointers to them, and port_ stays the owner of the port.
  void SetUp() override {
    ChartFixture::SetUp();
    dlg_.m_pChartCtrl = chart_;
    dlg_.m_pPort = port_.get();
  }
  // The ASSERT inside the lambda leaves only the lambda. With no symbol page the body is skipped,
  // the failure is recorded and Open still returns what RunDialog gives.
  INT_PTR Open(const std::function<void(CSymbolSettingPage&)>& body) {
    return RunDialog(dlg_, [&] {
      ASSERT_NE(dlg_.m_pSymbolPage, nullptr);
      body(*dlg_.m_pSymbolPage);
    });
  }
  // Setting the text is enough to start the lookup: the label and the code follow from the edit's
  // change, so no Command is sent here, unlike for the combo boxes.
  static void SetSymbol(CSymbolSettingPage& page, const char* text) { page.SetDlgItemText(4167, text); }
  // SelectString with -1 searches from the top for an item that begins with the text. A selection
  // made from code raises no CBN_SELCHANGE, so it is sent by hand; without it the range controls
  // would keep the values of the previous item.
  static void ChooseInterval(CSymbolSettingPage& page, const char* text) {
    page.m_cbInterval.SelectString(-1, text);
    Command(page, 4063, CBN_SELCHANGE);
  }
  CChartSettingDlg dlg_;
};

TEST_F(SettingDlg, OpensOnItsTabWithoutASessionTabForFileData) {
  // A tab index of -1 means no wish and opens the first tab. With fileData 1 the session tab is
  // missing, so {1, 1, 2, 1} expects two tabs with the second one selected.
  struct Case {
    int fileData;
    int tabIndex;
    int tabs;
    int selected;
  } cases[] = {{0, -1, 3, 0}, {0, 1, 3, 1}, {0, 2, 3, 2}, {1, -1, 2, 0}, {1, 1, 2, 1}};
  for (const Case& c : cases) {
    chart_->SetSeriesTag(c.fileData, 0);
    CChartSettingDlg dlg;
    dlg.m_pChartCtrl = chart_;
    dlg.m_pPort = port_.get();
    dlg.m_nTabIndex = c.tabIndex;
    RunDialog(dlg, [&] {
      EXPECT_EQ(dlg.m_tab.GetItemCount(), c.tabs) << c.fileData << " " << c.tabIndex;
      EXPECT_EQ(dlg.m_tab.GetCurSel(), c.selected);
      // The array is in tab order. For file data the third pointer is null, but the loop ends at
      // c.tabs, which is 2 then, so the null page is not touched.
      CDialog* pages[] = {dlg.m_pSymbolPage, dlg.m_pChartTypePage, dlg.m_pSessionPage};
      for (int i = 0; i < c.tabs; ++i)
        EXPECT_EQ(pages[i]->IsWindowVisible() != 0, i == c.selected) << "page " << i << " tab " << c.tabIndex;
      EXPECT_EQ(dlg.m_pSessionPage == nullptr, c.fileData == 1);
      if (!c.fileData && c.tabIndex == -1) Keep(dlg, "chart_settings_symbol");
      Click(dlg, IDCANCEL);
    });
  }
}

// The dialog has to open and close on a chart that holds no series. The symbol page then stays
// uninitialised, which is what m_bInitialized tells the code that reads it.
TEST_F(SettingDlg, ChartWithoutPriceSeriesShowsNoPage) {
  chartset::TestChart bare;
  ASSERT_TRUE(bare.Create(parent_.get()));
  dlg_.m_pChartCtrl = &bare;
  Open([&](CSymbolSettingPage& page) {
    EXPECT_EQ(dlg_.m_tab.GetItemCount(), 2) << "symbol and chart-type tabs, no session tab";
    EXPECT_FALSE(page.m_bInitialized);
    Click(dlg_, IDCANCEL);
  });
  // The window is destroyed while its C++ object still exists, because bare is a local that goes
  // away at the end of this test, before the fixture's parent window is torn down.
  bare.DestroyWindow();
}

TEST_F(SettingDlg, PairAndSideChooseTheCode) {
  // The code is found from the pair and the side together. For USDJPY the sides 0, 1 and 2 give
  // 1001, 1002 and 1003, and no selected side (-1) gives the same code as side 2.
  struct Case {
    int pair;
    int side;
    const char* code;
  } cases[] = {{0, 0, "1001"}, {0, 1, "1002"}, {0, 2, "1003"}, {0, -1, "1003"}, {1, 1, "2002"}};
  Open([&](CSymbolSettingPage& page) {
    ASSERT_EQ(page.m_cbPair.GetCount(), 2) << "a pair that begins like an earlier one is not added again";
    EXPECT_EQ(Selected(page.m_cbPair), "USDJPY") << "from the series' name";
    EXPECT_EQ(page.m_cbSide.GetCurSel(), 1) << "_B";
    for (const Case& c : cases) {
      // Both selections are set before the one notification, because its handler reads the two
      // combos together. Sent in between, it would look up the new side with the old pair.
      page.m_cbSide.SetCurSel(c.side);
      page.m_cbPair.SetCurSel(c.pair);
      Command(page, 384, CBN_SELCHANGE);
      EXPECT_EQ(Text(&page, 4167), c.code) << c.pair << "/" << c.side;
    }
    EXPECT_EQ(Text(&page, 231), "EURUSD_B") << "the label names the code";
    EXPECT_EQ(page.GetSelectedSymbolCode(), "2002");
    Click(dlg_, IDCANCEL);
  });
}

// The pseudo endings are replaced and the rest is kept: "77tvl" becomes "77" plus "50F", with case
// ignored. An ending with nothing before it, such as "TVL" alone, stays as it is, and so does an
// ordinary code.
TEST_F(SettingDlg, PseudoSymbolTextsConvertBothWays) {
  struct Case {
    const char* in;
    const char* code;
  } codes[] = {{"77tvl", "7750F"}, {"77TOI", "7750G"}, {"TVL", "TVL"}, {"1002", "1002"}};
  for (const Case& c : codes) EXPECT_EQ(CSymbolSettingPage::DisplayToCode(c.in).str(), c.code) << c.in;
  EXPECT_EQ(CSymbolSettingPage::NameToDisplay("NK900001").str(), "NKVOL_S");
  EXPECT_EQ(CSymbolSettingPage::NameToDisplay("NK900002").str(), "NKOI");
  // The length decides: nine letters plus "VOL_S" make 14 characters and pass unchanged, while ten
  // letters make 15 and have the ending shortened to "TVL".
  EXPECT_EQ(CSymbolSettingPage::DisplayToName("ABCDEFGHIVOL_S").str(), "ABCDEFGHIVOL_S") << "14 characters stay";
  EXPECT_EQ(CSymbolSettingPage::DisplayToName("ABCDEFGHIJVOL_S").str(), "ABCDEFGHIJTVL");
}

// Three forms of one symbol are kept apart. The field shows the typed "77tvl", the label the
// readable "NKVOL_S", and OK hands out the real code 7750F with the real name NK900001. The
// profile stores the converted code, not the typed text.
TEST_F(SettingDlg, ATypedCodeIsLookedUpConvertedAndAppliedAtOk) {
  const INT_PTR result = Open([&](CSymbolSettingPage& page) {
    ChooseInterval(page, "DayBar - 6 months");
    SetSymbol(page, "77tvl");
    EXPECT_EQ(Text(&page, 4167), "77tvl") << "the field keeps what was typed";
    EXPECT_EQ(Text(&page, 231), "NKVOL_S") << "the name with its pseudo text";
    Click(dlg_, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg_.m_strSymbolCode.str(), "7750F");
  EXPECT_EQ(dlg_.m_strSymbolName.str(), "NK900001");
  EXPECT_EQ(dlg_.m_bChanged, 1);
  EXPECT_EQ(qcchart::GetChartProfileString("SECTION_CHARTPROPERTY", "CHART_OHLCDATASYMBOL").str(), "7750F");
}

TEST_F(SettingDlg, IntervalItemsComeFromTheListFiles) {
  Open([&](CSymbolSettingPage& page) {
    std::vector<std::string> items;
    for (int i = 0; i < page.m_cbInterval.GetCount(); ++i) {
      CString t;
      page.m_cbInterval.GetLBText(i, t);
      items.push_back(t.str());
    }
    EXPECT_EQ(items, (std::vector<std::string>{"DayBar - 6 months", "5 MinBar - 3 days", "WeekBar - 2 years",
                                               "1 MinBar - 300 bars", "DayBar - 3 years",
                                               "1 TickBar - 1000 bars", "MonthBar - 100 years"}));
    // The default is a position, not a text: index 4 is "DayBar - 3 years" in this list. A change
    // to the order or length of the list files therefore changes what a new chart starts with.
    EXPECT_EQ(page.m_cbInterval.GetCurSel(), 4) << "no stored text: the fifth item";
    Click(dlg_, IDCANCEL);
  });
  // Written after the first dialog has closed and read by a second one. The single user line
  // replaces the seven items instead of joining them, so index 4 does not exist and nothing is
  // selected.
  WriteFile("user/UserInterval.dat", "M|15|2|W\n");
  CChartSettingDlg second;
  second.m_pChartCtrl = chart_;
  second.m_pPort = port_.get();
  RunDialog(second, [&] {
    EXPECT_EQ(second.m_pSymbolPage->m_cbInterval.GetCount(), 1) << "the user's list first";
    EXPECT_EQ(second.m_pSymbolPage->m_cbInterval.GetCurSel(), -1) << "four items or fewer: none selected";
    Click(second, IDCANCEL);
  });
}

TEST_F(SettingDlg, AnIntervalItemFillsTheRangeControls) {
  // The item's text is split into bar size and range. "5 MinBar - 3 days" gives range type 0, a 3
  // in the days field 4162, period index 4 and period count 5. "MonthBar - 100 years" shows 90
  // because the years field is limited to that.
  struct Case {
    const char* item;
    int rangeType;
    int field;
    int value;
    int period;
    int count;
  } cases[] = {{"DayBar - 6 months", 2, 4165, 6, 3, 1},   {"5 MinBar - 3 days", 0, 4162, 3, 4, 5},
               {"WeekBar - 2 years", 3, 4169, 2, 2, 1},   {"1 MinBar - 300 bars", 4, 4161, 300, 4, 1},
               {"MonthBar - 100 years", 3, 4169, 90, 1, 1}};
  Open([&](CSymbolSettingPage& page) {
    for (const Case& c : cases) {
      ChooseInterval(page, c.item);
      EXPECT_EQ(page.m_nRangeType, c.rangeType) << c.item;
      EXPECT_EQ(Text(&page, c.field), std::to_string(c.value)) << c.item;
      EXPECT_EQ(page.m_nSelPeriodIndex, c.period) << c.item;
      EXPECT_EQ(page.m_nSelPeriodCount, c.count) << c.item;
      // Field 4168 counts weeks. None of the cases has a range in weeks, so it must keep its
      // default whichever item was chosen before.
      EXPECT_EQ(Text(&page, 4168), "200") << "the other counts show their defaults";
    }
    Click(dlg_, IDCANCEL);
  });
}

TEST_F(SettingDlg, EditingARangeFieldRewritesTheItem) {
  Open([&](CSymbolSettingPage& page) {
    ChooseInterval(page, "5 MinBar - 3 days");
    const int before = page.m_cbInterval.GetCount();
    // Focus comes before the text, as it would for a user. It moves the range type to weeks, and
    // the rewritten item takes its unit from that type; the new text then supplies the number 7.
    Command(page, 4168, EN_SETFOCUS);
    EXPECT_EQ(page.m_nRangeType, 1) << "focus checks the weeks radio";
    EXPECT_EQ(page.IsDlgButtonChecked(4587), 1u);
    page.SetDlgItemText(4168, "7");
    EXPECT_EQ(Selected(page.m_cbInterval), "5 MinBar - 7 weeks");
    EXPECT_EQ(page.m_cbInterval.GetCount(), before + 1) << "a new first item";
    EXPECT_EQ(page.m_cbInterval.GetCurSel(), 0);
    // A fresh choice resets the range to months before the next edit. The rewritten text has no
    // leading count, since a single day bar is named "DayBar" and not "1 DayBar".
    ChooseInterval(page, "DayBar - 6 months");
    Command(page, 4165, EN_SETFOCUS);
    page.SetDlgItemText(4165, "9");
    EXPECT_EQ(Selected(page.m_cbInterval), "DayBar - 9 months") << "a day of count 1 by name alone";
    ChooseInterval(page, "MonthBar - 100 years");
    // Period index 0 stands for yearly bars and has no item in the list, so it is set directly. A
    // rewrite would insert and select an item, so a selection still at -1 proves that none took
    // place.
    page.m_cbInterval.SetCurSel(-1);
    page.m_nSelPeriodIndex = 0;
    Command(page, 4169, EN_SETFOCUS);
    EXPECT_EQ(page.m_cbInterval.GetCurSel(), -1) << "a yearly interval never rewrites the item";
    Click(dlg_, IDCANCEL);
  });
}

TEST_F(SettingDlg, OkChecksBeforeAnythingApplies) {
  // An edit spoils one setting of an otherwise valid dialog, and message is the one text expected
  // at OK. Comparing the whole of boxes_ also shows that OK stops at the first failed check.
  struct Case {
    const char* name;
    std::function<void(CSymbolSettingPage&)> edit;
    const char* message;
  } cases[] = {
      {"empty symbol", [](CSymbolSettingPage& p) { SetSymbol(p, "  "); }, "no symbol"},
      {"unknown code", [](CSymbolSettingPage& p) { SetSymbol(p, "9999"); }, "unknown symbol"},
      {"a side the pair lacks", [](CSymbolSettingPage& p) {
         p.m_cbPair.SetCurSel(1);  // EURUSD: only its bid side is in the master
         p.m_cbSide.SetCurSel(0);
         Command(p, 385, CBN_SELCHANGE);
       }, "no EURUSD side \x94\x83(ASK)"},  // the pair and the side it lacks, 買(ASK)
      {"no interval", [](CSymbolSettingPage& p) { p.m_cbInterval.SetCurSel(-1); }, "no interval"},
      {"unknown period", [](CSymbolSettingPage& p) {
         // An item whose period word is not recognised counts as no interval at all, although
         // something is selected.
         p.m_cbInterval.InsertString(0, "Fortnight - 3 days");
         p.m_cbInterval.SetCurSel(0);
       }, "no interval"},
      {"no weekly bars", [](CSymbolSettingPage& p) { ChooseInterval(p, "WeekBar - 2 years"); }, "no weekly"},
      {"no tick bars", [](CSymbolSettingPage& p) { ChooseInterval(p, "1 TickBar - 1000 bars"); }, "no tick"},
      {"no daily bars", [](CSymbolSettingPage& p) {
         // The fixture's symbol 1002 does accept daily bars, so the symbol is changed to 1003
         // first to reach this refusal.
         SetSymbol(p, "1003");
         ChooseInterval(p, "DayBar - 6 months");
       }, "no daily"},
      {"start after last date", [](CSymbolSettingPage& p) {
         // Range type 5 starts at a given date. The last date is 1 January 2020 and the start 1
         // January 2021, so the range would run backwards.
         ChooseInterval(p, "DayBar - 6 months");
         p.CheckRadioButton(4589, 4590, 4590);
         p.m_dtLast.SetTime(CTime(2020, 1, 1, 0, 0, 0));
         p.m_nRangeType = 5;
         p.UpdateData(FALSE);
         p.m_dtFrom.SetTime(CTime(2021, 1, 1, 0, 0, 0));
       }, "bad range"},
      {"equal scale ends", [](CSymbolSettingPage& p) {
         ChooseInterval(p, "DayBar - 6 months");
         // Scale type 2 uses the two typed ends. UpdateData(FALSE) copies members to controls, so
         // it runs before the edits are filled and cannot overwrite them. 10 and 10 leave a scale
         // without height.
         p.m_nScaleType = 2;
         p.UpdateData(FALSE);
         p.m_editMax.SetValue(10);
         p.m_editMin.SetValue(10);
       }, "bad scale"},
  };
  for (const Case& c : cases) {
    boxes_.clear();
    CChartSettingDlg dlg;
    dlg.m_pChartCtrl = chart_;
    dlg.m_pPort = port_.get();
    const INT_PTR result = RunDialog(dlg, [&] {
      c.edit(*dlg.m_pSymbolPage);
      Click(dlg, IDOK);
    });
    EXPECT_EQ(result, kStillOpen) << c.name;
    EXPECT_EQ(boxes_, std::vector<std::string>{c.message}) << c.name;
    // 1000 is the range value the fixture's chart starts with, and its label starts empty. Both
    // unchanged show that the checks run before the first write.
    EXPECT_EQ(chart_->GetQueryRangeValue(0), 1000) << c.name << ": nothing applied";
    EXPECT_EQ(chart_->GetSeriesLabel(0), "") << c.name;
  }
}

TEST_F(SettingDlg, ATickIntervalIsRefusedOnOverlaidSeries) {
  // On the plain fixture chart this interval is already refused with "no tick". Here the check
  // gets as far as the second series, which has a message of its own.
  port_->QueryData("TestFeed.Play", "master 1002 15 1\n");
  // The new series gets its id, period and symbol before AddOHLCData, so the chart does not see it
  // half filled.
  QN2::OHLCData* second = chart_->GetIndiManager()->NewOHLCData();
  second->SetId(1);
  second->SetPeriodProperty(QN2::Day, 1);
  second->SetSymbolCode("1001");
  ASSERT_TRUE(chart_->AddOHLCData(second));
  Open([&](CSymbolSettingPage& page) {
    ChooseInterval(page, "1 TickBar - 1000 bars");
    Click(dlg_, IDOK);
    EXPECT_EQ(boxes_, std::vector<std::string>{"no tick overlay"});
    Click(dlg_, IDCANCEL);
  });
}

TEST_F(SettingDlg, AutomaticOrderingRefusesOkOnAStrategyChart) {
  main_.autoOrder = 1;
  const INT_PTR open = Open([&](CSymbolSettingPage&) {
    Click(dlg_, IDOK);
    EXPECT_EQ(boxes_, std::vector<std::string>{}) << "no strategy: not asked";
    boxes_.clear();
  });
  EXPECT_EQ(open, IDOK);
  // Any non-null pointer will do, because the check only asks whether the chart has a strategy.
  // The fixture's address is no real Strategy and must not be followed, so the pointer is reset
  // right after the dialog and before tear-down.
  chart_->strategy = reinterpret_cast<QN2::Strategy*>(this);
  CChartSettingDlg dlg;
  dlg.m_pChartCtrl = chart_;
  dlg.m_pPort = port_.get();
  const INT_PTR refused = RunDialog(dlg, [&] { Click(dlg, IDOK); });
  chart_->strategy = nullptr;
  EXPECT_EQ(refused, kStillOpen);
  EXPECT_EQ(boxes_, std::vector<std::string>{"auto order on"});
}

TEST_F(SettingDlg, OkAppliesRangeLastDateScaleAndItem) {
  const INT_PTR result = Open([&](CSymbolSettingPage& page) {
    ChooseInterval(page, "DayBar - 6 months");
    // Button 4590 of the pair selects a fixed last date. The time of 10:00 set next is dropped at
    // OK, which stores 23:59 so that the bars of that whole day are included.
    page.CheckRadioButton(4589, 4590, 4590);
    page.m_dtLast.SetTime(CTime(2024, 3, 5, 10, 0, 0));
    page.m_nScaleType = 2;
    page.m_bCloseCenter = 1;
    page.UpdateData(FALSE);
    page.m_editMax.SetValue(130.5);
    page.m_editMin.SetValue(80.25);
    // This moves the tab index without a notification, so the symbol page stays in front. OK
    // stores the index alone, which is why the profile later holds "1".
    dlg_.m_tab.SetCurSel(1);
    Click(dlg_, IDOK);
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(chart_->GetQueryRangeType(0), 2);
  EXPECT_EQ(chart_->GetQueryRangeValue(0), 6);
  EXPECT_EQ(chart_->GetQueryEndTime(0), CTime(2024, 3, 5, 23, 59, 0).GetTime()) << "bars up to 23:59 of that day";
  EXPECT_EQ(chart_->GetSeriesUserFlag(0), 1) << "close at the centre";
  EXPECT_EQ(chart_->GetSeriesLabel(0), "DayBar - 6 months");
  const auto& misc = Price()->GetMiscMap();
  EXPECT_EQ(misc.at("INDI_YSCALEMINMAX_TYPE"), "2");
  // The scale ends are stored as text with six decimals, so 130.5 becomes "130.500000". Code that
  // compares these properties as strings depends on that form.
  EXPECT_EQ(misc.at("INDI_YSCALEMINMAX_USERMAXVALUE"), "130.500000");
  EXPECT_EQ(misc.at("INDI_YSCALEMINMAX_USERMINVALUE"), "80.250000");
  EXPECT_EQ(dlg_.m_bChanged, 1) << "range and last date changed";
  EXPECT_EQ(dlg_.m_strSymbolCode.str(), "1002");
  EXPECT_EQ(dlg_.m_nPeriodIndex, 3);
  EXPECT_EQ(dlg_.m_nPeriodCount, 1);
  EXPECT_EQ(qcchart::GetChartProfileString("SECTION_TABCTRLINDEX", "CSymbolMainDlg").str(), "1");
  EXPECT_EQ(qcchart::GetChartProfileString("SECTION_CHARTPROPERTY", "CHART_SEARCHBYNAME").str(), "FALSE");
}

TEST_F(SettingDlg, UnchangedSettingsReportNoChange) {
  // The label brings the item back and the range (2, 6) is what that item stands for. Both are set
  // so that the dialog opens on exactly what OK will write, and m_bChanged can stay 0.
  chart_->SetSeriesLabel("DayBar - 6 months", 0);
  chart_->SetQueryRange(2, 6, 0);
  const INT_PTR result = Open([&](CSymbolSettingPage& page) {
    EXPECT_EQ(Selected(page.m_cbInterval), "DayBar - 6 months") << "the stored item";
    EXPECT_EQ(page.m_nRangeType, 2);
    Click(dlg_, IDOK);
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dlg_.m_bChanged, 0);
}

TEST_F(SettingDlg, CancelLeavesTheChartAndTheStoredTab) {
  const INT_PTR result = Open([&](CSymbolSettingPage& page) {
    ChooseInterval(page, "DayBar - 6 months");
    SetSymbol(page, "1001");
    Click(dlg_, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(chart_->GetQueryRangeType(0), 0);
  EXPECT_EQ(chart_->GetQueryRangeValue(0), 1000);
  EXPECT_EQ(chart_->GetSeriesLabel(0), "");
  // The property must be absent, not merely zero: Cancel may not even create the key. The tab
  // index is likewise written at OK only.
  EXPECT_EQ(Price()->GetMiscMap().count("INDI_YSCALEMINMAX_TYPE"), 0u);
  EXPECT_EQ(qcchart::GetChartProfileString("SECTION_TABCTRLINDEX", "CSymbolMainDlg").str(), "");
}

TEST_F(SettingDlg, StoredRangeCountsAreLimited) {
  // Counts are pulled into the range of their type: 100 years become 90, 0 days become 1 and 70000
  // bars become 60000. The label names 100 years in the three cases, so the count clearly comes
  // from the chart's stored range and not from the label.
  struct Case {
    int type;
    int count;
    int field;
    const char* shown;
  } cases[] = {{3, 100, 4169, "90"}, {0, 0, 4162, "1"}, {4, 70000, 4161, "60000"}};
  for (const Case& c : cases) {
    chart_->SetQueryRange(c.type, c.count, 0);
    chart_->SetSeriesLabel("MonthBar - 100 years", 0);
    CChartSettingDlg dlg;
    dlg.m_pChartCtrl = chart_;
    dlg.m_pPort = port_.get();
    RunDialog(dlg, [&] {
      EXPECT_EQ(dlg.m_pSymbolPage->m_nOrgRangeCount, std::atoi(c.shown)) << c.type;
      Click(dlg, IDCANCEL);
    });
  }
}

}  // namespace

namespace {

TEST_F(SettingDlg, AFileDataChartTakesTheCodeOfTheChosenFileAndIsNotChecked) {
  chart_->SetSeriesTag(1, 0);
  chart_->SetSeriesTagText(CString((home_ + "/old.csv").c_str()), 0);
  WriteFile("user/chart/chartfiledata/new.csv", "#NAME=Sample\n#SYMBOLCODE=FILE01\n20240101,1,2,0.5,1.5,10\n");
  const std::string chosen = home_ + "/user/chart/chartfiledata/new.csv";
  const INT_PTR result = Open([&](CSymbolSettingPage& page) {
    EXPECT_EQ(Text(&page, 231), home_ + "/old.csv") << "the label shows the file";
    EXPECT_FALSE(page.GetDlgItem(4063)->IsWindowEnabled()) << "no interval or range for file data";
    // Answers the file dialog as a user who picks new.csv. Returning nullopt leaves other modal
    // loops to run normally. The hook refers to locals, so it is removed as soon as the button's
    // click returns.
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind != platform::mfc::ModalLoop::FileDialog) return std::nullopt;
      loop.fileDialog->SetPathName(chosen.c_str());
      return IDOK;
    });
    Click(page, 4047);
    platform::mfc::SetModalHook(nullptr);
    EXPECT_EQ(Text(&page, 4167), "FILE01");
    EXPECT_EQ(Text(&page, 231), chosen);
    // File data skips the checks on symbol and interval, so OK passes with the interval combo
    // disabled. The code FILE01 comes from the file's #SYMBOLCODE line.
    Click(dlg_, IDOK);
  });
  ASSERT_EQ(result, IDOK) << (boxes_.empty() ? "" : boxes_[0]);
  EXPECT_EQ(dlg_.m_strSymbolCode.str(), "FILE01");
  EXPECT_EQ(dlg_.m_strFilePath.str(), chosen);
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace

namespace {

TEST_F(SettingDlg, InNameModeTheFieldHoldsTheNameAndTheLabelTheCode) {
  // The mode is written before the dialog opens. Field and label then swap roles: the name is
  // typed and the label shows the code found for it.
  qcchart::WriteChartProfileString("SECTION_CHARTPROPERTY", "CHART_SEARCHBYNAME", "TRUE");
  const INT_PTR result = Open([&](CSymbolSettingPage& page) {
    EXPECT_EQ(Text(&page, 4167), "USDJPY_B");
    EXPECT_EQ(Text(&page, 231), "1002");
    EXPECT_EQ(page.GetSelectedSymbolCode(), "1002") << "the series' own name gives its code";
    page.SetDlgItemText(4167, "EURUSD_B");
    EXPECT_EQ(Text(&page, 231), "2002");
    page.SetDlgItemText(4167, "NOSUCHPAIR");
    EXPECT_EQ(Text(&page, 231), "") << "an unknown name empties the label";
    // The refused OK leaves the dialog open, so the same run goes on to correct the name and press
    // OK again. At the end the mode is stored as "TRUE", as it was found.
    Click(dlg_, IDOK);
    EXPECT_EQ(boxes_, std::vector<std::string>{"unknown symbol"});
    page.SetDlgItemText(4167, "EURUSD_B");
    page.m_cbInterval.SelectString(-1, "DayBar - 6 months");
    Click(dlg_, IDOK);
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dlg_.m_strSymbolCode.str(), "2002");
  EXPECT_EQ(dlg_.m_strSymbolName.str(), "EURUSD_B");
  EXPECT_EQ(qcchart::GetChartProfileString("SECTION_CHARTPROPERTY", "CHART_SEARCHBYNAME").str(), "TRUE");
}

}  // namespace
