#pragma once
// The chart condition: what one series of a chart shows (symbol, period,
// dates, shape and the session values the variants fill in).
#include <string>

struct _ST_CRT_CF {
  int dataIndex = 0;
  int exchange = 1;
  int market = 0;
  int priceTypeUse = 4;
  int priceType1st = 4;
  int priceType2nd = 1;
  int barCount = 1;
  int timeType = 3;
  int pricePoint = 0;
  int pricePointCopy = 0;
  int timeGap[7] = {1, 1, 1, 1, 1, 1, 1};
  int reserved18 = 0;
  std::string fullKey;
  std::string symbolCode;
  std::string reservedText;
  int startDate = 19700801;
  int endDate = 19700801;
  int callType = 0;
  int reserved25[4] = {0, 0, 0, 0};
  int modifiedPrice = 0;
  int useSymbol = 0;
  int chartShape = 0;
  int requestPack = -1;
  int tickCount = 0;
  int changed = 0;
  int differs = 0;
  int historyComplete = 0;
  int* completionFlag = nullptr;
  int page = 1;
  int afterPage = 0;
  int workingEndDate = 19700801;
  int scaled = 0;
  std::string symbolExtra;
  std::string symbolName;
  int chartTypeRequest = 0;
  int nextListPosition = 0;
  int reserved46 = 3000;
  int serverDate = 0;
  int sessionStart = 64500;
  int sessionEnd = 300000;
  int allDay = 0;
};

// The reset values again, texts emptied.
inline void ResetCondition(_ST_CRT_CF* condition) {
  if (condition) *condition = _ST_CRT_CF();
}

// The price type in effect: for market 4 the first price type with
// exchange 1, else the second; for other markets the price type used.
inline int PriceTypeOf(const _ST_CRT_CF& c) {
  if (c.market == 4) return c.exchange == 1 ? c.priceType1st : c.priceType2nd;
  return c.priceTypeUse;
}
