// Query codes (reference code + delivery-month part), current delivery
// months and the first and last session dates of contracts.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "FeedSupport.h"
#include "MasterImpl.h"
#include "ZuReroreDb.h"

// The guard matters because substr throws when at lies past the end; month parts can therefore be
// cut from codes of any length.
std::string Mid(const std::string& text, size_t at, size_t length) {
  return at >= text.size() ? std::string() : text.substr(at, length);
}

std::string LocalDateText(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &tm);
  return text;
}

ost::Date LocalDate(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0, hence the two corrections.
  return ost::Date(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday));
}

ost::Date InvalidDate() {
  ost::Date date(0, 0, 0);
  return date;
}

// Tries a known symbol first, then a futures contract, then an option, and returns an empty string
// when none fits. Callers rely on the first six characters being the reference code and, in a
// twelve-character code, on the last six being the delivery month.
std::string ZuReroreDb::MakeQueryCode(const std::string& symbolCode) {
  std::string k = symbolCode;
  ResolvePositionalSymbol(k);
  std::string refCode;
  // Codes of trade type 3 carry no month part and stay at six characters; the others get month
  // 000000, which stands for the symbol without a contract.
  if (GetRefcodeOfSymbol(k, refCode)) return GetTradeType(refCode) == 3 ? refCode : refCode + "000000";

  std::string root, year, letter;
  if (ParseFuturesCode(k, root, year, letter)) {
    if (!GetRefcodeOfSymbol(root, refCode)) return {};
    // Year 50 is set aside for special months: 50Z becomes 999999, 50F 900001 and 50G 900002.
    // QueryCodeToSymbolCode maps them back, so both methods must change together.
    if (year == "50" && letter == "Z") return refCode + "999999";
    if (year == "50" && (letter == "F" || letter == "G")) return refCode + "9000" + FuturesLetterToMonth(letter[0]);
    // Two-digit years split at 50: 49 gives 2049 and 98 gives 1998.
    return refCode + (std::atoi(year.c_str()) < 50 ? "20" : "19") + year + FuturesLetterToMonth(letter[0]);
  }
  std::string callPut, strike;
  if (ParseOptionCode(k, callPut, root, year, letter, strike) && GetRefcodeOfSymbol(root, refCode) &&
      !refCode.empty())
    return "8" + refCode.substr(1) + "20" + year + FuturesLetterToMonth(letter[0]) + callPut + strike;
  return {};
}

// Turns root:n into the n-th current contract of the root and leaves symbolCode unchanged on
// failure. It calls MakeQueryCode, which calls it in turn; the recursion ends because the root
// passed on has no colon.
bool ZuReroreDb::ResolvePositionalSymbol(std::string& symbolCode) {
  size_t colon = symbolCode.find(':');
  if (colon == std::string::npos) return false;
  const std::string root = symbolCode.substr(0, colon), position = symbolCode.substr(colon + 1);
  int n = std::atoi(position.c_str());
  // Comparing with the number written back refuses forms such as 03, +3 or 3x, which atoi alone
  // would accept.
  if (n == 0 || position != std::to_string(n)) return false;
  const std::string refCode = MakeQueryCode(root).substr(0, 6);
  std::vector<std::string> months;
  GetCurrentDeliveryMonths(refCode, GetCurrentDate(refCode), months);
  // A negative position such as -1 becomes a huge unsigned number here and fails the size test, so
  // n - 1 below stays within months.
  if (months.empty() || months.size() < static_cast<size_t>(static_cast<unsigned>(n))) return false;
  const std::string& month = months[static_cast<size_t>(n - 1)];
  symbolCode = root + Mid(month, 2, 2) + MonthToFuturesLetter(Mid(month, 4, 2));
  return true;
}

std::string ZuReroreDb::QueryCodeToSymbolCode(const std::string& queryCode) const {
  std::string symbol;
  if (queryCode.size() == 6) {
    GetSymbolCodeOfRefcode(queryCode, symbol);
    return symbol;
  }
  // Longer codes are options: twelve characters of reference code and month, one for call or put,
  // then the strike.
  if (queryCode.size() != 12 && queryCode.size() <= 14) return {};
  GetSymbolCodeOfRefcode(queryCode.substr(0, 6), symbol);
  if (queryCode.size() == 12) {
    const std::string month = queryCode.substr(6, 6);
    if (month == "999999") return symbol + "50Z";
    if (month == "000000") return symbol;
    if (month == "900001") return symbol + "50F";
    if (month == "900002") return symbol + "50G";
    // Month 202506 gives 25 and the letter for 06.
    return symbol + month.substr(2, 2) + MonthToFuturesLetter(month.substr(4, 2));
  }
  return queryCode.substr(12, 1) + symbol + queryCode.substr(8, 2) + MonthToFuturesLetter(queryCode.substr(10, 2)) +
         queryCode.substr(13);
}

// A month is current while the local date lies within its first and last session dates, both
// included. Special months starting with 9 are left out, so they take no place in positional
// numbering.
void ZuReroreDb::GetCurrentDeliveryMonths(const std::string& refCode, int64_t seconds,
                                          std::vector<std::string>& months) {
  months = Column(
      "select deliverymonth from delmonth where refcode = ? and firstsessiondate <= ?2 and ?2 <= lastsessiondate "
      "and substr(deliverymonth,1,1) != '9'",
      {refCode, LocalDateText(seconds)});
}

// The column name goes into the SQL text because a column cannot be bound as a parameter; it must
// stay a fixed name from the code. Each column needs its own cache, as the key is the query code
// alone.
ost::Date ZuReroreDb::SessionDate(const char* column, const std::string& queryCode,
                                  std::map<std::string, ost::Date>& cache) {
  auto it = cache.find(queryCode);
  if (it != cache.end()) return it->second;
  const std::string sql = std::string("select ") + column + " from delmonth where refcode || deliverymonth = ?";
  std::vector<std::string> v = Column(sql.c_str(), {queryCode});
  // A miss is not cached, so a contract that is added to delmonth later will be found.
  if (v.empty()) return InvalidDate();
  int n = std::atoi(v[0].c_str());
  // 20250613 splits into 2025, 6 and 13.
  ost::Date date(n / 10000, static_cast<unsigned>(n % 10000 / 100), static_cast<unsigned>(n % 100));
  cache.emplace(queryCode, date);
  return date;
}

ost::Date ZuReroreDb::GetFirstSessionDate(const std::string& queryCode) {
  return SessionDate("firstsessiondate", queryCode, firstSessionDates_);
}

ost::Date ZuReroreDb::GetLastSessionDate(const std::string& queryCode) {
  return SessionDate("lastsessiondate", queryCode, lastSessionDates_);
}

bool ZuReroreDb::IsTradingOnDate(const std::string& queryCode, int64_t seconds) {
  // Months 000000 and 9000xx are not dated contracts, so no session dates are looked up for them.
  if (Mid(queryCode, 6, 6) == "000000" || Mid(queryCode, 6, 4) == "9000") return true;
  ost::Date first = GetFirstSessionDate(queryCode), last = GetLastSessionDate(queryCode);
  if (!first.is_valid() || !last.is_valid()) return false;
  ost::Date day = LocalDate(seconds);
  return *first <= *day && *day <= *last;
}

// Contracts without a known last session date count as not expired, and the last session day
// itself is still open.
bool ZuReroreDb::IsContractExpired(const std::string& symbolCode, int64_t seconds) {
  const std::string queryCode = MakeQueryCode(symbolCode);
  if (queryCode.empty()) return false;
  ost::Date last = GetLastSessionDate(queryCode);
  return last.is_valid() && *LocalDate(seconds) > *last;
}

std::vector<int> ZuReroreDb::GetSessionTimes(const std::string& refCode) {
  std::vector<std::vector<std::string>> rows =
      Rows("select starttime1, endtime1, starttime2, endtime2 from session where refcode = ?", {refCode});
  std::vector<std::string> values;
  for (const std::vector<std::string>& r : rows) values.insert(values.end(), r.begin(), r.end());
  // Anything but exactly one row of four times, such as an unknown code, yields an empty list.
  if (values.size() != 4) return {};
  std::vector<int> times;
  for (const std::string& v : values) times.push_back(std::atoi(v.c_str()));
  if (times[0] != 0 && times[1] == 0 && times[2] == 0 && times[3] == 0) times[1] = SessionEndBeforeStart(times[0]);
  return times;
}

bool ZuReroreDb::IsTradeTypeOne(const std::string& refCode) {
  std::vector<std::string> v = Column("select TradeType from refcode where refcode = ?", {refCode});
  return v.size() == 1 && v[0] == "1";
}
