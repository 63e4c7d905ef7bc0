// The line-style page on the working copy: the part list, the style and
// width rules, pair roles and pattern indicators, the price series entries,
// the options and the stored defaults; and the inputs page's stored defaults.
#include "FileManager.h"
#include "IndicatorDialogFixture.h"
#include "IndicatorSettingDlg.h"
#include "platform/sjis.h"

#pragma GCC visibility push(hidden)

namespace {

using inddlgtest::IndicatorDialogTest;
namespace fs = std::filesystem;

class LineStyleTest : public IndicatorDialogTest {
 protected:
  void SetUp() override {
    IndicatorDialogTest::SetUp();
    MakeChart();
  }
  INT_PTR Open(QN2::Indicator* indicator, std::function<void(CIndicatorLineStylePage&, CIndicatorSettingDlg&)> drive,
               const char* line = "0") {
    chart_->SetStringProperty("INDI_SEQUENCEID", 0, CString(std::to_string(indicator->GetSeqId()).c_str()));
    chart_->SetStringProperty("INDI_SELECTEDLINEINDEX", 0, line);
    CIndicatorSettingDlg dialog;
    dialog.m_pChartCtrl = chart_;
    return Run<CIndicatorSettingDlg>(dialog, [&](CIndicatorSettingDlg& d) { drive(*d.m_pLineStylePage, d); });
  }
  static void ChooseStyle(CIndicatorLineStylePage& page, int code) {
    page.m_comboStyle.SelectStyle(code);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(4264, CBN_SELCHANGE), reinterpret_cast<LPARAM>(page.m_comboStyle.GetSafeHwnd()));
  }
  static std::vector<int> Codes(const CLineStyleCombo& combo) {
    std::vector<int> codes;
    for (int i = 0; i < combo.GetCount(); ++i) codes.push_back(static_cast<int>(combo.GetItemData(i)));
    return codes;
  }
  static int SelectedRow(const CListCtrl& list) {
    POSITION pos = list.GetFirstSelectedItemPosition();
    return pos ? list.GetNextSelectedItem(pos) : -1;
  }
  std::string StoredField(const std::string& id, int field) {
    return QN2::FileManager::GetInstance()->GetFile(id, "lid", false, true)[static_cast<size_t>(field)];
  }
};

TEST_F(LineStyleTest, ABrokenStyleForcesWidthOneAndHidesTheWidthUntilASolidStyleComesBack) {
  QN2::Indicator* macd = AddIndicator("MACD");
  Open(macd, [&](CIndicatorLineStylePage& page, CIndicatorSettingDlg& d) {
    EXPECT_TRUE(page.GetDlgItem(4265)->IsWindowVisible());
    EXPECT_EQ(page.m_comboWidth.GetCurSel(), 1);  // width 2
    ChooseStyle(page, 2);
    EXPECT_EQ(d.WorkingCopy()->ResultLines()[0].Property().style, 2);
    EXPECT_EQ(d.WorkingCopy()->ResultLines()[0].Property().width, 1);
    EXPECT_FALSE(page.GetDlgItem(4265)->IsWindowVisible());
    EXPECT_FALSE(page.GetDlgItem(386)->IsWindowVisible());
    ChooseStyle(page, 1);
    EXPECT_TRUE(page.GetDlgItem(4265)->IsWindowVisible());
    EXPECT_EQ(page.m_comboWidth.GetCurSel(), 0);
    EXPECT_EQ(d.WorkingCopy()->ResultLines()[0].Property().style, 1);
  });
  EXPECT_EQ(macd->ResultLines()[0].Property().style, 1);  // cancelled
}

TEST_F(LineStyleTest, ThePreselectedLinesRowIsSelectedAndTheRowsStandForTheLines) {
  QN2::Indicator* macd = AddIndicator("MACD");
  Open(
      macd,
      [&](CIndicatorLineStylePage& page, CIndicatorSettingDlg&) {
        ASSERT_EQ(page.m_listLines.GetItemCount(), 2);
        EXPECT_EQ(SelectedRow(page.m_listLines), 1);
        EXPECT_EQ(page.m_listLines.GetItemData(1), 101u);
        EXPECT_EQ(std::string(page.m_listLines.GetItemText(1, 1)), "Signal");
        EXPECT_EQ(page.m_comboStyle.GetSelectedData(), 2);
        EXPECT_EQ(Codes(page.m_comboStyle), (std::vector<int>{11, 1, 2, 27, 3, 4, 9, 8, 10, 13, 20, 21, 24}));
      },
      "1");
}

TEST_F(LineStyleTest, BandLinesCannotTakeMarkerOrBarStylesAndTheirSecondColourIsThePaintColour) {
  QN2::Indicator* bands = AddIndicator("bollinger");
  Open(bands, [&](CIndicatorLineStylePage& page, CIndicatorSettingDlg&) {
    EXPECT_EQ(Codes(page.m_comboStyle), (std::vector<int>{11, 1, 2, 27, 3, 4}));
    CString label;
    page.GetDlgItemText(4275, label);
    EXPECT_EQ(std::string(label), FGetIdMsg("MCTT_PAINTCOLOR"));
    EXPECT_TRUE(page.GetDlgItem(4263)->IsWindowEnabled());
    EXPECT_TRUE(page.GetDlgItem(4270)->IsWindowVisible());
    EXPECT_EQ(page.m_crSecond, RGB(0xc0, 0xff, 0xc0));
  });
}

TEST_F(LineStyleTest, APatternIndicatorGetsOnlyMarkerStylesAndItsWidthIsNeverWritten) {
  QN2::Indicator* doji = AddIndicator("Doji");
  Open(doji, [&](CIndicatorLineStylePage& page, CIndicatorSettingDlg& d) {
    EXPECT_EQ(Codes(page.m_comboStyle), (std::vector<int>{11, 9, 13, 20, 21, 24}));
    EXPECT_FALSE(page.GetDlgItem(4265)->IsWindowVisible());
    d.WorkingCopy()->ResultLines()[0].Property().width = 3;
    page.m_comboWidth.SetCurSel(4);
    ChooseStyle(page, 13);
    EXPECT_EQ(d.WorkingCopy()->ResultLines()[0].Property().style, 13);
    EXPECT_EQ(d.WorkingCopy()->ResultLines()[0].Property().width, 3);
    EXPECT_FALSE(page.GetDlgItem(4266)->IsWindowEnabled());
  });
}

TEST_F(LineStyleTest, ThePriceSeriesEntriesNameTheSideAndThePeriod) {
  series_->SetSymbolName("EURUSD_B");
  QN2::Indicator* rsi = AddIndicator("RSI");
  Open(rsi, [&](CIndicatorLineStylePage& page, CIndicatorSettingDlg&) {
    ASSERT_EQ(page.m_comboSeries.GetCount(), 1);
    CString entry;
    page.m_comboSeries.GetLBText(0, entry);
    EXPECT_EQ(std::string(entry), "1:EURUSD " + FGetIdMsg("MCTT_BID") + " - " + std::string(qcchart::FormatPeriodName(QN2::Day, 1)));
    EXPECT_EQ(page.SelectedSeriesId(), 0);
  });
  series_->SetSymbolName("GOLD");
  Open(rsi, [&](CIndicatorLineStylePage& page, CIndicatorSettingDlg&) {
    CString entry;
    page.m_comboSeries.GetLBText(0, entry);
    EXPECT_EQ(std::string(entry), "1:GO " + FGetIdMsg("MCTT_MID") + " - " + std::string(qcchart::FormatPeriodName(QN2::Day, 1)));
  });
}

TEST_F(LineStyleTest, TheOptionsTakeEffectWithoutASelectedRowAndTravelOnOk) {
  QN2::Indicator* rsi = AddIndicator("RSI");
  const INT_PTR result = Open(rsi, [&](CIndicatorLineStylePage& page, CIndicatorSettingDlg& d) {
    for (int i = 0; i < page.m_listLines.GetItemCount(); ++i) page.m_listLines.SetItemState(i, 0, LVIS_SELECTED);
    page.CheckDlgButton(4080, 1);
    Click(&page, 4080);
    page.CheckDlgButton(4081, 0);
    Click(&page, 4081);
    EXPECT_EQ(d.WorkingCopy()->GetMiscMap().at("INDI_ISREVERSEYAXIS"), "1");
    EXPECT_EQ(d.WorkingCopy()->GetMiscMap().at("INDI_ISHIDELASTVALUE"), "1");
    d.OnOK();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(rsi->GetMiscMap().at("INDI_ISREVERSEYAXIS"), "1");
  EXPECT_EQ(rsi->GetMiscMap().at("INDI_ISHIDELASTVALUE"), "1");
}

TEST_F(LineStyleTest, BaseLinesAreListedWithTheirValueAndTakeColourWidthAndStyle) {
  QN2::Indicator* rsi = AddIndicator("RSI");
  Open(rsi, [&](CIndicatorLineStylePage& page, CIndicatorSettingDlg& d) {
    ASSERT_EQ(page.m_listLines.GetItemCount(), 2);
    EXPECT_EQ(std::string(page.m_listLines.GetItemText(1, 0)), "BaseLine");
    EXPECT_EQ(page.m_listLines.GetItemData(1), 200u);
    page.m_listLines.SetItemState(0, 0, LVIS_SELECTED);
    page.m_listLines.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    page.m_pickerFirst.SetColor(RGB(5, 5, 5));
    page.SendMessage(CPN_SELCHANGE, RGB(5, 5, 5), 4260);
    EXPECT_EQ(d.WorkingCopy()->BaseLines()[0].Property().color, static_cast<int>(RGB(5, 5, 5)));
  });
}

TEST_F(LineStyleTest, StoredDefaultsReachTheFormulaStoreAtOnceAndStayAfterCancel) {
  QN2::Indicator* macd = AddIndicator("MACD");
  const INT_PTR result = Open(macd, [&](CIndicatorLineStylePage& page, CIndicatorSettingDlg& d) {
    page.m_pickerFirst.SetColor(RGB(0, 128, 0));
    Click(&page, 4015);
    d.m_pInputsPage->RowEdit(0)->SetWindowText("7");
    Click(d.m_pInputsPage, 4018);
    d.SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_NE(StoredField("MACD", QN2::FD_PARAMETER).find("FAST=7"), std::string::npos);
  EXPECT_NE(StoredField("MACD", QN2::FD_PROPERTY).find("#008000"), std::string::npos)
      << StoredField("MACD", QN2::FD_PROPERTY);
  EXPECT_EQ(macd->GetIndiParam("FAST", 1), "12");
}

TEST_F(LineStyleTest, TheAlertPageListsTheSoundFolderAndCopiesPlaysAndDeletesSounds) {
  std::ofstream(home_ / "data" / "sound" / "bell.wav") << "RIFF";
  std::ofstream(home_ / "data" / "sound" / "notes.txt") << "x";
  const fs::path source = home_ / "Chime.WAV";
  std::ofstream(source) << "RIFF";
  QN2::Indicator* rsi = AddIndicator("RSI");
  rsi->SetMiscProp("INDI_ALERT_AUDIOFILE", "BE");
  rsi->SetMiscProp("INDI_ALERT_ENABLE", "1");
  rsi->SetMiscProp("INDI_ALERT_ISAUDIO", "1");
  Open(rsi, [&](CIndicatorLineStylePage&, CIndicatorSettingDlg& d) {
    CIndicatorAlertPage* page = d.m_pAlertPage;
    ASSERT_EQ(page->m_comboSound.GetCount(), 1);
    EXPECT_EQ(page->m_comboSound.GetCurSel(), 0);  // "bell" begins with "BE"
    EXPECT_TRUE(page->GetDlgItem(4298)->IsWindowEnabled());
    Click(page, 4297);
    ASSERT_EQ(sounds_.size(), 1u);
    EXPECT_EQ(fs::path(sounds_[0]).filename(), "bell.wav");
    chosenFile_ = source.string();
    Click(page, 4296);
    EXPECT_TRUE(fs::exists(home_ / "data" / "sound" / "Chime.wav"));
    EXPECT_EQ(page->m_comboSound.GetCount(), 2);
    Click(page, 4296);  // the same title again
    EXPECT_EQ(boxes_, std::vector<std::string>{FGetIdMsg("MCTW_EXISTSAMEFILE")});
    page->m_comboSound.SetCurSel(page->m_comboSound.FindStringExact(-1, "bell"));
    // The desktop's trash of this test lies beside its home.
    fs::create_directories(home_ / "share");
    setenv("XDG_DATA_HOME", (home_ / "share").c_str(), 1);
    Click(page, 4301);
    unsetenv("XDG_DATA_HOME");
    EXPECT_FALSE(fs::exists(home_ / "data" / "sound" / "bell.wav"));
    EXPECT_EQ(page->m_comboSound.GetCount(), 1);
    EXPECT_EQ(page->m_comboSound.GetCurSel(), -1);
  });
}

}  // namespace
