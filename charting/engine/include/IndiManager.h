#pragma once
// The container of one chart, report, quote-board page or strategy dialog:
// it owns the price series, the indicators and at most one strategy, hands
// out their ids and keeps the background colour that formula code reads.
// A manager owns what it holds, so it cannot be copied.
#include <cstdint>
#include <vector>

namespace QN2 {

class OHLCData;
class Indicator;
class Strategy;

class IndiManager {
 public:
  IndiManager() = default;
  IndiManager(const IndiManager&) = delete;
  IndiManager& operator=(const IndiManager&) = delete;
  // Deletes the series, then the indicators, then the strategy.
  ~IndiManager();

  // Price series; a new one gets the number of series held before it.
  OHLCData* NewOHLCData();
  OHLCData* GetOHLCData(int id) const;
  void DelOHLCData(int id);
  void DelOHLCData(OHLCData* data);
  const std::vector<OHLCData*>& GetOHLCDataList() const { return series_; }

  // Indicators; a new one gets one more than the largest sequence id held.
  Indicator* NewIndicator();
  void DelIndicator(int seqId);
  void DelIndicator(const char* title);  // every indicator of that title
  void DelIndicator(Indicator* indicator);
  Indicator* GetIndicator(int seqId) const;
  Indicator* GetIndicator(const char* title) const;
  const std::vector<Indicator*>& GetIndicatorList() const { return indicators_; }

  // The strategy; a new one replaces the one held.
  Strategy* NewStrategy();
  Strategy* GetStrategy() const { return strategy_; }
  // Also clears the indicators that read the strategy's position.
  void DelStrategy();

  uint32_t GetBackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(uint32_t color) { backgroundColor_ = color; }

 private:
  std::vector<OHLCData*> series_;
  std::vector<Indicator*> indicators_;
  Strategy* strategy_ = nullptr;
  uint32_t backgroundColor_ = 0;
};

}  // namespace QN2
