#pragma once
// The feed's handle on one subscribed symbol: it writes the snapshot
// fields and reports trades, quotes and snapshots, which reach the
// interested ports as notices and the bound series as ticks and candles.
// Look it up again (QnDataFeed::FindTranReal) for every delivery.
#include "QnAgentTypes.h"

namespace QN2 {

class QnTranReal {
 public:
  QnTranReal(SnapshotObj* snapshot, int handle) : snapshot_(snapshot), handle_(handle) {}

  // Setters ignore bad field numbers and the keep marks (SF_*_KEEP).
  void SetFieldInt(QnFieldType field, int value);
  void SetFieldNum(QnFieldType field, double value);
  void SetFieldStr(QnFieldType field, const char* text);
  int GetFieldInt(QnFieldType field);
  double GetFieldNum(QnFieldType field);
  const char* GetFieldStr(QnFieldType field);
  void ClearField();
  SnapshotObj* GetSnapshot() const { return snapshot_; }
  int GetHandle() const { return handle_; }

  // Events: each sets int field 0 to the time and notifies the ports.
  void OnTrade(long time);      // notices 0 and 1, port by port
  void OnQuote(long time);      // notice 1
  void OnSnapshot(long time);   // notice 2
  void DateChange(long time);   // no notice
  void OnDataReload();          // notice 17
  void OnDataClearSymbol(const char* code);  // notice 16, a copy per port
  void OnPastData(long time);   // cache invalidation, notice 15

  // Bound series.
  void OnTradeForHistData(const QnTickDataEx& tick);
  void OnSnapshotForHistData(const QnCandleData& candle);
  void OnChangeSnapshotForHistData(const QnCandleData& candle);
  void SetSettledPriceInfo(double price);

 private:
  SnapshotObj* snapshot_;
  int handle_;
};

}  // namespace QN2
