// The strategy settings dialog: the signal list from the formula store, its
// buttons, the add-strategy step and what OK writes into the chart.
#include "StgPropFixture.h"
#include "StrategySettingDlg.h"
#include "platform/mfc/controls.h"

namespace {

using namespace stgproptest;

// Runs the strategy settings dialog on a chart strategy whose formulas lie in a test database. The
// dialog edits a working copy: moving, deleting and switching rows changes the list and that copy,
// and OK writes it to the chart strategy. The tests therefore read the list or WorkingStrategy()
// while the dialog runs, and the chart strategy after it has closed. In insert mode the dialog
// first opens the add-strategy dialog, which a nested handler answers. The symbol's point value,
// trade unit and code shape the trade properties the copy starts with.
class SettingsTest : public StgPropTest {
 protected:
  void SetUp() override {
    StgPropTest::SetUp();
    // The last number is a sum of kind bits, as the four remarks show: 32 is long entries, 96 adds
    // 64 for long exits, and 160 is 32 plus 128 for short entries. 480 adds the remaining 256 for
    // short exits.
    Store("S1", "lsi", "1", "480");   // verified, all four kinds
    Store("S2", "lsi", "0", "32");    // unverified, long entries only
    Store("S3", "lsi", "1", "160");   // verified, long and short entries
    Store("GONE", "lsi", "1", "480");
    Store("M1", "msi", "1", "96");    // a strategy: long entries and exits
    Store("M2", "msi", "0", "480");
    series_ = chart_.NewOHLCData();
    QN2::SymbolInfo info = series_->GetSymbolInfo();
    info.code = "USDJPY";
    info.bigPointValue = 1000;
    // Differs from bigPointValue on purpose, so a test can tell the symbol's base value from the
    // current one.
    info.defaultBigPointValue = 100;
    info.tradeUnit = 1000;
    series_->SetSymbolInfo(info);
    strategy_ = chart_.NewStrategy();
  }

  // Replaces the signals of the chart strategy. Tests of insert mode leave it out and start with
  // an empty strategy.
  void Setup(const std::vector<std::string>& ids, const char* cls = "lsi") { strategy_->Setup(ids, cls); }

  // A control that does not exist counts as disabled, so a wrong id fails a check for true but
  // passes one for false.
  static bool Enabled(CDialog& d, int id) { return d.GetDlgItem(id) && d.GetDlgItem(id)->IsWindowEnabled(); }
  // Reads the control's own style bit. IsWindowVisible would also depend on whether the parent
  // windows are shown.
  static bool Visible(CDialog& d, int id) { return d.GetDlgItem(id) && (d.GetDlgItem(id)->GetStyle() & WS_VISIBLE); }

  // Reads the names from column 0 in row order, so comparing the result checks the order as well
  // as the contents.
  static std::vector<std::string> Names(CStrategySettingDlg& d) {
    std::vector<std::string> names;
    for (int i = 0; i < d.List().GetItemCount(); ++i) names.push_back(d.List().GetItemText(i, 0).GetString());
    return names;
  }
  // Reads the chart's strategy, not the dialog's copy, so it shows what OK has really written.
  std::vector<std::string> ChartTitles() const {
    std::vector<std::string> titles;
    for (const QN2::SySignal* s : strategy_->GetSySignalList()) titles.push_back(s->GetTitle());
    return titles;
  }

  QN2::IndiManager chart_;
  QN2::OHLCData* series_ = nullptr;
  QN2::Strategy* strategy_ = nullptr;
};

TEST_F(SettingsTest, TheListShowsStoredSignalsWithTheirStatusAndKinds) {
  Setup({"S1", "S2", "S3", "GONE"});
  strategy_->GetSySignal("S3")->SetOff(true);
  strategy_->GetSySignal("S1")->SetSigCheck(QN2::SIG_EXITLONG, false);
  // The row goes only after Setup, so the strategy still holds the signal GONE while the store no
  // longer knows it.
  Exec((dir_ / "usrdata2.db").string(), "delete from files where id = 'GONE'");
  CStrategySettingDlg dialog(&host_, strategy_, series_, 1);
  RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
    CXListCtrl& list = dialog.List();
    EXPECT_EQ(Names(dialog), (std::vector<std::string>{"S1", "S2", "S3"})) << "a signal without a row is left out";
    // Name, status and the four kinds.
    EXPECT_EQ(list.GetColumns(), 6);
    // Status: combo cells for verified signals, grey text for the other.
    EXPECT_TRUE(list.Cell(0, 1)->comboEnabled);
    EXPECT_EQ(list.GetItemText(0, 1), dialog.OnText());
    EXPECT_EQ(list.GetItemText(2, 1), dialog.OffText());
    EXPECT_FALSE(list.Cell(1, 1)->comboEnabled);
    EXPECT_EQ(list.GetItemText(1, 1).GetString(), Text("MSBU_NOTVERIFIED"));
    EXPECT_EQ(list.Cell(1, 1)->textColor, RGB(0x80, 0x80, 0x80));
    // Kind columns: a box only for the formula's kinds, checked as the signal allows.
    const struct {
      // 1 is a checked box, 0 an unchecked one and -1 no box, in the order long entry, long exit,
      // short entry, short exit. S1 has all four bits, and its 0 comes from the SetSigCheck above.
      // S3 with 160 has entry boxes only.
      int row;
      int boxes[4];
    } kinds[] = {{0, {1, 0, 1, 1}}, {1, {1, -1, -1, -1}}, {2, {1, -1, 1, -1}}};
    for (const auto& k : kinds)
      for (int c = 0; c < 4; ++c) EXPECT_EQ(list.GetCheckbox(k.row, 2 + c), k.boxes[c]) << k.row << "," << c;
    // An OFF row is shown in normal weight with a grey name; an ON row bold.
    EXPECT_TRUE(list.GetBold(0, 1));
    EXPECT_FALSE(list.GetBold(2, 1));
    EXPECT_EQ(list.Cell(2, 0)->textColor, RGB(0x80, 0x80, 0x80));
    return IDCANCEL;
  });
}

TEST_F(SettingsTest, OkWritesSwitchesKindsAndThePointValueIntoTheChart) {
  Setup({"S1", "S2", "S3"});
  CStrategySettingDlg dialog(&host_, strategy_, series_, 1);
  const INT_PTR result = RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
    CXListCtrl& list = dialog.List();
    list.SetItemText(0, 1, dialog.OffText());  // S1 off
    // Kind columns start at 2 with long entries, so 3 is long exits and 4 is short entries.
    list.SetCheckbox(0, 3, 0);                 // S1 no long exits
    list.SetCheckbox(2, 4, 0);                 // S3 no short entries
    Click(dialog, CStrategySettingDlg::IDC_OK);
    return std::nullopt;
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(ChartTitles(), (std::vector<std::string>{"S1", "S2", "S3"}));
  QN2::SySignal* s1 = strategy_->GetSySignal("S1");
  EXPECT_TRUE(s1->GetOff());
  EXPECT_FALSE(s1->GetSigCheck(QN2::SIG_EXITLONG));
  EXPECT_TRUE(s1->GetSigCheck(QN2::SIG_BUYLONG));
  // The unverified signal counts as on; kinds without a box as allowed.
  EXPECT_FALSE(strategy_->GetSySignal("S2")->GetOff());
  // S2 shows a box for long entries only, yet its short exit is stored as allowed: a missing box
  // is not read as unchecked.
  EXPECT_TRUE(strategy_->GetSySignal("S2")->GetSigCheck(QN2::SIG_EXITSHORT));
  EXPECT_FALSE(strategy_->GetSySignal("S3")->GetSigCheck(QN2::SIG_SELLSHORT));
  EXPECT_TRUE(strategy_->GetSySignal("S3")->GetSigCheck(QN2::SIG_EXITSHORT));
  // The point value the run uses is the multiplier copied from the symbol.
  EXPECT_DOUBLE_EQ(strategy_->GetTradeProp().bigPointValue, 1000);
  EXPECT_DOUBLE_EQ(series_->GetSymbolInfo().bigPointValue, 1000);
  EXPECT_EQ(strategy_->GetTradeProp().tradeUnit, 1000);
}

TEST_F(SettingsTest, AutomaticOrderingRefusesOkAndCancelAppliesNothing) {
  Setup({"S1"});
  // Makes the main window report that automatic ordering is running, which OK asks about before it
  // writes anything.
  main_.autoOrder = 1;
  CStrategySettingDlg dialog(&host_, strategy_, series_, 1);
  const INT_PTR result = RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
    // A real change is made first, so the last check can show that it did not reach the chart.
    dialog.List().SetItemText(0, 1, dialog.OffText());
    Click(dialog, CStrategySettingDlg::IDC_OK);
    EXPECT_EQ(boxes_.size(), 1u);
    if (!boxes_.empty()) {
      EXPECT_EQ(boxes_[0], Text("MSBU_ERROR_AUTOORDER"));
    }
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd)) << "the dialog stays open";
    return IDCANCEL;
  });
  EXPECT_EQ(result, IDCANCEL);
  // The state is asked for once, when OK is pressed.
  EXPECT_EQ(main_.asked, 1);
  EXPECT_FALSE(strategy_->GetSySignal("S1")->GetOff());
}

TEST_F(SettingsTest, MoveButtonsFollowTheSelection) {
  Setup({"S1", "S2", "S3"});
  CStrategySettingDlg dialog(&host_, strategy_, series_, 1);
  RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
    const struct {
      int row;
      bool up, down;
    } cases[] = {{-1, false, false}, {0, false, true}, {1, true, true}, {2, true, false}};
    for (const auto& c : cases) {
      // Selections are cleared for each case, so the -1 case really has none and no earlier row
      // stays selected.
      for (int i = 0; i < 3; ++i) dialog.List().SetItemState(i, 0, LVIS_SELECTED);
      if (c.row >= 0) dialog.List().SetCurSel(c.row);
      // Called directly because the selection is changed in code and the test does not rely on a
      // notification.
      dialog.UpdateMoveButtons();
      EXPECT_EQ(Enabled(dialog, CStrategySettingDlg::IDC_UP), c.up) << c.row;
      EXPECT_EQ(Enabled(dialog, CStrategySettingDlg::IDC_DOWN), c.down) << c.row;
    }
    return IDCANCEL;
  });
}

TEST_F(SettingsTest, UpDownAndDeleteReorderTheWorkingCopyOnly) {
  Setup({"S1", "S2", "S3"});
  CStrategySettingDlg dialog(&host_, strategy_, series_, 1);
  const INT_PTR result = RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
    dialog.List().SetCurSel(2);
    // S2 at row 2 changes places with S3, and the selection moves with it to row 1. The next step
    // down undoes this.
    dialog.OnUp();
    EXPECT_EQ(Names(dialog), (std::vector<std::string>{"S1", "S3", "S2"}));
    EXPECT_EQ(dialog.List().GetCurSel(), 1);
    dialog.OnDown();
    EXPECT_EQ(Names(dialog), (std::vector<std::string>{"S1", "S2", "S3"}));
    EXPECT_EQ(dialog.List().GetCurSel(), 2);
    dialog.OnDown();  // the last row: only the focus moves
    EXPECT_EQ(Names(dialog), (std::vector<std::string>{"S1", "S2", "S3"}));
    // Deleting the last of several rows selects the new last row.
    dialog.OnDelete();
    EXPECT_EQ(Names(dialog), (std::vector<std::string>{"S1", "S2"}));
    EXPECT_EQ(dialog.List().GetCurSel(), 1);
    // Deleting a row that is not the last leaves no row selected.
    dialog.List().SetCurSel(0);
    dialog.OnDelete();
    EXPECT_EQ(Names(dialog), (std::vector<std::string>{"S2"}));
    EXPECT_EQ(dialog.List().GetCurSel(), -1);
    EXPECT_TRUE(boxes_.empty());
    // Nothing is selected after the previous deletion, so this call may only show a message and
    // must not remove S2.
    dialog.OnDelete();
    EXPECT_EQ(boxes_.size(), 1u) << "no selection";
    if (!boxes_.empty()) {
      EXPECT_EQ(boxes_[0], Text("MSBM_NOSELSTR"));
    }
    return IDCANCEL;
  });
  // The working copy is down to one signal at this point, while the chart still has its three.
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(ChartTitles(), (std::vector<std::string>{"S1", "S2", "S3"})) << "cancel keeps the chart strategy";
}

TEST_F(SettingsTest, DeleteRemovesTheRowsOwnSignalWhenAnEarlierRowIsLeftOut) {
  Setup({"GONE", "S1", "S2"});
  Exec((dir_ / "usrdata2.db").string(), "delete from files where id = 'GONE'");
  CStrategySettingDlg dialog(&host_, strategy_, series_, 1);
  RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
    // GONE has no row, so row 0 of the list is the second signal of the strategy. Using the row
    // number as the signal's index would delete GONE instead of S1.
    dialog.List().SetCurSel(0);  // S1
    dialog.OnDelete();
    std::vector<std::string> working;
    dialog.WorkingStrategy()->GetIdList(working);
    EXPECT_EQ(working, (std::vector<std::string>{"GONE", "S2"}));
    return IDCANCEL;
  });
}

TEST_F(SettingsTest, SwitchingARowOffDisablesSignalSettingsAtOnce) {
  Setup({"S1", "S3"});
  CStrategySettingDlg dialog(&host_, strategy_, series_, 1);
  RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
    dialog.List().SetItemText(0, 1, dialog.OffText());
    // Sent by hand because the cell was changed in code, not picked from the combo box by a user.
    dialog.SendMessage(XListComboSelectionMessage(), 0, 1);
    EXPECT_FALSE(Enabled(dialog, CStrategySettingDlg::IDC_SIGNAL));
    dialog.List().SetCurSel(1);
    dialog.UpdateMoveButtons();
    // S3 is still on, so selecting its row enables the button again.
    EXPECT_TRUE(Enabled(dialog, CStrategySettingDlg::IDC_SIGNAL));
    return IDCANCEL;
  });
}

// The add-strategy dialog answers with the first stored strategy.
std::optional<INT_PTR> ChooseRow(CDialog& opened, int row) {
  auto* list = static_cast<CListCtrl*>(opened.GetDlgItem(5110));
  // Without the list or the row the dialog is cancelled, so a failed setup ends the run instead of
  // leaving the loop waiting.
  if (!list || row >= list->GetItemCount()) return IDCANCEL;
  // A negative row presses OK with nothing selected.
  if (row >= 0) list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  opened.SendMessage(WM_COMMAND, IDOK);
  return std::nullopt;
}

TEST_F(SettingsTest, InsertModeAddsAStrategyAndSeedsItsTradeProperties) {
  QN2::SymbolInfo info = series_->GetSymbolInfo();
  info.code = "B1234567";  // 'B' and longer than seven characters
  series_->SetSymbolInfo(info);
  CStrategySettingDlg dialog(&host_, strategy_, series_, 0);
  // The add dialog opens while the settings dialog is already being driven, so it is answered by
  // this nested handler. It is cleared after the run, so later dialogs do not meet it.
  nested_ = [](CDialog& opened) { return ChooseRow(opened, 0); };
  const INT_PTR result = RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
    // Insert mode is over once a strategy has been added; the dialog then works as an ordinary
    // one.
    EXPECT_FALSE(dialog.InsertMode());
    EXPECT_EQ(Names(dialog), (std::vector<std::string>{"M1"}));
    EXPECT_EQ(dialog.List().GetItemText(0, 1), dialog.OnText());
    // M1 has kinds 96, which is 32 plus 64, so long entries and long exits are marked and short
    // entries stay empty. A strategy row shows marks in these columns.
    EXPECT_EQ(dialog.List().GetItemText(0, 2), "*");
    EXPECT_EQ(dialog.List().GetItemText(0, 3), "*");
    EXPECT_EQ(dialog.List().GetItemText(0, 4), "");
    for (int id : {CStrategySettingDlg::IDC_ADD, CStrategySettingDlg::IDC_UP, CStrategySettingDlg::IDC_DOWN})
      EXPECT_FALSE(Visible(dialog, id)) << id;
    Click(dialog, CStrategySettingDlg::IDC_OK);
    return std::nullopt;
  });
  nested_ = nullptr;
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(ChartTitles(), (std::vector<std::string>{"M1"}));
  EXPECT_EQ(strategy_->GetTradeProp().quantity, 5) << "trade size 1 below 10 becomes 5 for the 'B' codes";
}

TEST_F(SettingsTest, CancellingTheAddDialogInInsertModeCancelsTheSettings) {
  CStrategySettingDlg dialog(&host_, strategy_, series_, 0);
  nested_ = [](CDialog&) -> std::optional<INT_PTR> { return IDCANCEL; };
  // The outer callback supplies no result, so the IDCANCEL must come from the settings dialog
  // reacting to the cancelled add step.
  const INT_PTR result = RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> { return std::nullopt; });
  nested_ = nullptr;
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(strategy_->GetSySignalList().empty());
}

TEST_F(SettingsTest, AStrategyOfOneMsiSignalShowsOneRowAndDeletingItResetsThePointValue) {
  Setup({"M1"}, "msi");
  CStrategySettingDlg dialog(&host_, strategy_, series_, 1);
  const INT_PTR result = RunModal(dialog, [&](CDialog&) -> std::optional<INT_PTR> {
    EXPECT_EQ(Names(dialog), (std::vector<std::string>{"M1"}));
    // Add is not offered for a strategy made of one msi signal.
    EXPECT_FALSE(Visible(dialog, CStrategySettingDlg::IDC_ADD));
    dialog.List().SetCurSel(0);
    dialog.OnDelete();
    Click(dialog, CStrategySettingDlg::IDC_OK);
    return std::nullopt;
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(strategy_->GetSySignalList().empty());
  // The symbol started at 1000. With no signal left, OK writes defaultBigPointValue back over it.
  EXPECT_DOUBLE_EQ(series_->GetSymbolInfo().bigPointValue, 100) << "back to the symbol's base point value";
}

TEST_F(SettingsTest, TheCopyTakesThePointValueUnitAndTheBSymbolTradeSize) {
  const struct {
    const char* code;
    int quantity;
    int expected;
  } cases[] = {{"B1234567", 7, 5}, {"B1234567", 10, 10}, {"B123456", 7, 7}, {"A1234567", 7, 7}, {"B12345678", 9, 5}};
  Setup({"S1"});
  // Only codes that begin with B and have more than seven characters are affected, and only
  // quantities below 10: 7 and 9 become 5, while 10 stays. B123456 has just seven characters and
  // keeps its 7.
  for (const auto& c : cases) {
    QN2::SymbolInfo info = series_->GetSymbolInfo();
    info.code = c.code;
    series_->SetSymbolInfo(info);
    QN2::TradeProp prop = strategy_->GetTradeProp();
    prop.quantity = c.quantity;
    // 3 matches no value of the symbol, so the check can tell whether the copy took 1000 from the
    // symbol or kept the strategy's own number.
    prop.bigPointValue = 3;
    strategy_->SetTradeProp(prop);
    // No window is created; the copy step needs only the strategy and the series, so it is called
    // directly.
    CStrategySettingDlg dialog(nullptr, strategy_, series_, 1);
    dialog.CopyChartStrategy();
    const QN2::TradeProp& copied = dialog.WorkingStrategy()->GetTradeProp();
    EXPECT_EQ(copied.quantity, c.expected) << c.code << " " << c.quantity;
    EXPECT_DOUBLE_EQ(copied.bigPointValue, 1000);
    EXPECT_EQ(copied.tradeUnit, 1000);
    EXPECT_DOUBLE_EQ(strategy_->GetTradeProp().bigPointValue, 3) << "the chart's own stays";
  }
}

}  // namespace
