// Strategy callbacks of the formula C API: orders, built-in exits,
// positions, properties, performance, and the strategy values that
// indicators read.
#include "CapiCommon.h"
#include "Q2_SigEnv.h"
#include "QN2Error.h"
#include "q2_capi.h"
#include "QNHot.h"

namespace {

// The compiler emits these only into signal formulas; any other
// environment ends the run instead of being misread. A formula places an
// order on many bars: the environment tells what it is by a field of its
// own, without a type check.
QN_HOT QN2::Q2_SigEnv* Sig(Q2_IndEnv* e) {
  if (!e || !e->IsSignalEnv()) throw QN2::QN2Error("strategy function called outside a strategy");
  return static_cast<QN2::Q2_SigEnv*>(e);
}

// The same for the queries of the current position and its drawdown,
// which read what each bar's valuations leave: those of the held bars
// behind the current one, and its own path's, are made first (see
// Q2_SigEnv::CatchUpHeldBars). Orders, exits, properties and the figures
// of closed trades do not change on held bars.
QN2::Q2_SigEnv* SigUpToDate(Q2_IndEnv* e) {
  QN2::Q2_SigEnv* env = Sig(e);
  env->CatchUpHeldBars();
  return env;
}

// Side of the percentage forms: 3, 4, 5 for types 0, 1, 2.
int PercentSide(int type) { return type >= 0 && type <= 2 ? type + 3 : -1; }

}  // namespace

QN_HOT void q2_order(Q2_IndEnv* e, int orderType, const char* orderName, const char* entryName, int shares,
              int f_shareTotal, int exe_time, double price, int stoplimit) {
  Sig(e)->PlaceOrder(orderType, orderName, entryName, shares, f_shareTotal, exe_time, price, stoplimit);
}

Number q2_commission(Q2_IndEnv* e) { return Sig(e)->Commission(); }
Number q2_margin(Q2_IndEnv* e) { return Sig(e)->Margin(); }
Number q2_slippage(Q2_IndEnv* e) { return Sig(e)->Slippage(); }
Str q2_getstrategyname(Q2_IndEnv* e) { return QN2::NewString(e, Sig(e)->GetStrategyName()); }

void q2_setdollartrailing(Q2_IndEnv* e, Number amount, int type) { Sig(e)->SetDollarTrailing(type, amount); }
void q2_setpercenttrailing(Q2_IndEnv* e, Number floorAmnt, Number value, int type) {
  Sig(e)->SetPercentTrailing(type, floorAmnt, value);
}
void q2_setprofittarget(Q2_IndEnv* e, Number amount, int type) { Sig(e)->SetProfitTarget(type, amount); }
void q2_setstoploss(Q2_IndEnv* e, Number amount, int type) { Sig(e)->SetStopLoss(type, amount); }
void q2_setbreakeven(Q2_IndEnv* e, Number floorAmnt, int type) { Sig(e)->SetBreakEven(type, floorAmnt); }
void q2_setexitonclose(Q2_IndEnv* e, int type) { Sig(e)->SetExitOnClose(type); }
void q2_setprofittargetpercent(Q2_IndEnv* e, Number amount, int type) {
  Sig(e)->SetProfitTarget(PercentSide(type), amount);
}
void q2_setprofittargetpct(Q2_IndEnv* e, Number amount, int type) { q2_setprofittargetpercent(e, amount, type); }
void q2_setstoplosspercent(Q2_IndEnv* e, Number amount, int type) { Sig(e)->SetStopLoss(PercentSide(type), amount); }
void q2_setstoplosspct(Q2_IndEnv* e, Number amount, int type) { q2_setstoplosspercent(e, amount, type); }
void q2_setstopposition(Q2_IndEnv* e) { Sig(e)->SetStopPosition(); }
void q2_setstopcontract(Q2_IndEnv* e) { Sig(e)->SetStopContract(); }

void q2_setdollartrailinglx(Q2_IndEnv* e, Number amount) { Sig(e)->SetDollarTrailing(1, amount); }
void q2_setdollartrailingsx(Q2_IndEnv* e, Number amount) { Sig(e)->SetDollarTrailing(2, amount); }
void q2_setpercenttrailinglx(Q2_IndEnv* e, Number floorAmnt, Number value) {
  Sig(e)->SetPercentTrailing(1, floorAmnt, value);
}
void q2_setpercenttrailingsx(Q2_IndEnv* e, Number floorAmnt, Number value) {
  Sig(e)->SetPercentTrailing(2, floorAmnt, value);
}
void q2_setprofittargetlx(Q2_IndEnv* e, Number amount) { Sig(e)->SetProfitTarget(1, amount); }
void q2_setprofittargetsx(Q2_IndEnv* e, Number amount) { Sig(e)->SetProfitTarget(2, amount); }
void q2_setstoplosslx(Q2_IndEnv* e, Number amount) { Sig(e)->SetStopLoss(1, amount); }
void q2_setstoplosssx(Q2_IndEnv* e, Number amount) { Sig(e)->SetStopLoss(2, amount); }
void q2_setbreakevenlx(Q2_IndEnv* e, Number floorAmnt) { Sig(e)->SetBreakEven(1, floorAmnt); }
void q2_setbreakevensx(Q2_IndEnv* e, Number floorAmnt) { Sig(e)->SetBreakEven(2, floorAmnt); }
void q2_setexitoncloselx(Q2_IndEnv* e) { Sig(e)->SetExitOnClose(1); }
void q2_setexitonclosesx(Q2_IndEnv* e) { Sig(e)->SetExitOnClose(2); }
void q2_setprofittargetpercentlx(Q2_IndEnv* e, Number amount) { Sig(e)->SetProfitTarget(4, amount); }
void q2_setprofittargetpercentsx(Q2_IndEnv* e, Number amount) { Sig(e)->SetProfitTarget(5, amount); }
void q2_setstoplosspercentlx(Q2_IndEnv* e, Number amount) { Sig(e)->SetStopLoss(4, amount); }
void q2_setstoplosspercentsx(Q2_IndEnv* e, Number amount) { Sig(e)->SetStopLoss(5, amount); }

int q2_barsfromentry(Q2_IndEnv* e, int n) { return SigUpToDate(e)->BarsFromEntry(n); }
int q2_barsfromexit(Q2_IndEnv* e, int n) { return SigUpToDate(e)->BarsFromExit(n); }
int q2_currentcontracts(Q2_IndEnv* e) { return SigUpToDate(e)->CurrentContracts(); }
int q2_currententries(Q2_IndEnv* e) { return SigUpToDate(e)->CurrentEntries(); }
int q2_entrydate(Q2_IndEnv* e, int n) { return SigUpToDate(e)->EntryDate(n); }
int q2_entrytime(Q2_IndEnv* e, int n) { return SigUpToDate(e)->EntryTime(n); }
Number q2_entryprice(Q2_IndEnv* e, int n) { return SigUpToDate(e)->EntryPrice(n); }
int q2_exitdate(Q2_IndEnv* e, int n) { return SigUpToDate(e)->ExitDate(n); }
int q2_exittime(Q2_IndEnv* e, int n) { return SigUpToDate(e)->ExitTime(n); }
Number q2_exitprice(Q2_IndEnv* e, int n) { return SigUpToDate(e)->ExitPrice(n); }
int q2_marketposition(Q2_IndEnv* e, int n) { return SigUpToDate(e)->MarketPosition(n); }
int q2_mp(Q2_IndEnv* e, int n) { return q2_marketposition(e, n); }
int q2_maxcontracts(Q2_IndEnv* e, int n) { return SigUpToDate(e)->MaxContracts(n); }
int q2_maxentries(Q2_IndEnv* e, int n) { return SigUpToDate(e)->MaxEntries(n); }
Number q2_maxpositionloss(Q2_IndEnv* e, int n) { return SigUpToDate(e)->MaxPositionLoss(n); }
Number q2_maxpositionprofit(Q2_IndEnv* e, int n) { return SigUpToDate(e)->MaxPositionProfit(n); }
Number q2_openpositionprofit(Q2_IndEnv* e) { return SigUpToDate(e)->OpenPositionProfit(); }
Number q2_positionprofit(Q2_IndEnv* e, int n) { return SigUpToDate(e)->PositionProfit(n); }

Number q2_avgbarslostrade(Q2_IndEnv* e) { return Sig(e)->AvgBarsLosTrade(); }
Number q2_avgbarswintrade(Q2_IndEnv* e) { return Sig(e)->AvgBarsWinTrade(); }
Number q2_avgentryprice(Q2_IndEnv* e) { return SigUpToDate(e)->AvgEntryPrice(); }
Number q2_grossloss(Q2_IndEnv* e) { return Sig(e)->GrossLoss(); }
Number q2_grossprofit(Q2_IndEnv* e) { return Sig(e)->GrossProfit(); }
Number q2_largestlostrade(Q2_IndEnv* e) { return Sig(e)->LargestLosTrade(); }
Number q2_largestwintrade(Q2_IndEnv* e) { return Sig(e)->LargestWinTrade(); }
int q2_maxconseclosers(Q2_IndEnv* e) { return Sig(e)->MaxConsecLosers(); }
int q2_maxconsecwinners(Q2_IndEnv* e) { return Sig(e)->MaxConsecWinners(); }
int q2_maxcontractsheld(Q2_IndEnv* e) { return Sig(e)->GetMaxSharesHeld(0); }
Number q2_maxintradaydd(Q2_IndEnv* e) { return SigUpToDate(e)->MaxIntradayDrawdown(); }
Number q2_netprofit(Q2_IndEnv* e) { return Sig(e)->NetProfit(); }
int q2_numlostrades(Q2_IndEnv* e) { return Sig(e)->NumLosTrades(); }
int q2_numwintrades(Q2_IndEnv* e) { return Sig(e)->NumWinTrades(); }
int q2_totalbarslostrades(Q2_IndEnv* e) { return Sig(e)->TotalBarsLosTrades(); }
int q2_totalbarswintrades(Q2_IndEnv* e) { return Sig(e)->TotalBarsWinTrades(); }
int q2_totaltrades(Q2_IndEnv* e) { return Sig(e)->TotalTrades(); }
Number q2_percentprofit(Q2_IndEnv* e) { return Sig(e)->PercentProfit(); }

// Bars back to the bar of the oldest open entry with that name (the one the
// position queries report first); 0 when no open entry has the name.
int q2_barindex_at(Q2_IndEnv* e, const char* entryName) {
  if (!entryName) return 0;
  const QN2::Q2_SigEnv* env = SigUpToDate(e);
  for (const QN2::Q2_Order* entry : env->CurrentPosition().OpenEntries()) {
    if (entry->name != entryName) continue;
    const int back = env->GetCurrentBar() - entry->barIndex;
    return back > 0 ? back : 0;
  }
  return 0;
}

// Strategy values for indicators: any environment; the flag tells the
// chart to recalculate the indicator when the strategy changes.
Number q2_i_avgentryprice(Q2_IndEnv* e) {
  e->SetStrategyValuesFlag(1);
  return e->GetStrategyAvgEntryPrice();
}
Number q2_i_closedequity(Q2_IndEnv* e) {
  e->SetStrategyValuesFlag(1);
  return e->GetStrategyClosedEquity();
}
Number q2_i_openequity(Q2_IndEnv* e) {
  e->SetStrategyValuesFlag(1);
  return e->GetStrategyOpenEquity();
}
int q2_i_currentcontracts(Q2_IndEnv* e) {
  e->SetStrategyValuesFlag(1);
  return e->GetStrategyCurrentContracts();
}
int q2_i_marketposition(Q2_IndEnv* e) {
  e->SetStrategyValuesFlag(1);
  return e->GetStrategyMarketPosition();
}
