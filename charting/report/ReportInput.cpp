// The engine's headers come before the window layer's (its Strategy.h and
// Qt's `signals` must not meet).
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"
#include "TradeProp.h"

#include "ReportInput.h"

#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <mutex>
#include <new>
#include <string_view>
#include <unordered_map>

#include "QNCaption.h"
#include "QNLog.h"
#include "ReportCompare.h"
#include "ReportEnv.h"
#include "ReportException.h"
#include "ReportMessages.h"
#include "ReportRecordPool.h"
#include "platform/mfc/app.h"

namespace {

using rptmsg::Message;

}  // namespace

// ---- time texts

namespace {

void Digits(char* out, int value, int count);

// The local breakdown of the UTC hour that holds a time. The report converts
// the same hours over and over (every bar and fill of a trade), so the
// breakdown of one hour is kept, with its date text and hour digits: offsets
// from UTC change only on hour boundaries. A time zone set anew (tzset)
// makes a new breakdown.
struct HourFields {
  long long start = INT64_MIN;
  long zone = 0;
  const char* name = nullptr;
  struct tm fields {};
  int base = 0;  // minutes and seconds of the hour's start, in seconds
  bool fourDigitYear = false;
  char date[9] = {};
  char hour[2] = {};
  // The hour's date at midnight as a date-time (invalid for a year before
  // 100): the date-times of the hour's seconds add their time of day to it.
  COleDateTime day;
  // The start of the local hour that PlainTimeValue adds minutes and
  // seconds to (HourStart), asked by the first read-back in the kept hour.
  bool readStartKept = false;
  bool readStartFound = false;
  time_t readStart = -1;
};

thread_local HourFields g_keptHour;

// HourOf for a time outside the kept hour.
[[gnu::noinline]] const HourFields* NewHourOf(int32_t seconds) {
  HourFields& cache = g_keptHour;
  const long long hour = (static_cast<long long>(seconds) - (((seconds % 3600) + 3600) % 3600));
  if (cache.start != hour || cache.zone != ::timezone || cache.name != ::tzname[0]) {
    const time_t t = static_cast<time_t>(hour);
    if (!localtime_r(&t, &cache.fields)) {
      cache.start = INT64_MIN;
      return nullptr;
    }
    cache.start = hour;
    cache.readStartKept = false;
    cache.zone = ::timezone;
    cache.name = ::tzname[0];
    cache.base = cache.fields.tm_min * 60 + cache.fields.tm_sec;
    const int year = cache.fields.tm_year + 1900;
    cache.fourDigitYear = year >= 0 && year <= 9999;
    if (cache.fourDigitYear) {
      Digits(cache.date, year, 4);
      Digits(cache.date + 4, cache.fields.tm_mon + 1, 2);
      Digits(cache.date + 6, cache.fields.tm_mday, 2);
      Digits(cache.hour, cache.fields.tm_hour, 2);
      cache.day = COleDateTime();
      cache.day.SetDate(year, cache.fields.tm_mon + 1, cache.fields.tm_mday);
    }
  }
  return &cache;
}

inline const HourFields* HourOf(int32_t seconds) {
  const HourFields& cache = g_keptHour;
  // Most calls fall in the kept hour: checked without a division.
  // One unsigned compare: a time before the start (or no hour kept, whose
  // start is the lowest number) gives a difference beyond the hour.
  if (static_cast<uint64_t>(seconds) - static_cast<uint64_t>(cache.start) < 3600 && cache.zone == ::timezone &&
      cache.name == ::tzname[0]) {
    return &cache;
  }
  return NewHourOf(seconds);
}

void Digits(char* out, int value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// The two digits of 0 to 99, from a table.
void TwoDigitsOf(char* out, int value) {
  static constexpr auto kPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
      pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
      pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
  }();
  std::memcpy(out, &kPairs[static_cast<std::size_t>(2 * value)], 2);
}

// True when the text has at least `count` characters.
bool HasLength(const char* text, std::size_t count) { return text && strnlen(text, count) == count; }

bool ReadDigits(const char* text, int count, int& value) {
  value = 0;
  for (int i = 0; i < count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// The local start of an hour, kept for the next call of the same hour.
bool HourStart(int y, int mo, int d, int h, time_t& start) {
  struct Hour {
    int key[4] = {};
    bool set = false;
    long zone = 0;
    const char* name = nullptr;
    time_t start = -1;
  };
  static thread_local Hour cache;
  if (cache.set && cache.key[0] == y && cache.key[1] == mo && cache.key[2] == d && cache.key[3] == h &&
      cache.zone == ::timezone && cache.name == ::tzname[0]) {
    start = cache.start;
    return true;
  }
  struct tm t {};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_isdst = -1;
  const time_t value = std::mktime(&t);
  if (value == -1) return false;
  cache = {{y, mo, d, h}, true, ::timezone, ::tzname[0], value};
  start = value;
  return true;
}

int32_t InTimeRange(time_t value) {
  if (value < 0 || value > INT32_MAX) return -1;
  return static_cast<int32_t>(value);
}

int32_t FullTimeValue(const int f[6]) {
  struct tm t {};
  t.tm_year = f[0] - 1900;
  t.tm_mon = f[1] - 1;
  t.tm_mday = f[2];
  t.tm_hour = f[3];
  t.tm_min = f[4];
  t.tm_sec = f[5];
  t.tm_isdst = -1;
  return InTimeRange(std::mktime(&t));
}

}  // namespace

int32_t PlainTimeValue(const int f[6]) {
  // Hours, minutes and seconds within their ranges: the minutes and seconds
  // are added to the start of the hour.
  if (f[3] < 24 && f[4] < 60 && f[5] < 60) {
    time_t start = -1;
    if (!HourStart(f[0], f[1], f[2], f[3], start)) return -1;
    return InTimeRange(start + f[4] * 60 + f[5]);
  }
  return FullTimeValue(f);
}

int32_t ToTimeValue(const char* date, const char* time) {
  if (!HasLength(date, 8) || !HasLength(time, 6)) return -1;
  int f[6] = {};
  if (ReadDigits(date, 4, f[0]) && ReadDigits(date + 4, 2, f[1]) && ReadDigits(date + 6, 2, f[2]) &&
      ReadDigits(time, 2, f[3]) && ReadDigits(time + 2, 2, f[4]) && ReadDigits(time + 4, 2, f[5])) {
    return PlainTimeValue(f);
  }
  if (std::sscanf(date, "%4d%2d%2d", &f[0], &f[1], &f[2]) != 3 || std::sscanf(time, "%2d%2d%2d", &f[3], &f[4], &f[5]) != 3) {
    return -1;
  }
  return FullTimeValue(f);
}

namespace {

// Texts and date-time of a time outside a kept hour of four-digit years,
// from its local calendar fields.
[[gnu::noinline]] void FieldTexts(int32_t seconds, const HourFields* h, int within, char* date, char* time,
                                  COleDateTime* value) {
  struct tm t {};
  bool ok = false;
  if (h && within < 3600) {
    t = h->fields;
    t.tm_min = within / 60;
    t.tm_sec = within % 60;
    ok = true;
  } else if (h) {
    // A zone whose hours do not start on the hour of UTC: the plain way.
    const time_t plain = seconds;
    ok = localtime_r(&plain, &t) != nullptr;
  }
  if (!ok) t = {};
  if (date) {
    const int year = t.tm_year + 1900;
    if (year < 0 || year > 9999) {
      std::strftime(date, 9, "%Y%m%d", &t);
    } else {
      Digits(date, year, 4);
      Digits(date + 4, t.tm_mon + 1, 2);
      Digits(date + 6, t.tm_mday, 2);
      date[8] = 0;
    }
  }
  if (time) {
    Digits(time, t.tm_hour, 2);
    Digits(time + 2, t.tm_min, 2);
    Digits(time + 4, t.tm_sec, 2);
    time[6] = 0;
  }
  if (value) {
    if (ok) value->SetDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    else value->SetStatus(COleDateTime::invalid);
  }
}

// The value of the date-time of a time `within` seconds (minutes and
// seconds, below 3600) into a kept hour whose day is valid: what
// SetDateTime makes of the hour's fields and this minute and second (all
// within their ranges: only the date can be refused), from the day kept
// with the hour. The seconds of the day are summed as integers: the sum
// of hours, minutes and seconds in doubles is the same whole number.
double KeptHourDays(const HourFields& h, int within) {
  const double days = static_cast<double>(h.day);
  const double fraction = static_cast<double>(h.fields.tm_hour * 3600 + within) / 86400.0;
  return days >= 0 ? days + fraction : days - fraction;
}

// The texts and the date-time of a time from one look at its kept hour;
// each output may be null.
void LocalTexts(int32_t seconds, char* date, char* time, COleDateTime* value) {
  const HourFields* h = HourOf(seconds);
  const int within = h ? static_cast<int>(seconds - h->start) + h->base : 0;
  if (!h || within >= 3600 || !h->fourDigitYear) {
    FieldTexts(seconds, h, within, date, time, value);
    return;
  }
  // Within a kept hour the texts are the hour's date and hour digits with
  // the minutes and seconds of the time.
  const int minute = within / 60, second = within % 60;
  if (date) std::memcpy(date, h->date, sizeof h->date);
  if (time) {
    time[0] = h->hour[0];
    time[1] = h->hour[1];
    TwoDigitsOf(time + 2, minute);
    TwoDigitsOf(time + 4, second);
    time[6] = 0;
  }
  if (value) {
    if (h->day.GetStatus() == COleDateTime::valid) *value = COleDateTime(KeptHourDays(*h, within));
    else value->SetStatus(COleDateTime::invalid);
  }
}

}  // namespace

void TimeValueToTexts(int32_t seconds, char* date, char* time) { LocalTexts(seconds, date, time, nullptr); }

void DateTextSpan(int32_t seconds, char* date, int64_t& from, int64_t& to) {
  const HourFields* h = HourOf(seconds);
  // LocalTexts writes the kept hour's date for every time of the hour whose
  // minutes and seconds stay within it.
  if (h && h->fourDigitYear && static_cast<int>(seconds - h->start) + h->base < 3600) {
    std::memcpy(date, h->date, sizeof h->date);
    from = h->start;
    to = h->start + 3600 - h->base;
    return;
  }
  LocalTexts(seconds, date, nullptr, nullptr);
  from = seconds;
  to = static_cast<int64_t>(seconds) + 1;
}

int ReadBackPlainTime(int32_t seconds, int32_t& value) {
  // The kept hour's fields are what LocalTexts writes there: real calendar
  // fields of a four-digit year, minutes and seconds below 60, so the texts
  // make a valid date-time when the year is 100 or later, and read back as
  // the start of their hour with the minutes and seconds added.
  if (!HourOf(seconds)) return -1;
  HourFields* h = &g_keptHour;
  if (!h->fourDigitYear) return -1;
  const int within = static_cast<int>(seconds - h->start) + h->base;
  if (within >= 3600) return -1;
  const struct tm& f = h->fields;
  if (f.tm_year + 1900 < 100) return 0;
  if (!h->readStartKept) {
    h->readStartFound = HourStart(f.tm_year + 1900, f.tm_mon + 1, f.tm_mday, f.tm_hour, h->readStart);
    h->readStartKept = true;
  }
  value = h->readStartFound ? InTimeRange(h->readStart + within) : -1;
  return 1;
}

void TimeValueToTextsAndDateTime(int32_t seconds, char* date, char* time, COleDateTime& value) {
  value = COleDateTime();
  LocalTexts(seconds, date, time, &value);
}

COleDateTime LocalDateTime(int32_t seconds) {
  COleDateTime value;
  LocalTexts(seconds, nullptr, nullptr, &value);
  return value;
}

bool LocalDays(int32_t seconds, double& days) {
  const HourFields* h = HourOf(seconds);
  if (h && h->fourDigitYear) {
    const int within = static_cast<int>(seconds - h->start) + h->base;
    if (within < 3600) {
      if (h->day.GetStatus() != COleDateTime::valid) return false;
      days = KeptHourDays(*h, within);
      return true;
    }
  }
  const COleDateTime value = LocalDateTime(seconds);
  if (value.GetStatus() != COleDateTime::valid) return false;
  days = static_cast<double>(value);
  return true;
}

// ---- period texts

namespace {

const char* PeriodKey(int32_t periodType) {
  switch (periodType) {
    case QN2::Year: return rptmsg::kYear;
    case QN2::Month: return rptmsg::kMonth;
    case QN2::Week: return rptmsg::kWeek;
    case QN2::Day: return rptmsg::kDay;
    case QN2::Minute: return rptmsg::kMinute;
    case QN2::Tick: return rptmsg::kTick;
    case QN2::Second: return rptmsg::kSecond;
    default: return nullptr;
  }
}

}  // namespace

BOOL FormatPeriodName(CString& out, int32_t periodType) {
  const char* key = PeriodKey(periodType);
  if (!key) {
    out = "None";
    return FALSE;
  }
  out = Message(key);
  return TRUE;
}

void FormatPeriodText(CString& out, int32_t periodType, int32_t interval) {
  out.Empty();
  if (interval != 0) {
    out.Format(GetIntegerFormat(), interval);
    out += " ";
  }
  const char* key = PeriodKey(periodType);
  if (!key) return;
  // Months, weeks and days show their unit alone.
  if (periodType == QN2::Month || periodType == QN2::Week || periodType == QN2::Day) {
    out = Message(key);
  } else {
    out += Message(key);
  }
}

// ---- record texts

namespace {

// Every text shared so far, by its characters; never freed, so that records
// freed late in the program's exit still read theirs.
struct SharedTexts {
  std::mutex lock;
  std::unordered_map<std::string_view, const CString*> byText;  // the keys view the shared copies
};

SharedTexts& AllSharedTexts() {
  static SharedTexts* texts = new SharedTexts;
  return *texts;
}

bool SameText(const CString& shared, const char* text, std::size_t length) {
  return static_cast<std::size_t>(shared.GetLength()) == length && std::memcmp(shared.GetString(), text, length) == 0;
}

}  // namespace

const CString* CRecordText::Share(const char* text) {
  // The last texts this thread shared, found without the lock: a run writes
  // the same few names into every record.
  struct Recent {
    const CString* texts[4] = {};
    unsigned next = 0;
  };
  static thread_local Recent recent;
  const std::size_t length = std::strlen(text);
  for (const CString* shared : recent.texts) {
    if (shared && SameText(*shared, text, length)) return shared;
  }
  SharedTexts& all = AllSharedTexts();
  const CString* shared = nullptr;
  {
    std::lock_guard<std::mutex> hold(all.lock);
    const auto found = all.byText.find(std::string_view(text, length));
    if (found != all.byText.end()) {
      shared = found->second;
    } else {
      auto copy = std::make_unique<CString>(text);
      all.byText.emplace(std::string_view(copy->GetString(), length), copy.get());
      shared = copy.release();
    }
  }
  recent.texts[recent.next++ % std::size(recent.texts)] = shared;
  return shared;
}

// ---- the input

void* CExecutionRecord::operator new(std::size_t size) { return RecordPoolOf<CExecutionRecord>().Allocate(size); }
void CExecutionRecord::operator delete(void* record, std::size_t size) {
  RecordPoolOf<CExecutionRecord>().Free(record, size);
}

CReportRun::CReportRun() = default;
CReportRun::~CReportRun() = default;

CReportInput::CReportInput(CWnd* parent, QN2::Strategy* strategy, const QN2::OHLCData* series, const CReportRun* run)
    : parent_(parent), manager_(std::make_unique<QN2::IndiManager>()), run_(run) {
  if (series) {
    series_ = manager_->NewOHLCData();
    *series_ = *series;
  }
  strategy_ = strategy;
  if (!Init()) Clear();
}

CReportInput::~CReportInput() = default;

bool CReportInput::Init() {
  if (!series_ || !strategy_) return false;
  symbolCode_ = series_->GetSymbolCode().c_str();
  symbolTitle_ = qncaption::PairCaption(series_->GetSymbolName()).c_str();
  strategyTitle_ = strategy_->GetTitle().c_str();

  const QN2::TradeProp& prop = GetTradeProp();
  initialCapital_ = prop.initialCapital;
  riskFreeRate_ = prop.interestRate;
  moneyDecimals_ = prop.decimalsProfit;
  priceDecimals_ = prop.decimalsPrice;
  percentDecimals_ = prop.decimalsValue;

  periodType_ = series_->GetPeriodType();
  if (periodType_ == QN2::NoPeriod) {
    AfxMessageBox(Message(rptmsg::kNoPeriod), MB_OK);
    return false;
  }
  interval_ = series_->GetInterval();
  const int n = series_->GetALength();
  const int w = prop.maxBarsBack;
  warmUpBars_ = w;
  barsAfterWarmUp_ = n < w ? 0 : n - w;
  const std::vector<int32_t>& times = series_->TimeVec();
  if (n > 0 && static_cast<std::size_t>(n) <= times.size()) {
    firstDateTime_ = LocalDateTime(times[0]);
    lastDateTime_ = LocalDateTime(times[n - 1]);
    TimeValueToTexts(times[0], firstDate_, nullptr);
    TimeValueToTexts(times[n - 1], lastDate_, nullptr);
    if (w >= 0 && w < n) TimeValueToTexts(times[w], warmUpEndDate_, nullptr);
  }
  return true;
}

void CReportInput::Clear() {
  series_ = nullptr;
  strategy_ = nullptr;
  interval_ = 0;
  initialCapital_ = 0;
  riskFreeRate_ = 0;
  warmUpBars_ = 0;
  barsAfterWarmUp_ = 0;
  warmUpEndDate_[0] = 0;
  reserved_ = 0;
  periodType_ = QN2::NoPeriod;
}

BOOL CReportInput::GetPeriodName(CString& out) const { return FormatPeriodName(out, periodType_); }

BOOL CReportInput::GetPeriodText(CString& out) const {
  FormatPeriodText(out, periodType_, interval_);
  return TRUE;
}

void CReportInput::GetStrategyTitle(CString& out) const {
  out = strategy_ ? strategy_->GetTitle().c_str() : "";
}

double CReportInput::GetPointValue() const {
  if (!series_) return 1.0;
  const double value = series_->GetSymbolInfo().bigPointValue;
  return value > 0 ? value : 1.0;
}

namespace {

const QN2::TradeProp& DefaultTradeProp() {
  static const QN2::TradeProp prop;
  return prop;
}

template <typename T>
const std::vector<T>& Empty() {
  static const std::vector<T> none;
  return none;
}

}  // namespace

const std::vector<QN2::TradeLog>& CReportInput::GetTradeLogs() const {
  if (run_) return run_->tradeLogs;
  return strategy_ ? strategy_->GetTradeLogsForReport() : Empty<QN2::TradeLog>();
}

const std::vector<QN2::_QN_SYSTEM_SIGNAL>& CReportInput::GetSignals() const {
  if (run_) return run_->systemSignals;
  return strategy_ ? strategy_->GetSignals() : Empty<QN2::_QN_SYSTEM_SIGNAL>();
}

QN2::DetailedEquityView CReportInput::GetEquities(ReportSide side) const {
  if (run_) return QN2::DetailedEquityView(run_->equities[side]);
  if (!strategy_) return {};
  return side == kSideLong    ? strategy_->GetBuyDetailedEquities()
         : side == kSideShort ? strategy_->GetSellDetailedEquities()
                              : strategy_->GetDetailedEquities();
}

int32_t CReportInput::GetMaxSharesHeld(ReportSide side) const {
  if (run_) return run_->maxSharesHeld[side];
  if (!strategy_) return 0;
  return side == kSideLong    ? strategy_->GetMaxSharesHeldBuy()
         : side == kSideShort ? strategy_->GetMaxSharesHeldSell()
                              : strategy_->GetMaxSharesHeld();
}

const QN2::TradeProp& CReportInput::GetTradeProp() const {
  if (run_) return run_->prop;
  return strategy_ ? strategy_->GetTradeProp() : DefaultTradeProp();
}

BOOL CReportInput::HasSignals() const { return strategy_ && !GetSignals().empty(); }

double CReportInput::GetMargin() const { return GetTradeProp().margin(); }
double CReportInput::GetCommission() const { return GetTradeProp().commision(); }
double CReportInput::GetSlippage() const { return GetTradeProp().slippage(); }
BOOL CReportInput::IsCommissionPerUnit() const { return GetTradeProp().commissionUnit != 0; }
BOOL CReportInput::IsSlippagePerUnit() const { return GetTradeProp().slippageUnit != 0; }

double CReportInput::GetLastClose() const {
  if (!series_) return 0.0;
  const int n = series_->GetALength();
  return n > 0 ? series_->GetPrice(QN2::CLOSE, n - 1) : 0.0;
}

int CReportInput::FillExecutions(CExecutionList& executions, int32_t priceDivisor) const {
  if (!strategy_) return 0;
  const std::vector<QN2::_QN_SYSTEM_SIGNAL>& signals = GetSignals();
  const double divisor = priceDivisor != 0 ? priceDivisor : 1;
  long long net = 0;
  CRecordText symbolCode;
  symbolCode.Set(symbolCode_);
  ReserveRoom(executions, signals.size());
  CRecordPool::Hold hold(RecordPoolOf<CExecutionRecord>());
  CReportEnv* env = GetReportEnv();
  for (const QN2::_QN_SYSTEM_SIGNAL& signal : signals) {
    int side = env->GetSignalSide(static_cast<unsigned>(signal.orderType));
    int32_t quantity = signal.shares;
    if (side == 5) {
      if (net == 0) continue;
      side = net > 0 ? 2 : 1;
      quantity = static_cast<int32_t>(net > 0 ? net : -net);
      net = 0;
    } else {
      net += side == 2 ? -static_cast<long long>(quantity) : quantity;
    }
    try {
      // Every field has its initial value: the record is not cleared first.
      std::unique_ptr<CExecutionRecord> record(new CExecutionRecord);
      record->moment = signal.barTime;
      record->date.Set(signal.barTime);
      record->time.Set(signal.barTime);
      record->symbolCode = symbolCode;
      record->side = side;
      record->price = signal.price / divisor;
      record->quantity = quantity;
      record->orderNumber = signal.seqNo;
      record->signalText.Set(signal.signalName);
      record->orderName.Set(signal.orderName);
      record->execType = signal.execType;
      record->fillPosition = signal.fillPosition;
      executions.push_back(std::move(record));
    } catch (const std::bad_alloc&) {
      return -1;
    }
  }
  return static_cast<int>(signals.size());
}

bool IsEmptyRun(QN2::Strategy* strategy, const QN2::OHLCData* series) {
  return !strategy || !series || strategy->GetSignals().empty();
}
