// Master fields of symbols by master index, price rates, the symbol
// information of price series and the exchange list.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "MasterImpl.h"
#include "QNDataManager.h"
#include "QNUtility.h"
#include "ZuReroreDb.h"

namespace {

// The refcode column of each master index; indexes 10 and 11 name a column
// that the field query answers empty.
struct IndexColumn {
  // Not sorted and not unique by column: 0, 1 and 25 share one, so lookups run through the table
  // by index.
  int index;
  const char* column;
};
constexpr IndexColumn kColumns[] = {
    {0, "OVSymbolCode"},  {1, "OVSymbolCode"},  {25, "OVSymbolCode"},   {2, "NameJP"},      {3, "NameJP"},
    {13, "NameJP"},       {4, "PriceScale"},    {6, "RefCode"},         {9, "RefCode"},     {7, "TradeType"},
    {10, "StkPriceScale"}, {11, "StkMinMove"},  {12, "BasetsuPattern"}, {14, "MinMove"},    {15, "TickFlag"},
    {16, "MinuteFlag"},   {17, "DailyFlag"},    {18, "WeeklyFlag"},     {19, "MonthlyFlag"}, {26, "CommodityType"},
};

// `session` counts from 0. A session the symbol lacks reads as "000000", and shorter numbers are
// padded, so 90000 becomes "090000".
std::string SessionField(const SymbolRecord& r, size_t session, bool start) {
  if (r.sessions.size() <= session) return "000000";
  return FormatString("%06d", start ? r.sessions[session].first : r.sessions[session].second);
}

const char* SessionKind(int tradeType) {
  switch (tradeType) {
    case 1: return "ITAYOSE";
    case 2: return "ZARABA";
    case 3: return "SPOT";
    case 4: return "OPTION";
    // Null tells FillSymbolInfo to leave the type as it was.
    default: return nullptr;
  }
}

// Price-rate factor of a rate scale's first character.
double RateFactor(char c) {
  switch (c) {
    case '1': return 0.1;
    case '2': return 0.001;
    case '3': return 0.0001;
    case '4': return 0.00001;
    // Letters scale up tenfold per step, 'A' to 'D'; an unknown character leaves the rate
    // unchanged.
    case 'A': return 10;
    case 'B': return 100;
    case 'C': return 1000;
    case 'D': return 10000;
    default: return 1;
  }
}

}  // namespace

std::string MasterIndexToColumn(int index) {
  for (const IndexColumn& c : kColumns)
    if (c.index == index) return c.column;
  // Indexes whose value is computed rather than stored, such as 5, 8 and 20 to 24, have no column
  // and give an empty name.
  return {};
}

// The fixed width, such as "20240105" for 5 January 2024, makes these texts sort in date order.
std::string DateToText(const ost::Date& date) {
  return FormatString("%04d%02d%02d", date.year(), date.month(), date.day());
}

// Works in two steps: a symbol with a query code is answered from its record first, then the flags
// 15 to 19 may be replaced according to the symbol's kind. Other indexes return after the first
// step.
std::string ZuReroreDb::QueryMasterField(const std::string& symbolCode, int index) {
  std::string value;
  const std::string queryCode = MakeQueryCode(symbolCode);
  if (!queryCode.empty()) {
    if (!IsValidSymbol(symbolCode)) return {};
    value = GetMasterFieldOfQueryCode(queryCode, index);
  }
  if (index < 15 || index > 19) return value;
  std::string resolved;
  int kind = GetSymbolKind(symbolCode, resolved);
  // An expression has a flag only if each of its symbols has it. The call recurses per symbol, and
  // an empty answer counts as a missing flag just like "0".
  if (kind == 4) {
    std::vector<std::string> symbols;
    GetExpressionSymbols(resolved, &symbols);
    for (const std::string& s : symbols)
      if (QueryMasterField(s, index) != "1") return "0";
    return "1";
  }
  if (kind == 2 || kind == 3) {
    if (MakeQueryCode(resolved).empty()) return {};
    // Kind 3 has no tick data and has minute data only if HasUserMinuteData says so, asked with
    // the original code rather than the resolved one. Kind 2 has both, and the flags 17 to 19 are
    // "1" for either.
    if (index == 15) return kind == 3 ? "0" : "1";
    if (index == 16) return kind == 2 || HasUserMinuteData(symbolCode) ? "1" : "0";
    return "1";
  }
  return value;
}

std::string ZuReroreDb::GetMasterFieldOfQueryCode(const std::string& queryCode, int index) {
  // A query code is a six-character refcode followed by an optional delivery month.
  const std::string refCode = queryCode.substr(0, 6), month = Mid(queryCode, 6);
  const SymbolRecord& r = GetSymbolRecord(refCode);
  switch (index) {
    case 0: case 1: case 25: return r.symbolCode;
    case 2: {
      std::string name = GetRefcodeColumn(refCode, "NameJP");
      // A specific month is added to the name, as in "NAME 202406"; an empty month or "000000"
      // leaves the name alone.
      return month.empty() || month == "000000" ? name : name + " " + month;
    }
    case 3: case 13: return GetRefcodeColumn(refCode, "NameJP");
    case 4: return FormatString("%d", r.priceScale);
    case 5: {
      ost::Date last = GetLastSessionDate(queryCode);
      return last.is_valid() ? DateToText(last) : std::string();
    }
    case 6: case 9: return refCode;
    case 7: return FormatString("%d", r.tradeType);
    case 8: return month;
    case 14: return FormatString("%d", r.minMove);
    case 12: case 15: case 16: case 17: case 18: case 19: case 26:
      return GetRefcodeColumn(refCode, MasterIndexToColumn(index));
    case 20: return SessionField(r, 0, true);
    case 21: return SessionField(r, 0, false);
    case 22: return SessionField(r, 1, true);
    case 23: return SessionField(r, 1, false);
    case 24: {
      int64_t date = GetCurrentDate(refCode);
      // Without a current date no delivery month can be picked, so the rate falls back to a plain
      // "1" instead of the four-decimal form.
      if (date == 0) return "1";
      return FormatString("%0.4f", GetPriceRate(refCode, month, DateToText(LocalDate(date)), r.contDataFlag));
    }
    default: return {};
  }
}

std::string ZuReroreDb::GetRefcodeColumn(const std::string& refCode, const std::string& column) {
  // Column names come from the fixed index table only.
  if (column.empty()) return {};
  // A column name cannot be a bound parameter, so it is joined into the text, while the refcode is
  // bound.
  const std::string sql = "select " + column + " from refcode where refcode = ?";
  std::vector<std::string> v = Column(sql.c_str(), {refCode});
  return v.empty() ? std::string() : v[0];
}

std::string ZuReroreDb::GetRefcodesMasterField() const {
  std::string text;
  // The last name gets its comma too, so two names give "A,B,".
  for (const auto& [position, name] : positions_) text += name + ",";
  return text;
}

void ZuReroreDb::QueryMasterListWithFilter(int index, int filterIndex, const std::string& value,
                                           std::vector<std::string>& list) {
  // For delivery months `value` is the refcode itself and filterIndex is not used.
  if (index == 8) {
    GetCurrentDeliveryMonths(value, GetCurrentDate(value), list);
    return;
  }
  const std::string column = MasterIndexToColumn(index), filter = MasterIndexToColumn(filterIndex);
  // An index without a column leaves the caller's list untouched; otherwise the list is replaced.
  if (column.empty() || filter.empty()) return;
  std::string sql = "select " + column + " from refcode where " + filter + " = ?";
  if (index == 6) sql += " order by DisplyNumber";
  list = Column(sql.c_str(), {value});
}

// Falls back to 1 when there is no month, no matching row or no positive rate, so callers can
// multiply by the result without a check.
double ZuReroreDb::GetPriceRate(const std::string& refCode, const std::string& month, const std::string& date,
                                int type) {
  if (month.empty()) return 1;
  std::vector<std::string> v;
  if (month == "000000") {
    // Month "000000" means the contract trading on `date`. When several qualify, type 9 takes the
    // latest delivery month and other types the earliest: of 202406 and 202409, type 9 gets
    // 202409. The plain ? is parameter 1 and ?2 is used twice, so two bound values are enough.
    const std::string sql = std::string("select pricerate from delmonth where refcode = ? and firstsessiondate <= ?2 "
                                        "and lastsessiondate >= ?2 order by deliverymonth ") +
                            (type == 9 ? "desc" : "asc") + " limit 1";
    v = Column(sql.c_str(), {refCode, date});
  } else {
    v = Column("select pricerate from delmonth where refcode = ? and deliveryMonth = ?", {refCode, month});
  }
  if (v.empty()) return 1;
  double rate = std::atof(v[0].c_str());
  // Text that is not a number reads as 0 and ends here too. The test precedes the scaling, so the
  // fallback stays exactly 1.
  if (rate <= 0) return 1;
  const std::string& scale = GetSymbolRecord(refCode).rateScale;
  // Just the first character counts: a rate of 5 with scale 'B' gives 500.
  if (!scale.empty()) rate *= RateFactor(scale[0]);
  return rate;
}

// Symbols of kind 2 or 3 take the information of the symbol they resolve to. If no query code
// results, as for an expression, `info` keeps what the caller put in it.
void ZuReroreDb::FillSymbolInfo(const std::string& symbolCode, int64_t seconds, QN2::SymbolInfo& info) {
  std::string queryCode = MakeQueryCode(symbolCode);
  if (queryCode.empty()) {
    std::string resolved;
    int kind = GetSymbolKind(symbolCode, resolved);
    if (kind == 2 || kind == 3) queryCode = MakeQueryCode(resolved);
  }
  if (queryCode.empty()) return;
  const std::string refCode = queryCode.substr(0, 6), month = Mid(queryCode, 6);
  const std::string date = DateToText(LocalDate(seconds));
  // Held as a copy, so the record lookup inside GetPriceRate below cannot alter the values still
  // to be read.
  const SymbolRecord r = GetSymbolRecord(refCode);
  info.tradeDate = static_cast<int32_t>(seconds);
  if (const char* kind = SessionKind(r.tradeType)) info.type = kind;
  info.decimals = r.priceScale;
  // Turns the number of decimals into a divisor: 2 decimals give 100.
  info.priceScale = std::pow(10.0, r.priceScale);
  info.minMove = r.minMove;
  info.bigPointValue = info.defaultBigPointValue = GetPriceRate(refCode, month, date, r.contDataFlag);
  info.sessions.assign(r.sessions.begin(), r.sessions.end());
  info.dayCutoffTime = r.dailyStartTime;
  info.dayCutoffRule = r.slideDateFlag;
  info.symbolGmtHours = r.gmtOffset;
  info.useDaylightSaving = r.daylightSavingFlag;
  // The loop below appends, so a reused `info` would otherwise keep the ranges of the previous
  // symbol.
  info.daylightRanges.clear();
  for (const auto& [start, end] : r.daylightPeriods)
    info.daylightRanges.emplace_back(static_cast<int32_t>(start), static_cast<int32_t>(end));
  info.tradeUnit = GetRateScaleFactor(refCode);
  info.contractMonth = month;
  ost::Date last = GetLastSessionDate(queryCode);
  // 0 marks a symbol without a known last session.
  info.expirationTime = last.is_valid() ? static_cast<int32_t>(last.timeref()) : 0;
}

// Appends to `rows` without clearing it, so entries already there stay in front.
void ZuReroreDb::GetExchangeList(std::vector<std::vector<std::string>>& rows) {
  db_.Exec("select NameJP , DataAttributeFlag, UserAccessFlag from exchange order by DisplyNumber", 2);
  for (const std::vector<std::string>& row : db_.GetNamedRows())
    if (row.size() == 3) rows.push_back(row);
}
