// Symbol kinds, resolution of continuous, positional and user continuation
// symbols, validity, and symbol codes from display names.
#include <cstdlib>

#include "FeedSupport.h"
#include "MasterImpl.h"
#include "QNDataManager.h"
#include "QNExprCalculator.h"
#include "QNUtility.h"
#include "ZuReroreDb.h"

using QuorvNet::QNDataManager::CDataManager;
using QuorvNet::QNDataManager::DataInfo;

namespace {

// Root + the year digits and month letter of a YYYYMM month.
std::string ContractSymbol(const std::string& root, const std::string& month) {
  return root + Mid(month, 2, 2) + MonthToFuturesLetter(Mid(month, 4, 2));
}

// The data store may not exist, which counts as no data set found.
bool FindDataSet(const std::string& symbol, QN2::PeriodType period, DataInfo& info) {
  CDataManager* store = CDataManager::Instance();
  return store && store->GetDataInfo(symbol.c_str(), period, info);
}

}  // namespace

// The order of the tests decides the kind when a symbol fits several. Kinds are 5 for continuous,
// 2 or 3 for a user continuation with or without automatic update, 1 for positional, 0 for
// directly tradable, 6 for expired, 4 for an expression and -1 for none. resolved receives the
// contract behind the symbol, but stays untouched for blank input.
int ZuReroreDb::GetSymbolKind(const std::string& symbolCode, std::string& resolved) {
  const std::string w = ToUpper(TrimString(symbolCode));
  if (w.empty()) return -1;
  resolved = w;
  if (ResolveContinuousSymbol(resolved)) return 5;
  std::string name;
  bool autoUpdate = false;
  if (ResolveUserContinuation(resolved, name, autoUpdate)) return autoUpdate ? 2 : 3;
  bool positional = ResolvePositionalSymbol(resolved);
  if (IsTradableSymbol(resolved)) return positional ? 1 : 0;
  if (IsContractExpired(resolved, GetSymbolCurrentDate(resolved))) return 6;
  // The expression is checked in its trimmed upper-case form w, not in resolved, which the steps
  // above may have changed.
  if (GetExpressionSymbols(w)) return 4;
  return -1;
}

int ZuReroreDb::GetSymbolKindOnly(const std::string& symbolCode) {
  std::string resolved;
  return GetSymbolKind(symbolCode, resolved);
}

// Applies the first resolution that fits and otherwise returns the input. Unlike GetSymbolKind it
// neither trims nor changes case, so the caller must pass the symbol as the tables hold it.
std::string ZuReroreDb::NormaliseSymbol(const std::string& symbolCode) {
  std::string x = symbolCode;
  if (ResolveContinuousSymbol(x) || ResolveUserContinuation(x)) return x;
  if (!x.empty()) ResolvePositionalSymbol(x);
  return x;
}

// Appends a delivery month to the symbol: the first current month when contDataFlag is 1, the last
// when it is 9. With months 202506 and 202509, flag 9 adds 25 and the letter for 09. Unknown
// symbols get the DEF record, whose trade type 3 is refused here once the table is loaded.
bool ZuReroreDb::ResolveContinuousSymbol(std::string& symbolCode) {
  const SymbolRecord& r = GetSymbolRecordBySymbolCode(symbolCode);
  if (r.tradeType != 1 && r.tradeType != 2) return false;
  std::vector<std::string> months;
  GetCurrentDeliveryMonths(r.refCode, GetCurrentDate(r.refCode), months);
  if (months.empty()) return false;
  std::string month;
  if (r.contDataFlag == 1)
    month = months.front();
  else if (r.contDataFlag == 9)
    month = months.back();
  else
    return false;
  symbolCode = ContractSymbol(symbolCode, month);
  return true;
}

// Looks the symbol up among the daily data sets and replaces it with the contract recorded there.
// The outputs change only on success.
bool ZuReroreDb::ResolveUserContinuation(std::string& symbolCode, std::string& name, bool& autoUpdate) {
  // Symbols without a dot are turned away before the data store is asked.
  if (symbolCode.find('.') == std::string::npos) return false;
  DataInfo info;
  if (!FindDataSet(symbolCode, QN2::Day, info)) return false;
  name = info.symbolName;
  autoUpdate = info.autoUpdate;
  symbolCode = ContractSymbol(info.rootsymbol, info.delmonth);
  return true;
}

bool ZuReroreDb::ResolveUserContinuation(std::string& symbolCode) {
  std::string name;
  bool autoUpdate = false;
  return ResolveUserContinuation(symbolCode, name, autoUpdate);
}

bool ZuReroreDb::HasUserMinuteData(const std::string& symbolCode) {
  DataInfo info;
  return FindDataSet(symbolCode, QN2::Minute, info);
}

// Trade type 3 needs no session dates, and month 999999 passes whatever its dates say. Option
// codes start with 8, a range LoadSymbolTable skips, so their lookup ends at the DEF record with
// trade type 3.
bool ZuReroreDb::IsTradableSymbol(const std::string& symbolCode) {
  const std::string queryCode = MakeQueryCode(symbolCode);
  if (queryCode.empty()) return false;
  if (GetTradeType(queryCode.substr(0, 6)) == 3) return true;
  if (IsTradingOnDate(queryCode, GetSymbolCurrentDate(symbolCode))) return true;
  return Mid(queryCode, 6, 6) == "999999";
}

// Accepts an expression only when it parses and each symbol in it is known. symbols may be null
// and is filled only on success.
bool ZuReroreDb::GetExpressionSymbols(const std::string& expression, std::vector<std::string>* symbols) {
  CQNExprCalculator calculator;
  try {
    // The calculator can report a bad expression by a result below 1 or by an exception; both mean
    // no expression.
    if (calculator.VerifyExpr(expression) < 1) return false;
  } catch (const std::exception&) {
    return false;
  }
  for (const std::string& s : calculator.GetSymbolList())
    if (!IsKnownComponent(s)) return false;
  if (symbols) *symbols = calculator.GetSymbolList();
  return true;
}

bool ZuReroreDb::IsKnownComponent(const std::string& symbolCode) {
  std::string x = symbolCode;
  // A user data set whose contract comes out empty is accepted at once, since there is no contract
  // left to test.
  if (ResolveUserContinuation(x) && x.empty()) return true;
  ResolvePositionalSymbol(x);
  return IsTradableSymbol(x);
}

// Looser than IsTradableSymbol: a symbol without a query code passes, and so does a contract older
// than the first current month. A later contract must be among the first twelve current months.
bool ZuReroreDb::IsValidSymbol(const std::string& symbolCode) {
  const std::string queryCode = MakeQueryCode(symbolCode);
  if (queryCode.empty()) return true;
  if (queryCode.size() == 12 && queryCode.substr(6) == "000000") return true;
  const std::string refCode = queryCode.substr(0, 6), month = Mid(queryCode, 6, 6);
  if (GetTradeType(refCode) == 3) return true;
  const std::string attribute = GetDataAttributeFlag(refCode);
  if (attribute == "E" || attribute == "e") return true;
  if (month == "900001" || month == "900002") return true;
  std::vector<std::string> months;
  GetCurrentDeliveryMonths(refCode, GetCurrentDate(refCode), months);
  if (months.empty()) return false;
  // Months compare as YYYYMM numbers: 202503 passes when the first current month is 202506.
  if (std::atoi(month.c_str()) < std::atoi(months[0].c_str())) return true;
  for (size_t i = 0; i < months.size() && i < 12; ++i)
    if (month == months[i]) return true;
  return false;
}

// Empty when the code is unknown or its exchange is marked N in useraccessflag.
std::string ZuReroreDb::GetDataAttributeFlag(const std::string& refCode) {
  std::vector<std::string> v = Column(
      "select b.DataAttributeFlag from refcode a, exchange b where a.refcode = ? and "
      "a.exchangecode = b.exchangecode and b.useraccessflag != 'N'",
      {refCode});
  return v.empty() ? std::string() : v.back();
}

// Tries the full name first, then splits off the last six characters as a month. position is the
// 1-based place among the current months, or 0 when the name stands alone or carries one of the
// two special endings. The outputs are written only on success.
bool ZuReroreDb::ResolveName(std::string name, std::string& symbolCode, std::string& suffix, int& position) {
  bool continuous = false;
  if (EndsWith(name, "TVL")) {
    // The ending becomes a six-digit special month, so ABC TVL turns into ABC 900001 and the split
    // below works as for a dated name.
    name.replace(name.size() - 3, 3, "900001");
    continuous = true;
  } else if (EndsWith(name, "TOI")) {
    name.replace(name.size() - 3, 3, "900002");
    continuous = true;
  }
  name = TrimBlanks(name);
  std::string refCode, code;
  if (FindByName(name, refCode, code)) {
    symbolCode = code;
    suffix.clear();
    position = 0;
    return true;
  }
  if (name.size() <= 7) return false;
  const std::string month = name.substr(name.size() - 6);
  const std::string base = TrimBlanks(name.substr(0, name.size() - 6));
  if (!FindByName(base, refCode, code)) return false;
  std::vector<std::string> months;
  GetCurrentDeliveryMonths(refCode, GetCurrentDate(refCode), months);
  int place = 0;
  // For ABC 202509 with current months 202506 and 202509, place becomes 2.
  for (size_t i = 0; i < months.size(); ++i)
    if (months[i] == month) {
      place = static_cast<int>(i + 1);
      break;
    }
  // Special months are absent from the current months by design of that query, so only they may go
  // on without a place.
  if (place == 0 && !continuous) return false;
  symbolCode = code;
  suffix = Mid(month, 2, 2) + MonthToFuturesLetter(Mid(month, 4, 2));
  position = place;
  return true;
}

std::string ZuReroreDb::QuerySymbolWithName(const std::string& name) {
  std::string code, suffix;
  int position = 0;
  if (!ResolveName(name, code, suffix, position)) return {};
  return code + suffix;
}

// Builds the root:n form that ResolvePositionalSymbol reads. Names without a place among the
// current months give an empty string.
std::string ZuReroreDb::QueryBankiriSymbolWithName(const std::string& name) {
  std::string code, suffix;
  int position = 0;
  if (!ResolveName(name, code, suffix, position) || position == 0) return {};
  return FormatString("%s:%d", code.c_str(), position);
}
