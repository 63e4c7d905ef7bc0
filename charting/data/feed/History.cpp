// History requests of the feed: one HTTP query per request, page by page
// (one delivery month at a time) for continuous intraday requests, the
// answers read by the shared history reader and merged by the feed's rules,
// then delivered to the request in one call per data type.
#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "HistoryReply.h"
#include "QNLog.h"
#include "QlsConn.h"

using namespace hvfeed;

namespace {

// Continuous pages step back at most this many days for the next contract.
constexpr int kMaxStepDays = 366;

// Periods 5 and 6 share the tick letter. Any other value outside 1 to 4 gives an empty text, which
// QueryHistoryData reports as a failed request.
std::string LetterOf(int period) {
  switch (period) {
    case 1: return "M";
    case 2: return "W";
    case 3: return "D";
    case 4: return "F";
    case 5:
    case 6: return "T";
    default: return {};
  }
}

// Six characters of root followed by six zeros, as in "ABCDEF000000", ask for the continuous
// series instead of a single contract.
bool EndsWithZeroMonth(const std::string& code) {
  return code.size() == 12 && code.compare(6, 6, "000000") == 0;
}

// A message text with "%s" in it takes the detail there; the text itself is
// never used as a format.
std::string WithDetail(const std::string& text, const std::string& detail) {
  // Only the first "%s" is replaced: "Failed: %s" with "timeout" gives "Failed: timeout". A text
  // without the mark drops the detail, and an empty text gives the detail alone.
  std::string out = text;
  size_t at = out.find("%s");
  if (at == std::string::npos) return out.empty() ? detail : out;
  return out.replace(at, 2, detail);
}

bool IsAlertCode(const std::string& code) {
  static const char* const kCodes[] = {"E500", "E501", "E502", "E503", "E504", "E505", "E506", "E601", "E602"};
  for (const char* c : kCodes)
    if (code == c) return true;
  return false;
}

}  // namespace

// The rows held are members shared by all pages, so they are emptied here, once per request, and
// not in QueryHistoryData, which runs again for every page. A null query only clears them.
void QlsConn::QueryHistory(QN2::HistQueryRecord* query, bool symbolTypeIs2) {
  histBars.clear();
  histTicks.clear();
  histExtras.clear();
  histRowsWanted = 0;  // a paged request left unfinished does not reach this one
  if (query) QueryHistoryData(*query, 0, symbolTypeIs2);
}

void QlsConn::QueryHistoryData(const QN2::HistQueryRecord& request, int page, bool flag) {
  if (page == 0) histPage = 0;
  // Requests are found by id each time, and an id that is no longer known ends the work quietly.
  QN2::QnTranHist* tran = FindTranHist(request.id);
  if (!tran) return;
  std::string letter = LetterOf(static_cast<int>(request.period));
  if (letter.empty()) {
    Record(0, "invalid PeriodType at QueryHistoryData");
    tran->OnQryFailed();
    return;
  }
  try {
    const std::string masterCode = CodeOf(request.code);
    std::string serverCode = masterCode;
    const std::string root = masterCode.substr(0, std::min<size_t>(6, masterCode.size()));
    if (request.count != 0 && EndsWithZeroMonth(masterCode) && (letter == "T" || letter == "F")) {
      // The contract of the page: page 0 the one current at the root's
      // date, every further page the one before.
      int64_t date = master.GetSymbolCurrentDate(root);
      // Rule 1 takes the first month of the sorted list and any other non-zero rule the last. Rule
      // 0 leaves the code as asked for, so a page after page 0 finds no change and ends the
      // paging.
      const int rule = master.GetSymbolRecord(root).contDataFlag;
      // Neither the date nor the contract is kept between pages, so each call walks again from the
      // current date. For page 1 under rule 1, the first pass may pick month 202406; the second
      // then goes back day by day until the first month differs, say 202405.
      for (int p = 0; p <= page; ++p) {
        const std::string remembered = serverCode;
        int days = 0;
        do {
          std::vector<std::string> months;
          master.GetCurrentDeliveryMonths(root, date, months);
          std::sort(months.begin(), months.end());
          if (!months.empty() && rule == 1) serverCode = root + months.front();
          if (!months.empty() && rule != 0 && rule != 1) serverCode = root + months.back();
          date -= 86400;
        } while (serverCode == remembered && ++days < kMaxStepDays);
        // On page 0 an unchanged code is not the end: it is sent as it stands.
        if (serverCode == remembered && page > 0) {
          // No earlier contract within the bound: the paging ends with what is held.
          histRowsWanted = 0;
          histPage = 0;
          DeliverHistory(*tran);
          return;
        }
      }
    }
    // The letters change only after the contract is chosen, because the test above knows just T
    // and F.
    if (master.IsTradeTypeOne(root)) {
      if (letter == "T") letter = "I";
      if (letter == "F") letter = "B";
    }
    if (!comm) return;
    std::vector<int> params;
    if (request.count == 0) {
      params = {request.start, request.end, 0};
    } else {
      // A request by count asks for base rows: an interval of 5 and a count of 200 ask for 1000.
      params = {request.end, 0, request.interval * request.count};
      if (EndsWithZeroMonth(masterCode) && (letter == "T" || letter == "F") && !flag) {
        // A value above 0 marks paging as under way and is the total over all pages. The request
        // is copied because the next page has to work out its contract from the original code.
        histRowsWanted = request.interval * request.count;
        lastHistRequest = request;
      }
    }
    // The id itself travels in the pointer, not an address. OnHistoryData gets it back from the
    // reply's number, so a request destroyed in the meantime is simply not found.
    void* requester = reinterpret_cast<void*>(static_cast<intptr_t>(request.id));
    comm->query_histdata(requester, serverCode.c_str(), letter.c_str(), params, tran->ShouldWaitForReal(),
                         request.created);
  } catch (const std::exception& e) {
    const std::string message = WithDetail(Message("MCME_HISTDATA_QUERY"), e.what());
    Record(0, message);
    FShowTaskbarNotifier(notifierTitle, message, 3000);
    // Ends the paging as well, so a later answer does not carry on from the failed request.
    histRowsWanted = 0;
    histPage = 0;
    tran->OnQryFailed();
  }
}

void QlsConn::OnHistoryData(const std::string& answer) {
  // The answer's first ten characters hold the number that leads back to the requester's id.
  const long number = std::atol(answer.substr(0, 10).c_str());
  const int id = static_cast<int>(reinterpret_cast<intptr_t>(hvcomm_requester_of(number)));
  QN2::QnTranHist* tran = FindTranHist(id);
  if (!tran) return;
  const std::string code = HistoryReplyCode(answer);
  if (code == "HER" || code == "HNF") {
    std::string body = answer.substr(11);
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
    std::vector<std::string> f = SplitText(body, ',');
    if (f.size() == 5) {
      Record(2, Format("[%s] %s:%s", f[0].c_str(), f[3].c_str(), f[4].c_str()));
      if (IsAlertCode(f[3]) || f[3] == "M002") FShowTaskbarNotifier(notifierTitle, Message("MCMT_HVFEED_ERROR"), 3000);
      if (f[3] == "M002") ShowSessionDialog(Message("MCMT_HVFEED_ERROR"), false);
    }
    histRowsWanted = 0;
    histPage = 0;
    // Looked up afresh, as the pointer from above may be stale after the notifier and dialog
    // calls.
    if ((tran = FindTranHist(id))) tran->OnQryFailed();
    return;
  }
  const HistoryReply reply = ReadHistoryReply(answer);
  if (!reply.IsBars() && !reply.IsTicks()) return;

  const std::string& root = reply.Field(3);
  const int decimals = reply.pseudo ? 0 : master.GetPriceScale(root);
  const double divisor = HistoryDivisor(reply.pseudo, decimals);
  histLetter_ = reply.Field(7);
  histOrder_ = reply.Field(8);
  const bool ticks = histLetter_ == "T" || histLetter_ == "I";
  const int start = master.GetDailyStartTime(root);
  // Turns an HHMMSS number into seconds: 84500 gives 8 * 3600 + 45 * 60 + 0 = 31500.
  const int sessionStart = start / 10000 * 3600 + start / 100 % 100 * 60 + start % 100;
  // A day index that steps at the session start instead of midnight: with 31500, t = 117899 gives
  // 0 and t = 117900 gives 1.
  auto tradingDay = [sessionStart](int32_t t) { return (t - sessionStart) / 86400; };

  int read = 0;
  bool firstOfPage = true;
  for (std::string_view row : reply.rows) {
    const std::vector<std::string> fields = SplitHistoryRow(row);
    QN2::QnTickData tick{};
    QN2::QnCandleData bar{};
    double extra = 0;
    int32_t t = 0;
    if (ticks) {
      if (!ReadHistoryTick(fields, divisor, tick, extra)) continue;
      t = tick.time;
    } else {
      if (!ReadHistoryBar(fields, histLetter_, divisor, bar, extra)) continue;
      t = bar.time;
      const std::time_t seconds = t;
      std::tm local{};
      if (!::localtime_r(&seconds, &local)) continue;
    }
    // Counts every readable row, taken or not; a page with none ends the paging below.
    ++read;
    const size_t held = ticks ? histTicks.size() : histBars.size();
    bool take = false;
    if (held == 0) {
      take = true;
    } else {
      const int32_t last = ticks ? histTicks.back().time : histBars.back().time;
      // Equal times: ticks are kept, a bar of the last held time is dropped.
      const bool notLater = ticks ? t <= last : t < last;
      const bool notEarlier = ticks ? t >= last : t > last;
      // D means newest first and A oldest first. With any other order letter, only the very first
      // row is taken.
      const bool ordered = histOrder_ == "D" ? notLater : histOrder_ == "A" ? notEarlier : false;
      // At the seam between two pages, rows are skipped until one falls on another day than the
      // last row held, so that a day is not made up from two contracts. Once a row of the page is
      // taken, the order alone decides.
      take = firstOfPage ? ordered && tradingDay(t) != tradingDay(last) : ordered;
    }
    if (take) {
      if (ticks)
        histTicks.push_back(tick);
      else
        histBars.push_back(bar);
      // One extra value per row taken keeps this list index for index with the ticks or bars.
      histExtras.push_back(extra);
      firstOfPage = false;
    }
    const size_t now = ticks ? histTicks.size() : histBars.size();
    // The limit counts the rows of all pages together, and the rest of the page is dropped. With
    // histRowsWanted at 0 there is no limit.
    if (histRowsWanted > 0 && now >= static_cast<size_t>(histRowsWanted)) break;
  }
  const size_t held = ticks ? histTicks.size() : histBars.size();
  const std::string agentSymbol = master.QueryCodeToSymbolCode(root + reply.Field(4));
  Record(2, Format("HistoricalData:%s%s(%s)(%s) %d", root.c_str(), reply.Field(4).c_str(), agentSymbol.c_str(),
                   histLetter_.c_str(), static_cast<int>(held)));

  tran = FindTranHist(id);
  if (!tran) {
    // The request went away while its pages came in: the paging ends here.
    histRowsWanted = 0;
    histPage = 0;
    return;
  }
  if (QN2::QnTranReal* real = FindTranReal(agentSymbol.c_str())) {
    const double settle = real->GetFieldNum(8);
    if (settle != QN2::SF_NUM_NONE && settle != QN2::SF_NUM_KEEP) {
      tran->SetIsSettledPriceToOHLC(true);
      tran->SetSettledPriceToOHLC(settle);
    }
  }
  tran->SetDecimal(decimals);
  tran->SetServerTime(static_cast<long>(serverTime));

  // With 1000 rows wanted and 600 held, the next page is asked for; at 1000 the paging is over. A
  // page without readable rows ends it early, since asking on might never fill the count.
  if (histRowsWanted <= 0 || read == 0) {
    histRowsWanted = 0;
    histPage = 0;
  } else if (held < static_cast<size_t>(histRowsWanted)) {
    // Raised before the call, because the page number decides how many contracts back the query
    // goes.
    ++histPage;
    QueryHistoryData(lastHistRequest, histPage, false);
  } else {
    histRowsWanted = 0;
    histPage = 0;
  }
  if (histRowsWanted == 0 && (tran = FindTranHist(id))) DeliverHistory(*tran);
}

void QlsConn::DeliverHistory(QN2::QnTranHist& tran) {
  if (histOrder_ == "D") {
    // Newest first on the wire: oldest first for the agent, the extra
    // values with their bars and ticks.
    std::reverse(histTicks.begin(), histTicks.end());
    std::reverse(histBars.begin(), histBars.end());
    std::reverse(histExtras.begin(), histExtras.end());
  }
  // The letter of the last answer picks the call: day, week and month bars go alone, minute bars
  // and ticks with their extra values. An exception from the request's handler is reported here
  // and goes no further.
  try {
    if (histLetter_ == "D") tran.OnDayData(histBars);
    if (histLetter_ == "W") tran.OnWeekData(histBars);
    if (histLetter_ == "M") tran.OnMonthData(histBars);
    if (histLetter_ == "F" || histLetter_ == "B") tran.OnMinData(histBars, histExtras);
    if (histLetter_ == "T" || histLetter_ == "I") tran.OnTickData(histTicks, histExtras);
  } catch (const std::exception& e) {
    const std::string message = WithDetail(Message("MCME_HISTDATA_ERROR"), e.what());
    Record(0, message);
    FShowTaskbarNotifier(notifierTitle, message, 3000);
  }
}
