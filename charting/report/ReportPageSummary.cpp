// The performance summary page: 24 headline figures for all, long and
// short trades.
#include <cstdio>

#include "ReportFigure.h"
#include "ReportInput.h"
#include "ReportModel.h"
#include "ReportPage.h"
#include "platform/activex/spreadsheet.h"

namespace {

using rptmsg::Message;

// How a figure is written: plain number, whole number or percentage. FigureOf maps each kind to
// the matching CFigure factory.
enum class Kind { Number, Integer, Percent };
// Selects which of the two digit counts given to FigureOf applies to a row. It has no effect on
// Kind::Integer rows, because CFigure::Int takes no decimals.
enum class Decimals { Money, Percent };

// One figure of one side: its value, or not available.
struct Figure {
  double value = 0;
  // When this is false, value carries no meaning and must not be shown; FigureOf decides what
  // appears instead.
  bool available = true;
};

// One table entry drives both the HTML page and the sheet. The value member is a plain function
// pointer, so the lambdas in kRows cannot capture anything: all they need arrives as the
// statistics of one side and the margin.
struct SummaryRow {
  const char* key;
  Kind kind;
  Decimals decimals;
  Figure (*value)(const CTradeStats& s, double margin);
};

// Losses are held as negative amounts, so the net result is a sum: a profit of 300 and a loss of
// -100 give 200. The ratios below negate the loss for the same reason.
double Net(const CTradeStats& s) { return s.m_dGrossProfit + s.m_dGrossLoss; }
Figure Of(double v) { return {v, true}; }
// Divides only when available is true, so the condition passed in has to rule out b == 0. Counts
// are converted to double on the way in, which avoids integer truncation: 3 wins in 4 trades give
// 0.75, not 0.
Figure Quotient(double a, double b, bool available) { return available ? Figure{a / b, true} : Figure{0, false}; }

// Averages of bars held divide by the trades whose bars were counted.
const SummaryRow kRows[24] = {
    {"MSRD_REPORTMSG_0454", Kind::Number, Decimals::Money, [](const CTradeStats& s, double) { return Of(Net(s)); }},
    {"MSRD_REPORTMSG_0455", Kind::Number, Decimals::Money,
     [](const CTradeStats& s, double) { return Of(s.m_dOpenProfit); }},
    {"MSRD_REPORTMSG_0458", Kind::Integer, Decimals::Money,
     [](const CTradeStats& s, double) { return Of(s.m_nTradeCount); }},
    {"MSRD_REPORTMSG_0468", Kind::Number, Decimals::Percent,
     [](const CTradeStats& s, double) { return Quotient(Net(s), s.m_nTradeCount, s.m_nTradeCount != 0); }},
    {"MSRD_REPORTMSG_0460", Kind::Integer, Decimals::Money,
     [](const CTradeStats& s, double) { return Of(s.m_nWinCount); }},
    {"MSRD_REPORTMSG_0461", Kind::Integer, Decimals::Money,
     [](const CTradeStats& s, double) { return Of(s.m_nLossCount); }},
    {"MSRD_REPORTMSG_0469", Kind::Integer, Decimals::Money,
     [](const CTradeStats& s, double) { return Of(s.m_nMaxConsecutiveWins); }},
    {"MSRD_REPORTMSG_0470", Kind::Integer, Decimals::Money,
     [](const CTradeStats& s, double) { return Of(s.m_nMaxConsecutiveLosses); }},
    {"MSRD_REPORTMSG_0459", Kind::Percent, Decimals::Percent,
     [](const CTradeStats& s, double) {
       return Quotient(s.m_nWinCount, s.m_nTradeCount, s.m_nTradeCount != 0);
     }},
    {"MSRD_REPORTMSG_0456", Kind::Number, Decimals::Money,
     [](const CTradeStats& s, double) { return Of(s.m_dGrossProfit); }},
    {"MSRD_REPORTMSG_0457", Kind::Number, Decimals::Money,
     [](const CTradeStats& s, double) { return Of(s.m_dGrossLoss); }},
    {"MSRD_REPORTMSG_0474", Kind::Number, Decimals::Percent,
     [](const CTradeStats& s, double) {
       // The loss is negated to get a positive ratio: 300 against -100 gives 3. Without any loss
       // there is nothing to divide by and the figure is not available.
       return Quotient(s.m_dGrossProfit, -s.m_dGrossLoss, s.m_dGrossLoss != 0.0);
     }},
    {"MSRD_REPORTMSG_0462", Kind::Number, Decimals::Money,
     [](const CTradeStats& s, double) { return Of(s.m_dLargestWin); }},
    {"MSRD_REPORTMSG_0463", Kind::Number, Decimals::Money,
     [](const CTradeStats& s, double) { return Of(s.m_dLargestLoss); }},
    {"MSRD_REPORTMSG_0464", Kind::Number, Decimals::Percent,
     [](const CTradeStats& s, double) { return Figure{s.m_dAverageWin, s.m_nWinCount != 0}; }},
    {"MSRD_REPORTMSG_0466", Kind::Number, Decimals::Percent,
     [](const CTradeStats& s, double) { return Figure{s.m_dAverageLoss, s.m_nLossCount != 0}; }},
    {"MSRD_REPORTMSG_0467", Kind::Number, Decimals::Percent,
     [](const CTradeStats& s, double) {
       // Average win over average loss as a positive ratio: 60 against -40 gives 1.5.
       return Quotient(s.m_dAverageWin, -s.m_dAverageLoss, s.m_dAverageLoss != 0.0);
     }},
    {"MSRD_REPORTMSG_0473", Kind::Number, Decimals::Money,
     [](const CTradeStats& s, double) { return Of(s.m_dMaxEquityDrawdown); }},
    {"MSRD_REPORTMSG_0476", Kind::Number, Decimals::Money,
     [](const CTradeStats& s, double) { return Of(-s.m_dMaxEquityDrawdown); }},
    {"MSRD_REPORTMSG_0475", Kind::Integer, Decimals::Money,
     [](const CTradeStats& s, double) { return Of(s.m_nMaxSharesHeld); }},
    {"MSRD_REPORTMSG_0477", Kind::Percent, Decimals::Percent,
     [](const CTradeStats& s, double margin) {
       // The only row that uses the margin: the money tied up by the largest position held.
       const double capital = margin * s.m_nMaxSharesHeld;
       // Net result over the drawdown plus that capital. With a net of 500, a drawdown of -200, a
       // margin of 100 and 3 shares this is 500 / (200 + 300) = 1, passed on as a fraction.
       return Quotient(Net(s), -s.m_dMaxEquityDrawdown + capital,
                       !(s.m_dMaxEquityDrawdown == 0.0 && capital == 0.0) &&
                           -s.m_dMaxEquityDrawdown + capital != 0.0);
     }},
    {"MSRD_REPORTMSG_0471", Kind::Number, Decimals::Percent,
     [](const CTradeStats& s, double) {
       // Both counts are tested: there may be winning trades of which none had its bars counted,
       // and the divisor is the counted number.
       return Quotient(s.m_nWinBars, s.m_nWinBarsTrades, s.m_nWinCount != 0 && s.m_nWinBarsTrades != 0);
     }},
    {"MSRD_REPORTMSG_0472", Kind::Number, Decimals::Percent,
     [](const CTradeStats& s, double) {
       return Quotient(s.m_nLossBars, s.m_nLossBarsTrades, s.m_nLossCount != 0 && s.m_nLossBarsTrades != 0);
     }},
    {"MSRD_REPORTMSG_0615", Kind::Number, Decimals::Percent,
     [](const CTradeStats& s, double) {
       // Weighs the two sides by their counted trades instead of averaging two averages: 30 bars
       // in 3 winners and 10 bars in 1 loser give 40 / 4 = 10.
       const int counted = s.m_nWinBarsTrades + s.m_nLossBarsTrades;
       return Quotient(s.m_nWinBars + s.m_nLossBars, counted, s.m_nTradeCount != 0 && counted != 0);
     }},
};

// The win ratio row shows the number 0 instead of the text.
constexpr int kWinRatioRow = 8;

// The figure of a table row for one side; the win ratio's 0 takes the
// decimals given for it.
CFigure FigureOf(int i, const CTradeStats& s, double margin, int money, int percent, int zeroDecimals) {
  const SummaryRow& row = kRows[i];
  const Figure f = row.value(s, margin);
  // The row is recognised by its index alone, so kWinRatioRow has to follow when entries of kRows
  // are moved or inserted before it.
  if (!f.available) return i == kWinRatioRow ? CFigure::Num(0, zeroDecimals) : CFigure::NA();
  const int decimals = row.decimals == Decimals::Money ? money : percent;
  if (row.kind == Kind::Integer) return CFigure::Int(f.value);
  return row.kind == Kind::Percent ? CFigure::Pct(f.value, decimals) : CFigure::Num(f.value, decimals);
}

// Columns: all trades, long, short.
constexpr StatsSide kColumnSides[3] = {StatsAll, StatsLong, StatsShort};
// These keys run parallel to kColumnSides: one column index picks the side, its value placeholder
// and its colour placeholder.
const char* const kValueKeys[3] = {"$VALUE_1", "$VALUE_2", "$VALUE_3"};
const char* const kColourKeys[3] = {"$$COLOR_1", "$$COLOR_2", "$$COLOR_3"};

}  // namespace

// Returns 1 when the page was shown, from the cache or newly built, and 0 when the statistics
// could not be computed; in that case nothing is published.
int CReportPage::BuildSummaryPage() {
  if (ShowCached(kSummaryHtml)) return 1;
  if (!stats_.Compute()) return 0;
  CReportTemplate engine;
  engine.Reset();
  SetPageTitles(engine, Message("MSRD_TITLE_PAGE_PERFORMANCE_SUMMARY"));
  // The legend lines with their colours and images; the template sees the
  // last pair.
  static const struct {
    const char* placeholder;
    const char* key;
    const char* colour;
    const char* image;
  } kLegend[] = {
      {"$REPORT_ROWTITLE_4", "MSRD_REPORTMSG_0614", "black", "MSRD_REPORTMSG_1228"},
      {"$REPORT_ROWTITLE", "MSRD_REPORTMSG_0613", "black", "MSRD_REPORTMSG_1228"},
      {"$REPORT_ROWTITLE_1", "MSRD_REPORTMSG_0627", "black", "MSRD_REPORTMSG_1228"},
      {"$REPORT_ROWTITLE_2", "MSRD_REPORTMSG_0628", "red", "MSRD_REPORTMSG_1229"},
      {"$REPORT_ROWTITLE_3", "MSRD_REPORTMSG_0629", "blue", "MSRD_REPORTMSG_1230"},
  };
  for (const auto& line : kLegend) {
    engine.SetValue(line.placeholder, Message(line.key));
    engine.SetValue("$$COLOR_ROWTITLE", line.colour);
    engine.SetValue("$REPORT_IMAGE_1", Message(line.image));
  }
  engine.BeginLoop();
  engine.SetEvenRowColor(FormatHtmlColor(255, 255, 255));
  engine.SetOddRowColor(FormatHtmlColor(255, 255, 255));
  const double margin = input_->GetMargin();
  const CString na = Message("MSRD_REPORTMSG_0465");
  // The 24 must match the size of kRows, here and in FillSummarySheet. Raising the size without
  // adding an entry would leave a null value pointer for FigureOf to call.
  for (int i = 0; i < 24; ++i) {
    engine.ClearRow();
    engine.SetRowValue("$TITLE_1", Message(kRows[i].key));
    // All, short, long.
    for (int column : {0, 2, 1}) {
      // The visiting order does not change the layout, since side and placeholders are both chosen
      // by column.
      const CFigure f = FigureOf(i, stats_.m_stats[kColumnSides[column]], margin, moneyDecimals_, percentDecimals_,
                                 percentDecimals_);
      SetFigure(engine, true, kValueKeys[column], kColourKeys[column], f, na);
    }
    engine.EndRow();
  }
  engine.EndLoop();
  Publish(engine, kSummaryHtml);
  engine.Reset();
  return 1;
}

// Has no cache check, unlike the HTML view: each call computes the statistics if needed and writes
// the sheet anew.
int CReportPage::FillSummarySheet() {
  if (!stats_.Compute()) return 0;
  // Relative widths of six columns; the first and last are narrow margins, and the table fills
  // columns 2 to 5.
  static const double kWidths[] = {1, 13, 9, 9, 9, 1};
  BeginSheet(kWidths, 6, TRUE, 40, 6);
  WriteSheetTitles(Message("MSRD_TITLE_PAGE_PERFORMANCE_SUMMARY"), Message("MSRD_REPORTMSG_0614"));
  SetCellText(6, 3, Message("MSRD_REPORTMSG_0627"), 0);
  SetCellText(6, 4, Message("MSRD_REPORTMSG_0628"), 0);
  SetCellText(6, 5, Message("MSRD_REPORTMSG_0629"), 0);
  const double margin = input_->GetMargin();
  const CString na = Message("MSRD_REPORTMSG_0465");
  for (int i = 0; i < 24; ++i) {
    // The figures take rows 7 to 30, which fit in the 40 rows requested above.
    const long r = 7 + i;
    SetCellText(r, 2, Message(kRows[i].key), 0);
    for (int column = 0; column < 3; ++column) {
      // Same figures as the page, except that a win ratio without trades shows its 0 with a fixed
      // 2 decimals instead of percentDecimals_.
      WriteFigure(*this, r, 3 + column,
                  FigureOf(i, stats_.m_stats[kColumnSides[column]], margin, moneyDecimals_, percentDecimals_, 2), na);
    }
  }
  return 1;
}
