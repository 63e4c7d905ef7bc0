// Drops the chart passes to the screen: tagged texts and symbol keys.
#include "UserFixture.h"

#include <QImage>
#include <QWidget>

namespace {

using charttest::Pump;
using usertest::UserTest;

class Drops : public UserTest {
 protected:
  // The text travels as a pointer in WPARAM, and the result is the handler's own answer.
  static LRESULT DropText(CQCChartDlg* screen, const char* text) {
    return Notify(screen, "QNCHT_TEXTDROPED_NOTIFY", reinterpret_cast<WPARAM>(text), 0);
  }
  // A seriesId of 0 means the drop landed on the main series, -1 that it landed outside every
  // area.
  static LRESULT DropSymbols(CQCChartDlg* screen, const char* codes, int seriesId) {
    return Notify(screen, "WM_QNCHT_DropedSymbols", reinterpret_cast<WPARAM>(codes), seriesId);
  }
  // Keeps the chart's order, main series first, so comparisons also check where an overlay was
  // added.
  static std::vector<std::string> Codes(CQCChartDlg* screen) {
    std::vector<std::string> codes;
    for (QN2::OHLCData* series : screen->Chart()->GetOHLCDataList("")) codes.push_back(series->GetSymbolCode());
    return codes;
  }
};

// Fields are split at "|". A symbol drop takes its code from the fourth field and ignores later
// ones: "...SYMBOL|EUR/JPY|x|EURJPY|more|fields" still adds EURJPY. A missing or empty fourth
// field answers -1 and changes nothing. Unknown tags and an empty text answer 0 and also change
// nothing.
TEST_F(Drops, TextDropTable) {
  struct Case {
    const char* text;
    LRESULT answer;
    std::vector<std::string> codes;
    bool probeAdded;
  } cases[] = {
      {"CHARTDRAGHEADER_SYMBOL|EUR/JPY|x|EURJPY", 0, {"USDJPY", "EURJPY"}, false},
      {"CHARTDRAGHEADER_SYMBOL|EUR/JPY|x|EURJPY|more|fields", 0, {"USDJPY", "EURJPY"}, false},
      {"CHARTDRAGHEADER_SYMBOL|EUR/JPY|x|", -1, {"USDJPY"}, false},
      {"CHARTDRAGHEADER_SYMBOL|EUR/JPY", -1, {"USDJPY"}, false},
      {"CHARTDRAGHEADER_INDICATOR|Probe|1", 0, {"USDJPY"}, true},
      {"CHARTDRAGHEADER_INDICATOR|Probe", 0, {"USDJPY"}, false},  // index 0: no module type
      {"CHARTDRAGHEADER_SYSTEM|Cross", 0, {"USDJPY"}, false},
      {"CHARTDRAGHEADER_OTHER|EURJPY|1|EURJPY", 0, {"USDJPY"}, false},
      {"", 0, {"USDJPY"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case gets a fresh screen, since a successful drop changes the series list the next case
    // would start from.
    CQCChartDlg* screen = OpenWithBars();
    ASSERT_NE(screen, nullptr);
    // Counted before the drop, so the cases that should add nothing can be compared with it.
    const size_t managed = screen->Chart()->GetIndiManager()->GetIndicatorList().size();
    EXPECT_EQ(DropText(screen, c.text), c.answer);
    EXPECT_EQ(Codes(screen), c.codes);
    EXPECT_EQ(screen->Chart()->FindIndicator("Probe", 0) != nullptr, c.probeAdded);
    if (c.codes.size() == 2) {
      // An added series follows the main one, so it has index 1.
      QN2::OHLCData* added = screen->Chart()->GetOHLCDataList("")[1];
      bool bound = false;
      // The main price indicator is left out of the search: the new series must have an indicator
      // of its own, tied to it by the series id.
      for (QN2::Indicator* i : screen->Chart()->GetIndiManager()->GetIndicatorList())
        if (i->GetOhlcId() == added->GetId() && i != screen->Chart()->FindIndicator("OHLC", 0)) bound = true;
      EXPECT_TRUE(bound) << "its price indicator belongs to the new series";
      EXPECT_TRUE(Queried("EURJPY")) << Journal();
    } else if (!c.probeAdded) {
      EXPECT_EQ(screen->Chart()->GetIndiManager()->GetIndicatorList().size(), managed) << "nothing made";
    }
    EXPECT_TRUE(dialogs.empty()) << "the strategy drop opens nothing on a chart without a strategy";
    CloseScreen(screen);
  }
}

TEST_F(Drops, AStrategyTextEditsTheChartsStrategy) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  GiveStrategy(screen);
  ::setenv("QCCHART_STANDIN_SIGNALS", "Cross", 1);
  // The dropped name differs from the chart's "Cross" and is not a stored formula, so what opens
  // is the strategy the chart already has. The log then holds the load of the property library and
  // nothing after it.
  DropText(screen, "CHARTDRAGHEADER_SYSTEM|Other");
  EXPECT_EQ(StandInLog(), "DllLoad 1\n");
}

TEST_F(Drops, SymbolKeyTable) {
  // These codes are the targets of the alias cases: "abtvl" must resolve to AB50F and "cdtoi" to
  // CD50G. The keys are in lower case, so they also show that case does not matter.
  AddSymbol("GBPJPY", "GBP/JPY_B");
  AddSymbol("AB50F", "AB_F");
  AddSymbol("CD50G", "CD_G");
  // With target 0 a code replaces the main series. In "EURJPY|EURJPY|GBPJPY|" the first code takes
  // effect, the second finds itself already shown and raises the message, and GBPJPY is never
  // reached. With target -1 each code is appended, so "USDJPY|" shows the same symbol twice.
  struct Case {
    const char* name;
    const char* codes;
    int target;
    std::vector<std::string> after;
    bool sameMessage;
  } cases[] = {
      {"onto the main series", "eurjpy|", 0, {"EURJPY"}, false},
      {"aliases", "abtvl|", 0, {"AB50F"}, false},
      {"alias of TOI", "cdtoi|", 0, {"CD50G"}, false},
      {"already shown", "usdjpy|", 0, {"USDJPY"}, true},
      // The first change queries its history; the screen takes no other
      // symbol change while that query is outstanding.
      {"three codes while a query runs", "EURJPY|GBPJPY|AB50F|", 0, {"EURJPY"}, false},
      {"a shown code stops the rest", "EURJPY|EURJPY|GBPJPY|", 0, {"EURJPY"}, true},
      {"outside every area: overlays", "EURJPY|GBPJPY|", -1, {"USDJPY", "EURJPY", "GBPJPY"}, false},
      {"outside, already shown: no check", "USDJPY|", -1, {"USDJPY", "USDJPY"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQCChartDlg* screen = OpenWithBars();
    ASSERT_NE(screen, nullptr);
    // The answer is 0 in every case, also when a code is refused, so only the series list and the
    // message box tell the outcomes apart.
    EXPECT_EQ(DropSymbols(screen, c.codes, c.target), 0);
    Pump();
    EXPECT_EQ(Codes(screen), c.after);
    EXPECT_EQ(boxes.size(), c.sameMessage ? 1u : 0u);
    // The second condition guards the index below: if the expected box is missing, the count check
    // has already failed and boxes[0] would not exist.
    if (c.sameMessage && !boxes.empty()) {
      EXPECT_EQ(boxes[0], FGetIdMsg("MCTT_SAMESYMBOL_EXIST"));
    }
    if (c.target < 0) {
      for (QN2::OHLCData* series : screen->Chart()->GetOHLCDataList("")) {
        // Series 0 is the main one; the loop is about the overlays, each of which needs a price
        // indicator under its own id.
        if (series->GetId() == 0) continue;
        EXPECT_NE(screen->Chart()->FindIndicator("OHLC", series->GetId()), nullptr) << "a price indicator each";
      }
    }
    CloseScreen(screen);
  }
}

}  // namespace

namespace {

TEST_F(Drops, ADroppedSymbolIsPaintedWithItsOwnBars) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  // A fixed size gives both pictures the same dimensions, so they can be compared pixel by pixel.
  screen->MoveWindow(0, 0, 800, 500);
  Pump();
  CQuorvChartCtrl* chart = screen->Chart();
  auto grab = [&] {
    // Paints what is still pending, so the picture shows the chart's current state.
    chart->UpdateWindow();
    return chart->GetWidget()->grab().toImage();
  };
  const QImage before = grab();
  // Target -1 keeps USDJPY and adds EURJPY as an overlay. Its bars are played only afterwards, as
  // the answer to its history query.
  ASSERT_EQ(DropSymbols(screen, "EURJPY|", -1), 0);
  Play("history last day" + [] {
    // EUR/JPY a little above USD/JPY, so that its candles stand apart.
    std::string text;
    for (int i = 0; i < 30; ++i) {
      // For i = 0 the close is 130 + 5 * 1 = 135, which gives the bar 134.6:135.8:134.2:135 with a
      // volume of 100.
      const double c = 130 + 5 * std::cos(i / 5.0);
      text += " " + std::to_string(usertest::kDay0 + i * 86400L) + ":" + std::to_string(c - 0.4) + ":" +
              std::to_string(c + 0.8) + ":" + std::to_string(c - 0.8) + ":" + std::to_string(c) + ":100";
    }
    return text;
  }());
  const QImage after = grab();
  // Saves the picture only when the variable names a folder; the result of the test does not
  // depend on it.
  if (const char* folder = std::getenv("QN_CHART_PICTURES")) after.save(QString(folder) + "/overlay.png");
  // Stops here if the sizes differ, because the pictures would then be unequal whether or not the
  // overlay was drawn.
  ASSERT_EQ(before.size(), after.size());
  EXPECT_NE(before, after) << "the overlay's bars are drawn";
}

}  // namespace
