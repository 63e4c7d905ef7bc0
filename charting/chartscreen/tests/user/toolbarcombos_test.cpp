// The main window's chart combos on tool bar 1151 (the resource library's
// own controls): they show the active chart, and a change made in them
// changes the chart's base series, with the aliases, the refusals and the
// rollback of a refused change.
#include "UserFixture.h"
#include "AddCurrencyPairDlg.h"
#include "ChartScreenUtil.h"
#include "ChartToolbar.h"
#include "IntervalList.h"
#include "QCChartHelpers.h"
#include "QNMaster.h"
#include "QNResource.h"
#include "QuorvChartWnd.h"
#include "platform/sjis.h"
#include "platform/toolkit/frame.h"
#include "qntest/LayoutFaults.h"

#include <QAction>
#include <QComboBox>
#include <QAbstractItemView>
#include <QTest>
#include <QImage>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

using charttest::Pump;
using usertest::UserTest;
namespace fs = std::filesystem;

// Items of the installation's interval list, in order; the editor's entry
// follows them.
enum Interval { kDays6Months, kMinutes5, kTicks100, kWeeks2Years, kEditor };

class ToolbarCombos : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    Play("refcodes USD/JPY_B,EUR/JPY_B,");
    AddSymbol("USDJPYS", "USD/JPY_S");
    AddSymbol("CHF_M", "CHF/JPY_M");
    AddSymbol("NK50F", "Nikkei TVL_M");
    AddSymbol("NK50G", "Nikkei TOI_M");
    AddSymbol("NK2403_M", "Nikkei Mar_M");
    AddSymbol("NK:1_M", "NKone_M");
    // Names the master resolves to codes the feed knows by their alias,
    // the root of a delivery-month name, and a pair without minute bars.
    Play("master NKTVL 2 NikkeiT_M\nmaster NKTOI 2 NikkeiO_M\nmaster NK 2 Nikkei\n"
         "symbol AUDJPY 1\nmaster AUDJPY 2 AUD/JPY_B\nmaster AUDJPY 17 1");
    WriteFile(home_ / "data" / "chart" / "IntervalList.dat", "d|1|6|M\nM|5|3|D\nT|1|100|B\nw|1|2|Y\n");

    CXTPCommandBars* bars = frame_->GetCommandBars();
    ASSERT_NE(bars, nullptr);
    bar_ = bars->Add("Chart", xtpBarTop);
    bar_->SetBarID(qcchart::kChartToolbarId);
    for (UINT id : {qcchart::kSymbolComboId, qcchart::kPriceSideComboId, qcchart::kIntervalComboId}) {
      XTP_COMMANDBARS_CREATECONTROL create;
      create.nID = static_cast<int>(id);
      create.bToolBar = TRUE;
      ASSERT_TRUE(QNResourceManager()->CreateControl(&create)) << id;
      bar_->GetControls()->Add(create.pControl, static_cast<int>(id));
    }
    symbols_ = qcchart::GetSymbolCombo();
    sides_ = qcchart::GetPriceSideCombo();
    intervals_ = qcchart::GetIntervalCombo();
    ASSERT_TRUE(symbols_ && sides_ && intervals_);
    ASSERT_EQ(qcchart::LoadIntervalList(intervals_, qcchart::kDefaultIntervalList), 1);
  }

  // A screen on USDJPY with daily bars, its period string the list's
  // first item, its combos showing it.
  CQCChartDlg* OpenShown() {
    CQCChartDlg* screen = OpenWithBars();
    if (!screen) return nullptr;
    screen->Chart()->SetSeriesLabel(Item(kDays6Months), 0);
    screen->UpdateToolbarControls();
    return screen;
  }

  CString Item(int index) const { return CString(intervals_->GetLBText(index)); }
  CString Selected(const CXTPControlComboBox* combo) const {
    return combo->GetCurSel() < 0 ? CString() : CString(combo->GetLBText(combo->GetCurSel()));
  }
  int SymbolItem(const char* pair, DWORD_PTR data = 0) {
    int index = qcchart::FindComboItem(symbols_, pair);
    if (index < 0) index = symbols_->AddString(pair);
    symbols_->SetItemData(index, data);
    return index;
  }

  // The user's choice in the three combos, then the execute of `via`.
  void Choose(CQCChartDlg* screen, const char* pair, int side, const CString& interval,
              UINT via = qcchart::kIntervalComboId) {
    symbols_->SetCurSel(qcchart::FindComboItem(symbols_, pair));
    sides_->SetCurSel(side);
    intervals_->SetCurSel(qcchart::FindComboItem(intervals_, interval));
    screen->DoChangedControl(bar_->GetControls()->FindControl(static_cast<int>(via)));
  }

  // What the change decides on, as the chart holds it.
  struct State {
    std::string code, name;
    int periodType, interval, rangeType, rangeValue;
    CString label;
    bool operator==(const State&) const = default;
  };
  static State StateOf(CQCChartDlg* screen) {
    QN2::OHLCData* base = screen->MainSeries();
    CQuorvChartCtrl* chart = screen->Chart();
    return {base->GetSymbolCode(),         base->GetSymbolName(),        static_cast<int>(base->GetPeriodType()),
            base->GetInterval(),           chart->GetQueryRangeType(0),  chart->GetQueryRangeValue(0),
            chart->GetSeriesLabel(0)};
  }

  // A pair, a price side (1) and an interval set in the bar's lists, then
  // executed through `box`, as a user's choice in that list does.
  void Choose(CXTPControlComboBox* box, const char* pair, int interval) {
    symbols_->SetCurSel(qcchart::FindComboItem(symbols_, pair));
    sides_->SetCurSel(1);
    intervals_->SetCurSel(interval);
    box->OnExecute();
    Pump();
  }

  // The history a new query of the base series asked for arrives.
  void Arrive(CQCChartDlg* screen) {
    if (screen->m_PendingQueries.empty()) return;
    const bool minutes = screen->MainSeries()->GetPeriodType() == QN2::Minute;
    Play(std::string("history last ") + (minutes ? "min" : "day") + DailyBars(usertest::kDay0, 20));
  }

  static std::string Text(const char* key) { return FGetIdMsg(key); }

  // A screen on USDJPY in its own frame, its history in, its frame the
  // active one; null when any of it fails.
  CQCChartDlg* OpenActive() {
    CQCChartDlg* screen = Open(5, {{"SYMBOL_CODE", "USDJPY"}});
    if (!screen) return nullptr;
    Pump();
    Arrive(screen);
    CMDIChildWnd* child = nullptr;
    for (CWnd* w = screen->GetParent(); w && !child; w = w->GetParent()) child = dynamic_cast<CMDIChildWnd*>(w);
    if (!child) return nullptr;
    frame_->MDIActivate(child);
    return frame_->MDIGetActive() == child ? screen : nullptr;
  }

  CXTPToolBar* bar_ = nullptr;
  CXTPControlComboBox* symbols_ = nullptr;
  CXTPControlComboBox* sides_ = nullptr;
  CXTPControlComboBox* intervals_ = nullptr;
};

TEST_F(ToolbarCombos, TheCombosShowTheBaseSeriesOfTheActiveChart) {
  CQCChartDlg* screen = OpenShown();
  ASSERT_NE(screen, nullptr);
  const CString weeks = Item(kWeeks2Years);
  EXPECT_EQ(symbols_->GetCount(), 2) << "the empty list is filled from the master's reference codes";
  EXPECT_EQ(symbols_->GetLBText(0), "USD/JPY");
  EXPECT_EQ(qcchart::GetChartProfileString("SECTION_CHARTMAIN", "CHARTMAIN_COMBOSYMBOLS"), "USD/JPY_B,EUR/JPY_B,");
  EXPECT_EQ(Selected(symbols_), "USD/JPY");
  EXPECT_EQ(sides_->GetCurSel(), 1) << "\"_B\": bid";
  EXPECT_EQ(Selected(intervals_), Item(kDays6Months));
  for (CXTPControl* control : {static_cast<CXTPControl*>(symbols_), static_cast<CXTPControl*>(sides_),
                               static_cast<CXTPControl*>(intervals_)})
    EXPECT_TRUE(control->GetEnabled()) << control->GetID() << ": the price side too, which starts disabled";

  // The bar as the user sees it (written when QN_SCREEN_PNG names a folder).
  frame_->ShowWindow(SW_SHOW);
  frame_->GetCommandBars()->RecalcFrameLayout();
  Pump();
  const QImage picture = bar_->GetWidget()->grab().toImage();
  EXPECT_GT(picture.width(), 200) << "the three combos side by side";
  if (const char* folder = std::getenv("QN_SCREEN_PNG")) picture.save(QString(folder) + "/chart_toolbar.png");
  for (const std::string& fault : qntest::LayoutFaults(*frame_)) ADD_FAILURE() << fault;

  // A period string that no list has is shown first, selected.
  const int count = intervals_->GetCount();
  screen->Chart()->SetSeriesLabel("3 Days - 9 Weeks", 0);
  screen->UpdateToolbarControls();
  EXPECT_EQ(intervals_->GetCount(), count + 1);
  EXPECT_EQ(intervals_->GetLBText(0), "3 Days - 9 Weeks");
  EXPECT_EQ(intervals_->GetCurSel(), 0);
  EXPECT_EQ(intervals_->GetLBText(count), Text("MCTT_DAT_PERIOD_EDIT")) << "the editor's entry stays last";

  // File data: all three off while that chart is active.
  screen->Chart()->SetSeriesTag(1, 0);
  screen->UpdateToolbarControls();
  for (CXTPControl* control : {static_cast<CXTPControl*>(symbols_), static_cast<CXTPControl*>(sides_),
                               static_cast<CXTPControl*>(intervals_)})
    EXPECT_FALSE(control->GetEnabled()) << control->GetID();
  screen->Chart()->SetSeriesTag(0, 0);

  // Activation shows the chart activated last.
  CQCChartDlg* other = Open(1, {{"SYMBOL_CODE", "EURJPY"}});
  ASSERT_NE(other, nullptr);
  Pump();
  Arrive(other);
  other->Chart()->SetSeriesLabel(weeks, 0);
  other->CallFunction(11, "", 0, 1, 0);
  EXPECT_EQ(Selected(symbols_), "EUR/JPY");
  EXPECT_EQ(Selected(intervals_), weeks);
  EXPECT_TRUE(symbols_->GetEnabled());
  screen->CallFunction(11, "", 0, 1, 0);
  EXPECT_EQ(Selected(symbols_), "USD/JPY");
  EXPECT_EQ(Selected(intervals_), "3 Days - 9 Weeks");

  // A symbol no list item has: no item selected.
  screen->MainSeries()->SetSymbolName("GBP/USD_S");
  screen->UpdateToolbarControls();
  EXPECT_EQ(symbols_->GetCurSel(), -1);
  EXPECT_EQ(sides_->GetCurSel(), 0);
}

TEST_F(ToolbarCombos, AChangeRebindsTheBaseSeriesOrIsRefusedWithNothingChanged) {
  CQCChartDlg* screen = OpenShown();
  ASSERT_NE(screen, nullptr);
  CQuorvChartCtrl* chart = screen->Chart();
  SymbolItem("GBP/CHF");
  SymbolItem("AUD/JPY");
  SymbolItem("CHF");
  SymbolItem("NikkeiT");
  SymbolItem("NikkeiO");
  SymbolItem("NK:1");

  struct Case {
    const char* what;
    const char* pair;
    DWORD_PTR data;  // the pair item's market-index flag
    int side;
    int interval;
    const char* box;  // message key, null for none
    bool changes;
    const char* code;
    const char* name;
    int periodType, count, rangeType, rangeValue;
  };
  const Case cases[] = {
      {"the price side: ask", "USD/JPY", 0, 0, kDays6Months, nullptr, true, "USDJPYS", "USD/JPY_S", 3, 1, 2, 6},
      {"another pair and period", "EUR/JPY", 0, 1, kMinutes5, nullptr, true, "EURJPY", "EUR/JPY_B", 4, 5, 0, 3},
      {"a pair the port does not know", "GBP/CHF", 0, 1, kDays6Months, "MCTW_NOTFOUNDSYMBOL", false,
       nullptr, nullptr, 0, 0, 0, 0},
      {"no minute bars: refused and rolled back", "AUD/JPY", 0, 1, kMinutes5, "MCTW_SYMBOLNOMINUTE", false,
       nullptr, nullptr, 0, 0, 0, 0},
      {"a code the master knows", "CHF", 0, 2, kWeeks2Years, nullptr, true, "CHF_M", "CHF/JPY_M", 2, 1, 3, 2},
      {"TVL is asked for as 50F", "NikkeiT", 0, 2, kDays6Months, nullptr, true, "NK50F", "NikkeiT_M", 3, 1, 2, 6},
      {"TOI is asked for as 50G", "NikkeiO", 0, 2, kDays6Months, nullptr, true, "NK50G", "NikkeiO_M", 3, 1, 2, 6},
      {"a delivery month read as a plain name", "Nikkei 2403", 0, 2, kDays6Months, "MCTW_NOTFOUNDSYMBOL", false,
       nullptr, nullptr, 0, 0, 0, 0},
      {"a delivery month of a market index", "Nikkei 2403", 1, 2, kDays6Months, nullptr, true, "NK2403_M",
       "Nikkei 2403_M", 3, 1, 2, 6},
      {"the same name and side: the period alone", "Nikkei 2403", 1, 2, kWeeks2Years, nullptr, true, "NK2403_M",
       "Nikkei 2403_M", 2, 1, 3, 2},
      {"a positional code", "NK:1", 0, 2, kDays6Months, nullptr, true, "NK:1_M", "NKone_M", 3, 1, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const State before = StateOf(screen);
    boxes.clear();
    SymbolItem(c.pair, c.data);
    Choose(screen, c.pair, c.side, Item(c.interval));
    if (c.box) {
      EXPECT_EQ(boxes, std::vector<std::string>{Text(c.box)});
    } else {
      EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);
    }
    const State after = StateOf(screen);
    if (!c.changes) {
      EXPECT_EQ(after, before) << "code " << after.code << ", label " << after.label.GetString();
      EXPECT_TRUE(screen->m_PendingQueries.empty()) << "no query";
      // The boxes show the chart's pair and period again, not the refused choice.
      EXPECT_EQ(Selected(symbols_).str(), FStripPriceSide(after.name)) << "the symbol box";
      EXPECT_EQ(FStripPriceSide(symbols_->GetEditText()), FStripPriceSide(after.name)) << "the symbol box's text";
      EXPECT_EQ(Selected(intervals_), after.label) << "the interval box";
      if (const char* folder = std::getenv("QN_SCREEN_PNG"); folder && std::strcmp(c.pair, "GBP/CHF") == 0) {
        Pump();
        bar_->GetWidget()->grab().toImage().save(QString(folder) + "/chart_toolbar_pair_not_found.png");
      }
      continue;
    }
    EXPECT_EQ(after.code, c.code);
    EXPECT_EQ(after.name, c.name);
    EXPECT_EQ(after.periodType, c.periodType);
    EXPECT_EQ(after.interval, c.count);
    EXPECT_EQ(after.rangeType, c.rangeType);
    EXPECT_EQ(after.rangeValue, c.rangeValue);
    EXPECT_EQ(after.label, Item(c.interval)) << "the chosen item is the period string";
    EXPECT_EQ(screen->m_PendingQueries, std::vector<int>{0}) << "the new history is asked for";
    Arrive(screen);
  }

  // A refused change shows the chart's own values again.
  EXPECT_EQ(chart->GetSeriesLabel(0), Item(kDays6Months));
  Choose(screen, "AUD/JPY", 1, Item(kMinutes5));
  EXPECT_EQ(Selected(symbols_), "NKone") << "the pair the chart shows";
  EXPECT_EQ(sides_->GetCurSel(), 2);
  EXPECT_EQ(Selected(intervals_), Item(kDays6Months));
  EXPECT_EQ(intervals_->GetEditText(), Item(kDays6Months).str());

  // New pairs the master knows joined the list, a positional code's with
  // its market-index flag, and the list was kept.
  const int chf = qcchart::FindComboItem(symbols_, "CHF/JPY");
  ASSERT_GE(chf, 0);
  EXPECT_EQ(symbols_->GetItemData(chf), 0u);
  const int positional = qcchart::FindComboItem(symbols_, "NKone");
  ASSERT_GE(positional, 0);
  EXPECT_EQ(symbols_->GetItemData(positional), 1u);
  const CString kept = qcchart::GetChartProfileString("SECTION_CHARTMAIN", "CHARTMAIN_COMBOSYMBOLS");
  EXPECT_EQ(kept.Left(16), "USD/JPY,EUR/JPY,");
  EXPECT_GE(kept.Find("CHF/JPY,"), 0);
  EXPECT_GE(kept.Find("NKone,"), 0);
}

TEST_F(ToolbarCombos, TheEditorEntryEditsTheListAndNeverTheData) {
  CQCChartDlg* screen = OpenShown();
  ASSERT_NE(screen, nullptr);
  const State before = StateOf(screen);
  struct Case {
    INT_PTR answer;
    size_t items;  // after the editor
  } cases[] = {{IDCANCEL, 5}, {IDOK, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    dialogs.clear();
    // The editor "saves" a user list of two entries.
    answerModal = [this, &c](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
      if (c.answer == IDOK) WriteFile(home_ / "user" / "UserInterval.dat", "d|1|6|M\nw|1|2|Y\n");
      return c.answer;
    };
    Choose(screen, "EUR/JPY", 1, Text("MCTT_DAT_PERIOD_EDIT").c_str());
    EXPECT_EQ(dialogs, std::vector<int>{1631});
    EXPECT_EQ(StateOf(screen), before) << "also with another pair chosen";
    EXPECT_TRUE(screen->m_PendingQueries.empty());
    EXPECT_EQ(static_cast<size_t>(intervals_->GetCount()), c.items);
    EXPECT_EQ(Selected(intervals_), before.label) << "the chart's period stays selected";
  }
}

TEST_F(ToolbarCombos, TickBarsAreRefusedOnAChartWithOverlaidSeries) {
  CQCChartDlg* screen = OpenShown();
  ASSERT_NE(screen, nullptr);
  CQuorvChartCtrl* chart = screen->Chart();
  QN2::OHLCData* overlay = chart->GetIndiManager()->NewOHLCData();
  overlay->SetId(chart->GetNextOHLCId());
  ASSERT_TRUE(chart->AddOHLCData(overlay));
  const State before = StateOf(screen);
  Choose(screen, "EUR/JPY", 1, Item(kTicks100));
  EXPECT_EQ(boxes, std::vector<std::string>{Text("MCTW_NOAPPLYTICKOVERLAY")});
  EXPECT_EQ(StateOf(screen), before);
  EXPECT_EQ(Selected(symbols_), "USD/JPY") << "both combos show the previous values";
  EXPECT_EQ(Selected(intervals_), Item(kDays6Months));

  // Without the overlay the tick bars apply.
  chart->RemoveOHLCData(overlay->GetId());
  boxes.clear();
  Choose(screen, "USD/JPY", 1, Item(kTicks100));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(screen->MainSeries()->GetPeriodType(), QN2::Tick);
  EXPECT_EQ(chart->GetQueryRangeType(0), 4) << "bars";
}

// A pair drawn over the base series shares its time axis: a new interval
// chosen in the bar reloads both at that interval, and the axis then lays
// out and labels the new interval's bars. A pair without bars of the new
// interval refuses the change for the whole chart.
TEST_F(ToolbarCombos, AnOverlaidPairReloadsAtTheNewIntervalWithTheBaseSeries) {
  CQCChartDlg* screen = OpenShown();
  ASSERT_NE(screen, nullptr);
  CQuorvChartCtrl* chart = screen->Chart();
  answerModal = [](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (auto* pair = dynamic_cast<CAddCurrencyPairDlg*>(loop.window)) {
      pair->m_strSymbolCode = "EURJPY";
      pair->m_strSymbolName = "EUR/JPY_B";
      pair->m_bShowSettingsFirst = FALSE;
      return IDOK;
    }
    return IDCANCEL;
  };
  screen->InsertPriceSeries();
  answerModal = nullptr;
  const std::vector<QN2::OHLCData*> list = chart->GetOHLCDataList("");
  ASSERT_EQ(list.size(), 2u);
  QN2::OHLCData* base = list[0];
  QN2::OHLCData* overlay = list[1];
  Play("history last day" + DailyBars(usertest::kDay0, 30));
  ASSERT_TRUE(screen->m_PendingQueries.empty());
  ASSERT_EQ(overlay->GetPeriodType(), QN2::Day);

  // The id of the history query the feed was last asked for the code.
  const auto asked = [&](const std::string& code) {
    std::string id;
    for (const std::string& line : JournalLines("QueryHistory ")) {
      std::istringstream words(line);
      std::string head, query, symbol;
      words >> head >> query >> symbol;
      if (symbol == code) id = query;
    }
    return id;
  };
  Play("clearjournal");
  boxes.clear();
  Choose(screen, "USD/JPY", 1, Item(kMinutes5));
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  for (QN2::OHLCData* series : {base, overlay}) {
    SCOPED_TRACE(series->GetSymbolCode());
    EXPECT_EQ(series->GetPeriodType(), QN2::Minute);
    EXPECT_EQ(series->GetInterval(), 5);
    EXPECT_EQ(chart->GetSeriesLabel(series->GetId()), Item(kMinutes5));
    EXPECT_EQ(chart->GetQueryRangeType(series->GetId()), 0) << "days";
    EXPECT_EQ(chart->GetQueryRangeValue(series->GetId()), 3);
    EXPECT_EQ(series->GetALength(), 0) << "the daily bars are gone";
  }
  EXPECT_EQ(screen->m_PendingQueries, (std::vector<int>{0, overlay->GetId()})) << "both histories asked for";

  // One-minute bars of the last hour for each query (the agent sends one
  // query to the feed at a time); the series make five-minute bars of them.
  const long hour = usertest::kDay0 + 40 * 86400L - 3600;
  std::string minutes;
  for (int i = 0; i < 60; ++i) {
    const std::string c = std::to_string(150 + i * 0.01);
    minutes += " " + std::to_string(hour + i * 60L) + ":" + c + ":" + c + ":" + c + ":" + c + ":10";
  }
  for (const char* code : {"USDJPY", "EURJPY"}) {
    const std::string query = asked(code);
    ASSERT_NE(query, "") << code << ": its history is asked for again\n" << Journal();
    Play("history " + query + " min" + minutes);
  }
  EXPECT_TRUE(screen->m_PendingQueries.empty());
  EXPECT_GT(base->GetALength(), 0);
  EXPECT_GT(overlay->GetALength(), 0) << "the overlay is drawn again";
  chart->Redraw(1);
  Pump();
  const CQNMainProp& axis = static_cast<CQuorvChartWnd*>(chart)->m_objProp;
  int interval = 0;
  EXPECT_EQ(axis.GetMinPeriodType(interval), 4) << "labels of minute bars, not of days";
  EXPECT_EQ(interval, 5);
  EXPECT_EQ(axis.m_nXAxisPeriodType, 4);
  ASSERT_GE(axis.m_vtXAxisTime.size(), 2u);
  EXPECT_EQ(axis.m_vtXAxisTime[1] - axis.m_vtXAxisTime[0], 300) << "slots five minutes apart";

  // An overlay whose pair has no weekly bars: the change is refused and
  // both series stay as they are.
  Play("master EURJPY 18 0");
  Play("clearjournal");
  boxes.clear();
  Choose(screen, "USD/JPY", 1, Item(kWeeks2Years));
  EXPECT_EQ(boxes, std::vector<std::string>{Text("MCTW_SYMBOLNOWEEKLY")});
  for (QN2::OHLCData* series : {base, overlay}) {
    EXPECT_EQ(series->GetPeriodType(), QN2::Minute) << series->GetSymbolCode();
    EXPECT_GT(series->GetALength(), 0) << series->GetSymbolCode();
  }
  EXPECT_EQ(chart->GetSeriesLabel(0), Item(kMinutes5));
  EXPECT_TRUE(JournalLines("QueryHistory ").empty()) << Journal();
}

TEST_F(ToolbarCombos, AStrategyChartChangesOnlyWhileNoOrdersGoOut) {
  CQCChartDlg* screen = OpenShown();
  ASSERT_NE(screen, nullptr);
  QN2::Strategy* strategy = GiveStrategy(screen);
  const State before = StateOf(screen);
  frame_->autoOrder = 1;
  Choose(screen, "EUR/JPY", 1, Item(kMinutes5));
  EXPECT_EQ(boxes, std::vector<std::string>{Text("MSBU_ERROR_AUTOORDER")});
  EXPECT_EQ(StateOf(screen), before);
  EXPECT_EQ(Selected(symbols_), "USD/JPY") << "the combos show the chart again";
  EXPECT_EQ(Selected(intervals_), Item(kDays6Months));

  frame_->autoOrder = 0;
  boxes.clear();
  ClearLogs();
  Choose(screen, "EUR/JPY", 1, Item(kWeeks2Years));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(screen->MainSeries()->GetSymbolCode(), "EURJPY");
  CString record;
  record.Format("Information|Chart|Change Symbol (%d:%s)- EUR/JPY_B, %s", screen->IdentityNumber(),
                strategy->GetTitle().c_str(), Item(kWeeks2Years).GetString());
  EXPECT_TRUE(Logged(record.str())) << record.GetString();
}

TEST_F(ToolbarCombos, AStartDateLoadsFromItsLocalMidnight) {
  CQCChartDlg* screen = OpenShown();
  ASSERT_NE(screen, nullptr);
  const CString day = Item(kDays6Months).Left(Item(kDays6Months).Find(" - "));
  const CString from = qcchart::LoadResourceText(34316);
  std::tm midnight{};
  midnight.tm_year = 2026 - 1900;
  midnight.tm_mon = 11;
  midnight.tm_mday = 1;
  midnight.tm_isdst = -1;
  const int start = static_cast<int>(std::mktime(&midnight));
  struct Case {
    const char* value;
    int rangeType, rangeValue;
  } cases[] = {{"20261201", 5, start}, {"2026120", 0, 2026120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    CString item;
    item.Format("%s - %s %s", day.GetString(), c.value, from.GetString());
    intervals_->InsertString(0, item.str());
    Choose(screen, "USD/JPY", 1, item);
    EXPECT_EQ(screen->Chart()->GetQueryRangeType(0), c.rangeType);
    EXPECT_EQ(screen->Chart()->GetQueryRangeValue(0), c.rangeValue);
    Arrive(screen);
  }
}

// The box's execute reaches the chart of the active document frame.
TEST_F(ToolbarCombos, AChosenItemReachesTheActiveChartThroughItsFrame) {
  CQCChartDlg* screen = Open(5, {{"SYMBOL_CODE", "USDJPY"}});
  ASSERT_NE(screen, nullptr);
  Pump();
  Arrive(screen);
  screen->Chart()->SetSeriesLabel(Item(kDays6Months), 0);
  screen->UpdateToolbarControls();
  CMDIChildWnd* child = nullptr;
  for (CWnd* w = screen->GetParent(); w && !child; w = w->GetParent()) child = dynamic_cast<CMDIChildWnd*>(w);
  ASSERT_NE(child, nullptr);
  frame_->MDIActivate(child);
  ASSERT_EQ(frame_->MDIGetActive(), child);
  struct Case {
    CXTPControlComboBox* box;  // the box the user used
    const char* pair;
    int interval;
    const char* code;
  } cases[] = {{symbols_, "EUR/JPY", kDays6Months, "EURJPY"},
               {intervals_, "EUR/JPY", kWeeks2Years, "EURJPY"},
               {sides_, "USD/JPY", kWeeks2Years, "USDJPY"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    Choose(c.box, c.pair, c.interval);
    EXPECT_EQ(screen->MainSeries()->GetSymbolCode(), c.code);
    EXPECT_EQ(screen->Chart()->GetSeriesLabel(0), Item(c.interval));
    Arrive(screen);
  }
}

// The symbol box is a drop-down list without an edit field: a key typed
// into it picks the list's pair that starts with it, which reaches the
// active chart at once; a key no pair starts with leaves the chart and the
// box on the chart's pair, and no name can be typed in.
TEST_F(ToolbarCombos, KeysTypedIntoTheSymbolBoxPickAPairOfItsList) {
  CQCChartDlg* screen = OpenActive();
  ASSERT_NE(screen, nullptr);
  screen->Chart()->SetSeriesLabel(Item(kDays6Months), 0);
  screen->UpdateToolbarControls();
  struct Case {
    const char* typed;
    const char* code;  // the chart's pair afterwards
    const char* pair;  // what the box shows
  } cases[] = {{"E", "EURJPY", "EUR/JPY"}, {"U", "USDJPY", "USD/JPY"}, {"G", "USDJPY", "USD/JPY"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Pump();
    auto* bar = static_cast<QToolBar*>(bar_->GetWidget());
    auto* box = qobject_cast<QComboBox*>(bar->widgetForAction(symbols_->GetAction()));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->lineEdit(), nullptr) << "no edit field";
    boxes.clear();
    box->view()->keyboardSearch(QString());  // a key of its own, not the end of the last case's
    QTest::keyClicks(box, c.typed);
    QTest::keyClick(box, Qt::Key_Return);
    Pump();
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_EQ(screen->MainSeries()->GetSymbolCode(), c.code);
    EXPECT_EQ(box->currentText().toStdString(), c.pair);
    EXPECT_EQ(symbols_->GetEditText(), c.pair);
    Arrive(screen);
  }
  if (const char* folder = std::getenv("QN_SCREEN_PNG")) {
    frame_->ShowWindow(SW_SHOW);
    Pump();
    bar_->GetWidget()->grab().toImage().save(QString(folder) + "/chart_toolbar_typed_keys.png");
  }
}

// Two charts joined to one colour group follow each other's symbol; a
// chart of another group does not, the listener follows every colour group
// and tells nobody, and a chart taken out of its group stops following.
TEST_F(ToolbarCombos, AChangeReachesTheChartsOfItsLinkGroupOnly) {
  CQCChartDlg* red = OpenShown();
  CQCChartDlg* alsoRed = OpenShown();
  CQCChartDlg* blue = OpenShown();
  CQCChartDlg* listener = OpenShown();
  ASSERT_TRUE(red && alsoRed && blue && listener);
  EXPECT_EQ(red->LinkButtonData(), "15") << "a new chart is not linked";
  struct Join {
    CQCChartDlg* screen;
    UINT id;
    const char* group;
  } joins[] = {{red, 34168, "7"}, {alsoRed, 34168, "7"}, {blue, 34171, "10"}, {listener, 34175, "14"}};
  for (const Join& j : joins) {
    j.screen->OnChartCommand(j.id);
    EXPECT_EQ(j.screen->LinkButtonData(), j.group);
    for (UINT id = 34161; id <= 34176; ++id) {
      CCmdUI ui;
      ui.m_nID = id;
      ui.DoUpdate(j.screen, FALSE);
      EXPECT_EQ(ui.m_nCheck, id == j.id ? 1 : 0) << j.group << ": " << id << " marks the group the chart is in";
    }
  }
  const auto codes = [&] {
    std::vector<std::string> out;
    for (CQCChartDlg* screen : {red, alsoRed, blue, listener}) out.push_back(screen->MainSeries()->GetSymbolCode());
    return out;
  };
  // Every chart that asked for history gets it.
  const auto settle = [&] {
    for (int round = 0; round < 8; ++round)
      for (CQCChartDlg* screen : {red, alsoRed, blue, listener}) Arrive(screen);
    Pump();
  };
  // The user picks the pair in the bar while `screen` is the active chart.
  const auto pick = [&](CQCChartDlg* screen, const char* pair) {
    screen->UpdateToolbarControls();
    Choose(screen, pair, 1, Item(kDays6Months), qcchart::kSymbolComboId);
    Pump();
  };

  pick(red, "EUR/JPY");
  EXPECT_EQ(frame_->symbolNotices, 1);
  EXPECT_EQ(codes(), (std::vector<std::string>{"EURJPY", "EURJPY", "USDJPY", "EURJPY"}));
  settle();

  // The listener's own change stays its own.
  pick(listener, "USD/JPY");
  EXPECT_EQ(frame_->symbolNotices, 1);
  EXPECT_EQ(codes(), (std::vector<std::string>{"EURJPY", "EURJPY", "USDJPY", "USDJPY"}));
  settle();

  // Out of the group, the second red chart keeps its symbol; the listener
  // follows again.
  alsoRed->OnChartCommand(34176);
  EXPECT_EQ(alsoRed->LinkButtonData(), "15");
  pick(red, "USD/JPY");
  EXPECT_EQ(frame_->symbolNotices, 2);
  EXPECT_EQ(codes(), (std::vector<std::string>{"USDJPY", "EURJPY", "USDJPY", "USDJPY"}));
}

// The chart bar gets one drop-down of the sixteen link groups; a group
// chosen there joins the active chart to it, and the drop-down marks the
// active chart's group.
TEST_F(ToolbarCombos, TheLinkButtonJoinsTheActiveChartToTheChosenGroup) {
  CQCChartDlg* screen = OpenActive();
  ASSERT_NE(screen, nullptr);
  screen->UpdateToolbarControls();
  screen->UpdateToolbarControls();
  int buttons = 0;
  for (int i = 0; i < bar_->GetControls()->GetCount(); ++i) buttons += bar_->GetControls()->GetAt(i)->GetID() == 34176;
  EXPECT_EQ(buttons, 1) << "one button, however often the bar is shown";
  auto* button = dynamic_cast<CXTPControlPopup*>(bar_->GetControls()->FindControl(34176));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetCaption(), platform::Utf8ToSjis("リンクされてない"));
  CXTPPopupBar* groups = button->GetCommandBar();
  ASSERT_EQ(groups->GetControls()->GetCount(), 16);
  struct Item {
    int index;
    UINT id;
    const char* caption;
  } items[] = {{0, 34161, "黒通貨ペアリンク"}, {7, 34168, "赤通貨ペアリンク"}, {14, 34175, "聴取者通貨ペアリンク"},
               {15, 34176, "リンクされてない"}};
  for (const Item& item : items) {
    CXTPControl* control = groups->GetControls()->GetAt(item.index);
    EXPECT_EQ(control->GetID(), static_cast<int>(item.id));
    EXPECT_EQ(control->GetCaption(), platform::Utf8ToSjis(item.caption)) << item.id;
  }

  groups->GetControls()->FindControl(34168)->OnExecute();
  Pump();
  EXPECT_EQ(screen->LinkButtonData(), "7");
  EXPECT_EQ(button->GetCaption(), platform::Utf8ToSjis("赤通貨ペアリンク")) << "the button names the chart's group";
  groups->PrepareToShow();
  for (int i = 0; i < groups->GetControls()->GetCount(); ++i) {
    CXTPControl* control = groups->GetControls()->GetAt(i);
    EXPECT_EQ(control->GetChecked() != FALSE, control->GetID() == 34168) << control->GetID();
  }

  // Another chart, not linked, shows its own group when it is activated.
  CQCChartDlg* other = OpenShown();
  ASSERT_NE(other, nullptr);
  other->CallFunction(11, "", 0, 1, 0);
  EXPECT_EQ(button->GetCaption(), platform::Utf8ToSjis("リンクされてない"));
  screen->CallFunction(11, "", 0, 1, 0);
  EXPECT_EQ(button->GetCaption(), platform::Utf8ToSjis("赤通貨ペアリンク"));

  frame_->ShowWindow(SW_SHOW);
  frame_->GetCommandBars()->RecalcFrameLayout();
  Pump();
  if (const char* folder = std::getenv("QN_SCREEN_PNG")) {
    bar_->GetWidget()->grab().toImage().save(QString(folder) + "/chart_toolbar_link.png");
    QWidget* menu = groups->GetWidget();
    menu->adjustSize();
    menu->grab().toImage().save(QString(folder) + "/chart_link_groups.png");
  }
}

// A chart restored from its workspace record names its period in the
// period box once it is activated: a record with the period parameters a
// chart screen keeps for its symbol (the start-up workspace of the run is
// one) gets the caption of its default range, inserted before the list; a
// saved series list brings its own caption back. A record without the
// period text (the code alone, or a series list saved before the chart kept
// one) names the chart's own period and range as the list names them: an
// entry of the list is selected, any other text inserted before it.
TEST_F(ToolbarCombos, AChartRestoredFromItsWorkspaceShowsItsPeriodInTheBox) {
  const int listed = intervals_->GetCount();
  const std::string weeks = Item(kWeeks2Years).str();
  std::tm day{};
  day.tm_year = 2024 - 1900;
  day.tm_mon = 0;
  day.tm_mday = 15;
  day.tm_isdst = -1;
  const std::string from = std::to_string(static_cast<long long>(std::mktime(&day)));
  const std::string fromText = platform::SjisToUtf8(qcchart::LoadResourceText(qcchart::kStartDateWordId).str());
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> record;
    std::string shown;  // UTF-8
    int items;          // in the box afterwards
  } cases[] = {
      {"code with period type and count", {{"SYMBOL_CODE", "EURJPY"}, {"PERIODTYPE", "3"}, {"PERIODCOUNT", "1"}},
       "日足 - 3 年", listed + 1},
      {"minute bars", {{"SYMBOL_CODE", "EURJPY"}, {"PERIODTYPE", "4"}, {"PERIODCOUNT", "5"}}, "分足 - 3 日", listed + 1},
      {"a saved series list", {{"SYMBOL_INFOLIST", "0|EURJPY|EUR/JPY_B|2|1|3|2|26|0|" + weeks + "|,"}},
       platform::SjisToUtf8(weeks), listed},
      {"the code alone", {{"SYMBOL_CODE", "EURJPY"}}, "日足 - 3 年", listed + 1},
      {"a series list without its period text", {{"SYMBOL_INFOLIST", "0|EURJPY|EUR/JPY_B|3|1|3|3|26|0||,"}},
       "日足 - 3 年", listed + 1},
      {"five-minute bars without the text, an entry of the list",
       {{"SYMBOL_INFOLIST", "0|EURJPY|EUR/JPY_B|4|5|0|3|26|0||,"}}, platform::SjisToUtf8(Item(kMinutes5).str()),
       listed},
      {"a record of period fields alone", {{"SYMBOL_INFOLIST", "0|EURJPY|EUR/JPY_B|3|1,"}}, "日足 - 3 年",
       listed + 1},
      {"a start date", {{"SYMBOL_INFOLIST", "0|EURJPY|EUR/JPY_B|3|1|5|" + from + "|26|0||,"}},
       "日足 - 2024/01/15 " + fromText, listed + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(qcchart::LoadIntervalList(intervals_, qcchart::kDefaultIntervalList), 1);
    intervals_->SetCurSel(-1);
    CQCChartDlg* screen = Open(1, c.record);
    ASSERT_NE(screen, nullptr);
    Pump();
    screen->CallFunction(11, "", 0, 1, 0);  // the frame's activation
    EXPECT_EQ(platform::SjisToUtf8(Selected(intervals_).str()), c.shown);
    EXPECT_EQ(platform::SjisToUtf8(screen->Chart()->GetSeriesLabel(0).str()), c.shown) << "kept with the chart";
    EXPECT_EQ(intervals_->GetCount(), c.items);
    EXPECT_EQ(intervals_->GetLBText(intervals_->GetCount() - 1), Text("MCTT_DAT_PERIOD_EDIT"));
    CloseScreen(screen);
  }
}

// The link groups' drop-down shows the chart's group in its caption and
// in its items' checks; the button itself looks pressed only while its
// menu is open, never because command 34176 (not linked) is checked.
TEST_F(ToolbarCombos, TheLinkButtonIsNotPressedForAChartThatIsNotLinked) {
  CQCChartDlg* screen = OpenActive();
  ASSERT_NE(screen, nullptr);
  screen->UpdateToolbarControls();
  frame_->ShowWindow(SW_SHOW);
  frame_->GetCommandBars()->RecalcFrameLayout();
  Pump();
  auto* button = dynamic_cast<CXTPControlPopup*>(bar_->GetControls()->FindControl(34176));
  ASSERT_NE(button, nullptr);
  auto* toolbar = qobject_cast<QToolBar*>(bar_->GetWidget());
  ASSERT_NE(toolbar, nullptr);
  const auto face = [&]() -> QToolButton* {
    for (QAction* action : toolbar->actions())
      if (action->data().toInt() == 34176) return qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
    return nullptr;
  };
  CXTPPopupBar* groups = button->GetCommandBar();
  for (const char* group : {"15", "7", "15"}) {
    SCOPED_TRACE(group);
    screen->LinkButtonData(group);
    frame_->GetCommandBars()->UpdateCommandBars();  // the bars' idle update
    Pump();
    EXPECT_FALSE(button->GetChecked());
    ASSERT_NE(face(), nullptr);
    EXPECT_FALSE(face()->isChecked());
    EXPECT_FALSE(face()->isDown());
    // Pressed and released faces differ; this one is the released face.
    const QImage shown = face()->grab().toImage();
    face()->setDown(true);
    const QImage pressed = face()->grab().toImage();
    face()->setDown(false);
    EXPECT_NE(shown, pressed);
    EXPECT_EQ(face()->grab().toImage(), shown);
    groups->PrepareToShow();
    const UINT checked = 34161 + static_cast<UINT>(std::atoi(group));
    for (int i = 0; i < groups->GetControls()->GetCount(); ++i) {
      CXTPControl* item = groups->GetControls()->GetAt(i);
      EXPECT_EQ(item->GetChecked() != FALSE, static_cast<UINT>(item->GetID()) == checked) << item->GetID();
    }
  }
  if (const char* folder = std::getenv("QN_SCREEN_PNG")) {
    bar_->GetWidget()->grab().toImage().save(QString(folder) + "/chart_toolbar_unlinked.png");
  }
}

TEST_F(ToolbarCombos, OtherControlsAndAMissingBarChangeNothing) {
  CQCChartDlg* screen = OpenShown();
  ASSERT_NE(screen, nullptr);
  const State before = StateOf(screen);
  symbols_->SetCurSel(qcchart::FindComboItem(symbols_, "EUR/JPY"));
  CXTPControlComboBox stranger;
  stranger.SetID(34130);
  screen->DoChangedControl(&stranger);
  screen->DoChangedControl(nullptr);
  EXPECT_EQ(StateOf(screen), before);

  frame_->GetCommandBars()->Remove(bar_);
  EXPECT_EQ(qcchart::FindToolbarControl(qcchart::kSymbolComboId), nullptr);
  CXTPControlComboBox loose;
  loose.SetID(static_cast<int>(qcchart::kIntervalComboId));
  screen->UpdateToolbarControls();
  screen->DoChangedControl(&loose);
  EXPECT_EQ(StateOf(screen), before);
}

}  // namespace

// Charts opened, duplicated and closed, the active one among them: a choice
// in the symbol or interval list afterwards reaches the chart that is active
// then, and none with no chart left.
TEST_F(ToolbarCombos, AChoiceAfterChartsWereOpenedDuplicatedAndClosedReachesTheActiveChart) {
  CQCChartDlg* first = OpenActive();
  ASSERT_NE(first, nullptr);
  CQCChartDlg* second = OpenActive();
  ASSERT_NE(second, nullptr);
  // The duplicate, as the window menu makes it: a screen of the same kind
  // opened with the other's workspace parameters (the test keeps the chart
  // library it links, so the duplicate is opened here and not loaded again).
  std::vector<std::pair<std::string, std::string>> params;
  CMapStringToString& data = second->GetWorkspaceData();
  for (POSITION pos = data.GetStartPosition(); pos;) {
    CString key, value;
    data.GetNextAssoc(pos, key, value);
    params.push_back({key.GetString(), value.GetString()});
  }
  CQCChartDlg* copy = Open(5, params);
  ASSERT_NE(copy, nullptr) << "the duplicate";
  Pump();
  Arrive(copy);
  // The active chart goes, then the one it was duplicated from.
  CloseScreen(copy);
  CloseScreen(second);
  struct Case {
    CXTPControlComboBox* box;
    const char* pair;
    int interval;
    const char* code;
  } cases[] = {{symbols_, "EUR/JPY", kDays6Months, "EURJPY"}, {intervals_, "USD/JPY", kWeeks2Years, "USDJPY"}};
  CMDIChildWnd* child = nullptr;
  for (CWnd* w = first->GetParent(); w && !child; w = w->GetParent()) child = dynamic_cast<CMDIChildWnd*>(w);
  ASSERT_NE(child, nullptr);
  frame_->MDIActivate(child);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    Choose(c.box, c.pair, c.interval);
    EXPECT_EQ(first->MainSeries()->GetSymbolCode(), c.code);
    Arrive(first);
  }
  // With no chart left the lists change nothing.
  CloseScreen(first);
  for (CXTPControlComboBox* box : {symbols_, intervals_}) {
    box->SetCurSel(0);
    box->OnExecute();
    Pump();
  }
}
