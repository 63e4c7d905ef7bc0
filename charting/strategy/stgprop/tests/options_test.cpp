// The strategy options dialog: trade properties in and out of the fields,
// the 'B' symbol rule, the analysis-minutes check and the sound list.
#include "StgPropFixture.h"
#include "StgPropShell.h"
#include "StrategyOptionDlg.h"
#include "QnCommonData.h"

#include <fstream>

#include "platform/mfc/clipboard.h"

namespace {

using namespace stgproptest;
using Dlg = CStrategyOptionDlg;

// Runs the options dialog on a strategy and a series made for each test, and compares the
// strategy's trade properties before and after. SetProp prepares the properties, Run opens the
// dialog, lets a test change fields and then presses OK or cancels, and the message boxes gathered
// by the fixture tell why an OK was refused. File copies, deletions and sound playing are replaced
// by hooks that only record their paths. These hooks capture the fixture, so TearDown has to put
// the earlier ones back before the fixture goes away.
class OptionsTest : public StgPropTest {
 protected:
  void SetUp() override {
    StgPropTest::SetUp();
    Store("S1");
    fs::create_directories(dir_ / "data" / "sound");
    // The four letters are no playable sound, but playing goes to the hook, so only the file names
    // matter here.
    for (const char* name : {"alarm", "bell", "chime"}) std::ofstream(dir_ / "data" / "sound" / (std::string(name) + ".wav")) << "RIFF";
    // The dialog finds its sound folder through this value, so it must be set before a dialog
    // opens. It is process-wide, which is why TearDown clears it.
    FnSetCommonData("OVPATH_HOME", dir_.string());
    series_ = chart_.NewOHLCData();
    QN2::SymbolInfo info = series_->GetSymbolInfo();
    info.code = "USDJPY";
    // Differs from the multipliers used in the tests, so the reset button's result can be
    // recognised.
    info.defaultBigPointValue = 250;
    series_->SetSymbolInfo(info);
    // The 5-minute period is the bound that the analysis minutes are checked against.
    series_->SetPeriodProperty(QN2::Minute, 5);
    strategy_ = chart_.NewStrategy();
    strategy_->Setup({"S1"}, "lsi");
    // Setting new hooks returns the earlier ones, which are kept for TearDown.
    previousShell_ = stgprop::SetShellHooks({[this](const std::string& from, const std::string& to) {
                                               copies_.push_back(from + " -> " + to);
                                               return copyAnswer_;
                                             },
                                             [this](const std::string& path) {
                                               trashed_.push_back(path);
                                               return true;
                                             }});
    previousSound_ = platform::SetSoundHook([this](const std::string& file, DWORD) { played_.push_back(file); });
  }
  void TearDown() override {
    platform::SetSoundHook(previousSound_);
    stgprop::SetShellHooks(previousShell_);
    FnClearCommonData("OVPATH_HOME");
    // The base class goes last, after everything that was set on top of it has been undone.
    StgPropTest::TearDown();
  }
  // The properties are changed on a copy and stored back as a whole, so fields the change does not
  // touch keep their values.
  void SetProp(const std::function<void(QN2::TradeProp&)>& change) {
    QN2::TradeProp prop = strategy_->GetTradeProp();
    change(prop);
    strategy_->SetTradeProp(prop);
  }
  INT_PTR Run(const std::function<void(Dlg&)>& drive, bool ok = true) {
    Dlg dialog(&host_, strategy_, series_);
    return RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
      drive(dialog);
      if (!ok) return IDCANCEL;
      Click(dialog, Dlg::IDC_OK);
      // A refused OK leaves the dialog visible, and the loop would then wait for input that never
      // comes, so IDCANCEL ends it. An accepted OK supplies the dialog's own result. In the tests
      // IDCANCEL from Run therefore means refused, unless ok was false.
      return ::IsWindow(dialog.m_hWnd) && dialog.IsWindowVisible() ? std::optional<INT_PTR>(IDCANCEL) : std::nullopt;
    });
  }
  static CString Field(Dlg& d, int id) { return d.ControlText(id); }
  // The folder is joined with backslashes because the tests compare this text exactly with the
  // paths the dialog stores, plays, copies and deletes.
  std::string SoundPath(const char* name) const { return dir_.string() + "\\data\\sound\\" + name + ".wav"; }

  QN2::IndiManager chart_;
  // Both pointers come from chart_ and are not deleted here.
  QN2::OHLCData* series_ = nullptr;
  QN2::Strategy* strategy_ = nullptr;
  std::vector<std::string> copies_, trashed_, played_;
  // What the copy hook reports to the dialog; no file is really copied.
  bool copyAnswer_ = true;

 private:
  stgprop::ShellHooks previousShell_;
  platform::SoundHook previousSound_;
};

TEST_F(OptionsTest, FieldsShowTheTradePropertiesAndOkStoresThem) {
  SetProp([](QN2::TradeProp& p) {
    p.maxBarsBack = 120;
    p.decimalsProfit = 3;
    p.bigPointValue = 1.5;
    p.commission = 12.25;
    p.commissionUnit = 1;
    p.initialCapital = 5000000;
    p.interestRate = 1.5;
    p.quantity = 7;
    p.tradeUnit = 10000;
    p.pyramidMode = 0;
  });
  const INT_PTR result = Run([&](Dlg& d) {
    const struct {
      int id;
      const char* text;
    } shown[] = {{Dlg::IDC_MAXBARSBACK, "120"}, {Dlg::IDC_DEC_PROFIT, "3"}, {Dlg::IDC_MULTIPLIER, "1.5"},
                 {Dlg::IDC_COMMISSION, "12.25"}, {Dlg::IDC_CAPITAL, "5000000"}, {Dlg::IDC_INTEREST, "1.5"},
                 {Dlg::IDC_QUANTITY, "7"}, {Dlg::IDC_QUANTITY_UNIT, "10,000"}, {Dlg::IDC_PYRAMID_COUNT, "50"}};
    // The trade unit 10000 is shown with its separator. The pyramid count is not set above, so its
    // 50 is the value a new strategy starts with.
    for (const auto& s : shown) EXPECT_EQ(Field(d, s.id), s.text) << s.id;
    // Only two fields are edited. The others go from property to text and back, and the checks
    // below show that 1.5 and the units survive that.
    d.Field(Dlg::IDC_MAXBARSBACK)->SetValue(300);
    d.Field(Dlg::IDC_SLIPPAGE)->SetValue(0.5);
  });
  EXPECT_EQ(result, IDOK);
  const QN2::TradeProp& p = strategy_->GetTradeProp();
  EXPECT_EQ(p.maxBarsBack, 300);
  EXPECT_DOUBLE_EQ(p.slippageAmount, 0.5);
  EXPECT_DOUBLE_EQ(p.bigPointValue, 1.5);
  EXPECT_EQ(p.commissionUnit, 1);
  EXPECT_EQ(p.tradeUnit, 10000);
  EXPECT_EQ(p.pyramidMode, 1) << "always stored as 1";
}

TEST_F(OptionsTest, QuantityUnitLabels) {
  const struct {
    int unit;
    const char* label;
  } cases[] = {{1000, "1,000"}, {10000, "10,000"}, {100000, "100,000"}, {5, "100,000"}};
  // A unit outside the three known ones, such as 5, takes the last label.
  for (const auto& c : cases) EXPECT_STREQ(QuantityUnitLabel(c.unit), c.label) << c.unit;
  SetProp([](QN2::TradeProp& p) { p.tradeUnit = 5; });
  // Opening the dialog and pressing OK without an edit is enough to replace the unknown 5 with
  // 100000.
  Run([](Dlg&) {});
  EXPECT_EQ(strategy_->GetTradeProp().tradeUnit, 100000);
}

TEST_F(OptionsTest, BSymbolsRefuseATradeSizeBelowFive) {
  QN2::SymbolInfo info = series_->GetSymbolInfo();
  info.code = "B1234567";
  series_->SetSymbolInfo(info);
  SetProp([](QN2::TradeProp& p) { p.quantity = 4; });
  // The dialog is not touched, so the refusal comes from the stored quantity of 4 alone.
  EXPECT_EQ(Run([](Dlg&) {}), IDCANCEL);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], platform::Utf8ToSjis("1注文あたりの下限数量を超えていないため、\n受付できません。（下限数量：500,000）"));
  boxes_.clear();
  // 5 is the lowest quantity accepted, so the same symbol now passes without a message.
  EXPECT_EQ(Run([](Dlg& d) { d.Field(Dlg::IDC_QUANTITY)->SetValue(5); }), IDOK);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(OptionsTest, AnalysisMinutesAboveTheBoundKeepTheDialogOpen) {
  SetProp([](QN2::TradeProp& p) { p.analysisMinutes = 2; });
  // 6 is above the series' 5 minutes and is refused; 5 itself is still allowed, as the second run
  // shows.
  EXPECT_EQ(Run([](Dlg& d) { d.Field(Dlg::IDC_ANALYSIS_MINUTES)->SetValue(6); }), IDCANCEL);
  ASSERT_EQ(boxes_.size(), 1u);
  // Looks only for the bound's digit, so the test does not depend on the wording of the message.
  EXPECT_NE(boxes_[0].find('5'), std::string::npos) << boxes_[0];
  EXPECT_EQ(strategy_->GetTradeProp().analysisMinutes, 2) << "nothing applied";
  EXPECT_EQ(Run([](Dlg& d) { d.Field(Dlg::IDC_ANALYSIS_MINUTES)->SetValue(5); }), IDOK);
  EXPECT_EQ(strategy_->GetTradeProp().analysisMinutes, 5);
}

TEST_F(OptionsTest, AZeroMultiplierBecomesOneAndResetTakesTheBaseValue) {
  Run(
      [](Dlg& d) {
        const struct {
          double typed;
          const char* after;
        } cases[] = {{0, "1"}, {0.0000001, "0.0000001"}, {3, "3"}};
        for (const auto& c : cases) {
          d.Field(Dlg::IDC_MULTIPLIER)->SetValue(c.typed);
          // Tells the dialog that the field lost the focus: the control id is in the low word and
          // the notification in the high word. The correction happens in that handler, not in
          // SetValue.
          d.SendMessage(WM_COMMAND, MAKEWPARAM(Dlg::IDC_MULTIPLIER, EN_KILLFOCUS),
                        reinterpret_cast<LPARAM>(d.Field(Dlg::IDC_MULTIPLIER)->m_hWnd));
          // 0.0000001 must not be taken for zero, since the field holds seven decimals.
          EXPECT_EQ(d.ControlText(Dlg::IDC_MULTIPLIER), c.after) << c.typed;
        }
        Click(d, Dlg::IDC_RESET_MULTIPLIER);
        // This is defaultBigPointValue of the symbol set in SetUp, not the strategy's own
        // multiplier.
        EXPECT_EQ(d.ControlText(Dlg::IDC_MULTIPLIER), "250");
      },
      false);
}

TEST_F(OptionsTest, SoundListSelectsTheStoredSoundAndSavesItsPath) {
  const std::string stored = SoundPath("bell");
  SetProp([&](QN2::TradeProp& p) {
    p.soundOn = 1;
    std::snprintf(p.soundFile, sizeof p.soundFile, "%s", stored.c_str());
  });
  Run([&](Dlg& d) {
    EXPECT_EQ(d.CheckOf(Dlg::IDC_SOUND), 1);
    // The list shows the bare file name, while the property holds the full path.
    EXPECT_EQ(d.ControlText(Dlg::IDC_SOUND_LIST), "bell");
    // Playing goes through the sound hook, so the path the dialog would play can be compared with
    // the stored one.
    Click(d, Dlg::IDC_SOUND_TEST);
  });
  EXPECT_EQ(played_, (std::vector<std::string>{stored}));
  EXPECT_EQ(strategy_->GetTradeProp().soundOn, 1);
  EXPECT_STREQ(strategy_->GetTradeProp().soundFile, stored.c_str());
}

TEST_F(OptionsTest, AStoredSoundThatIsNotInTheFolderLoadsUnchecked) {
  SetProp([](QN2::TradeProp& p) {
    p.soundOn = 1;
    // The path lies outside the test's sound folder, so no list entry can match it.
    std::snprintf(p.soundFile, sizeof p.soundFile, "%s", "C:\\old\\gone.wav");
  });
  Run([](Dlg& d) {
    EXPECT_EQ(d.CheckOf(Dlg::IDC_SOUND), 0);
    EXPECT_FALSE(d.GetDlgItem(Dlg::IDC_SOUND_LIST)->IsWindowEnabled());
  });
  EXPECT_EQ(strategy_->GetTradeProp().soundOn, 0) << "checked with nothing selected saves sound off";
}

TEST_F(OptionsTest, ALongSoundPathIsRefusedNotCut) {
  // The 90 extra letters make the whole path longer than the soundFile array can hold.
  const std::string deep = (dir_ / std::string(90, 'd')).string();
  fs::create_directories(fs::path(deep) / "data" / "sound");
  std::ofstream(fs::path(deep) / "data" / "sound" / "bell.wav") << "RIFF";
  FnSetCommonData("OVPATH_HOME", deep);
  EXPECT_EQ(Run([](Dlg& d) {
              d.SetCheckOf(Dlg::IDC_SOUND, 1);
              // bell is the only sound in this folder, so it is entry 0.
              static_cast<CComboBox*>(d.GetDlgItem(Dlg::IDC_SOUND_LIST))->SetCurSel(0);
            }),
            IDCANCEL);
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(strategy_->GetTradeProp().soundOn, 0);
}

TEST_F(OptionsTest, AddCopiesANewSoundAndRefusesAnExistingName) {
  // This test needs one hook for both the options dialog and the file dialog it opens, so it does
  // not use Run.
  platform::mfc::SetModalHook(nullptr);
  Dlg dialog(&host_, strategy_, series_);
  int fileDialogs = 0;
  std::string chosen = "/tmp/incoming/siren.wav";
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    // The file dialog starts its own modal loop inside the Add click and comes back into this same
    // hook. It answers with whatever chosen holds at that moment.
    if (loop.kind == platform::mfc::ModalLoop::FileDialog) {
      ++fileDialogs;
      loop.fileDialog->SetPathName(chosen.c_str());
      return IDOK;
    }
    Click(dialog, Dlg::IDC_SOUND_ADD);
    EXPECT_EQ(dialog.ControlText(Dlg::IDC_SOUND_LIST), "siren");
    chosen = "/tmp/incoming/bell.wav";
    Click(dialog, Dlg::IDC_SOUND_ADD);
    // The refused bell leaves the selection on siren, so siren is the file that is deleted.
    Click(dialog, Dlg::IDC_SOUND_DELETE);
    return IDCANCEL;
  });
  dialog.DoModal();
  // The hook refers to local variables, so it is removed before they go out of scope.
  platform::mfc::SetModalHook(nullptr);
  EXPECT_EQ(fileDialogs, 2);
  EXPECT_EQ(copies_, (std::vector<std::string>{"/tmp/incoming/siren.wav -> " + SoundPath("siren")}));
  ASSERT_EQ(boxes_.size(), 1u) << "bell exists already";
  EXPECT_EQ(boxes_[0], Text("MCTW_EXISTSAMEFILE"));
  EXPECT_EQ(trashed_, (std::vector<std::string>{SoundPath("siren")}));
}

TEST_F(OptionsTest, OptionsConfirmedThenSettingsCancelledLeaveTheChartStrategy) {
  // The options write the working strategy of the settings dialog only; here
  // the strategy given is that working copy.
  QN2::IndiManager working;
  // Made by its own manager, so the copy shares no strategy object with the chart.
  QN2::Strategy* copy = working.NewStrategy();
  *copy = *strategy_;
  Dlg dialog(&host_, copy, series_);
  RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
    dialog.Field(Dlg::IDC_MAXBARSBACK)->SetValue(999);
    Click(dialog, Dlg::IDC_OK);
    return std::nullopt;
  });
  EXPECT_EQ(copy->GetTradeProp().maxBarsBack, 999);
  // The 50 is the value from before; confirming the options does not reach the chart's strategy.
  EXPECT_EQ(strategy_->GetTradeProp().maxBarsBack, 50);
}

}  // namespace
