#pragma once
// The price series of one symbol at one bar period (OHLCData), the records
// that feed it (QnCandleData, QnTickData) and the symbol's description
// (SymbolInfo). Bars are keyed by the local wall-clock time of their start;
// reads outside the series return neutral values (0, NO_VALUE, -1, "").
#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace QN2 {

// The no-value mark of every price, volume and indicator value.
constexpr double NO_VALUE = -3.4e38;
// The no-value mark of the open-interest field of a candle record.
constexpr int32_t NO_OPEN_INTEREST = INT32_MIN;

// Index of a price vector; 6 and up are user data series. Compiled formulas
// use the same numbers (Q2_CLOSE ... Q2_OPENINT).
enum PriceId : int32_t { CLOSE = 0, OPEN = 1, HIGH = 2, LOW = 3, VOL = 4, OPENINT = 5 };

// Bar period of a series or of an input record.
enum PeriodType : int32_t {
  Year = 0,
  Month = 1,
  Week = 2,
  Day = 3,
  Minute = 4,
  Tick = 5,
  Second = 6,
  NoPeriod = 7,
  DayWithCutoff = 9,  // input only: a daily record following the day-change rule
};

// Market session state of a series.
enum SessionTime : int32_t { InSession = 0, OutOfSession = 1, SessionBreak = 2 };

// One bar as the data service, the bar store and the cache carry it; also
// the record of the bar store's archives, so the layout is fixed.
struct QnCandleData {
  int32_t time = 0;  // seconds since 1970-01-01 00:00 UTC
  int32_t reserved1 = 0;
  double open = NO_VALUE;
  double high = NO_VALUE;
  double low = NO_VALUE;
  double close = NO_VALUE;
  double volume = NO_VALUE;
  int32_t openInterest = NO_OPEN_INTEREST;
  int32_t reserved2 = 0;
};
static_assert(sizeof(QnCandleData) == 56, "candle record is 56 bytes");
static_assert(offsetof(QnCandleData, time) == 0 && offsetof(QnCandleData, open) == 8 &&
                  offsetof(QnCandleData, high) == 16 && offsetof(QnCandleData, low) == 24 &&
                  offsetof(QnCandleData, close) == 32 && offsetof(QnCandleData, volume) == 40 &&
                  offsetof(QnCandleData, openInterest) == 48,
              "candle record layout");
// The archives are little-endian; the records are read and written in place.
static_assert(std::endian::native == std::endian::little, "candle and tick records are little-endian");

// One trade of the real-time stream or of tick history.
struct QnTickData {
  int32_t tradeDate = 0;  // a time on the trading day, 0 when the record has none
  int32_t time = 0;
  double price = NO_VALUE;  // NO_VALUE: the record carries no trade
  double volume = NO_VALUE;
};
static_assert(sizeof(QnTickData) == 24, "tick record is 24 bytes");
static_assert(offsetof(QnTickData, tradeDate) == 0 && offsetof(QnTickData, time) == 4 &&
                  offsetof(QnTickData, price) == 8 && offsetof(QnTickData, volume) == 16,
              "tick record layout");
static_assert(std::is_trivially_copyable_v<QnCandleData> && std::is_trivially_copyable_v<QnTickData>,
              "records are copied as bytes");

// Description of a symbol and its trading hours; a plain value.
struct SymbolInfo {
  std::string code;
  std::string name;
  std::string type;
  int32_t tradeDate = 0;
  int32_t decimals = 0;
  PeriodType periodType = NoPeriod;
  int32_t interval = 1;
  int32_t maxTick = 0;
  // Sessions of a day as HHMMSS (start, end); start > end runs over midnight.
  std::vector<std::pair<int32_t, int32_t>> sessions{{0, 0}};
  int32_t shiftBarFirst = 0;
  int32_t shiftBarSecond = 0;
  double priceScale = 1.0;
  int32_t minMove = 0;
  double bigPointValue = 1.0;
  int32_t tradeUnit = 1;
  double defaultBigPointValue = 1.0;
  int32_t sessionEndMargin = 60;
  std::string contractMonth;
  int32_t expirationTime = 0;
  std::string customerId;
  std::string customerIdLevel;
  std::vector<std::string> textList;
  int32_t dayCutoffTime = 0;   // HHMMSS, 0 for none
  std::string dayCutoffRule;   // "N" next day, "P" previous day
  int32_t symbolGmtHours = 0;
  int32_t useDaylightSaving = 0;
  // Daylight-saving periods as YYYYMMDD pairs, ascending; inside is strictly between.
  std::vector<std::pair<int32_t, int32_t>> daylightRanges;
};

class OHLCDataImpl;

class OHLCData {
 public:
  // Price ids, also reachable as OHLCData::CLOSE and so on.
  static constexpr int32_t CLOSE = QN2::CLOSE, OPEN = QN2::OPEN, HIGH = QN2::HIGH, LOW = QN2::LOW,
                           VOL = QN2::VOL, OPENINT = QN2::OPENINT;

  OHLCData();
  OHLCData(const OHLCData& other);
  OHLCData& operator=(const OHLCData& other);
  ~OHLCData();
  void CopyLight(const OHLCData& other);

  // Identity and description.
  void SetId(int id);
  int GetId() const;
  int UniqueId() const;
  void SetSymbolInfo(const SymbolInfo& info);
  SymbolInfo& GetSymbolInfo() const;
  void SetSymbolCode(const std::string& code);
  std::string GetSymbolCode() const;
  void SetSymbolName(const std::string& name);
  std::string GetSymbolName() const;
  void SetSymbolType(std::string type);
  std::string GetSymbolType() const;
  void SetPeriodProperty(PeriodType period, int interval);
  PeriodType GetPeriodType() const;
  int GetInterval() const;
  void SetMaxTick(int maxTick);
  void ShiftBarTime(int first, int second);
  void GetShiftBarTime(int& first, int& second) const;
  void SetWorkspaceName(const std::string& name);
  std::string GetWorkspaceName() const;
  void SetDataAttributeFlag(const std::string& flag);
  std::string GetDataAttributeFlag() const;
  void SetGMTDifference(int hours);
  void SetIsSettledPrice(bool on);
  void SetSettledPriceToOHLC(double price);
  void SetMaxHistBar(int bars);
  void SetLastTime(long time);
  long GetLastTime() const;
  double GetCurrentPrice() const;
  double GetPreviousPrice() const;
  bool GetNewBarCreatedFlag() const;
  bool CheckNewBarCreatedFlag();

  // Lengths and times (future slots included unless said otherwise).
  int GetLength() const;
  int GetALength() const;  // real bars only
  int GetLastBarIndex() const;
  int GetBarToRight() const;
  const std::vector<int32_t>& TimeVec() const;
  const std::vector<int32_t>& TimeOrgVec() const;
  long GetTime(int index) const;
  long GetTimeOrg(int index) const;
  long GetDate(int index) const;
  int GetIndex(long time) const;
  long NormalizeTime(long time) const;

  // Prices.
  const std::vector<double>& PriceVec(unsigned priceId) const;
  double GetPrice(unsigned priceId, int index) const;
  double GetMaximum(int first, int last) const;
  double GetMinimum(int first, int last) const;

  // Feeding. Input keys earlier than the last bar are ignored, equal keys
  // merge, later keys open a bar. A refused period conversion throws
  // QN2Error before anything changes. The Insert forms put older history in
  // front of the bars and drop what is not older than the first bar.
  void AddRealTick(const QnTickData& tick, int historyFlag);
  void AddHistTick(const std::vector<QnTickData>& ticks);
  void AddHistTick(const QnTickData* ticks, int count);
  void InsertHistTick(const std::vector<QnTickData>& ticks);
  void AddCandleData(const QnCandleData& candle, PeriodType period, int interval, bool useTime);
  void AddQnCandleData(const QnCandleData& candle, PeriodType period, int interval) {
    AddCandleData(candle, period, interval, false);
  }
  void ChangeCandleData(const QnCandleData& candle, PeriodType period, int interval);
  void AddHistCandle(const std::vector<QnCandleData>& candles, PeriodType period, int interval);
  void AddHistCandle(const QnCandleData* candles, int count, PeriodType period, int interval);
  void InsertHistCandle(const std::vector<QnCandleData>& candles, PeriodType period, int interval);
  void SetData(const QnCandleData* candles, int count);

  // Session and bar completion.
  bool UpdateMarketTime(long time);
  SessionTime GetMarketTime() const;
  bool IsBarCompleted() const;
  bool IsLastBarCompleted() const;
  bool IsRealStreamUpdated() const;

  // Editing.
  void Clear();
  void DeleteData(int first, int last);
  void SetBarToRight(int count);

  // User data series and user strings.
  int CreateUserData(const std::string& name, int mode);
  int UserDataId(const std::string& name) const;
  void SetUserData(int index, long time, double value);
  void AddHistUserData(int index, const std::vector<long>& times, const std::vector<double>& values);
  void SetUserString(const std::string& key, const std::string& value);
  std::string GetUserString(const std::string& key) const;

 private:
  // A tick whose key is not before limitKey is dropped (older history
  // inserted in front of the bars).
  void AddTickBefore(const QnTickData& tick, int historyFlag, long limitKey);

  OHLCDataImpl* impl_;
  bool newBarCreated_ = false;
  std::string workspaceName_;
};

}  // namespace QN2
