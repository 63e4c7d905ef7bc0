// The settings host and its pages on the shipped catalogue: what each page
// shows for a node, the condition parameters it writes back, the count
// rules, the hold check, the parameter rows of the three types and the
// initial values saved and restored.
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

#include <string>

#include "SignalSettingDlg.h"
#include "StrategyNode.h"
#include "WizardFixture.h"
#include "platform/mfc/rc.h"
#include "qntest/LayoutFaults.h"

namespace {

using kestrintest::WizardTest;

// Subcategories of the shipped catalogue.
const std::string kOsc = "\x83\x49\x83\x56\x83\x8C\x81\x5B\x83\x5E\x81\x5B";  // オシレーター
const std::string kMovingAverage = "\x88\xDA\x93\xAE\x95\xBD\x8B\xCF";      // 移動平均
const std::string kBand = "\x83\x6F\x83\x93\x83\x68";                        // バンド
const std::string kBullish = "\x8B\xAD\x8B\x43";                             // 強気

// Holds the settings host with its condition pages and its parameter page. A test picks a node
// with Find, hands it over with Show, works the controls by id and then reads the node: the pages
// write straight into the node they were given, so it has to live as long as they are used.
class SettingsTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    ::MoveWindow(host_.m_hWnd, 0, 0, 800, 220, TRUE);
    // Lives to the end of SetUp, so the module is in place when Create looks up the dialog
    // template.
    AfxResourceModule scope("Kestrin", 0);
    host = std::make_unique<CSignalSettingDlg>(&host_);
    ASSERT_TRUE(host->Create(CSignalSettingDlg::IDD, &host_));
    host->ShowWindow(SW_SHOW);
  }
  // The window is destroyed while its object still exists, and both go before the base fixture
  // takes down the parent window.
  void TearDown() override {
    host->DestroyWindow();
    host.reset();
    WizardTest::TearDown();
  }
  // The n-th catalogue signal of the subcategory whose condition type is the text of the key.
  std::unique_ptr<StrategyNode> Find(const std::string& subcategory, const char* typeKey, int nth = 0) {
    // The records hold the condition type as text, so the key is turned into its text first. A
    // null key accepts any type.
    const std::string type = typeKey ? FGetIdMsg(typeKey) : std::string();
    for (const IndexData& r : SignalCatalogue::Instance()->records)
      if (r.subcategory == subcategory && (!typeKey || r.conditionType == type) && nth-- == 0) {
        // The counter drops only on records that passed the other conditions, because && stops
        // early. With nth 1 the first match lowers it to 0 and the second match is returned.
        auto node = std::make_unique<StrategyNode>();
        node->FillFromIndex(r);
        return node;
      }
    // An empty node is still returned after the failure, so callers may use the pointer without a
    // check.
    ADD_FAILURE() << "no signal";
    return std::make_unique<StrategyNode>();
  }
  // The message carries the node's address, or null for no selection, and is handled before
  // SendMessage returns, so the pages can be read at once.
  void Show(StrategyNode* node) { host->SendMessage(kestrin::UM_SHOW_SIGNAL_SETTING, reinterpret_cast<WPARAM>(node), 0); }
  std::string Title() {
    CString text;
    host->Title().GetWindowText(text);
    return text.GetString();
  }
  static std::string ItemText(CWnd* page, UINT id) {
    CString text;
    page->GetDlgItem(id)->GetWindowText(text);
    return text.GetString();
  }
  // Setting the text of an edit raises its change notification by itself, so nothing more has to
  // be sent, unlike in Pick and ClickCheck.
  static void SetText(CWnd* page, UINT id, const char* text) { page->GetDlgItem(id)->SetWindowText(text); }
  // SetCurSel sends no notification, so the selection change is reported to the page by hand, as a
  // user's choice would be.
  static void Pick(CWnd* page, UINT id, int index) {
    auto* list = static_cast<CComboBox*>(page->GetDlgItem(id));
    list->SetCurSel(index);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list->m_hWnd));
  }
  // The state is turned over before the click is reported, because the page reads the new state
  // while it handles the message.
  static void ClickCheck(CWnd* page, UINT id) {
    auto* check = static_cast<CButton*>(page->GetDlgItem(id));
    check->SetCheck(check->GetCheck() ? 0 : 1);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(check->m_hWnd));
  }
  static bool Visible(CWnd* page, UINT id) { return page->GetDlgItem(id)->IsWindowVisible(); }

  std::unique_ptr<CSignalSettingDlg> host;
};

TEST_F(SettingsTest, NoNodeOrAnOperatorShowsOnlyTheTitle) {
  Show(nullptr);
  EXPECT_EQ(Title(), Text("MWZM_SELECT_SIGNAL"));
  EXPECT_EQ(host->ShownPage(), nullptr);
  EXPECT_FALSE(host->ParamPage()->IsWindowVisible());
  // An operator joins signals and has no settings, so it gets the same empty view as no node at
  // all.
  auto op = Operator("OR", 0);
  Show(op.get());
  EXPECT_EQ(Title(), Text("MWZM_SELECT_SIGNAL"));
  EXPECT_FALSE(host->ParamPage()->IsWindowVisible());
}

TEST_F(SettingsTest, EachConditionTypeShowsItsPage) {
  struct Case {
    // A reference is enough, as the subcategory strings live at file level and outlast the table.
    const std::string& subcategory;
    const char* typeKey;
    CConditionPage::Kind kind;
  } cases[] = {
      {kOsc, "MWZT_TREND", CConditionPage::kTrend},
      {kOsc, "MWZT_REVERSAL", CConditionPage::kReversal},
      {kMovingAverage, "MWZT_COMPARE", CConditionPage::kCompare},
      {kMovingAverage, "MWZT_CROSS", CConditionPage::kCross},
      {kBullish, "MWZT_CATEGORY_CANDLEPATTERN", CConditionPage::kCandlePattern},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typeKey);
    auto node = Find(c.subcategory, c.typeKey);
    // The same host shows one row after another, so each Show must also replace the page the
    // previous row left.
    Show(node.get());
    EXPECT_EQ(Title(), node->signalName);
    EXPECT_EQ(host->ShownPage(), host->ConditionPage(c.kind));
    EXPECT_TRUE(host->ConditionPage(c.kind)->IsWindowVisible());
    EXPECT_TRUE(host->ParamPage()->IsWindowVisible());
  }
  // A type none of the pages takes: the title and the parameters only.
  auto node = Find(kOsc, "MWZT_TREND");
  node->conditionType = "other";
  Show(node.get());
  EXPECT_EQ(host->ShownPage(), nullptr);
  EXPECT_TRUE(host->ParamPage()->IsWindowVisible());
  // The loop above ended on the candle pattern page, so this also proves that a shown page is
  // taken away again.
  for (int k = 0; k < 5; ++k) EXPECT_FALSE(host->ConditionPage(static_cast<CConditionPage::Kind>(k))->IsWindowVisible());
}

TEST_F(SettingsTest, ConditionPagesWriteTheirParametersOnEveryChange) {
  auto trend = Find(kOsc, "MWZT_TREND");
  Show(trend.get());
  CConditionPage* page = host->ConditionPage(CConditionPage::kTrend);
  EXPECT_EQ(ItemText(page, 21053), trend->indicator1);
  EXPECT_EQ(ItemText(page, 21054), "1");
  // Cleared after Show, so the 1 expected below can come only from the edits and not from filling
  // the page.
  kestrin::ModifiedFlag() = 0;
  SetText(page, 21054, "3");
  Pick(page, 21056, 2);
  SetText(page, 21057, "4");
  // The parameters are one text separated by commas: the first count, the index of the choice, the
  // second count.
  EXPECT_EQ(trend->conditionParams, "3,2,4");
  EXPECT_EQ(kestrin::ModifiedFlag(), 1);

  auto cross = Find(kMovingAverage, "MWZT_CROSS");
  Show(cross.get());
  page = host->ConditionPage(CConditionPage::kCross);
  EXPECT_EQ(ItemText(page, 21076), cross->indicator1 + " 1");  // both indicators have one name
  EXPECT_EQ(ItemText(page, 21077), cross->indicator2 + " 2");
  EXPECT_FALSE(page->GetDlgItem(21079)->IsWindowEnabled());  // 0,0,1: no hold
  ClickCheck(page, 21030);
  EXPECT_TRUE(page->GetDlgItem(21079)->IsWindowEnabled());
  SetText(page, 21079, "5");
  Pick(page, 21078, 1);
  // The order in the text is not the order of the clicks: first the choice, then the hold check,
  // then the count. Choice 1, hold on and count 5 give "1,1,5"; taking the check off changes only
  // the middle value.
  EXPECT_EQ(cross->conditionParams, "1,1,5");
  ClickCheck(page, 21030);
  EXPECT_FALSE(page->GetDlgItem(21079)->IsWindowEnabled());
  EXPECT_FALSE(page->GetDlgItem(21179)->IsWindowEnabled());
  EXPECT_EQ(cross->conditionParams, "1,0,5");  // the count is kept

  // Any signal of this subcategory will do, so no type is asked for.
  auto candle = Find(kBullish, nullptr);
  Show(candle.get());
  page = host->ConditionPage(CConditionPage::kCandlePattern);
  ClickCheck(page, 21108);
  SetText(page, 21110, "3");
  EXPECT_EQ(candle->conditionParams, "1,3");
}

// The field corrects itself while the text is being set, so the result is read directly
// afterwards. Nothing, zero and letters become 1, "012" loses its zero, and leading blanks stay as
// typed.
TEST_F(SettingsTest, CountFieldsTakeOneForNothingAndDropLeadingZeros) {
  auto trend = Find(kOsc, "MWZT_TREND");
  Show(trend.get());
  CConditionPage* page = host->ConditionPage(CConditionPage::kTrend);
  const std::pair<const char*, const char*> cases[] = {{"", "1"}, {"0", "1"}, {"012", "12"}, {"  7", "  7"}, {"x", "1"}};
  for (const auto& [typed, shown] : cases) {
    SetText(page, 21057, typed);
    EXPECT_EQ(ItemText(page, 21057), shown) << typed;
  }
  // Above 32767 the data check refuses with the range prompt and nothing is written.
  const std::string before = trend->conditionParams;
  // Emptied so that a box found below must come from the 40000.
  boxes_.clear();
  SetText(page, 21057, "40000");
  EXPECT_EQ(trend->conditionParams, before);
  EXPECT_FALSE(boxes_.empty());
}

TEST_F(SettingsTest, AnEmptySignalNameKeepsTheReversalPageFromSaving) {
  auto node = Find(kOsc, "MWZT_REVERSAL");
  // Cleared before Show, so the page meets a node without a name from the start. Its field still
  // takes the 9, but the node keeps its old parameters.
  node->signalName.clear();
  Show(node.get());
  const std::string before = node->conditionParams;
  SetText(host->ConditionPage(CConditionPage::kReversal), 21062, "9");
  EXPECT_EQ(node->conditionParams, before);
}

// Rows are numbered across both indicators: indicator 1 starts at row 0 and indicator 2 at row 4.
// A row shows either a choice or an edit with its spin, depending on the parameter's type, and
// rows without a parameter stay hidden.
TEST_F(SettingsTest, ParameterRowsByType) {
  // Price Avg: a choice, a choice and an integer 1..999; compared with Price (one choice).
  auto node = Find(kMovingAverage, "MWZT_COMPARE");
  Show(node.get());
  CSetParamDlg* page = host->ParamPage();
  EXPECT_TRUE(Visible(page, CSetParamDlg::IDC_HEADER1));
  EXPECT_TRUE(Visible(page, CSetParamDlg::IDC_HEADER2));
  EXPECT_EQ(ItemText(page, CSetParamDlg::IDC_HEADER1), node->indicator1Head);
  // Row 0: the price choice of indicator 1, value 3 selects the fourth entry.
  EXPECT_TRUE(Visible(page, 21088));
  EXPECT_FALSE(Visible(page, 21101));
  EXPECT_EQ(static_cast<CComboBox*>(page->GetDlgItem(21088))->GetCurSel(), 3);
  EXPECT_FALSE(Visible(page, 21084));  // indicator 1 has one parameter
  // Rows 4-6 for indicator 2: choice, choice, integer.
  EXPECT_TRUE(Visible(page, 21097));
  EXPECT_TRUE(Visible(page, 21098));
  EXPECT_TRUE(Visible(page, 21116));
  EXPECT_TRUE(Visible(page, 21117));
  EXPECT_EQ(ItemText(page, 21116), "25");
  double low = 0, high = 0;
  page->Edit(6).GetRange(low, high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 999);
  // The range 1 to 999 holds no negative number, so the minus key is turned off as well.
  EXPECT_EQ(page->Edit(6).m_bAllowNegative, 0);
  // Changing a row rebuilds that indicator's values.
  page->Edit(6).SetValue(30);
  Pick(page, 21098, 1);
  // All three values are written again, not just the changed ones: 3 is the untouched choice of
  // row 4, 1 the new choice of row 5, and 30 the edit of row 6.
  EXPECT_EQ(node->indicator2Values, (std::vector<std::string>{"3", "1", "30"}));
  EXPECT_TRUE(Visible(page, CSetParamDlg::IDC_SAVEINITIAL));
}

TEST_F(SettingsTest, DecimalParametersAreWrittenWithFourDecimals) {
  auto node = Find(kBand, "MWZT_COMPARE");  // Price against BB Top (length, width F 0..10)
  Show(node.get());
  CSetParamDlg* page = host->ParamPage();
  EXPECT_TRUE(Visible(page, 21114));
  EXPECT_FALSE(Visible(page, 21115));  // no spin for a decimal
  page->Edit(5).SetValue(0.5);
  // The node gets the fixed form "0.5000" for a set value of 0.5, while the integer beside it
  // stays "20".
  EXPECT_EQ(node->indicator2Values, (std::vector<std::string>{"20", "0.5000"}));
  EXPECT_EQ(page->Edit(5).m_dDecimals, 4.0);
}

// A single "-" stands for no limits and gives -32767 to 32767. One number is a minimum and leaves
// the maximum at 32767; two numbers are both ends. Negatives are allowed only where the low end is
// below zero.
TEST_F(SettingsTest, IntegerLimitsFollowTheRangeText) {
  auto node = Find(kOsc, "MWZT_TREND");
  struct Case {
    std::vector<std::string> range;
    double low, high;
    int negatives;
  } cases[] = {
      {{"-"}, -32767, 32767, 1}, {{"5"}, 5, 32767, 0}, {{"1", "100"}, 1, 100, 0}, {{"-5", "5"}, -5, 5, 1},
  };
  for (const Case& c : cases) {
    // The definitions and values from the catalogue are replaced by one integer parameter, so row
    // 0 depends on this range alone. The page reads them on Show.
    node->indicator1Defs = {{"L", "I", c.range}};
    node->indicator1Values = {"7"};
    Show(node.get());
    double low = 0, high = 0;
    host->ParamPage()->Edit(0).GetRange(low, high);
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
    EXPECT_EQ(host->ParamPage()->Edit(0).m_bAllowNegative, c.negatives);
    // The spin must have the same limits as the edit, or its arrows could reach numbers that
    // typing would not allow.
    int spinLow = 0, spinHigh = 0;
    static_cast<CSpinButtonCtrl*>(host->ParamPage()->GetDlgItem(21102))->GetRange32(spinLow, spinHigh);
    EXPECT_EQ(spinLow, static_cast<int>(c.low));
    EXPECT_EQ(spinHigh, static_cast<int>(c.high));
  }
}

// Three places are followed in turn: the node takes 21 as soon as it is set, the catalogue record
// takes it when the save button is pressed, and the restore button puts the installed 14 back into
// both the node and the field.
TEST_F(SettingsTest, InitialValuesAreSavedAndTheInstalledOnesComeBack) {
  auto node = Find(kOsc, "MWZT_TREND");
  Show(node.get());
  CSetParamDlg* page = host->ParamPage();
  page->Edit(0).SetValue(21);
  EXPECT_EQ(node->indicator1Values, (std::vector<std::string>{"21"}));
  page->SendMessage(WM_COMMAND, MAKEWPARAM(CSetParamDlg::IDC_SAVEINITIAL, BN_CLICKED), 0);
  IndexData record;
  SignalCatalogue::Instance()->Find(node->subcategory, node->signalName, record);
  EXPECT_EQ(record.indicator1Values, "21");
  // Dropping the instance makes the next call build a new catalogue, so the 21 found below must
  // have come from the file and not from memory.
  SignalCatalogue::Destroy();  // a new wizard reads the initial values file
  SignalCatalogue::Instance()->Find(node->subcategory, node->signalName, record);
  EXPECT_EQ(record.indicator1Values, "21");
  page->SendMessage(WM_COMMAND, MAKEWPARAM(CSetParamDlg::IDC_RESTORE, BN_CLICKED), 0);
  EXPECT_EQ(node->indicator1Values, (std::vector<std::string>{"14"}));
  EXPECT_EQ(ItemText(page, 21101), "14");
}

// Each count field shows the largest count, 32767, whole in the page's
// font beside its spin, and its page still shows every control whole and
// apart (the text after a field moved over with it).
TEST_F(SettingsTest, CountFieldsShowTheirLargestCountWhole) {
  struct Case {
    const std::string& subcategory;
    const char* typeKey;
    CConditionPage::Kind kind;
    std::vector<UINT> fields;
    const char* picture;
  } cases[] = {
      {kOsc, "MWZT_TREND", CConditionPage::kTrend, {21054, 21057}, "count_trend.png"},
      {kOsc, "MWZT_REVERSAL", CConditionPage::kReversal, {21062, 21065}, "count_reversal.png"},
      {kMovingAverage, "MWZT_COMPARE", CConditionPage::kCompare, {21074}, "count_compare.png"},
      {kMovingAverage, "MWZT_CROSS", CConditionPage::kCross, {21079}, "count_cross.png"},
      {kBullish, "MWZT_CATEGORY_CANDLEPATTERN", CConditionPage::kCandlePattern, {21110}, "count_candle.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typeKey);
    auto node = Find(c.subcategory, c.typeKey);
    // The same text serves all five kinds of page; the fields under test are set again below, so
    // the check does not hang on which position a page reads.
    node->conditionParams = "32767,0,1,32767";
    Show(node.get());
    CConditionPage* page = host->ConditionPage(c.kind);
    for (UINT id : c.fields) {
      SetText(page, id, "32767");
      auto* line = qobject_cast<QLineEdit*>(page->GetDlgItem(id)->GetWidget());
      // The cast gives null if the control is not a line edit, and going on would use that
      // pointer.
      ASSERT_NE(line, nullptr) << id;
      // Where the line draws its text: its inside less its margins.
      QStyleOptionFrame panel;
      panel.initFrom(line);
      // A line without a frame loses no width to it, so the frame counts as 0 there.
      panel.lineWidth = line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, line) : 0;
      // The two pixels taken off on each side are the gap a QLineEdit keeps between its contents
      // and the text, so the area is 4 pixels narrower than the contents less the margins.
      const QRect area = line->style()
                             ->subElementRect(QStyle::SE_LineEditContents, &panel, line)
                             .marginsRemoved(line->textMargins())
                             .adjusted(2, 0, -2, 0);
      EXPECT_LE(QFontMetrics(line->font()).horizontalAdvance("32767"), area.width()) << "field " << id;
    }
    // Pending moves and repaints have to be done before the layout is checked and pictured.
    Pump();
    for (const std::string& fault : qntest::LayoutFaults(*page)) ADD_FAILURE() << fault;
    Keep(host->GetWidget()->grab().toImage(), c.picture);
  }
}

// Each page pictured shows its controls whole.
TEST_F(SettingsTest, LooksAsTheTemplatesSay) {
  const auto look = [this](const char* name) {
    Pump();
    // Each finding is reported as its own failure with the picture's name, and the picture is kept
    // even when there are findings.
    for (const std::string& fault : qntest::LayoutFaults(*host)) ADD_FAILURE() << name << ": " << fault;
    Keep(host->GetWidget()->grab().toImage(), name);
  };
  auto node = Find(kMovingAverage, "MWZT_CROSS");
  Show(node.get());
  ::MoveWindow(host->m_hWnd, 0, 0, 800, 220, TRUE);
  look("settings_cross.png");
  auto trend = Find(kOsc, "MWZT_TREND");
  Show(trend.get());
  look("settings_trend.png");
}

}  // namespace
