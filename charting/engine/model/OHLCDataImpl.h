#pragma once
// The private state of a price series and the slot operations that the
// series' feeding, editing and session code share.
#include "BarTime.h"
#include "OHLCData.h"

namespace QN2 {

class OHLCDataImpl {
 public:
  OHLCDataImpl();
  OHLCDataImpl(const OHLCDataImpl& other);  // takes a new unique id
  OHLCDataImpl& operator=(const OHLCDataImpl&) = delete;

  int RealLength() const;
  int LastSlot() const;  // last real bar, slot 0 for a series without bars
  long LastKey() const { return times.empty() ? 0 : times[LastSlot()]; }
  model::KeyRule Rule() const { return {info, gmtShift}; }
  // Key of t at the series' own period and interval.
  long Key(long t, bool useTime, long altDay = 0) const;
  bool EndOfDay() const { return dataAttribute == "E" || dataAttribute == "e"; }

  // Every vector to n slots: new times 0, new prices NO_VALUE.
  void Resize(size_t n);
  // Room for n slots, so that a long run of new bars does not regrow.
  void Reserve(size_t n);
  void Erase(size_t first, size_t last);
  // Keys of all slots after `slot`, stepped from its key.
  void StepKeysAfter(size_t slot);
  void SetBar(size_t slot, long key, const QnCandleData& candle);
  // Opens a bar after the last real one; returns its slot.
  size_t OpenBar(long key, const QnCandleData& candle);
  void Merge(size_t slot, const QnCandleData& candle, bool replaceVolume);

  int32_t id = 0;
  int32_t uniqueId;
  int32_t tickCount = 0;
  std::vector<int32_t> times;
  std::vector<std::vector<double>> prices;
  std::vector<int32_t> userDataModes;
  std::map<std::string, int32_t> userDataIds;
  SymbolInfo info;
  std::map<std::string, std::string> userStrings;
  int32_t lastTime = 0;
  bool barCompleted = false;
  double currentPrice = 0;
  double previousPrice = 0;
  bool realStreamUpdated = false;
  int32_t lastHistIndex = -1;  // slot of the bar history made last; -1 for none
  int32_t barsToRight = 0;
  bool futureKeysStale = false;
  SessionTime session = InSession;
  int32_t marketClock = 0;
  bool settledPriceMode = false;
  double settledPrice = 0;
  int32_t maxHistBars = 0;
  int32_t gmtShift = 0;
  std::string dataAttribute;
};

}  // namespace QN2
