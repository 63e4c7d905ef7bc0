// The win/loss page: winning beside losing trades, two draw-down figures
// and the tables of winning and losing runs by their length.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ReportFigure.h"
#include "ReportInput.h"
#include "ReportModel.h"
#include "platform/activex/spreadsheet.h"

namespace {

using rptmsg::Message;

// The figures of the page, the same in both views.
struct WinLoss {
  // Most figures come in pairs, one for winning and one for losing trades; d1 and d2 belong to the
  // test as a whole. Those two keep their default-constructed state when Figures cannot compute
  // them.
  CFigure winCount, lossCount, d1, d2, averageWin, averageLoss, winBandHigh, winBandLow, lossBandHigh, lossBandLow,
      winSpread, lossSpread, winVariation, lossVariation, largestWin, largestLoss, largestWinRun, largestLossRun,
      largestWinShare, largestLossShare, winRunShare, lossRunShare;
};

// The time of day of a date-time replaced.
COleDateTime At(const COleDateTime& day, int hour, int minute) {
  // Keeps the calendar day, drops the original time and sets the seconds to 0.
  return COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), hour, minute, 0);
}

// Computes all single figures once for both views, so page and sheet cannot differ. The statistics
// must have been computed before. Largest trades and largest runs use the money decimals;
// averages, deviations and percentages use the percent decimals.
WinLoss Figures(const CReportStatistics& st, const CReportPage& page, const CReportModel& model,
                const CReportInput& input, int money, int percent) {
  const CTradeStats& s = st.m_stats[StatsAll];
  const CTradeStats& lo = st.m_stats[StatsLong];
  WinLoss f;
  f.winCount = CFigure::Int(s.m_nWinCount);
  f.lossCount = CFigure::Int(s.m_nLossCount);
  // The draw-down over the expected gain of a trade, and the same scaled
  // by the time held per trade and the share of the test in the market.
  if (lo.m_nTradeCount != 0) {
    const double p = static_cast<double>(lo.m_nWinCount) / lo.m_nTradeCount;
    const double d = p * s.m_dAverageWin - (1 - p) * s.m_dAverageLoss + 1;
    // A zero divisor leaves both draw-down figures unset, since d2 is derived from d1.
    if (d != 0) {
      const double d1 = s.m_dMaxEquityDrawdown / d;
      // Stored before the time checks below, so d1 is shown even when d2 cannot be worked out.
      f.d1 = CFigure::Num(d1, percent);
      const auto& trades = model.GetTrades();
      COleDateTime entry;
      // The first trade in the list marks the start of the time in the market; without one, or
      // with an entry time that does not parse, there is no d2.
      if (!trades.empty() && GetReportEnv()->ParseDateTime(entry, trades[0]->entryDate, trades[0]->entryTime)) {
        const COleDateTime end = At(input.GetLastDateTime(), 15, 30);
        const double elapsed = ToWholeMinutes((end - entry).GetTotalDays());
        // Length of the test from 9:30 on the first day to 15:30 on the last. From the 1st to the
        // 3rd of a month that is 2.25 days before ToWholeMinutes is applied.
        const double span = ToWholeMinutes((end - At(input.GetFirstDateTime(), 9, 30)).GetTotalDays());
        const double holding = ToWholeMinutes(page.GetTotalHoldingTime().GetTotalDays());
        // Held as double so that holding / n keeps its fraction.
        const double n = s.m_nTradeCount;
        // Each of these is a divisor or would make one zero in the next step, so all four have to
        // be nonzero.
        if (span != 0 && elapsed != 0 && n != 0 && holding != 0) {
          // Divides by the holding time per trade, then by the share of the test since the first
          // entry. With d1 = -100, holding 40, 10 trades, elapsed 50 and span 100 this is -100 / 4
          // / 0.5 = -50.
          f.d2 = CFigure::Num(d1 / (holding / n) / (elapsed / span), percent);
        }
      }
    }
  }
  f.averageWin = CFigure::If(s.m_nWinCount != 0, CFigure::Num(s.m_dAverageWin, percent));
  f.averageLoss = CFigure::If(s.m_nLossCount != 0, CFigure::Num(s.m_dAverageLoss, percent));
  // One standard deviation either side of the average: 100 with a deviation of 30 gives 130 and
  // 70. For losses of -80 with a deviation of 20 the high end is -60 and the low end -100. The
  // bands have no condition, so they are numbers even without trades.
  f.winBandHigh = CFigure::Num(s.m_dAverageWin + st.m_dWinStdDev, percent);
  f.winBandLow = CFigure::Num(s.m_dAverageWin - st.m_dWinStdDev, percent);
  f.lossBandHigh = CFigure::Num(s.m_dAverageLoss + st.m_dLossStdDev, percent);
  f.lossBandLow = CFigure::Num(s.m_dAverageLoss - st.m_dLossStdDev, percent);
  f.winSpread = CFigure::Num(st.m_dWinStdDev, percent);
  f.lossSpread = CFigure::Num(st.m_dLossStdDev, percent);
  // Deviation relative to the average. The quotient is evaluated before If is called, even when
  // the average is 0; as a floating-point division this yields no usable number, so the condition
  // must stay with it.
  f.winVariation = CFigure::If(s.m_dAverageWin != 0, CFigure::Pct(st.m_dWinStdDev / s.m_dAverageWin, percent));
  // The average loss is negative, so the quotient is negated to give a positive percentage: 20 /
  // -80 becomes 0.25.
  f.lossVariation =
      CFigure::If(s.m_dAverageLoss != 0, CFigure::Pct(-(st.m_dLossStdDev / s.m_dAverageLoss), percent));
  f.largestWin = CFigure::Num(s.m_dLargestWin, money);
  f.largestLoss = CFigure::Num(s.m_dLargestLoss, money);
  f.largestWinRun = CFigure::Num(st.m_dLargestWinRun, money);
  f.largestLossRun = CFigure::Num(st.m_dLargestLossRun, money);
  // All four shares depend on a nonzero net result: a profit of 200 against a loss of -200 leaves
  // every one of them without a percentage.
  const bool net = s.m_dGrossProfit + s.m_dGrossLoss != 0;
  const bool profit = net && s.m_dGrossProfit != 0, loss = net && s.m_dGrossLoss != 0;
  // Share of the gross profit earned by the best trade: 50 out of 200 gives 0.25.
  f.largestWinShare = CFigure::If(profit, CFigure::Pct(s.m_dLargestWin / s.m_dGrossProfit, percent));
  f.winRunShare = CFigure::If(profit, CFigure::Pct(st.m_dLargestWinRun / s.m_dGrossProfit, percent));
  // With negative amounts the loss shares come out negative: a largest loss of -50 in a gross loss
  // of -200 gives 50 / -200 = -0.25.
  f.largestLossShare = CFigure::If(loss, CFigure::Pct(-s.m_dLargestLoss / s.m_dGrossLoss, percent));
  f.lossRunShare = CFigure::If(loss, CFigure::Pct(-st.m_dLargestLossRun / s.m_dGrossLoss, percent));
  return f;
}

// The four columns of one slot of a run table: the length, the runs, the
// average total of a run and the average profit of the trade that ended
// one (integer 0 when there is nothing to average).
std::vector<CFigure> RunRow(const CTradeRun& slot, int length, int percent) {
  // The two averages have separate divisors and separate checks, because a slot can hold runs
  // without a completed one. A total of 600 over 3 runs gives 200.
  return {CFigure::Int(length), CFigure::Int(slot.m_nRunCount),
          slot.m_nRunCount != 0 ? CFigure::Num(slot.m_dTotal / slot.m_nRunCount, percent) : CFigure::Int(0),
          slot.m_nCompletedCount != 0 ? CFigure::Num(slot.m_dEndingProfit / slot.m_nCompletedCount, percent)
                                      : CFigure::Int(0)};
}

// Slots are indexed by run length, so the last index is the longest length and slot 0 is not
// shown. An empty table gives 0, which makes the loops from 1 do nothing; -1 would also shift the
// losing table in the sheet up by one row.
int LastSlot(const std::vector<CTradeRun>& runs) { return runs.empty() ? 0 : static_cast<int>(runs.size()) - 1; }

}  // namespace

// Tries the cached page first and computes the statistics only when it has to be built. Figures
// reads those statistics, so Compute must succeed before it.
int CReportPage::BuildWinLossPage() {
  if (ShowCached(kWinLossHtml)) return TRUE;
  if (!stats_.Compute()) return FALSE;
  const WinLoss f = Figures(stats_, *this, *model_, *input_, moneyDecimals_, percentDecimals_);
  const CString na = Message("MSRD_REPORTMSG_0465");
  CReportTemplate engine;
  engine.Reset();
  auto title = [&](const char* placeholder, const char* key) { engine.SetValue(placeholder, Message(key)); };
  // The false selects page-wide placeholders; the run tables pass true to fill the current loop
  // row.
  auto value = [&](const char* placeholder, const char* colour, const CFigure& figure) {
    SetFigure(engine, false, placeholder, colour, figure, na);
  };
  // Writes one run table as a template loop. Both tables use the same row placeholders, so only
  // the order of the calls tells them apart: winning runs first, then losing runs.
  auto runs = [&](const std::vector<CTradeRun>& table) {
    engine.BeginLoop();
    engine.SetEvenRowColor(FormatHtmlColor(246, 237, 238));
    engine.SetOddRowColor(FormatHtmlColor(255, 255, 255));
    static const char* const kKeys[][2] = {
        {"$VALUE_L1", "$$COLOR_L1"}, {"$VALUE_L2", "$$COLOR_L2"}, {"$VALUE_L3", "$$COLOR_L3"}, {"$VALUE_L4", "$$COLOR_L4"}};
    for (int i = 1; i <= LastSlot(table); ++i) {
      engine.ClearRow();
      const std::vector<CFigure> row = RunRow(table[static_cast<std::size_t>(i)], i, percentDecimals_);
      for (int c = 0; c < 4; ++c) SetFigure(engine, true, kKeys[c][0], kKeys[c][1], row[c], na);
      engine.EndRow();
    }
    engine.EndLoop();
  };
  // Outside the loops, values are tied to their places by placeholder name, not by call order.
  // This is why the losing side below can set its band before its average while the winning side
  // does the reverse.
  SetPageTitles(engine, Message("MSRD_REPORTMSG_0543"));
  engine.SetValue("$$COLOR_ROWTITLE_1", "black");
  title("$REPORT_ROWTITLE_1", "MSRD_REPORTMSG_0631");
  title("$TITLE_20", "MSRD_REPORTMSG_0613");
  title("$TITLE_21", "MSRD_REPORTMSG_0616");
  title("$TITLE_22", "MSRD_REPORTMSG_0617");
  title("$TITLE_1", "MSRD_REPORTMSG_0618");
  value("$VALUE_1", "$$COLOR_1", f.winCount);
  title("$TITLE_2", "MSRD_REPORTMSG_0625");
  title("$TITLE_24", "MSRD_REPORTMSG_0626");
  // These two take the not-available path when Figures left them unset.
  value("$VALUE_2_1", "$$COLOR_2_1", f.d1);
  value("$VALUE_2_2", "$$COLOR_2_2", f.d2);
  title("$TITLE_3", "MSRD_REPORTMSG_0546");
  value("$VALUE_3", "$$COLOR_3", f.averageWin);
  title("$TITLE_4", "MSRD_REPORTMSG_0619");
  title("$TITLE_23", "MSRD_REPORTMSG_0620");
  value("$VALUE_4_1", "$$COLOR_4_1", f.winBandHigh);
  value("$VALUE_4_2", "$$COLOR_4_2", f.winBandLow);
  title("$TITLE_5", "MSRD_REPORTMSG_0509");
  value("$VALUE_5", "$$COLOR_5", f.winSpread);
  title("$TITLE_6", "MSRD_REPORTMSG_0510");
  value("$VALUE_6", "$$COLOR_6", f.winVariation);
  title("$TITLE_7", "MSRD_REPORTMSG_0621");
  value("$VALUE_7", "$$COLOR_7", f.largestWin);
  title("$TITLE_8", "MSRD_REPORTMSG_0623");
  value("$VALUE_8", "$$COLOR_8", f.largestWinRun);
  title("$TITLE_9", "MSRD_REPORTMSG_0622");
  value("$VALUE_9", "$$COLOR_9", f.largestWinShare);
  title("$TITLE_10", "MSRD_REPORTMSG_0624");
  value("$VALUE_10", "$$COLOR_10", f.winRunShare);
  engine.SetValue("$$COLOR_ROWTITLE_2", "black");
  title("$REPORT_ROWTITLE_2", "MSRD_REPORTMSG_0551");
  title("$TITLE_2_1", "MSRD_REPORTMSG_0552");
  title("$TITLE_2_2", "MSRD_REPORTMSG_0553");
  title("$TITLE_2_3", "MSRD_REPORTMSG_0554");
  title("$TITLE_2_4", "MSRD_REPORTMSG_0555");
  // First of the two loops; it has to stay ahead of the one for the losing runs.
  runs(stats_.m_winRuns);
  engine.SetValue("$$COLOR_ROWTITLE_3", "black");
  title("$REPORT_ROWTITLE_3", "MSRD_REPORTMSG_0556");
  title("$TITLE_11", "MSRD_REPORTMSG_0557");
  value("$VALUE_11", "$$COLOR_11", f.lossCount);
  title("$TITLE_12", "MSRD_REPORTMSG_0508");
  value("$VALUE_12_1", "$$COLOR_12_1", f.lossBandHigh);
  value("$VALUE_12_2", "$$COLOR_12_2", f.lossBandLow);
  title("$TITLE_13", "MSRD_REPORTMSG_0558");
  value("$VALUE_13", "$$COLOR_13", f.averageLoss);
  title("$TITLE_14", "MSRD_REPORTMSG_0510");
  value("$VALUE_14", "$$COLOR_14", f.lossVariation);
  title("$TITLE_15", "MSRD_REPORTMSG_0509");
  value("$VALUE_15", "$$COLOR_15", f.lossSpread);
  title("$TITLE_16", "MSRD_REPORTMSG_0559");
  value("$VALUE_16", "$$COLOR_16", f.largestLoss);
  title("$TITLE_17", "MSRD_REPORTMSG_0560");
  value("$VALUE_17", "$$COLOR_17", f.largestLossRun);
  title("$TITLE_18", "MSRD_REPORTMSG_0561");
  value("$VALUE_18", "$$COLOR_18", f.largestLossShare);
  title("$TITLE_19", "MSRD_REPORTMSG_0562");
  value("$VALUE_19", "$$COLOR_19", f.lossRunShare);
  engine.SetValue("$$COLOR_ROWTITLE_4", "black");
  title("$REPORT_ROWTITLE_4", "MSRD_REPORTMSG_0630");
  title("$TITLE_4_1", "MSRD_REPORTMSG_0564");
  title("$TITLE_4_2", "MSRD_REPORTMSG_0565");
  title("$TITLE_4_3", "MSRD_REPORTMSG_0566");
  title("$TITLE_4_4", "MSRD_REPORTMSG_0567");
  runs(stats_.m_lossRuns);
  // The finished page is published before the engine is reset, as the reset clears what was filled
  // in.
  Publish(engine, kWinLossHtml);
  engine.Reset();
  return TRUE;
}

// Shows the figures of the HTML page with winners and losers side by side in columns 3 and 4, and
// the two run tables one below the other.
int CReportPage::FillWinLossSheet() {
  if (!stats_.Compute()) return FALSE;
  const CTradeStats& s = stats_.m_stats[StatsAll];
  const WinLoss f = Figures(stats_, *this, *model_, *input_, moneyDecimals_, percentDecimals_);
  const CString na = Message("MSRD_REPORTMSG_0465");
  // The longest run lengths fix the layout: the winning table has its titles in row 23 and its
  // rows from 24, then one empty row, then the losing table. With 4 and 3 slots the losing titles
  // are in row 29 and its rows end at 32, which is 25 + 4 + 3.
  const int wins = LastSlot(stats_.m_winRuns), losses = LastSlot(stats_.m_lossRuns);
  static const double kWidths[] = {1, 13, 9, 9, 9, 1};
  // The sheet grows when the run tables need more rows.
  BeginSheet(kWidths, 6, TRUE,
             std::max<long>(s.m_nMaxConsecutiveWins + s.m_nMaxConsecutiveLosses + 29, 25 + wins + losses), 6);
  WriteSheetTitles(Message("MSRD_REPORTMSG_0543"), Message("MSRD_REPORTMSG_0631"));
  SetCellText(5, 3, Message("MSRD_REPORTMSG_0616"), 0);
  SetCellText(5, 4, Message("MSRD_REPORTMSG_0617"), 0);
  // The entries point into f, which lives until the method returns. A null loss marks a figure
  // without a losing counterpart. The missing row numbers 12, 15 and 18 leave empty lines between
  // groups.
  const struct {
    long row;
    const char* key;
    const CFigure* win;
    const CFigure* loss;
  } rows[] = {
      {6, "MSRD_REPORTMSG_0618", &f.winCount, &f.lossCount},
      {7, "MSRD_REPORTMSG_0546", &f.averageWin, &f.averageLoss},
      {8, "MSRD_REPORTMSG_0509", &f.winSpread, &f.lossSpread},
      {9, "MSRD_REPORTMSG_0619", &f.winBandHigh, &f.lossBandHigh},
      {10, "MSRD_REPORTMSG_0620", &f.winBandLow, &f.lossBandLow},
      {11, "MSRD_REPORTMSG_0510", &f.winVariation, &f.lossVariation},
      {13, "MSRD_REPORTMSG_0621", &f.largestWin, &f.largestLoss},
      {14, "MSRD_REPORTMSG_0622", &f.largestWinShare, &f.largestLossShare},
      {16, "MSRD_REPORTMSG_0623", &f.largestWinRun, &f.largestLossRun},
      {17, "MSRD_REPORTMSG_0624", &f.winRunShare, &f.lossRunShare},
      {19, "MSRD_REPORTMSG_0625", &f.d1, nullptr},
      {20, "MSRD_REPORTMSG_0626", &f.d2, nullptr},
  };
  for (const auto& r : rows) {
    SetCellText(r.row, 2, Message(r.key), 0);
    WriteFigure(*this, r.row, 3, *r.win, na);
    // Column 4 stays empty for the two draw-down figures.
    if (r.loss) WriteFigure(*this, r.row, 4, *r.loss, na);
  }
  SetCellText(22, 1, Message("MSRD_REPORTMSG_0630"), 0);
  AddRowStyle(2, 22);
  // Writes the titles into titleRow and run length i into titleRow + i, always in columns 2 to 5.
  auto table = [&](long titleRow, const char* const keys[4], const std::vector<CTradeRun>& runs) {
    for (long c = 0; c < 4; ++c) SetCellText(titleRow, 2 + c, Message(keys[c]), 0);
    for (int i = 1; i <= LastSlot(runs); ++i) {
      const std::vector<CFigure> row = RunRow(runs[static_cast<std::size_t>(i)], i, percentDecimals_);
      for (long c = 0; c < 4; ++c) WriteFigure(*this, titleRow + i, 2 + c, row[c], na);
    }
  };
  static const char* const kWinKeys[] = {"MSRD_REPORTMSG_0552", "MSRD_REPORTMSG_0553", "MSRD_REPORTMSG_0554",
                                         "MSRD_REPORTMSG_0555"};
  static const char* const kLossKeys[] = {"MSRD_REPORTMSG_0564", "MSRD_REPORTMSG_0565", "MSRD_REPORTMSG_0566",
                                          "MSRD_REPORTMSG_0567"};
  table(23, kWinKeys, stats_.m_winRuns);
  // Starts below the last winning row, 23 + wins, with one row left free between the tables.
  table(25 + wins, kLossKeys, stats_.m_lossRuns);
  return TRUE;
}
