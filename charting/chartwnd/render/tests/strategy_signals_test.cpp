// The marks of a strategy compiled from its formula and run over the chart's
// series, painted with the whole chart: arrows, order names, ticks, trade
// lines and net positions.
#include <gtest/gtest.h>

// Before any Qt header: the engine's headers name parameters "signals".
#include "CompiledData.h"
#include "IndiManager.h"
#include "Strategy.h"
#include "SySignal.h"
#include "strevo2.h"
// Then the painting fixture.
#include "QNOhlcProp.h"
#include "ScreenFixture.h"
#include "platform/win.h"

#include <cmath>
#include <map>
#include <set>

namespace {

// A cross of a three- and a ten-bar average of the close reverses the
// position at the next bar's open, as the shipped golden-cross strategy does.
const char* const kGoldenCross =
    "var fast = 0, slow = 0;\r\n"
    "fast = (close + close[1] + close[2]) / 3;\r\n"
    "slow = (close + close[1] + close[2] + close[3] + close[4] + close[5] + close[6] + close[7] + close[8]"
    " + close[9]) / 10;\r\n"
    "if fast > slow and fast[1] <= slow[1] then\r\n"
    "  buy (\"Golden\") next bar market;\r\n"
    "end\r\n"
    "if fast < slow and fast[1] >= slow[1] then\r\n"
    "  sell (\"Dead\") next bar market;\r\n"
    "end\r\n";

// Colours of each kind's arrow and tick, and of the trade lines, not used by anything else on the chart.
constexpr COLORREF kKindColour[4] = {RGB(0, 255, 64), RGB(255, 0, 255), RGB(255, 96, 0), RGB(0, 255, 255)};
constexpr COLORREF kWinLine = RGB(255, 255, 128), kLoseLine = RGB(128, 128, 255);

class StrategySignals : public charttest::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // The engine's own store and compiler texts, in a folder of the test's own.
    engine_ = dir_ / "engine";
    std::filesystem::create_directories(engine_ / "bin");
    compiledtest::BuildFormulaDatabases(engine_);
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(engine_ / "bin");
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption, UINT) {
      boxes_.push_back(caption + ": " + text);
      return IDOK;
    });
    init_qn2_strevo2(engine_.string().c_str());
  }
  void TearDown() override {
    prop_.reset();
    shutdown_qn2_strevo2();
    platform::SetMessageBoxHook({});
    std::error_code ignored;
    std::filesystem::current_path(oldCwd_, ignored);
    ScreenFixture::TearDown();
  }

  // The strategy compiled and run over the chart's series, applied to the chart.
  QN2::Strategy* Apply() {
    compiledtest::StoredFormula f;
    f.id = "GoldenCross";
    f.cls = "lsi";
    f.expr = kGoldenCross;
    compiledtest::StoreFormula(f);
    QN2::Strategy* strategy = prop_->m_objIndiManager.NewStrategy();
    strategy->Setup({"GoldenCross"}, "lsi");
    QN2::TradeProp trade = strategy->GetTradeProp();
    trade.maxBarsBack = 10;
    strategy->SetTradeProp(trade);
    for (int kind = 0; kind < 4; ++kind) {
      const auto sig = static_cast<QN2::SIGNAL>(kind);
      QN2::SignalProperty p = strategy->GetSignalProperty("GoldenCross", sig);
      p.arrowColor = p.tickColor = kKindColour[kind];
      p.winLineColor = kWinLine;
      p.loseLineColor = kLoseLine;
      p.winLineStyle = p.loseLineStyle = 0;  // solid
      strategy->SetSignalProperty("GoldenCross", sig, p);
    }
    strategy->ExecScript(*data_);
    prop_->m_pStrategy = strategy;
    return strategy;
  }

  // The text colour drawn over the white ground, whole or blended at glyph edges.
  bool TextInk(int x, int y) {
    const COLORREF c = At(x, y), text = prop_->m_vnColor[1];
    const double t = 1 - GetGValue(c) / 255.0;
    auto near = [t](int got, int full) { return std::abs(got - (255 - (255 - full) * t)) < 24; };
    return t > 0.3 && near(GetRValue(c), GetRValue(text)) && near(GetBValue(c), GetBValue(text));
  }

  int Count(COLORREF colour, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image_.height()); ++y)
      for (int x = std::max(left, 0); x < std::min(right, image_.width()); ++x) n += At(x, y) == colour;
    return n;
  }

  std::filesystem::path engine_, oldCwd_;
  std::vector<std::string> boxes_;
};

TEST_F(StrategySignals, EachOrderIsDrawnOnceWithItsNameAndTheTradesAreJoined) {
  BuildChart(160);
  View(-1, 120);
  prop_->m_vnColor[1] = RGB(200, 0, 100);  // the names' and numbers' ink, nothing else in the plot
  // Room above and below the bars for the marks and their texts.
  const double low = price_->m_dMinValue, high = price_->m_dMaxValue;
  for (CQNChart* chart : {price_, ma_}) {
    chart->m_dMinValue = low - (high - low) / 3;
    chart->m_dMaxValue = high + (high - low) / 3;
  }
  QN2::Strategy* strategy = Apply();
  ASSERT_TRUE(boxes_.empty()) << boxes_.front();
  const std::vector<QN2::_QN_SYSTEM_SIGNAL>& orders = strategy->GetSignals();
  const std::vector<QN2::TradeLog>& trades = strategy->GetTradeLogs();
  ASSERT_GE(trades.size(), 4u) << "the series crosses its averages";
  PaintAll();
  Keep("strategy_signals.png");

  CQNOhlcProp* base = prop_->GetOhlcProp(0);
  // Every entry in view has its mark; the exit that each reversal makes
  // (same name, same bar) is shown by the entry's mark and has none.
  std::set<int> entries, exitsOfReversals;
  std::map<int, CRect> marked;
  for (size_t p = 0; p < orders.size(); ++p) {
    const QN2::_QN_SYSTEM_SIGNAL& s = orders[p];
    if (s.bar < base->m_nVisibleStart || s.bar > base->m_nVisibleEnd) continue;
    if (s.orderType == 0 || s.orderType == 2) entries.insert(static_cast<int>(p));
    else exitsOfReversals.insert(s.bar);
  }
  for (const QNSignalMarkRect& mark : price_->m_aSignalMarkRect) marked[mark.m_nSignal] = mark.m_rcMark;
  ASSERT_GE(exitsOfReversals.size(), 2u) << "the position reverses in view";
  std::set<int> markedSignals;
  for (const auto& [p, rect] : marked) markedSignals.insert(p);
  EXPECT_EQ(markedSignals, entries);
  EXPECT_EQ(price_->m_aSignalMarkRect.size(), entries.size()) << "one mark per order";
  EXPECT_EQ(Count(kKindColour[1], 0, 0, image_.width(), image_.height()), 0) << "no exit-long arrow or tick";
  EXPECT_EQ(Count(kKindColour[3], 0, 0, image_.width(), image_.height()), 0) << "no exit-short arrow or tick";

  const CRect plot = price_area_->m_rcPlot;
  for (int p : entries) {
    const QN2::_QN_SYSTEM_SIGNAL& s = orders[static_cast<size_t>(p)];
    SCOPED_TRACE(s.orderName + " on bar " + std::to_string(s.bar));
    const int x = static_cast<int>(price_area_->GetXPosWithIndex(base->GetXIndex(s.bar), price_->m_nVisibleDataCount));
    if (!marked.count(p)) continue;
    const CRect mark = marked[p];
    EXPECT_GT(Count(kKindColour[s.orderType], x - 16, plot.top, x + 16, plot.bottom), 20) << "the arrow and the tick";
    // Beyond the arrow, away from the bar: the order's name and then the
    // net position, two lines of text, once each.
    const bool below = s.orderType == 0;
    const int from = below ? mark.bottom : plot.top, to = below ? plot.bottom : mark.top;
    int bands = 0, last = -10;
    for (int y = from; y < to; ++y) {
      bool ink = false;
      for (int dx = -40; dx <= 40 && !ink; ++dx) ink = TextInk(x + dx, y);
      if (!ink) continue;
      bands += y > last + 2;  // a gap of more than two rows between lines of text
      last = y;
    }
    EXPECT_EQ(bands, 2) << "name and net position";
  }
  // Trade lines: every closed trade that ends in view joins its entry
  // (also one before the view) and its exit.
  int joined = 0;
  for (const QN2::TradeLog& t : trades) {
    if (t.exit.bar < base->m_nVisibleStart) continue;
    auto xOf = [&](int bar) {
      return static_cast<int>(price_area_->GetXPosWithIndex(base->GetXIndex(bar), price_->m_nVisibleDataCount));
    };
    const int x0 = std::max(xOf(t.entry.bar), static_cast<int>(plot.left)), x1 = xOf(t.exit.bar);
    const COLORREF line = t.profit >= 0 ? kWinLine : kLoseLine;
    EXPECT_GT(Count(line, x0 + 2, plot.top, x1 - 1, plot.bottom), (x1 - x0) / 2) << "trade from bar " << t.entry.bar;
    ++joined;
  }
  EXPECT_GE(joined, 2);
}

}  // namespace
