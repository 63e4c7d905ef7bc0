// The indicator settings dialog: a working copy edited on four pages, OK
// copying it back with the chart indicator's ids, Cancel leaving the chart
// indicator as it was, and the pages' refusals.
#include "IndicatorDialogFixture.h"
#include "IndicatorSettingDlg.h"
#include "platform/sjis.h"

#include <QTest>

#include <algorithm>
#include <utility>
#include <vector>

#pragma GCC visibility push(hidden)

namespace {

using inddlgtest::IndicatorDialogTest;

// Runs the indicator settings dialog modally against a real chart. A test adds an indicator, Open
// names it through a chart property, and a lambda edits the pages and ends with OK or Cancel while
// the dialog is up. Checks inside the lambda look at the pages and the working copy; checks after
// Open look at the chart indicator, the object that OK may change. Message boxes are collected in
// boxes_ and boxTypes_, so a refusal is recognised by its text and icon. The parameterised
// fixtures further down reuse Open for input limits, failed preview runs, decimals and alert keys.
class SettingsDialogTest : public IndicatorDialogTest {
 protected:
  void SetUp() override {
    IndicatorDialogTest::SetUp();
    MakeChart();
  }
  // Opens the dialog for the indicator as the chart asks for it.
  INT_PTR Open(QN2::Indicator* indicator, std::function<void(CIndicatorSettingDlg&)> drive) {
    // The dialog is given no indicator pointer. It gets the chart, and the sequence id travels as
    // decimal text in this property, so the property must be set before the dialog runs.
    chart_->SetStringProperty("INDI_SEQUENCEID", 0, CString(std::to_string(indicator->GetSeqId()).c_str()));
    chart_->SetStringProperty("INDI_SELECTEDLINEINDEX", 0, "0");
    // The scope object lives until the function returns, so the dialog is both constructed and run
    // with QCChart as the resource module.
    AfxResourceModule scope("QCChart", 0);
    CIndicatorSettingDlg dialog;
    dialog.m_pChartCtrl = chart_;
    const INT_PTR result = Run<CIndicatorSettingDlg>(dialog, drive);
    // Read before the local dialog goes away; afterwards the tests can only reach this copy.
    selectedSeries_ = dialog.m_nSelectedOhlcId;
    return result;
  }
  // The control is used without a check, so the id has to belong to the page that is passed in.
  static void SetText(CWnd* page, UINT id, const char* text) { page->GetDlgItem(id)->SetWindowText(text); }
  // Starts at a value no test expects, so a 0 found here after a run was really put there by Open.
  int selectedSeries_ = -2;
};

TEST_F(SettingsDialogTest, TheWorkingCopyStartsAsTheChartIndicatorAndAlwaysFitsItsScaleToTheVisibleBars) {
  QN2::Indicator* macd = AddIndicator("MACD");
  // Set to "1" on purpose: the working copy is expected to hold "0", and only a differing start
  // value tells a forced setting from a copied one.
  macd->SetMiscProp("INDI_YSCALEMINMAX_TYPE", "1");
  Open(macd, [&](CIndicatorSettingDlg& d) {
    QN2::Indicator* working = d.WorkingCopy();
    ASSERT_NE(working, nullptr);
    // A different object with the same title and series: edits go to the copy, and the chart keeps
    // drawing from the original.
    EXPECT_NE(working, macd);
    EXPECT_EQ(working->GetTitle(), "MACD");
    EXPECT_EQ(working->GetOhlcId(), 0);
    // The one value that does not follow the chart indicator. The original still has "1" here, and
    // the last check of the test confirms that it keeps it when the dialog ends without OK.
    EXPECT_EQ(working->GetMiscMap().at("INDI_YSCALEMINMAX_TYPE"), "0");
    EXPECT_EQ(d.m_tabCtrl.GetItemCount(), 4);
    EXPECT_EQ(d.m_pInputsPage->RowCount(), 3);
    EXPECT_EQ(std::string(d.m_pInputsPage->RowCaption(0)), "FAST");
    Keep(d, "settings_dialog.png");
    // Starts at 1 because the picture of the freshly opened dialog is already taken. Setting the
    // tab by code sends no change notice, so ShowSelectedPage has to be called to bring the page
    // forward.
    for (int tab = 1; tab < 4; ++tab) {
      d.m_tabCtrl.SetCurSel(tab);
      d.ShowSelectedPage();
      Keep(d, "settings_page" + std::to_string(tab) + ".png");
    }
  });
  EXPECT_EQ(macd->GetMiscMap().at("INDI_YSCALEMINMAX_TYPE"), "1");
}

// The keyboard goes round the whole dialog: Tab from the page tabs reaches
// OK, キャンセル and the shown page's controls, and comes back to the tabs;
// the hidden pages' controls are passed over. Shift+Tab leaves the page at
// its first control.
TEST_F(SettingsDialogTest, TabGoesRoundTheButtonsAndTheShownPage) {
  QN2::Indicator* macd = AddIndicator("MACD");
  Open(macd, [&](CIndicatorSettingDlg& d) {
    d.m_tabCtrl.SetCurSel(0);
    d.ShowSelectedPage();
    // The round starts at the tabs, so coming back to them is the sign that it is complete.
    d.m_tabCtrl.SetFocus();
    // Sends the key to whatever widget has the focus now and returns the window that has it
    // afterwards, so repeated calls walk the tab order one stop at a time.
    const auto tab = [](Qt::KeyboardModifiers mods) {
      QTest::keyClick(CWnd::GetFocus()->GetWidget(), Qt::Key_Tab, mods);
      return CWnd::GetFocus();
    };
    // Keeps the parent next to the id, because the parent is what tells a control of the dialog
    // itself from one of a page, and the shown page from a hidden one.
    std::vector<std::pair<CWnd*, int>> reached;
    // The walk ends at the tabs, at a lost focus or after 40 stops. The cap keeps a tab order that
    // never returns from hanging the test; the assertion after the loop then reports it.
    for (CWnd* f = tab({}); f && f != &d.m_tabCtrl && reached.size() < 40; f = tab({}))
      reached.emplace_back(f->GetParent(), f->GetDlgCtrlID());
    ASSERT_EQ(CWnd::GetFocus(), &d.m_tabCtrl) << "back to the tabs";
    const auto has = [&](CWnd* parent, int id) {
      return std::find(reached.begin(), reached.end(), std::pair<CWnd*, int>(parent, id)) != reached.end();
    };
    for (int id : {IDOK, IDCANCEL}) EXPECT_TRUE(has(&d, id)) << id;
    CWnd* page = d.m_pLineStylePage;
    for (int id : {4266, 4272, 4080, 278, 4015}) EXPECT_TRUE(has(page, id)) << "the shown page's " << id;
    for (const auto& [parent, id] : reached)
      EXPECT_TRUE(parent == &d || parent == page) << "a hidden page's control " << id;
    // Control 4266 is the page's first stop, so one step backwards has to land outside the page.
    page->GetDlgItem(4266)->SetFocus();
    EXPECT_NE(tab(Qt::ShiftModifier)->GetParent(), page) << "Shift+Tab from the page's first control";
  });
}

TEST_F(SettingsDialogTest, CancelAfterEditsOnEveryPageLeavesTheChartIndicatorAsItWas) {
  QN2::Indicator* macd = AddIndicator("MACD");
  // The serialized properties, the misc map and the line colour are recorded separately and
  // compared again after Cancel.
  const std::string before = macd->SerializeProperties();
  // Plain auto makes a copy even where the getter returns a reference, so a later change in the
  // indicator's own map would show up in the comparison.
  const auto misc = macd->GetMiscMap();
  const int colour = macd->ResultLines()[0].Property().color;
  const INT_PTR result = Open(macd, [&](CIndicatorSettingDlg& d) {
    // Line style: a new colour and a dash style for the first line.
    d.m_pLineStylePage->m_pickerFirst.SetColor(RGB(1, 2, 3));
    // Setting the picker's colour is not enough by itself. This message, with the colour in wParam
    // and the control number in lParam, is what the page receives when a colour is picked.
    d.m_pLineStylePage->SendMessage(CPN_SELCHANGE, RGB(1, 2, 3), 4260);
    Click(d.m_pLineStylePage, 4080);
    // Inputs, placement and alert.
    d.m_pInputsPage->RowEdit(0)->SetWindowText("5");
    // Writes the typed row into the working copy at once, without waiting for OK; that is why "5"
    // can be read back from the copy a few lines further on.
    ASSERT_TRUE(d.m_pInputsPage->ApplyInputs());
    d.m_pPlacementPage->CheckRadioButton(4577, 4578, 4573);
    Click(d.m_pPlacementPage, 4573);
    // CheckDlgButton changes only the mark and sends no notice, so the click that follows is
    // needed to run the page's handler.
    d.m_pAlertPage->CheckDlgButton(284, 1);
    Click(d.m_pAlertPage, 284);
    // Shows that the edits did arrive in the working copy. Without this, an unchanged chart
    // indicator after Cancel would prove nothing.
    EXPECT_EQ(d.WorkingCopy()->ResultLines()[0].Property().color, static_cast<int>(RGB(1, 2, 3)));
    EXPECT_EQ(d.WorkingCopy()->GetIndiParam("FAST", 1), "5");
    // Escape inside a page cancels the whole dialog.
    d.m_pAlertPage->SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(macd->SerializeProperties(), before);
  EXPECT_EQ(macd->GetMiscMap(), misc);
  EXPECT_EQ(macd->ResultLines()[0].Property().color, colour);
  EXPECT_EQ(macd->GetIndiParam("FAST", 1), "12");
}

TEST_F(SettingsDialogTest, OkCopiesTheWorkingCopyBackAndKeepsTheIndicatorsSequenceAndSeriesIds) {
  // A second indicator comes first on the chart, so the dialog has to find MACD by its sequence id
  // and cannot simply take the first one.
  AddIndicator("RSI");
  QN2::Indicator* macd = AddIndicator("MACD");
  const int seqId = macd->GetSeqId();
  const INT_PTR result = Open(macd, [&](CIndicatorSettingDlg& d) {
    EXPECT_NE(d.WorkingCopy()->GetSeqId(), -1);
    d.m_pLineStylePage->m_pickerFirst.SetColor(RGB(10, 20, 30));
    d.m_pLineStylePage->SendMessage(CPN_SELCHANGE, RGB(10, 20, 30), 4260);
    // Only the text is changed here; ApplyInputs is not called. The "21" found after the run
    // therefore shows that OK applies the inputs page itself.
    d.m_pInputsPage->RowEdit(2)->SetWindowText("21");
    // No click follows, so the alert switch is taken from the state of the box at the time of OK.
    d.m_pAlertPage->CheckDlgButton(284, 1);
    d.OnOK();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(macd->GetSeqId(), seqId);
  EXPECT_EQ(macd->GetOhlcId(), 0);
  // The id still leads to the same object, so OK fills the existing indicator instead of putting a
  // new one in its place; pointers held elsewhere stay good.
  EXPECT_EQ(chart_->GetIndicator(seqId), macd);
  EXPECT_EQ(macd->ResultLines()[0].Property().color, static_cast<int>(RGB(10, 20, 30)));
  EXPECT_EQ(macd->GetIndiParam("PERIOD", 1), "21");
  EXPECT_EQ(macd->GetMiscMap().at("INDI_ALERT_ENABLE"), "1");
  EXPECT_EQ(selectedSeries_, 0);
}

TEST_F(SettingsDialogTest, APatternIndicatorShowsOnlyTheFirstTwoTabsAndStillAppliesTheHiddenPages) {
  QN2::Indicator* doji = AddIndicator("Doji");
  const INT_PTR result = Open(doji, [&](CIndicatorSettingDlg& d) {
    // Only the tabs are fewer. All page objects still exist, as the use of the placement page on
    // the next line shows, and OK goes through them too.
    EXPECT_EQ(d.m_tabCtrl.GetItemCount(), 2);
    EXPECT_FALSE(d.m_pPlacementPage->IsWindowVisible());
    d.OnOK();
  });
  EXPECT_EQ(result, IDOK);
  // This key belongs to the alert page, which has no tab here. Finding it written proves that OK
  // applied a page the user could not open.
  EXPECT_EQ(doji->GetMiscMap().at("INDI_ALERT_ENABLE"), "0");
}

TEST_F(SettingsDialogTest, TheLastShownTabIsShownAgainNextTimeWhenTheIndicatorHasIt) {
  QN2::Indicator* rsi = AddIndicator("RSI");
  Open(rsi, [&](CIndicatorSettingDlg& d) {
    EXPECT_EQ(d.m_tabCtrl.GetCurSel(), 0);
    d.m_tabCtrl.SetCurSel(3);
    // A tab change made by code sends no notice, so the one a user's click would cause is built by
    // hand. The id 4714 stands both in the header and in wParam.
    NMHDR header{d.m_tabCtrl.GetSafeHwnd(), 4714, TCN_SELCHANGE};
    d.SendMessage(WM_NOTIFY, 4714, reinterpret_cast<LPARAM>(&header));
    EXPECT_TRUE(d.m_pAlertPage->IsWindowVisible());
    EXPECT_FALSE(d.m_pLineStylePage->IsWindowVisible());
  });
  // This is a new dialog object, so the remembered tab must be kept somewhere that outlives the
  // dialog.
  Open(rsi, [&](CIndicatorSettingDlg& d) {
    EXPECT_EQ(d.m_tabCtrl.GetCurSel(), 3);
    EXPECT_TRUE(d.m_pAlertPage->IsWindowVisible());
  });
  // Index 3 is still remembered from the second run, but the pattern indicator's tabs end at index
  // 1, so the dialog has to fall back to 0.
  QN2::Indicator* doji = AddIndicator("Doji");
  Open(doji, [&](CIndicatorSettingDlg& d) {
    EXPECT_EQ(d.m_tabCtrl.GetCurSel(), 0);  // a pattern indicator has two tabs only
    EXPECT_TRUE(d.m_pLineStylePage->IsWindowVisible());
  });
}

TEST_F(SettingsDialogTest, OkDoesNothingWhenTheIndicatorsSeriesIsGoneFromTheChart) {
  QN2::Indicator* rsi = AddIndicator("RSI");
  const INT_PTR result = Open(rsi, [&](CIndicatorSettingDlg& d) {
    // Moves the chart indicator to another series while the dialog is open, so the series has to
    // be looked up again at OK and not only when the dialog opens.
    rsi->SetOhlcId(7);
    d.OnOK();
    EXPECT_TRUE(boxes_.empty());
  });
  // Nothing in the lambda cancels, and an accepted OK gives IDOK. IDCANCEL therefore means that OK
  // left the dialog open, and it did so without a message.
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(rsi->GetSeqId() > 0, true);
}

// The text typed into the first input row and whether OK takes it.
struct InputCase {
  const char* value;
  bool accepted;
};

class InputLimitTest : public SettingsDialogTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputLimitTest, ValuesAbove32767AreRefusedWithTheRowNamed) {
  QN2::Indicator* rsi = AddIndicator("RSI");
  const InputCase c = GetParam();
  Open(rsi, [&](CIndicatorSettingDlg& d) {
    d.m_pInputsPage->RowEdit(0)->SetWindowText(c.value);
    d.OnOK();
  });
  if (c.accepted) {
    EXPECT_TRUE(boxes_.empty());
    // An accepted value is stored as the text that was typed.
    EXPECT_EQ(rsi->GetIndiParam("PERIOD", 1), c.value);
  } else {
    ASSERT_EQ(boxes_.size(), 1u);
    // For "40000" the box reads 無効な入力値です 'PERIOD:40000'. The expected text is converted because
    // the dialog hands its messages over in Shift-JIS.
    EXPECT_EQ(boxes_[0], platform::Utf8ToSjis("無効な入力値です") + " 'PERIOD:" + c.value + "'");
    // The mask 0xF0 keeps only the icon bits of the box type; 16 is the error icon, MB_ICONERROR.
    EXPECT_EQ(boxTypes_[0] & 0xF0u, 16u);
    // The refused text never reaches the chart indicator, which keeps its 14.
    EXPECT_EQ(rsi->GetIndiParam("PERIOD", 1), "14");
  }
}

// 32767 is the largest value that passes. 32767.5 is refused as well, so the fraction is not cut
// off before the comparison.
INSTANTIATE_TEST_SUITE_P(Limits, InputLimitTest,
                         ::testing::Values(InputCase{"32767", true}, InputCase{"32767.5", false},
                                           InputCase{"40000", false}, InputCase{"7", true}));

// A preview run that fails is told in the screen's own words: the
// formula's run-time error names the indicator that could not be
// calculated; any other failure shows its text, on the inputs page with the
// module's wording for "invalid value". The line-style page tells it in a
// plain box and goes on; the inputs page with the error icon, and OK then
// keeps the dialog open with the chart indicator as it was.
struct RunFailureCase {
  // Added to every failure message, to tell which case went wrong.
  const char* what;
  // Chooses which of ScaledClose's two sets gets "RSI", and with it the kind of error that the
  // next calculation raises.
  bool engineError;
  const char* lineStyleBox;  // UTF-8
  // UTF-8 as well; both texts are converted to Shift-JIS before they are compared.
  const char* inputsBox;
};

class RunFailureTest : public SettingsDialogTest, public ::testing::WithParamInterface<RunFailureCase> {};

TEST_P(RunFailureTest, TheLineStyleAndInputsPagesTellAFailedPreviewRun) {
  const RunFailureCase c = GetParam();
  QN2::Indicator* rsi = AddIndicator("RSI");
  const INT_PTR result = Open(rsi, [&](CIndicatorSettingDlg& d) {
    // Emptied once the dialog is open, so that boxes_[0] is certain to come from the preview run
    // started below. The error is armed only after this, because opening the dialog has to
    // succeed.
    boxes_.clear();
    boxTypes_.clear();
    (c.engineError ? inddlgtest::ScaledClose::failing : inddlgtest::ScaledClose::broken).insert("RSI");
    CIndicatorLineStylePage& page = *d.m_pLineStylePage;
    // Selecting the style by code sends no notice; the CBN_SELCHANGE message that follows makes
    // the page take the style over and run the preview.
    page.m_comboStyle.SelectStyle(2);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(4264, CBN_SELCHANGE), reinterpret_cast<LPARAM>(page.m_comboStyle.GetSafeHwnd()));
    ASSERT_EQ(boxes_.size(), 1u) << c.what;
    EXPECT_EQ(boxes_[0], platform::Utf8ToSjis(c.lineStyleBox)) << c.what;
    // Compared whole, without the icon mask: MB_OK is 0, so any icon bit would fail the check.
    EXPECT_EQ(boxTypes_[0], static_cast<UINT>(MB_OK)) << c.what;
    // The failed run does not undo the edit. Style 2 stays in the working copy, while the chart
    // indicator is still at 1 after the dialog is cancelled.
    EXPECT_EQ(d.WorkingCopy()->ResultLines()[0].Property().style, 2) << c.what << ": the style is kept";
    d.m_pInputsPage->RowEdit(0)->SetWindowText("7");
    // OK applies the new period, which calculates the indicator again. The error is still armed,
    // so a second box appears and the dialog must not close.
    d.OnOK();
    ASSERT_EQ(boxes_.size(), 2u) << c.what;
    EXPECT_EQ(boxes_[1], platform::Utf8ToSjis(c.inputsBox)) << c.what;
    EXPECT_EQ(boxTypes_[1] & 0xF0u, 16u) << c.what;
    // The refused OK left the dialog open, so it is closed here by an explicit cancel.
    d.SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(result, IDCANCEL) << c.what << ": OK kept the dialog open";
  EXPECT_EQ(rsi->GetIndiParam("PERIOD", 1), "14") << c.what;
  EXPECT_EQ(rsi->ResultLines()[0].Property().style, 1) << c.what;
}

// In the second case the error text "result: invalid value of length" is shown unchanged by the
// line-style page, while the inputs page replaces just the words "invalid value" and keeps the
// rest around them.
INSTANTIATE_TEST_SUITE_P(
    Failures, RunFailureTest,
    ::testing::Values(RunFailureCase{"the formula's run-time error", true, " の RSI を計算できませんでした。",
                                     " の RSI を計算できませんでした。"},
                      RunFailureCase{"another standard exception", false, "result: invalid value of length",
                                     "result: 無効な入力値です of length"}));

TEST_F(SettingsDialogTest, AUserRangeWhoseUpperEndIsNotAboveTheLowerIsRefusedAndTheDialogStaysOpen) {
  QN2::Indicator* rsi = AddIndicator("RSI");
  const INT_PTR result = Open(rsi, [&](CIndicatorSettingDlg& d) {
    d.m_pPlacementPage->CheckRadioButton(4577, 4578, 4578);
    Click(d.m_pPlacementPage, 4578);
    // 4152 holds the upper end and 4153 the lower, as the stored values at the end show. With 50
    // in both, the range has no height and is refused.
    SetText(d.m_pPlacementPage, 4152, "50");
    SetText(d.m_pPlacementPage, 4153, "50");
    d.OnOK();
    EXPECT_EQ(boxes_.size(), 1u);
    // The same dialog is corrected and confirmed again. With 10 below 50 the range is valid, and
    // IDOK can only come from this second attempt.
    SetText(d.m_pPlacementPage, 4153, "10");
    d.OnOK();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(rsi->GetMiscMap().at("INDI_YSCALEMINMAX_TYPE"), "2");
  // Compared as numbers, so the test does not depend on how many decimals the stored text has.
  EXPECT_DOUBLE_EQ(std::atof(rsi->GetMiscMap().at("INDI_YSCALEMINMAX_USERMINVALUE").c_str()), 10);
  EXPECT_DOUBLE_EQ(std::atof(rsi->GetMiscMap().at("INDI_YSCALEMINMAX_USERMAXVALUE").c_str()), 50);
}

TEST_F(SettingsDialogTest, ASharedScaleLeavesTheScaleTypeUnwrittenAndTheDecimalsTravel) {
  QN2::Indicator* rsi = AddIndicator("RSI");
  rsi->SetDisplayDecimal("N4");
  Open(rsi, [&](CIndicatorSettingDlg& d) {
    // Set directly on the page's member without a click, so no radio button handler runs and only
    // OK sees the option.
    d.m_pPlacementPage->m_nYScaleOption = 4;
    EXPECT_EQ(d.m_pPlacementPage->m_comboDecimalMode.GetCurSel() >= 0, true);
    d.OnOK();
  });
  EXPECT_EQ(rsi->GetMiscMap().at("INDI_YSCALEMINMAX_TYPE"), "0");  // the working copy's own value
  EXPECT_EQ(rsi->DisplayDecimal(), "N4");
}

struct DecimalCase {
  // The decimals text the indicator has before the dialog opens.
  const char* stored;
  int selected;  // -1: no mode entry selected
  const char* written;
};

class DecimalsTest : public SettingsDialogTest, public ::testing::WithParamInterface<DecimalCase> {};

TEST_P(DecimalsTest, TheDecimalsTextChoosesTheModeAndOkWritesItBackOnlyWhenAModeIsChosen) {
  QN2::Indicator* rsi = AddIndicator("RSI");
  rsi->SetDisplayDecimal(GetParam().stored);
  Open(rsi, [&](CIndicatorSettingDlg& d) {
    CComboBox& mode = d.m_pPlacementPage->m_comboDecimalMode;
    const int selected = mode.GetCurSel();
    // Compares the entry's item data, which is the mode letter, and not its position in the list;
    // a missing selection is mapped to -1.
    EXPECT_EQ(selected < 0 ? -1 : static_cast<int>(mode.GetItemData(selected)), GetParam().selected);
    d.OnOK();
  });
  EXPECT_EQ(rsi->DisplayDecimal(), GetParam().written);
}

// "N" has a mode letter but no digit count. It selects no mode, and since OK then writes nothing,
// the text comes back as it was.
INSTANTIATE_TEST_SUITE_P(Decimals, DecimalsTest,
                         ::testing::Values(DecimalCase{"P2", 'P', "P2"}, DecimalCase{"N4", 'N', "N4"},
                                           DecimalCase{"N", -1, "N"}, DecimalCase{"", -1, ""}));

struct AlertCase {
  const char* name;
  // Check states as CheckDlgButton takes them, 0 or 1.
  int enabled, sound, popup, hit;
  bool fileSelected;
  // Only the keys listed here are compared; a case says nothing about the others.
  std::map<std::string, std::string> expected;
};

class AlertWriteTest : public SettingsDialogTest, public ::testing::WithParamInterface<AlertCase> {};

TEST_P(AlertWriteTest, OkWritesTheAlertKeysAsFarAsTheAlertIsOn) {
  // The sound file has to be there before the dialog opens for its list to offer it. The temporary
  // stream closes at the end of the statement, so the file is complete by then.
  std::ofstream(home_ / "data" / "sound" / "bell.wav") << "RIFF";
  QN2::Indicator* rsi = AddIndicator("RSI");
  // Start values that differ from what the cases write, so a key that OK leaves alone can be told
  // from one it overwrites.
  rsi->SetMiscProp("INDI_ALERT_AUDIOFILE", "old");
  rsi->SetMiscProp("INDI_ALERT_ISVISUAL", "1");
  const AlertCase c = GetParam();
  Open(rsi, [&](CIndicatorSettingDlg& d) {
    CIndicatorAlertPage* page = d.m_pAlertPage;
    page->CheckDlgButton(284, c.enabled);
    page->CheckDlgButton(4299, c.sound);
    page->CheckDlgButton(4300, c.popup);
    page->CheckDlgButton(369, c.hit);
    // Index 0 is bell.wav, stored later as "bell"; -1 removes the selection.
    page->m_comboSound.SetCurSel(c.fileSelected ? 0 : -1);
    d.OnOK();
  });
  for (const auto& [key, value] : c.expected) EXPECT_EQ(rsi->GetMiscMap().at(key), value) << key;
}

// With the alert off, the ticked sound and hit boxes are not stored and the old values remain. In
// the last case sound is ticked but no file is selected, so INDI_ALERT_ISAUDIO becomes "0" and the
// old file name survives.
INSTANTIATE_TEST_SUITE_P(
    Alerts, AlertWriteTest,
    ::testing::Values(
        AlertCase{"off writes only the switch", 0, 1, 0, 1, true,
                  {{"INDI_ALERT_ENABLE", "0"}, {"INDI_ALERT_AUDIOFILE", "old"}, {"INDI_ALERT_ISVISUAL", "1"}}},
        AlertCase{"sound with a file", 1, 1, 0, 1, true,
                  {{"INDI_ALERT_ENABLE", "1"},
                   {"INDI_ALERT_ISAUDIO", "1"},
                   {"INDI_ALERT_AUDIOFILE", "bell"},
                   {"INDI_ALERT_ISVISUAL", "0"},
                   {"INDI_ALERT_HITINVALID", "1"}}},
        AlertCase{"sound without a file keeps the old file", 1, 1, 1, 0, false,
                  {{"INDI_ALERT_ISAUDIO", "0"},
                   {"INDI_ALERT_AUDIOFILE", "old"},
                   {"INDI_ALERT_ISVISUAL", "1"},
                   {"INDI_ALERT_VISUALTYPE", "0"},
                   {"INDI_ALERT_HITINVALID", "0"}}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so "sound
      // with a file" becomes sound_with_a_file. The cast is needed because isalnum is undefined
      // for negative char values. The results have to stay distinct from each other.
      std::string name = info.param.name;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
