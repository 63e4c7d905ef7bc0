// The trade analysis page: adjusted and outlier-free profits, returns and
// ratios, the spread of trade profits, run-ups, draw-downs and
// efficiencies, outlier trades and the open position.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ReportCompare.h"
#include "ReportFigure.h"
#include "ReportInput.h"
#include "ReportModel.h"
#include "platform/activex/spreadsheet.h"

namespace {

using rptmsg::Message;

// Rounds by printing to two decimals and reading the text back, so the result is the number a
// reader would see with two decimals: 1.23456 becomes 1.23 and 0.004 becomes 0. AnalysisFigures
// divides such rounded values for $VALUE_68 and $VALUE_71, and tests the rounded divisor against
// zero first, because a small nonzero value can round to 0.
double Round2(double v) {
  // The largest double has 309 digits before the decimal point; with a sign, the point, two
  // decimals and the terminator it still fits in 400 characters.
  char text[400];
  std::snprintf(text, sizeof text, "%.2f", v);
  return std::atof(text);
}

// A date and time text of a trade in the page's date-time format.
CFigure Moment(bool available, const char* date, const char* time) {
  // An unavailable trade or an empty date or time text ends here, so the parser below gets only
  // non-empty texts. The caller passes the same flag that guards the matching amount, which keeps
  // $VALUE_32 with $VALUE_33 and $VALUE_38 with $VALUE_39 in step.
  if (!available || !*date || !*time) return CFigure::NA();
  COleDateTime value;
  // A text that does not parse gives the same missing figure as an absent trade.
  if (!GetReportEnv()->ParseDateTime(value, date, time)) return CFigure::NA();
  return CFigure::Txt(value.Format(Message("MSRD_REPORTMSG_1234")).str());
}

using Figures = std::map<std::string, CFigure>;

// Every figure of the page by its value placeholder; the sheet's own row
// 71 quotients under "#ROW71_1" and "#ROW71_2". A zero divisor gives no
// figure.
Figures AnalysisFigures(const CReportStatistics& st, const CReportModel& model, const CReportInput& input,
                        int money, int percent) {
  // The figures that come from CTradeStats use the entry for all trades; the averages, deviations
  // and hold times come from st itself. Both must be computed before this call, since nothing here
  // triggers it.
  const CTradeStats& s = st.m_stats[StatsAll];
  // Losses count as negative amounts: NP adds GL to GP, and the ratios negate the quotient to come
  // out positive. GP 500 and GL -200 give NP 300 and a $VALUE_8 of 2.5.
  const double GP = s.m_dGrossProfit, GL = s.m_dGrossLoss, AW = s.m_dAverageWin, AL = s.m_dAverageLoss;
  // DD and LL follow the same sign rule, so dividing by -DD or -LL keeps the sign of the profit:
  // NP 300 with DD -150 gives 2 for $VALUE_15. $VALUE_44 then takes the absolute value, so a net
  // loss shows there without its sign.
  const double OP = s.m_dOpenProfit, DD = s.m_dMaxEquityDrawdown, LL = s.m_dLargestLoss;
  const double MAE = s.m_dMaxAdverseExcursion, AP = st.m_dAverageProfit, SD = st.m_dProfitStdDev;
  // HT and HO are in minutes and TM is their common divisor in $VALUE_18: 600 closed and 120 open
  // minutes out of 2880 give a ratio of 0.25. Open time counts there even though the closed
  // average below leaves it out.
  const double HT = st.m_dTotalHoldMinutes, HO = st.m_dOpenHoldMinutes, TM = st.m_dTestMinutes, TB = st.m_dTestBars;
  // The counts are held as double so that W / N is a real division: 7 wins in 20 trades give 0.35,
  // where two integers would give 0.
  const double W = s.m_nWinCount, L = s.m_nLossCount;
  const int N = s.m_nTradeCount;
  // CAP is the base of the returns. $VALUE_11 compounds NP / CAP with the exponent 365 / TB: NP
  // 1000 on CAP 10000 with TB 730 is 1.1 to the power 0.5, about 4.88 percent. It needs NP to be
  // zero or more, because a loss larger than the capital would make the base negative, and a
  // fractional power of a negative base is not a number.
  const double CAP = input.GetInitialCapital();
  const auto& trades = model.GetTrades();
  // T counts the model's trade list while N comes from the statistics. Run-up and draw-down
  // averages divide by T and efficiency averages by N, so each figure has to test the count it was
  // divided by.
  const int T = static_cast<int>(trades.size());
  const double NP = GP + GL;
  // The adjusted profit and loss shift the trade counts by their square roots, fewer wins and more
  // losses, which makes the result more cautious than the raw one. With 16 wins averaging 100 and
  // 9 losses averaging -50, A is (16 - 4) * 100 = 1200 and B is (9 + 3) * -50 = -600, so $VALUE_21
  // shows 600 and $VALUE_10 shows 2, against a raw net profit of 1150. A single win gives A = 0,
  // since 1 - 1 leaves nothing.
  const double A = (W - std::sqrt(W)) * AW, B = (L + std::sqrt(L)) * AL;
  // X lies three standard deviations above the average trade: AP 20 and SD 50 give 170.
  const double X = 3 * SD + AP;
  // These counts and sums are output arguments of the two calls below. ouSum is taken off GP and
  // olSum off GL, so GP 1000 with ouSum 300 leaves 700 in $VALUE_24; $VALUE_22 combines both
  // reduced amounts, and $VALUE_48 to $VALUE_53 show the removed part itself.
  int ouCount = 0, olCount = 0;
  double ouSum = 0, olSum = 0;
  model.SumTradesBeyond(TRUE, X, ouCount, ouSum);
  model.SumTradesBeyond(FALSE, X, olCount, olSum);
  double BH = 0, FV = 0;
  // The returned flags, not the values of BH and FV, decide whether $VALUE_17 and $VALUE_19
  // appear. FV is a divisor in $VALUE_19, so positiveFirst has to stay as its condition.
  const bool hasFirst = model.GetBuyAndHoldReturn(BH);
  const bool positiveFirst = model.GetFirstTradeValue(FV);
  auto num = [](double v, int d) { return CFigure::Num(v, d); };
  // Percent figures are passed as fractions, such as W / N. $VALUE_11 is the exception: it
  // multiplies by 100 itself and therefore goes through num.
  auto pct = [](double v, int d) { return CFigure::Pct(v, d); };
  // An empty trade list gives 0 here instead of a division by zero, and the T != 0 conditions then
  // suppress the averages and bands. The bands do not cross zero: ru 30 with a deviation of 50
  // would reach -20, so $VALUE_35_2 shows 0, and ds -40 with a deviation of 60 would reach 20, so
  // $VALUE_41_1 shows 0. The deviations themselves, $VALUE_36 and $VALUE_42, carry no such
  // condition.
  const double ru = T ? st.m_dRunUpSum / T : 0, ds = T ? st.m_dDrawDownSum / T : 0;
  // The three efficiency averages follow the same pattern with N as divisor. Their bands are not
  // clamped, so average plus or minus deviation is shown as it falls.
  const double te = N ? st.m_dTotalEfficiencySum / N : 0, ee = N ? st.m_dEntryEfficiencySum / N : 0,
               xe = N ? st.m_dExitEfficiencySum / N : 0;
  // 1440 minutes make a day. HO 2880 gives 2 open days; HT 14400 over 5 trades gives 10 / 5 = 2
  // days per closed trade.
  const double openDays = HO / 1440, closedDays = N ? HT / 1440 / N : 0;
  // The index has to be checked against both ends of the trade list because $VALUE_32 reads the
  // trade through it. The arguments of CFigure::If are evaluated before the call, whatever its
  // condition, so that entry repeats the test inside its value; the outer condition alone would
  // not stop the out-of-range access.
  const bool runUpTrade = st.m_nMaxRunUpTrade >= 0 && st.m_nMaxRunUpTrade < T;
  // Only -1 means that there is no such trade. No upper bound is needed, as the amount and the
  // date texts come from the statistics and the trade list is not indexed with this number.
  const bool adverseTrade = s.m_nMaxAdverseTrade != -1;
  // The page and the sheet both draw from this one map, so a changed formula changes both. They
  // differ in the last quotient row: the page shows $VALUE_68 and $VALUE_71, made from values
  // rounded to two decimals, and the sheet shows the #ROW71 entries, made from unrounded ones.
  // Open days of 1.004 over closed days of 0.333 give 1.00 / 0.33, about 3.03, on the page and
  // about 3.015 on the sheet. Keys must stay unique, since a map holds one entry per key.
  Figures f = {
      {"$VALUE_1", num(NP, money)},
      {"$VALUE_2", num(OP, money)},
      {"$VALUE_3", num(GP, money)},
      {"$VALUE_5", num(GL, money)},
      {"$VALUE_7", N != 0 ? pct(W / N, percent) : num(0, percent)},
      {"$VALUE_8", CFigure::If(GL != 0, num(-GP / GL, percent))},
      {"$VALUE_9", CFigure::If(AL != 0, num(-AW / AL, percent))},
      {"$VALUE_10", CFigure::If(B != 0, num(-A / B, percent))},
      {"$VALUE_11", CFigure::If(DblGreaterEqual(NP, 0) && !DblIsZero(TB) && !DblIsZero(CAP),
                                num((std::pow(NP / CAP + 1, 365 / TB) - 1) * 100, percent))},
      {"$VALUE_12", CFigure::If(st.m_bSharpeRatioValid, num(st.m_dSharpeRatio, percent))},
      {"$VALUE_13", CFigure::If(CAP != 0, pct(NP / CAP, percent))},
      {"$VALUE_14", CFigure::If(st.m_bReturnToDrawdownRatioValid, num(st.m_dReturnToDrawdownRatio, percent))},
      {"$VALUE_15", CFigure::If(DD != 0, pct(NP / -DD, percent))},
      {"$VALUE_16", CFigure::If(st.m_bEquityRegressionRatioValid, num(st.m_dEquityRegressionRatio, percent))},
      {"$VALUE_17", CFigure::If(hasFirst, pct(BH, percent))},
      {"$VALUE_18", CFigure::If(TM != 0, pct((HT + HO) / TM, percent))},
      {"$VALUE_19", CFigure::If(positiveFirst, pct((GP + GL + OP) / FV, percent))},
      {"$VALUE_21", num(A + B, money)},
      {"$VALUE_22", num(GP - ouSum + GL - olSum, money)},
      {"$VALUE_23", num(A, money)},
      {"$VALUE_24", num(GP - ouSum, money)},
      {"$VALUE_25", num(B, money)},
      {"$VALUE_26", num(GL - olSum, money)},
      {"$VALUE_27", CFigure::Int(N)},
      {"$VALUE_28", CFigure::If(N != 0, num(AP, percent))},
      {"$VALUE_29_1", num(AP + SD, percent)},
      {"$VALUE_29_2", num(AP - SD, percent)},
      {"$VALUE_30", num(SD, percent)},
      {"$VALUE_31", CFigure::If(AP != 0, pct(SD / AP, percent))},
      {"$VALUE_32", CFigure::If(runUpTrade, num(runUpTrade ? trades[st.m_nMaxRunUpTrade]->runUp : 0, money))},
      {"$VALUE_33", Moment(runUpTrade, st.m_szMaxRunUpDate, st.m_szMaxRunUpTime)},
      {"$VALUE_34", CFigure::If(T != 0, num(ru, percent))},
      {"$VALUE_35_1", CFigure::If(T != 0, num(ru + st.m_dRunUpStdDev, percent))},
      {"$VALUE_35_2", CFigure::If(T != 0, num(DblIsNegative(ru - st.m_dRunUpStdDev) ? 0 : ru - st.m_dRunUpStdDev,
                                             percent))},
      {"$VALUE_36", num(st.m_dRunUpStdDev, percent)},
      {"$VALUE_37", CFigure::If(T > 0 && !DblIsZero(ru), pct(st.m_dRunUpStdDev / ru, percent))},
      {"$VALUE_38", CFigure::If(adverseTrade, num(MAE, money))},
      {"$VALUE_39", Moment(adverseTrade, s.m_szMaxAdverseDate, s.m_szMaxAdverseTime)},
      {"$VALUE_40", CFigure::If(T != 0, num(ds, percent))},
      {"$VALUE_41_1", CFigure::If(T != 0, num(DblIsPositive(ds + st.m_dDrawDownStdDev) ? 0 : ds + st.m_dDrawDownStdDev,
                                             percent))},
      {"$VALUE_41_2", CFigure::If(T != 0, num(ds - st.m_dDrawDownStdDev, percent))},
      {"$VALUE_42", num(st.m_dDrawDownStdDev, percent)},
      {"$VALUE_43", CFigure::If(T > 0 && !DblIsZero(ds), pct(-st.m_dDrawDownStdDev / ds, percent))},
      {"$VALUE_44", CFigure::If(LL != 0, num(std::fabs(NP / -LL), percent))},
      {"$VALUE_45", CFigure::If(MAE != 0, num(NP / -MAE, percent))},
      {"$VALUE_46", CFigure::If(LL != 0, num(std::fabs((A + B) / -LL), percent))},
      {"$VALUE_47", CFigure::If(MAE != 0, num(std::fabs((A + B) / -MAE), percent))},
      {"$VALUE_48", CFigure::Int(ouCount)},
      {"$VALUE_49", num(ouSum, money)},
      {"$VALUE_50", CFigure::Int(olCount)},
      {"$VALUE_51", num(olSum, money)},
      {"$VALUE_52", CFigure::Int(ouCount + olCount)},
      {"$VALUE_53", num(ouSum + olSum, money)},
      {"$VALUE_54", CFigure::If(N != 0, pct(te, percent))},
      {"$VALUE_55_1", CFigure::If(N != 0, pct(te + st.m_dTotalEfficiencyStdDev, percent))},
      {"$VALUE_55_2", CFigure::If(N != 0, pct(te - st.m_dTotalEfficiencyStdDev, percent))},
      {"$VALUE_56", pct(st.m_dTotalEfficiencyStdDev, percent)},
      {"$VALUE_57", CFigure::If(N != 0 && te != 0, pct(std::fabs(st.m_dTotalEfficiencyStdDev / te), percent))},
      {"$VALUE_58", CFigure::If(N != 0, pct(ee, percent))},
      {"$VALUE_59_1", CFigure::If(N != 0, pct(ee + st.m_dEntryEfficiencyStdDev, percent))},
      {"$VALUE_59_2", CFigure::If(N != 0, pct(ee - st.m_dEntryEfficiencyStdDev, percent))},
      {"$VALUE_60", pct(st.m_dEntryEfficiencyStdDev, percent)},
      {"$VALUE_61", CFigure::If(N != 0 && ee != 0, pct(std::fabs(st.m_dEntryEfficiencyStdDev / ee), percent))},
      {"$VALUE_62", CFigure::If(N != 0, pct(xe, percent))},
      {"$VALUE_63_1", CFigure::If(N != 0, pct(xe + st.m_dExitEfficiencyStdDev, percent))},
      {"$VALUE_63_2", CFigure::If(N != 0, pct(xe - st.m_dExitEfficiencyStdDev, percent))},
      {"$VALUE_64", pct(st.m_dExitEfficiencyStdDev, percent)},
      {"$VALUE_65", CFigure::If(N != 0 && xe != 0, pct(std::fabs(st.m_dExitEfficiencyStdDev / xe), percent))},
      {"$VALUE_66", num(OP, percent)},
      {"$VALUE_67", CFigure::If(N != 0, num(AP, percent))},
      {"$VALUE_68", CFigure::If(N != 0 && AP != 0 && Round2(AP) != 0, pct(Round2(OP) / Round2(AP), percent))},
      {"$VALUE_69", num(openDays, percent)},
      {"$VALUE_70", CFigure::If(N >= 1, num(closedDays, percent))},
      {"$VALUE_71", CFigure::If(N != 0 && s.m_nWinBars + s.m_nLossBars != 0 && Round2(closedDays) != 0,
                                pct(Round2(openDays) / Round2(closedDays), percent))},
      {"#ROW71_1", CFigure::If(N != 0 && AP != 0, pct(OP / AP, percent))},
      {"#ROW71_2", CFigure::If(N != 0 && s.m_nWinBars + s.m_nLossBars != 0 && closedDays != 0,
                               pct(openDays / closedDays, percent))},
  };
  return f;
}

// Title placeholders with their keys, and the row-title colours.
const char* const kTitles[][2] = {
    {"$REPORT_ROWTITLE_1", "MSRD_REPORTMSG_0478"}, {"$TITLE_1_1", "MSRD_REPORTMSG_0632"},
    {"$TITLE_1_2", "MSRD_REPORTMSG_0633"},         {"$TITLE_1_3", "MSRD_REPORTMSG_0634"},
    {"$TITLE_1", "MSRD_REPORTMSG_0479"},           {"$TITLE_2", "MSRD_REPORTMSG_0480"},
    {"$TITLE_3", "MSRD_REPORTMSG_0481"},           {"$TITLE_5", "MSRD_REPORTMSG_0483"},
    {"$TITLE_7", "MSRD_REPORTMSG_0485"},           {"$TITLE_8", "MSRD_REPORTMSG_0486"},
    {"$TITLE_9", "MSRD_REPORTMSG_0487"},           {"$TITLE_10", "MSRD_REPORTMSG_0488"},
    {"$TITLE_11", "MSRD_REPORTMSG_0489"},          {"$TITLE_12", "MSRD_REPORTMSG_0490"},
    {"$TITLE_13", "MSRD_REPORTMSG_0491"},          {"$TITLE_14", "MSRD_REPORTMSG_0492"},
    {"$TITLE_15", "MSRD_REPORTMSG_0493"},          {"$TITLE_16", "MSRD_REPORTMSG_0494"},
    {"$TITLE_17", "MSRD_REPORTMSG_0495"},          {"$TITLE_18", "MSRD_REPORTMSG_0498"},
    {"$TITLE_19", "MSRD_REPORTMSG_0497"},          {"$TITLE_21", "MSRD_REPORTMSG_0499"},
    {"$TITLE_22", "MSRD_REPORTMSG_0500"},          {"$TITLE_23", "MSRD_REPORTMSG_0501"},
    {"$TITLE_24", "MSRD_REPORTMSG_0502"},          {"$TITLE_25", "MSRD_REPORTMSG_0503"},
    {"$TITLE_26", "MSRD_REPORTMSG_0504"},          {"$REPORT_ROWTITLE_2", "MSRD_REPORTMSG_0505"},
    {"$TITLE_27", "MSRD_REPORTMSG_0506"},          {"$TITLE_28", "MSRD_REPORTMSG_0507"},
    {"$TITLE_29", "MSRD_REPORTMSG_0508"},          {"$TITLE_29_1", "MSRD_REPORTMSG_0619"},
    {"$TITLE_29_2", "MSRD_REPORTMSG_0620"},        {"$TITLE_30", "MSRD_REPORTMSG_0509"},
    {"$TITLE_31", "MSRD_REPORTMSG_0510"},          {"$REPORT_ROWTITLE_2_1", "MSRD_REPORTMSG_0636"},
    {"$TITLE_32_1", "MSRD_REPORTMSG_0511"},        {"$TITLE_32_2", "MSRD_REPORTMSG_0515"},
    {"$TITLE_32", "MSRD_REPORTMSG_0640"},          {"$TITLE_33", "MSRD_REPORTMSG_0642"},
    {"$TITLE_34", "MSRD_REPORTMSG_0641"},          {"$TITLE_35", "MSRD_REPORTMSG_0508"},
    {"$TITLE_35_1", "MSRD_REPORTMSG_0619"},        {"$TITLE_35_2", "MSRD_REPORTMSG_0620"},
    {"$TITLE_36", "MSRD_REPORTMSG_0509"},          {"$TITLE_37", "MSRD_REPORTMSG_0510"},
    {"$REPORT_ROWTITLE_2_2", "MSRD_REPORTMSG_0515"}, {"$TITLE_38", "MSRD_REPORTMSG_0516"},
    {"$TITLE_39", "MSRD_REPORTMSG_0517"},          {"$TITLE_40", "MSRD_REPORTMSG_0518"},
    {"$TITLE_41", "MSRD_REPORTMSG_0508"},          {"$TITLE_42", "MSRD_REPORTMSG_0509"},
    {"$TITLE_43", "MSRD_REPORTMSG_0510"},          {"$REPORT_ROWTITLE_2_3", "MSRD_REPORTMSG_0519"},
    {"$TITLE_44_1", "MSRD_REPORTMSG_0632"},        {"$TITLE_44_2", "MSRD_REPORTMSG_0633"},
    {"$TITLE_44", "MSRD_REPORTMSG_0520"},          {"$TITLE_45", "MSRD_REPORTMSG_0521"},
    {"$TITLE_46", "MSRD_REPORTMSG_0522"},          {"$TITLE_47", "MSRD_REPORTMSG_0523"},
    {"$REPORT_ROWTITLE_2_4", "MSRD_REPORTMSG_0524"}, {"$TITLE_48_1", "MSRD_REPORTMSG_0525"},
    {"$TITLE_48_2", "MSRD_REPORTMSG_0526"},        {"$TITLE_48", "MSRD_REPORTMSG_0527"},
    {"$TITLE_50", "MSRD_REPORTMSG_0528"},          {"$TITLE_52", "MSRD_REPORTMSG_0529"},
    {"$REPORT_ROWTITLE_3", "MSRD_REPORTMSG_0530"}, {"$REPORT_ROWTITLE_3_1", "MSRD_REPORTMSG_0531"},
    {"$TITLE_54_1", "MSRD_REPORTMSG_0637"},        {"$TITLE_54_2", "MSRD_REPORTMSG_0638"},
    {"$TITLE_54_3", "MSRD_REPORTMSG_0639"},        {"$TITLE_54", "MSRD_REPORTMSG_0635"},
    {"$TITLE_55", "MSRD_REPORTMSG_0508"},          {"$TITLE_55_1", "MSRD_REPORTMSG_0619"},
    {"$TITLE_55_2", "MSRD_REPORTMSG_0620"},        {"$TITLE_56", "MSRD_REPORTMSG_0509"},
    {"$TITLE_57", "MSRD_REPORTMSG_0510"},          {"$REPORT_ROWTITLE_3_2", "MSRD_REPORTMSG_0533"},
    {"$TITLE_58", "MSRD_REPORTMSG_0534"},          {"$TITLE_59", "MSRD_REPORTMSG_0508"},
    {"$TITLE_60", "MSRD_REPORTMSG_0509"},          {"$TITLE_61", "MSRD_REPORTMSG_0510"},
    {"$REPORT_ROWTITLE_3_3", "MSRD_REPORTMSG_0535"}, {"$TITLE_62", "MSRD_REPORTMSG_0536"},
    {"$TITLE_63", "MSRD_REPORTMSG_0508"},          {"$TITLE_64", "MSRD_REPORTMSG_0509"},
    {"$TITLE_65", "MSRD_REPORTMSG_0510"},          {"$REPORT_ROWTITLE_4", "MSRD_REPORTMSG_0537"},
    {"$TITLE_66_1", "MSRD_REPORTMSG_0538"},        {"$TITLE_66_2", "MSRD_REPORTMSG_0539"},
    {"$TITLE_66_3", "MSRD_REPORTMSG_0540"},        {"$TITLE_66", "MSRD_REPORTMSG_0541"},
    {"$TITLE_69", "MSRD_REPORTMSG_0542"},
};
// Used by the page only; the sheet takes its colours from SheetRow::textColour, so a colour change
// for both has to be made in two places.
const char* const kRowTitleColours[][2] = {
    {"$$COLOR_ROWTITLE_1", "black"},   {"$$COLOR_ROWTITLE_2", "black"},   {"$$COLOR_ROWTITLE_2_1", "red"},
    {"$$COLOR_ROWTITLE_2_2", "blue"},  {"$$COLOR_ROWTITLE_2_3", "black"}, {"$$COLOR_ROWTITLE_2_4", "black"},
    {"$$COLOR_ROWTITLE_3", "black"},   {"$$COLOR_ROWTITLE_3_1", "black"}, {"$$COLOR_ROWTITLE_3_2", "red"},
    {"$$COLOR_ROWTITLE_3_3", "blue"},  {"$$COLOR_ROWTITLE_4", "black"},
};

// One row of the sheet: its style (-1 none) and text colour, and five
// cells: nullptr empty, "MSRD..." a key's text, "$..." or "#..." a figure,
// "=title", "=sub1", "=sub2" the header texts.
struct SheetRow {
  // Sheet row counted from 1. Numbers left out of the table, such as 3 and 5, stay blank as
  // spacing.
  long row;
  // Zero is a real style, used by the title row, which is why -1 stands for none.
  int style;
  // Takes effect only together with a style: FillAnalysisSheet ignores it on rows whose style is
  // -1.
  int textColour;
  // Index 0 goes to sheet column 1. A row that lists fewer than five cells gets nullptr for the
  // rest, so row 10 leaves its fifth column empty.
  const char* cells[5];
};

// Each figure name here must be a key of the map from AnalysisFigures, because the lookup throws
// on an unknown name. A text without one of the special prefixes is taken as a message key, so a
// mistyped prefix ends up there.
const SheetRow kSheet[] = {
    {1, 0, -1, {"=title"}},
    {2, 1, -1, {"=sub1", nullptr, nullptr, "=sub2"}},
    {4, 2, -1, {"MSRD_REPORTMSG_0478"}},
    {6, -1, -1, {nullptr, nullptr, "MSRD_REPORTMSG_0632", "MSRD_REPORTMSG_0633", "MSRD_REPORTMSG_0634"}},
    {7, -1, -1, {nullptr, "MSRD_REPORTMSG_0479", "$VALUE_1", "$VALUE_21", "$VALUE_22"}},
    {8, -1, -1, {nullptr, "MSRD_REPORTMSG_0481", "$VALUE_3", "$VALUE_23", "$VALUE_24"}},
    {9, -1, -1, {nullptr, "MSRD_REPORTMSG_0483", "$VALUE_5", "$VALUE_25", "$VALUE_26"}},
    {10, -1, -1, {nullptr, "MSRD_REPORTMSG_0486", "$VALUE_8", "$VALUE_10"}},
    {12, -1, -1, {nullptr, "MSRD_REPORTMSG_0480", "$VALUE_2"}},
    {14, -1, -1, {nullptr, "MSRD_REPORTMSG_0485", "$VALUE_7"}},
    {15, -1, -1, {nullptr, "MSRD_REPORTMSG_0487", "$VALUE_9"}},
    {17, -1, -1, {nullptr, "MSRD_REPORTMSG_0490", "$VALUE_12"}},
    {18, -1, -1, {nullptr, "MSRD_REPORTMSG_0494", "$VALUE_16"}},
    {19, -1, -1, {nullptr, "MSRD_REPORTMSG_0492", "$VALUE_14"}},
    {21, -1, -1, {nullptr, "MSRD_REPORTMSG_0489", "$VALUE_11"}},
    {22, -1, -1, {nullptr, "MSRD_REPORTMSG_0493", "$VALUE_15"}},
    {23, -1, -1, {nullptr, "MSRD_REPORTMSG_0491", "$VALUE_13"}},
    {24, -1, -1, {nullptr, "MSRD_REPORTMSG_0495", "$VALUE_17"}},
    {25, -1, -1, {nullptr, "MSRD_REPORTMSG_0497", "$VALUE_19"}},
    {27, -1, -1, {nullptr, "MSRD_REPORTMSG_0498", "$VALUE_18"}},
    {29, 2, -1, {"MSRD_REPORTMSG_0505"}},
    {31, -1, -1, {nullptr, "MSRD_REPORTMSG_0506", "$VALUE_27"}},
    {32, -1, -1, {nullptr, "MSRD_REPORTMSG_0507", "$VALUE_28"}},
    {33, -1, -1, {nullptr, "MSRD_REPORTMSG_0509", "$VALUE_30"}},
    {34, -1, -1, {nullptr, "MSRD_REPORTMSG_0619", "$VALUE_29_1"}},
    {35, -1, -1, {nullptr, "MSRD_REPORTMSG_0620", "$VALUE_29_2"}},
    {36, -1, -1, {nullptr, "MSRD_REPORTMSG_0510", "$VALUE_31"}},
    {38, 2, 255, {nullptr, "MSRD_REPORTMSG_0636"}},
    {39, -1, -1, {nullptr, nullptr, "MSRD_REPORTMSG_0511", "MSRD_REPORTMSG_0515"}},
    {40, -1, -1, {nullptr, "MSRD_REPORTMSG_0640", "$VALUE_32", "$VALUE_38"}},
    {41, -1, -1, {nullptr, "MSRD_REPORTMSG_0641", "$VALUE_34", "$VALUE_40"}},
    {42, -1, -1, {nullptr, "MSRD_REPORTMSG_0509", "$VALUE_36", "$VALUE_42"}},
    {43, -1, -1, {nullptr, "MSRD_REPORTMSG_0619", "$VALUE_35_1", "$VALUE_41_1"}},
    {44, -1, -1, {nullptr, "MSRD_REPORTMSG_0620", "$VALUE_35_2", "$VALUE_41_2"}},
    {45, -1, -1, {nullptr, "MSRD_REPORTMSG_0510", "$VALUE_37", "$VALUE_43"}},
    {46, -1, -1, {nullptr, "MSRD_REPORTMSG_0642", "$VALUE_33", "$VALUE_39"}},
    {48, 2, 255, {nullptr, "MSRD_REPORTMSG_0519"}},
    {49, -1, -1, {nullptr, nullptr, "MSRD_REPORTMSG_0632", "MSRD_REPORTMSG_0633"}},
    {50, -1, -1, {nullptr, "MSRD_REPORTMSG_0520", "$VALUE_44", "$VALUE_46"}},
    {51, -1, -1, {nullptr, "MSRD_REPORTMSG_0521", "$VALUE_45", "$VALUE_47"}},
    {53, 2, 255, {nullptr, "MSRD_REPORTMSG_0524"}},
    {54, -1, -1, {nullptr, nullptr, "MSRD_REPORTMSG_0525", "MSRD_REPORTMSG_0526"}},
    {55, -1, -1, {nullptr, "MSRD_REPORTMSG_0527", "$VALUE_48", "$VALUE_49"}},
    {56, -1, -1, {nullptr, "MSRD_REPORTMSG_0528", "$VALUE_50", "$VALUE_51"}},
    {57, -1, -1, {nullptr, "MSRD_REPORTMSG_0529", "$VALUE_52", "$VALUE_53"}},
    {59, 2, -1, {"MSRD_REPORTMSG_0530"}},
    {60, -1, -1, {nullptr, nullptr, "MSRD_REPORTMSG_0637", "MSRD_REPORTMSG_0638", "MSRD_REPORTMSG_0639"}},
    {61, -1, -1, {nullptr, "MSRD_REPORTMSG_0635", "$VALUE_54", "$VALUE_58", "$VALUE_62"}},
    {62, -1, -1, {nullptr, "MSRD_REPORTMSG_0509", "$VALUE_56", "$VALUE_60", "$VALUE_64"}},
    {63, -1, -1, {nullptr, "MSRD_REPORTMSG_0619", "$VALUE_55_1", "$VALUE_59_1", "$VALUE_63_1"}},
    {64, -1, -1, {nullptr, "MSRD_REPORTMSG_0620", "$VALUE_55_2", "$VALUE_59_2", "$VALUE_63_2"}},
    {65, -1, -1, {nullptr, "MSRD_REPORTMSG_0510", "$VALUE_57", "$VALUE_61", "$VALUE_65"}},
    {67, 2, -1, {"MSRD_REPORTMSG_0537"}},
    {68, -1, -1, {nullptr, nullptr, "MSRD_REPORTMSG_0541", "MSRD_REPORTMSG_0542"}},
    {69, -1, -1, {nullptr, "MSRD_REPORTMSG_0538", "$VALUE_66", "$VALUE_69"}},
    {70, -1, -1, {nullptr, "MSRD_REPORTMSG_0539", "$VALUE_67", "$VALUE_70"}},
    {71, -1, -1, {nullptr, "MSRD_REPORTMSG_0540", "#ROW71_1", "#ROW71_2"}},
};

}  // namespace

// Fills a template in three passes, colours, titles and figures, then publishes it. Returns 1 on
// the cached path as well as on the built one.
int CReportPage::BuildAnalysisPage() {
  // A cached page ends the call before any statistics are computed.
  if (ShowCached(kAnalysisHtml)) return 1;
  // Has to come before AnalysisFigures, which only reads stats_.
  stats_.Compute();
  CReportTemplate engine;
  engine.Reset();
  SetPageTitles(engine, Message("MSRD_TITLE_PAGE_TOTAL_ANALYSIS"));
  for (const auto& colour : kRowTitleColours) engine.SetValue(colour[0], colour[1]);
  for (const auto& title : kTitles) engine.SetValue(title[0], Message(title[1]));
  const CString na = Message("MSRD_REPORTMSG_0465");
  // The range-based loop keeps the returned map alive until it ends, so key and figure stay valid
  // throughout. The order is that of the sorted keys, with $VALUE_10 ahead of $VALUE_2, so no step
  // in the body may rely on the page order.
  for (const auto& [key, figure] : AnalysisFigures(stats_, *model_, *input_, moneyDecimals_, percentDecimals_)) {
    // Leaves out the #ROW71 entries, which belong to the sheet.
    if (key[0] != '$') continue;
    // Drops the seven characters of "$VALUE_" and keeps the suffix: $VALUE_29_1 is paired with
    // $$COLOR_29_1. A page key with another prefix length would get a wrong colour name.
    const std::string colour = "$$COLOR_" + key.substr(7);
    SetFigure(engine, false, key.c_str(), colour.c_str(), figure, na);
  }
  // The id must be the one tested by ShowCached at the top, or a later call would look for a
  // different page.
  Publish(engine, kAnalysisHtml);
  engine.Reset();
  return 1;
}

// Writes the same figures into the sheet, driven by the kSheet table. There is no cache here: each
// call computes the statistics again and writes all rows.
int CReportPage::FillAnalysisSheet() {
  stats_.Compute();
  // Six widths, matching the count given to BeginSheet. Cells go to columns 1 to 5; the sixth is a
  // narrow margin.
  static const double kWidths[] = {1, 13, 9, 9, 9, 1};
  // The 300 rows leave ample room beyond row 71, the last one in kSheet.
  BeginSheet(kWidths, 6, TRUE, 300, 6);
  // Kept in a local because the rows look figures up by name in their own order.
  const Figures figures = AnalysisFigures(stats_, *model_, *input_, moneyDecimals_, percentDecimals_);
  CString title = Message("MSRD_TITLE_PAGE_TOTAL_ANALYSIS"), sub1, sub2;
  GetSymbolSubtitle(sub1, false);
  GetPeriodSubtitle(sub2);
  const CString na = Message("MSRD_REPORTMSG_0465");
  for (const SheetRow& row : kSheet) {
    for (long c = 0; c < 5; ++c) {
      const char* cell = row.cells[c];
      // Must come before the string is built, since a std::string cannot be made from a null
      // pointer.
      if (!cell) continue;
      const std::string name = cell;
      // The header names are tested first; otherwise they would fall through to the last branch
      // and be looked up as message keys.
      if (name == "=title" || name == "=sub1" || name == "=sub2") {
        SetCellText(row.row, c + 1, name == "=title" ? title : name == "=sub1" ? sub1 : sub2, 0);
      } else if (name[0] == '$' || name[0] == '#') {
        // The at lookup throws for a name missing from the map, so a typing error in kSheet shows
        // up at once instead of as an empty cell.
        WriteFigure(*this, row.row, c + 1, figures.at(name), na);
      } else {
        SetCellText(row.row, c + 1, Message(cell), 0);
      }
    }
    // The row style is added after the cells of its row are written. First and last row are equal,
    // so each style covers a single row.
    if (row.style >= 0) {
      CSheetRowStyle style;
      style.kind = row.style;
      style.firstRow = style.lastRow = static_cast<int32_t>(row.row);
      style.textColour = row.textColour;
      AddRowStyle(style);
    }
  }
  return 1;
}
