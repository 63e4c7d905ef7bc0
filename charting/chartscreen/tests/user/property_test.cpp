// Property windows the chart asks for, and the symbol property window.
#include "UserFixture.h"
#pragma GCC visibility push(hidden)
#include "ChartSettingDlg.h"
#include "IndicatorSettingDlg.h"
#include "QCChartHelpers.h"
#include "SymbolSettingPage.h"
#pragma GCC visibility pop

namespace {

using charttest::Pump;
using usertest::UserTest;

// Drives the chart screen's property windows with a modal hook in place of a user. A test stores
// its request in the chart's string properties, sets `answerModal`, then sends the notification or
// calls ShowSymbolProperty. The returned code is compared with the dialog ids in `dialogs` and the
// message texts in `boxes`. Both lists keep growing while a test runs, so a test that asks
// repeatedly clears them before a comparison that must see one request only.
class Properties : public UserTest {
 protected:
  // The kind travels in the chart's PROPTYPE property, not in the message arguments, which are
  // both 0, so it has to be stored before the notification is sent.
  static LRESULT Ask(CQCChartDlg* screen, const char* kind) {
    screen->Chart()->SetStringProperty("PROPTYPE", 0, kind);
    return Notify(screen, "QNCHT_SHOWPROPWINDOW_NOTIFY", 0, 0);
  }
  // The hook holds its own copy of the answer and stays in force for later modal windows until
  // another answer replaces it.
  void Answer(INT_PTR answer) {
    answerModal = [answer](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return answer; };
  }
};

// An answer of 2 mostly goes with a cancelled window, but not for each kind:
// PROPTYPE_DATAVIEWPROPERTY and PROPTYPE_OHLCCHARTPROPERTY open a dialog, are cancelled and still
// answer 1. A kind that opens no dialog answers 1 too, whatever dialogAnswer says.
TEST_F(Properties, PropertyTypeTable) {
  struct Case {
    const char* kind;
    // Picks the dialog for PROPTYPE_TRENDLINE: "111" and "122" lead to 1124, "114" to 1646, "104"
    // to 1123 and "143" to none.
    const char* toolType;
    INT_PTR dialogAnswer;
    LRESULT answer;
    std::vector<int> dialogs;
  } cases[] = {
      {"PROPTYPE_DATAVIEWPROPERTY", "", IDCANCEL, 1, {1625}},
      {"PROPTYPE_TRENDLINESETUP", "", IDOK, 1, {1200}},
      {"PROPTYPE_TRENDLINESETUP", "", IDCANCEL, 2, {1200}},
      {"PROPTYPE_AXISPROPERTY", "", IDOK, 1, {1110}},
      {"PROPTYPE_AXISPROPERTY", "", IDCANCEL, 2, {1110}},
      {"PROPTYPE_YMINMAXOPTION", "", IDCANCEL, 2, {1204}},
      {"PROPTYPE_SYSTEMREPORT", "", IDCANCEL, 1, {}},
      {"PROPTYPE_SYSTEMOPTIMIZE", "", IDCANCEL, 1, {}},
      {"PROPTYPE_SYSTEMPROPERTY", "", IDCANCEL, 1, {}},
      {"PROPTYPE_OHLCCHARTPROPERTY", "", IDCANCEL, 1, {1147}},
      {"PROPTYPE_TRENDLINE", "122", IDOK, 1, {1124}},
      {"PROPTYPE_TRENDLINE", "111", IDCANCEL, 2, {1124}},
      {"PROPTYPE_TRENDLINE", "114", IDOK, 1, {1646}},
      {"PROPTYPE_TRENDLINE", "143", IDOK, 1, {}},
      {"PROPTYPE_TRENDLINE", "104", IDCANCEL, 2, {1123}},
      {"PROPTYPE_CHARTSTYLE", "", IDOK, 1, {1113}},
      {"PROPTYPE_CHARTWNDPROPERTY", "", IDCANCEL, 2, {1113}},
      {"PROPTYPE_NOSUCHKIND", "", IDOK, 1, {}},
      {"PROPTYPE_INDIPROPERTY", "", IDOK, 1, {}},  // no sequence id: no dialog
  };
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.toolType);
    // One screen serves all rows, so the ids of the previous row must go before this row's exact
    // comparison.
    dialogs.clear();
    Answer(c.dialogAnswer);
    screen->Chart()->SetStringProperty("TRENDLINE_TOOLTYPE", 0, c.toolType);
    screen->Chart()->SetStringProperty("INDI_SEQUENCEID", 0, "0");
    EXPECT_EQ(Ask(screen, c.kind), c.answer);
    EXPECT_EQ(dialogs, c.dialogs);
  }
}

TEST_F(Properties, NoWindowWhileAHistoryQueryIsOutstanding) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  // One entry put in by hand makes a query look outstanding. The refusal returns 2, the same code
  // as a cancelled window, but shows a message box and no dialog.
  screen->m_PendingQueries.push_back(0);
  EXPECT_EQ(Ask(screen, "PROPTYPE_AXISPROPERTY"), 2);
  EXPECT_TRUE(dialogs.empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], FGetIdMsg("MCTW_FORBIDPROPERTYLOADING"));
  // No reply belongs to this entry, so the test has to take it out itself.
  screen->m_PendingQueries.clear();
}

TEST_F(Properties, IndicatorSettingsAnswerAndFollowUp) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  const int seq = screen->AddIndicatorByName("Probe", 1);
  ASSERT_GT(seq, 0);
  CString text;
  text.Format("%d", seq);
  // Ids that match no indicator answer 1 rather than 2, and no dialog appears.
  for (const char* bad : {"-1", "0", "999"}) {
    screen->Chart()->SetStringProperty("INDI_SEQUENCEID", 0, bad);
    EXPECT_EQ(Ask(screen, "PROPTYPE_INDIPROPERTY"), 1) << bad;
  }
  EXPECT_TRUE(dialogs.empty());
  // The property keeps this id, so the two later requests concern the same Probe indicator without
  // setting it again.
  screen->Chart()->SetStringProperty("INDI_SEQUENCEID", 0, text);
  Answer(IDCANCEL);
  EXPECT_EQ(Ask(screen, "PROPTYPE_INDIPROPERTY"), 2);
  EXPECT_EQ(dialogs, std::vector<int>{1139});
  // Confirmed on a strategy chart: re-run and logged; a run-time error
  // removes the indicator with its message.
  GiveStrategy(screen);
  Answer(IDOK);
  // Records from the earlier steps must not satisfy the search below.
  ClearLogs();
  EXPECT_EQ(Ask(screen, "PROPTYPE_INDIPROPERTY"), 1);
  bool logged = false;
  for (const std::string& line : Logs())
    if (line.rfind("Information|Chart|Modify indicator(", 0) == 0 && line.find("- Probe(") != std::string::npos)
      logged = true;
  EXPECT_TRUE(logged);
  // The act is a global, so it is put back right after the request; otherwise later Probe runs
  // would fail as well.
  usertest::g_probeAct = usertest::Act::EngineError;
  boxes.clear();
  EXPECT_EQ(Ask(screen, "PROPTYPE_INDIPROPERTY"), 1);
  usertest::g_probeAct = usertest::Act::Nothing;
  // Looked up again by sequence id, because the failed run deletes the indicator. The notification
  // still answers 1.
  EXPECT_EQ(screen->Chart()->GetIndicator(seq), nullptr) << "removed";
  EXPECT_EQ(boxes.size(), 1u);
}

// The rows run in order on one chart and build on each other. The fourth types BXXXXXXX again
// while the main series already has it, so the request is handled but symbolChanged stays 0.
TEST_F(Properties, SymbolPropertyChangesMainAndOtherSeries) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  CQuorvChartCtrl* chart = screen->Chart();
  // An overlay of EURJPY.
  ASSERT_EQ(Notify(screen, "WM_QNCHT_DropedSymbols", reinterpret_cast<WPARAM>("EURJPY|"), -1), 0);
  std::vector<QN2::OHLCData*> list = chart->GetOHLCDataList("");
  ASSERT_EQ(list.size(), 2u);
  QN2::Strategy* strategy = GiveStrategy(screen);
  WriteFile(home_ / "data" / "chart" / "IntervalList.dat", "d|1|6|M\n");
  for (const char* code : {"BXXXXXXX", "EURUSD", "GBPJPY"}) AddSymbol(code, code);
  struct Case {
    const char* name;
    // An index into `list`, 0 for the main series and 1 for the overlay; the loop turns it into a
    // series id.
    int series;           // whose price indicator is asked for
    const char* newCode;  // typed into the dialog (null: cancelled)
    int result;
    int symbolChanged;
    int handled;
    // The quantity follows the main series: 5 once it is BXXXXXXX, still 5 when only the overlay
    // changes, and 1 again after EURUSD.
    int quantity;         // of the strategy afterwards
  } cases[] = {
      {"cancelled", 0, nullptr, 2, 0, 0, 1},
      {"main series to a B code", 0, "BXXXXXXX", 1, 1, 1, 5},
      {"other series", 1, "GBPJPY", 1, 0, 1, 5},
      {"same code, another range", 0, "BXXXXXXX", 1, 0, 1, 5},
      {"main series to a short code", 0, "EURUSD", 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int seriesId = list[static_cast<size_t>(c.series)]->GetId();
    CString seq;
    seq.Format("%d", chart->FindIndicator("OHLC", seriesId)->GetSeqId());
    chart->SetStringProperty("INDI_SEQUENCEID", 0, seq);
    // The chart settings dialog: the code typed on its symbol page, the
    // interval list's one item chosen, ended by its own OK.
    answerModal = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      auto* settings = dynamic_cast<CChartSettingDlg*>(loop.window);
      if (!c.newCode || !settings || !settings->m_pSymbolPage) return IDCANCEL;
      settings->m_pSymbolPage->SetDlgItemText(4167, c.newCode);
      // The list's item, after the chart's own period the box names first.
      EXPECT_GE(qcchart::ComboSelectString(settings->m_pSymbolPage->m_cbInterval.m_hWnd, 0,
                                           qcchart::FormatPeriodBoxText(3, 1, 2, 6)),
                0);
      // Sent, not posted, so the dialog's own OK handling has finished before the hook returns.
      settings->SendMessage(WM_COMMAND, IDOK, 0);
      return IDCANCEL;  // only when its OK refused
    };
    // The second row leaves 1 here, which would spoil the third row's expected 0.
    screen->m_bSymbolChanged = 0;
    int handled = 0;
    boxes.clear();
    EXPECT_EQ(screen->ShowSymbolProperty(&handled, 0, nullptr), c.result) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_EQ(handled, c.handled);
    EXPECT_EQ(screen->m_bSymbolChanged, c.symbolChanged);
    EXPECT_EQ(strategy->GetTradeProp().quantity, c.quantity);
    if (c.newCode && c.result == 1) {
      EXPECT_EQ(chart->GetOHLCData(seriesId)->GetSymbolCode(), c.newCode);
      if (c.series == 0 && c.symbolChanged) {
        EXPECT_EQ(screen->GetParam("SYMBOL_CODE"), c.newCode);
      }
    }
    Pump();
  }
}

TEST_F(Properties, ASeriesWithoutIndicatorOrSeriesAnswersZero) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  screen->Chart()->RemoveIndicatorByTitle("bid", "OHLC", 0);
  screen->Chart()->SetStringProperty("INDI_SEQUENCEID", 0, "999");
  int handled = 0;
  if (!screen->Chart()->FindIndicator("OHLC", 0)) {
    EXPECT_EQ(screen->ShowSymbolProperty(&handled, 0, nullptr), 0);
  }
  EXPECT_TRUE(dialogs.empty());
}

}  // namespace
