// Bar, price, symbol and series callbacks.
#include <cstdlib>
#include <ctime>

#include "CapiCommon.h"
#include "OHLCData.h"
#include "Q2_IndEnv.h"
#include "QNUtility.h"
#include "QN2Error.h"

namespace QN2 {

// Throwing lets the callbacks use the reference without a null check. The exception leaves through
// the frames of the compiled formula that made the call.
OHLCData& RequireData(Q2_IndEnv* env, int datano) {
  OHLCData* data = env->GetData(datano);
  if (!data) throw QN2Error("Not Existing Data");
  return *data;
}

namespace {

// The minimum price step: minimum move over price scale; 0 when undefined.
double PriceTick(const SymbolInfo& info) {
  // Keeps the division below from running on zero. A minimum move of 5 with a price scale of 100
  // gives 5 * 0.01 = 0.05.
  if (info.priceScale == 0) return 0;
  return info.minMove * (1.0 / info.priceScale);
}

// Prices that the environment has in view come first; the series is looked up, and can throw, only
// when there are none. The const_cast is there because the API hands out plain Number pointers.
Number* PriceVector(Q2_IndEnv* env, int datano, unsigned priceId) {
  if (Number* viewed = env->ViewedPrices(datano, priceId)) return viewed;
  return const_cast<Number*>(RequireData(env, datano).PriceVec(priceId).data());
}

// Year (first four characters) or month (the rest) of a yyyymm text.
int ContractPart(Q2_IndEnv* env, int datano, bool year) {
  // "202603" gives the year 2026 and the month 3; atoi reads decimal, so the leading zero does no
  // harm. A text of any other length gives 0 for both parts.
  const std::string& month = RequireData(env, datano).GetSymbolInfo().contractMonth;
  if (month.size() != 6) return 0;
  return year ? std::atoi(month.substr(0, 4).c_str()) : std::atoi(month.c_str() + 4);
}

}  // namespace

int LocalDateValue(long time) { return TimeToYYYYMMDD(static_cast<int32_t>(time)); }

int LocalTimeValue(long time) { return TimeToHHMMSS(static_cast<int32_t>(time)); }

Str NewString(Q2_IndEnv* env, const std::string& text) { return env->str_new(text.c_str()); }

}  // namespace QN2

using QN2::NewString;
using QN2::OHLCData;
using QN2::RequireData;

char* q2_new_indobj(Q2_IndEnv* e, unsigned size) { return e->ind_new(size + 10u); }
char* q2_new_funobj(Q2_IndEnv* e, unsigned size) { return e->fun_new(size + 10u); }
int q2_bar_count(Q2_IndEnv* e, int) { return e->GetBarCount(); }
int q2_bar_idx(Q2_IndEnv* e, int) { return e->GetCurrentBar(); }
int q2_lastbar(Q2_IndEnv* e, int datano) { return e->IsAtLastBar(datano) ? 1 : 0; }
int q2_currentbar(Q2_IndEnv* e, int) { return e->GetCurrentBarNumber(); }
int q2_maxbarsback(Q2_IndEnv* e, int) { return e->GetMaxBarsBack(); }
void q2_setmaxbarsback(Q2_IndEnv* e, int n) { e->RequestMaxBarsBack(n); }
void q2_set_newmbb(Q2_IndEnv* e, int n) { e->RequestMaxBarsBack(n); }
void q2_restore(Q2_IndEnv*) {}
void q2_set_ready_funcs(Q2_IndEnv* e) { e->SetReadyFuncs(); }

// Counts the bars of the current bar's local date up to and including that bar, not those after
// it. If bars 3, 4 and 5 share a date and bar 2 has an earlier one, bar 5 gives 3. The early
// return relies on the order of the period types: those up to Day count as one bar.
int q2_todaybarsnum(Q2_IndEnv* e) {
  OHLCData& data = RequireData(e, 0);
  if (data.GetPeriodType() <= QN2::Day) return 1;
  int current = e->GetCurrentBar();
  int today = QN2::LocalDateValue(data.GetTime(current));
  int count = 1;
  // Stops at the first bar with another date, so bars of one date must lie next to each other.
  // Each call walks back again through the day.
  for (int bar = current - 1; bar >= 0; --bar) {
    if (QN2::LocalDateValue(data.GetTime(bar)) != today) break;
    ++count;
  }
  return count;
}

int q2_datacompression(Q2_IndEnv* e, int datano) { return e->GetDataCompression(datano); }
int q2_barterm(Q2_IndEnv* e, int datano) { return RequireData(e, datano).GetInterval(); }

Number q2_price(Q2_IndEnv* e, int price_id, int datano, int agoN) {
  return e->GetDataPrice(price_id, datano, agoN);
}

Number* q2_open_vec(Q2_IndEnv* e, int datano) { return QN2::PriceVector(e, datano, QN2::OPEN); }
Number* q2_high_vec(Q2_IndEnv* e, int datano) { return QN2::PriceVector(e, datano, QN2::HIGH); }
Number* q2_low_vec(Q2_IndEnv* e, int datano) { return QN2::PriceVector(e, datano, QN2::LOW); }
Number* q2_close_vec(Q2_IndEnv* e, int datano) { return QN2::PriceVector(e, datano, QN2::CLOSE); }
Number* q2_vol_vec(Q2_IndEnv* e, int datano) { return QN2::PriceVector(e, datano, QN2::VOL); }
Number* q2_oi_vec(Q2_IndEnv* e, int datano) { return QN2::PriceVector(e, datano, QN2::OPENINT); }

NumSeries q2_new_num_serobj(Q2_IndEnv* e) { return e->NewNumSeries(); }
StrSeries q2_new_str_serobj(Q2_IndEnv* e) { return e->NewStrSeries(); }
BoolSeries q2_new_bool_serobj(Q2_IndEnv* e) { return e->NewBoolSeries(); }
void q2_set_ser(Q2_IndEnv* e, NumSeries s, Number v) { e->SetSeriesValue(s, v); }
void q2_set_str_ser(Q2_IndEnv* e, StrSeries s, Str v) { e->SetSeriesValue(s, v); }
void q2_set_bool_ser(Q2_IndEnv* e, BoolSeries s, Boolean v) { e->SetSeriesValue(s, v); }
Number q2_get_ser(Q2_IndEnv* e, NumSeries s, int agoN) { return e->GetSeriesValue(s, agoN); }
Str q2_get_str_ser(Q2_IndEnv* e, StrSeries s, int agoN) { return e->GetSeriesValue(s, agoN); }
Boolean q2_get_bool_ser(Q2_IndEnv* e, BoolSeries s, int agoN) { return e->GetSeriesValue(s, agoN); }
int q2_series_index(Q2_IndEnv* e) { return e->GetSeriesIndex(); }

Number q2_bigpointvalue(Q2_IndEnv* e, int datano) {
  return RequireData(e, datano).GetSymbolInfo().bigPointValue;
}

// The number of minimum steps in one price unit: a step of 0.05 gives 20. An undefined or zero
// step gives 1, which keeps the divisions in q2_point and q2_pointvalue away from zero.
Number q2_pricescale(Q2_IndEnv* e, int datano) {
  double tick = QN2::PriceTick(RequireData(e, datano).GetSymbolInfo());
  return tick == 0 ? 1.0 : 1.0 / tick;
}

Number q2_point(Q2_IndEnv* e, int datano) { return 1.0 / q2_pricescale(e, datano); }

// The money value of one minimum step: a big point value of 1000 with 20 steps to the unit gives
// 50.
Number q2_pointvalue(Q2_IndEnv* e, int datano) {
  return q2_bigpointvalue(e, datano) / q2_pricescale(e, datano);
}

int q2_minmove(Q2_IndEnv* e, int datano) {
  // Called only for its exception, so that an unbound data number fails here as in the other
  // symbol callbacks. The answer can be 1 because q2_pricescale already includes the minimum move.
  RequireData(e, datano);
  return 1;
}

Number q2_dailylimit(Q2_IndEnv*, int) { return 0; }

Str q2_customerid(Q2_IndEnv* e) {
  return NewString(e, RequireData(e, 0).GetSymbolInfo().customerId);
}

Str q2_getsymbolname(Q2_IndEnv* e, int datano) {
  return NewString(e, RequireData(e, datano).GetSymbolInfo().name);
}

int q2_contractmonth(Q2_IndEnv* e, int datano) { return QN2::ContractPart(e, datano, false); }
int q2_contractyear(Q2_IndEnv* e, int datano) { return QN2::ContractPart(e, datano, true); }

int q2_expirationdate(Q2_IndEnv* e, int datano) {
  return QN2::LocalDateValue(RequireData(e, datano).GetSymbolInfo().expirationTime);
}

// Looks at data 0 only. With 10 bars, bar 8 has a next bar and bar 9 has none.
int q2_nextbar_exists(Q2_IndEnv* e) {
  return e->GetCurrentBar() < RequireData(e, 0).GetALength() - 1 ? 1 : 0;
}

Number q2_open_nextbar(Q2_IndEnv* e) {
  // An offset of -1 means one bar ahead, since agoN counts backwards. The check comes first, and
  // the last bar gives 0, as in the date and time callbacks below.
  return q2_nextbar_exists(e) ? q2_price(e, Q2_OPEN, 0, -1) : 0;
}

int q2_date_nextbar(Q2_IndEnv* e) {
  if (!q2_nextbar_exists(e)) return 0;
  return QN2::LocalDateValue(RequireData(e, 0).GetTime(e->GetCurrentBar() + 1));
}

int q2_time_nextbar(Q2_IndEnv* e) {
  if (!q2_nextbar_exists(e)) return 0;
  return QN2::LocalTimeValue(RequireData(e, 0).GetTime(e->GetCurrentBar() + 1));
}

void q2_set_nextbar_flag(Q2_IndEnv* e) { e->SetNextBarFlag(1); }
