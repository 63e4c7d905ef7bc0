// History, session and calendar queries of HvQryMgr.
#include <algorithm>

#include "HistoryReply.h"
#include "QNFormat.h"
#include "QryMgrImpl.h"

bool HvQryMgrImpl::KnownSymbol(const char* symbolCode, const char* call, std::string& queryCode) {
  const std::string symbol = symbolCode ? symbolCode : "";
  queryCode = master_.MakeQueryCode(symbol);
  if (queryCode.size() >= 6) return true;
  errorText_ = FormatString("Error: unknown symbol(%s) at %s", MessageHead(symbol).c_str(), call);
  LogPrintf(log_.get(), "%s", errorText_.c_str());
  return false;
}

bool HvQryMgrImpl::GetHistoryData(const char* symbolCode, char period, std::vector<QN2::QnCandleData>& out, long from,
                                  long to) {
  std::string queryCode;
  if (!KnownSymbol(symbolCode, "GetHistoryData", queryCode)) return false;
  // A reference code without a delivery-month part asks with the caller's
  // range like any other code.
  if (queryCode.size() == 6) return GetHistoryData2(symbolCode, nullptr, period, out, from, to);
  return GetHistoryData2(symbolCode, queryCode.substr(6).c_str(), period, out, from, to);
}

bool HvQryMgrImpl::GetHistoryData2(const char* symbolCode, const char* deliveryMonth, char period,
                                   std::vector<QN2::QnCandleData>& out, long from, long to) {
  WaitingCall call(*this);
  std::string dataType;
  if (period == 'D') dataType = "D";
  if (period == 'M') dataType = "F";
  if (dataType.empty()) {
    errorText_ = FormatString("Error: invalid PeriodType(%c) at GetHistoryData", period);
    LogPrintf(log_.get(), "%s", errorText_.c_str());
    return false;
  }
  std::string queryCode;
  if (!KnownSymbol(symbolCode, "GetHistoryData", queryCode)) return false;
  const std::string refCode = queryCode.substr(0, 6);
  const std::string code = refCode + (deliveryMonth ? deliveryMonth : "");
  if (dataType == "F" && master_.IsTradeTypeOne(refCode)) dataType = "B";
  if (!comm_) {
    errorText_ = "HISTDATA_QUERY:Not yet logined";
    return false;
  }
  std::vector<int> params = {static_cast<int>(from), static_cast<int>(to), 0};
  out.clear();
  historyTarget_ = &out;
  try {
    BeginQuery();
    try {
      CheckAddress("httpsvrurl");
      comm_->query_histdata(nullptr, code.c_str(), dataType.c_str(), params, false, 0);
    } catch (...) {
      QueryNotSent();
      throw;
    }
    WaitForReply();
  } catch (const std::exception& e) {
    historyTarget_ = nullptr;
    errorText_ = FormatString("HISTDATA_QUERY:%s", MessageHead(e.what()).c_str());
    LogPrintf(log_.get(), "%s", errorText_.c_str());
    return false;
  }
  historyTarget_ = nullptr;
  return !errorFlag_;
}

void HvQryMgrImpl::OnHistoryReply(const std::string& reply) {
  const HistoryReply r = ReadHistoryReply(reply);
  if (r.code == "HER" || r.code == "HNF") {
    OnServerMessage(reply);
    LogPrintf(log_.get(), "%s", "Query Failed");
    return;
  }
  if (!r.IsBars() && !r.IsTicks()) return;
  const std::string& kind = r.Field(7);
  if (kind == "T" || kind == "I" || r.IsTicks()) {
    // Bars only: a tick answer fails the query.
    Fail("Error: cannot handle tick data");
    return;
  }
  if (!historyTarget_) return;
  const double divisor = HistoryDivisor(r.pseudo, r.pseudo ? 0 : master_.GetPriceScale(r.Field(3)));
  std::vector<QN2::QnCandleData>& out = *historyTarget_;
  for (std::string_view row : r.rows) {
    QN2::QnCandleData bar{};
    double extra = 0;
    if (ReadHistoryBar(SplitHistoryRow(row), kind, divisor, bar, extra)) out.push_back(bar);
  }
  if (r.Field(8) == "D") std::reverse(out.begin(), out.end());
}

std::vector<int> HvQryMgrImpl::GetSessionTime(const char* symbolCode) {
  return master_.GetSessionTimes(master_.MakeQueryCode(symbolCode ? symbolCode : "").substr(0, 6));
}

const char* HvQryMgrImpl::GetCurrentDate(const char* symbolCode) {
  std::string refCode = master_.MakeQueryCode(symbolCode ? symbolCode : "");
  refCode.resize(6, '\0');
  const std::string& date = sessionDates_[refCode];
  if (date.empty()) return serverDate_.c_str();
  static std::string current;
  current = date;
  return current.c_str();
}

bool HvQryMgrImpl::GetCalendar(const char* symbolCode, int year, std::vector<std::string>& out) {
  WaitingCall call(*this);
  std::string queryCode;
  if (!KnownSymbol(symbolCode, "GetCalendar", queryCode)) return false;
  if (!comm_) {
    errorText_ = "CALENDAR_QUERY:Not yet logined";
    return false;
  }
  const std::string yearText = year == 0 ? "0000" : FormatString("%d", year);
  calendarTarget_ = &out;
  BeginQuery();
  try {
    CheckAddress("httpsvrurl");
    comm_->query_master("GCI", {queryCode.substr(0, 6), yearText}, nullptr);
  } catch (const std::exception& e) {
    // A query that could not be sent; failures of the wait leave the call.
    QueryNotSent();
    calendarTarget_ = nullptr;
    errorText_ = FormatString("CALENDAR_QUERY:%s", MessageHead(e.what()).c_str());
    LogPrintf(log_.get(), "%s", errorText_.c_str());
    return false;
  }
  struct Reset {
    std::vector<std::string>*& target;
    ~Reset() { target = nullptr; }
  } reset{calendarTarget_};
  WaitForReply();
  // Only a calendar answers a calendar query: an error or notice reply, or
  // any other answer, fails it with its text.
  if (!errorFlag_ && HistoryReplyCode(replyText_) != "CLI") {
    OnServerMessage(replyText_);
    if (!errorFlag_) {
      std::string body = replyText_.size() > 11 ? replyText_.substr(11) : std::string();
      Fail(FormatString("Query_ERROR:%s", MessageHead(body.substr(0, body.find('\n'))).c_str()));
    }
  }
  return !errorFlag_;
}
