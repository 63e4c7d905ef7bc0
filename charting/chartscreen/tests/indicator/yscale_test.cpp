// The Y-scale range dialog: what it shows, what OK writes to the indicator
// and the user profile, and the refused range.
#include "IndicatorDialogFixture.h"
#include "YScaleRangeDlg.h"
#include "platform/profile.h"

#pragma GCC visibility push(hidden)

namespace {

using inddlgtest::IndicatorDialogTest;

// A value the way the numeric edit writes it with 2 decimals: at most two
// fraction digits, no trailing zeros.
std::string TwoDecimals(double value) {
  // 2.5 is printed as "2.50" and cut to "2.5"; 100 is printed as "100.00" and cut to "100". The
  // point stops the loop, so zeros in front of it are kept.
  char text[64];
  std::snprintf(text, sizeof(text), "%.2f", value);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // Runs after the zeros are gone, because only then can the point be last: "0.00" becomes "0."
  // and then "0".
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Puts one RSI on a chart and opens the range dialog for it. The tests compare three places: the
// dialog's controls, the indicator's misc map and the user profile on disk.
class YScaleRangeTest : public IndicatorDialogTest {
 protected:
  void SetUp() override {
    IndicatorDialogTest::SetUp();
    MakeChart();
    rsi_ = AddIndicator("RSI");
    // Set here and not in Open, so that a test can name another id before it opens the dialog.
    chart_->SetStringProperty("INDI_SEQUENCEID", 0, CString(std::to_string(rsi_->GetSeqId()).c_str()));
  }
  INT_PTR Open(std::function<void(CYScaleRangeDlg&)> drive) {
    CYScaleRangeDlg dialog;
    dialog.m_pChartCtrl = chart_;
    return Run<CYScaleRangeDlg>(dialog, drive);
  }
  static std::string Item(CWnd& d, UINT id) {
    CString text;
    d.GetDlgItemText(static_cast<int>(id), text);
    return text.GetString();
  }
  std::string Profile(const char* key) {
    char value[256] = "?";
    // The section is the indicator's title. The default "?" tells a key that was never written
    // from one that was written without a value.
    GetPrivateProfileStringA(rsi_->GetTitle().c_str(), key, "?", value, sizeof(value),
                             (home_ / "user" / "chart" / "QNChartUser.ini").c_str());
    return value;
  }
  QN2::Indicator* rsi_ = nullptr;
};

TEST_F(YScaleRangeTest, WithoutAStoredTypeItOpensAutomaticWithTheScalesEndsInTwoDecimals) {
  Open([&](CYScaleRangeDlg& d) {
    EXPECT_EQ(d.m_nMode, 0);
    EXPECT_EQ(d.IsDlgButtonChecked(4589), 1u);
    EXPECT_FALSE(d.GetDlgItem(4170)->IsWindowEnabled());
    // 4171 is the lower end and 4170 the upper. Both show the scale's current ends even though
    // they cannot be edited in this mode.
    EXPECT_EQ(Item(d, 4171), TwoDecimals(chart_->GetChartDataMin(rsi_->GetSeqId())));
    EXPECT_EQ(Item(d, 4170), TwoDecimals(chart_->GetChartDataMax(rsi_->GetSeqId())));
    Keep(d, "yscale_range.png");
  });
}

TEST_F(YScaleRangeTest, AStoredUserRangeIsShownEnabledAndOkStoresItInTheMapAndTheProfile) {
  rsi_->SetMiscProp("INDI_YSCALEMINMAX_TYPE", "2");
  rsi_->SetMiscProp("INDI_YSCALEMINMAX_USERMINVALUE", "20.000000");
  rsi_->SetMiscProp("INDI_YSCALEMINMAX_USERMAXVALUE", "80.000000");
  const INT_PTR result = Open([&](CYScaleRangeDlg& d) {
    // The dialog counts its two radio buttons from 0, so the stored type "2" appears as mode 1.
    EXPECT_EQ(d.m_nMode, 1);
    EXPECT_TRUE(d.GetDlgItem(4170)->IsWindowEnabled());
    EXPECT_EQ(Item(d, 4171), "20");
    EXPECT_EQ(Item(d, 4170), "80");
    d.SetDlgItemText(4171, "25.5");
    d.OnOK();
  });
  EXPECT_EQ(result, IDOK);
  // The typed "25.5" is stored with six decimals, the same form in which the start values above
  // are given.
  EXPECT_EQ(rsi_->GetMiscMap().at("INDI_YSCALEMINMAX_USERMINVALUE"), "25.500000");
  // The profile spells its keys INDI_YMINMAX_, the indicator's map INDI_YSCALEMINMAX_; the values
  // are the same in both.
  EXPECT_EQ(Profile("INDI_YMINMAX_TYPE"), "2");
  EXPECT_EQ(Profile("INDI_YMINMAX_USERMINVALUE"), "25.500000");
  EXPECT_EQ(Profile("INDI_YMINMAX_USERMAXVALUE"), "80.000000");
}

TEST_F(YScaleRangeTest, AutomaticKeepsTheUserValuesInTheMapAndEmptiesTheProfileType) {
  rsi_->SetMiscProp("INDI_YSCALEMINMAX_TYPE", "2");
  rsi_->SetMiscProp("INDI_YSCALEMINMAX_USERMINVALUE", "20.000000");
  rsi_->SetMiscProp("INDI_YSCALEMINMAX_USERMAXVALUE", "80.000000");
  Open([&](CYScaleRangeDlg& d) {
    d.CheckRadioButton(4589, 4590, 4589);
    // CheckRadioButton only moves the mark. The click runs the handler that disables the two
    // edits.
    Click(&d, 4589);
    EXPECT_FALSE(d.GetDlgItem(4171)->IsWindowEnabled());
    d.OnOK();
  });
  EXPECT_EQ(rsi_->GetMiscMap().at("INDI_YSCALEMINMAX_TYPE"), "0");
  EXPECT_EQ(rsi_->GetMiscMap().at("INDI_YSCALEMINMAX_USERMINVALUE"), "20.000000");
  // Not "?", so the key is present in the profile but has no value.
  EXPECT_EQ(Profile("INDI_YMINMAX_TYPE"), "");
}

TEST_F(YScaleRangeTest, AMinimumNotBelowTheMaximumIsRefusedAndNothingIsWritten) {
  const INT_PTR result = Open([&](CYScaleRangeDlg& d) {
    d.CheckRadioButton(4589, 4590, 4590);
    // The click switches to the user range first; the two equal ends are then checked by OK.
    Click(&d, 4590);
    d.SetDlgItemText(4171, "50");
    d.SetDlgItemText(4170, "50");
    d.OnOK();
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(boxes_, std::vector<std::string>{FGetIdMsg("MCTW_YMINMAXUSER")});
  // The map had no type before the dialog and has none after it, so the refusal comes before the
  // first write to the map or the profile.
  EXPECT_EQ(rsi_->GetMiscMap().count("INDI_YSCALEMINMAX_TYPE"), 0u);
  EXPECT_EQ(Profile("INDI_YMINMAX_TYPE"), "?");
}

TEST_F(YScaleRangeTest, WithoutTheIndicatorOkDoesNotClose) {
  // No indicator on the chart has this id. Nothing cancels the dialog, so IDCANCEL means that OK
  // left it open.
  chart_->SetStringProperty("INDI_SEQUENCEID", 0, "999");
  EXPECT_EQ(Open([&](CYScaleRangeDlg& d) { d.OnOK(); }), IDCANCEL);
}

}  // namespace
