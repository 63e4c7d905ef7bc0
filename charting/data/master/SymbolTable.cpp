// The symbol table in memory: one record per tradable reference code, with
// lookups by symbol code and by name, and the codes' current dates.
#include <cstdlib>

#include "QNUtility.h"
#include "MasterImpl.h"
#include "ZuReroreDb.h"

namespace {

// Key of the fallback record in records_ that answers lookups of unknown codes.
constexpr const char* kDefaultKey = "DEF";

// Text that is empty or not numeric gives 0, which the loader treats as not set.
int Number(const std::string& text) { return std::atoi(text.c_str()); }

}  // namespace

std::string TrimBlanks(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  // Text of blanks only must leave here, because substr would throw on a start of npos.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A session with only a start ends two minutes before it (seconds dropped).
int SessionEndBeforeStart(int start) {
  // 090000 becomes 32400 - 120 = 32280 seconds, which is returned as 85800.
  int seconds = (start / 10000) * 3600 + (start / 100 % 100) * 60 + start % 100 - 120;
  // Wraps a start just after midnight into the previous day: 000100 gives -60, then 86340, and so
  // 235900. The added day is needed because % keeps the negative sign.
  seconds = ((seconds % 86400) + 86400) % 86400;
  return (seconds / 3600) * 10000 + (seconds / 60 % 60) * 100;
}

// Fills the maps behind the symbol and name lookups from the database. The inner joins drop codes
// without a session row or exchange row, and names_ picks the language that FindByName will match.
// Run it after the tables have been loaded, as LoadTable writes only to the database.
void ZuReroreDb::LoadSymbolTable() {
  const std::string sql = std::string("select a.RefCode, a.OVSymbolCode, a.TradeType, a.PriceScale, a.TickFlag, "
                                      "a.ContDataFlag, a.MinMove, ") +
                          (names_ == Names::English ? "a.NameEN" : "a.NameJP") +
                          ", a.RateScale, b.starttime1, b.endtime1, b.starttime2, b.endtime2, a.DailyStartTime, "
                          "c.SlideDateFlag, c.DiffGMT, c.DaylightSavingFlag from refcode a, session b, exchange c "
                          "where substr(a.refcode,1,1) != '8' and a.refcode=b.refcode and a.exchangecode = "
                          "c.exchangecode and c.useraccessflag != 'N'";
  std::vector<std::vector<std::string>> rows = Rows(sql.c_str(), {});
  for (size_t index = 0; index < rows.size(); ++index) {
    const std::vector<std::string>& v = rows[index];
    // The fields below are read by position, so this count and the indexes must follow any change
    // to the select list.
    if (v.size() != 17) continue;
    SymbolRecord r;
    r.refCode = TrimString(v[0]);
    r.symbolCode = TrimString(v[1]);
    r.tradeType = Number(v[2]);
    r.priceScale = Number(v[3]);
    r.tickFlag = Number(v[4]);
    r.contDataFlag = Number(v[5]);
    r.minMove = Number(v[6]);
    r.name = TrimBlanks(v[7]);
    r.rateScale = v[8];
    int s1 = Number(v[9]), e1 = Number(v[10]), s2 = Number(v[11]), e2 = Number(v[12]);
    // Must come before the sessions are stored, so that a lone start of 90000 is kept with the end
    // 85800.
    if (s1 != 0 && e1 == 0 && s2 == 0 && e2 == 0) e1 = SessionEndBeforeStart(s1);
    // A start of 0 marks an unused session slot.
    if (s1 != 0) r.sessions.emplace_back(s1, e1);
    if (s2 != 0) r.sessions.emplace_back(s2, e2);
    r.dailyStartTime = Number(v[13]);
    r.slideDateFlag = TrimString(v[14]);
    // DiffGMT holds hours times 100: 900 gives 9.
    r.gmtOffset = Number(v[15]) / 100;
    r.daylightSavingFlag = Number(v[16]);
    if (r.daylightSavingFlag == 1) {
      for (const std::vector<std::string>& d :
           Rows("select b.DaylightStartDate, b.DaylightEndDate from refcode a, daylighttime b "
                "where a.refcode = ? and a.exchangecode = b.exchangecode",
                {v[0]})) {
        // Each period needs both dates; one with a zero date is left out.
        if (d.size() != 2) continue;
        long start = std::atol(d[0].c_str()), end = std::atol(d[1].c_str());
        if (start != 0 && end != 0) r.daylightPeriods.emplace_back(start, end);
      }
    }
    symbolCodes_.emplace(r.symbolCode, r.refCode);
    nameMap_.emplace(r.name, r.refCode);
    positions_.emplace(static_cast<int>(index), r.name);
    // The record is moved away here, so the maps above must take their copies of its fields first.
    records_[r.refCode] = std::move(r);
  }
  // Trade type 3 lets unknown codes be treated as having no delivery months.
  SymbolRecord def;
  def.tradeType = 3;
  def.priceScale = 2;
  def.minMove = 1;
  records_[kDefaultKey] = def;  // also replaces the empty record of lookups made before the first load
  // The cached dates were read from delmonth, which may have been loaded anew, so they are dropped
  // and queried again on demand.
  firstSessionDates_.clear();
  lastSessionDates_.clear();
}

// Returns a reference into records_, not a copy. A later LoadSymbolTable overwrites the records,
// so do not hold it across a load. The fallback may insert an entry, which is why the method is
// not const.
const SymbolRecord& ZuReroreDb::GetSymbolRecord(const std::string& refCode) {
  auto it = records_.find(refCode);
  if (it != records_.end()) return it->second;
  return records_[kDefaultKey];  // an empty record until the table is loaded
}

const SymbolRecord& ZuReroreDb::GetSymbolRecordBySymbolCode(const std::string& symbolCode) {
  auto it = symbolCodes_.find(symbolCode);
  return GetSymbolRecord(it == symbolCodes_.end() ? std::string(kDefaultKey) : it->second);
}

// Has no fallback, unlike GetSymbolRecordBySymbolCode: MakeQueryCode needs the plain false to go
// on to the futures and option forms. refCode is untouched on a miss.
bool ZuReroreDb::GetRefcodeOfSymbol(const std::string& symbolCode, std::string& refCode) const {
  auto it = symbolCodes_.find(symbolCode);
  if (it == symbolCodes_.end()) return false;
  refCode = it->second;
  return true;
}

bool ZuReroreDb::GetSymbolCodeOfRefcode(const std::string& refCode, std::string& symbolCode) const {
  auto it = records_.find(refCode);
  if (it == records_.end()) return false;
  symbolCode = it->second.symbolCode;
  return true;
}

int ZuReroreDb::GetPriceScale(const std::string& refCode) { return GetSymbolRecord(refCode).priceScale; }
int ZuReroreDb::GetTradeType(const std::string& refCode) { return GetSymbolRecord(refCode).tradeType; }
int ZuReroreDb::GetDailyStartTime(const std::string& refCode) { return GetSymbolRecord(refCode).dailyStartTime; }

// Gives ten to the power of the first digit: 3 yields 1000 and 8 yields 100000000, which still
// fits an int. An empty scale gives 0, and a first character outside 1 to 8 gives 1.
int ZuReroreDb::GetRateScaleFactor(const std::string& refCode) {
  const std::string& scale = GetSymbolRecord(refCode).rateScale;
  if (scale.empty()) return 0;
  if (scale[0] < '1' || scale[0] > '8') return 1;
  int factor = 1;
  for (char c = '0'; c < scale[0]; ++c) factor *= 10;
  return factor;
}

// Needs the exact name without outer blanks, as the loader stored it. The outputs are set only
// when both the name and its record exist.
bool ZuReroreDb::FindByName(const std::string& name, std::string& refCode, std::string& symbolCode) const {
  auto it = nameMap_.find(name);
  if (it == nameMap_.end()) return false;
  auto record = records_.find(it->second);
  if (record == records_.end()) return false;
  refCode = it->second;
  symbolCode = record->second.symbolCode;
  return true;
}

void ZuReroreDb::SetCurrentDate(const std::string& refCode, int64_t seconds) { currentDates_[refCode] = seconds; }

// Codes without a date of their own use the shared default.
int64_t ZuReroreDb::GetCurrentDate(const std::string& refCode) const {
  auto it = currentDates_.find(refCode);
  return it == currentDates_.end() ? defaultCurrentDate_ : it->second;
}

// Works for contracts too, because the date is kept per reference code. A stored date of 0 counts
// as not set and gives way to the default.
int64_t ZuReroreDb::GetSymbolCurrentDate(const std::string& symbolCode) {
  std::string refCode = MakeQueryCode(symbolCode).substr(0, 6);
  // An unknown symbol gives an empty code, which is padded to the six-character key length and
  // normally ends at the default date.
  refCode.resize(6, '\0');
  int64_t date = GetCurrentDate(refCode);
  return date == 0 ? defaultCurrentDate_ : date;
}
