#pragma once
// The series object of a spread symbol (a code that is a price expression
// over other symbols). It is a port of the agent: it follows its
// components' trades, keeps the spread's last price and live series up to
// date, and builds history bars from the components' histories.
#include <deque>
#include <vector>

#include "AgentInternal.h"

class CQNExprCalculator;

namespace QN2 {

class SpreadObj : public QnPort {
 public:
  SpreadObj(QnAgent* agent, SnapshotObj* record, int handle);
  ~SpreadObj() override;

  bool Start();
  void Notify(QnNotify_MSG code, void* data) override;
  void AddQuery(OHLCData* target, long start, long end, int count, QnPort* port);
  void RemoveQuery(QnPort* port);
  void Stop();

 private:
  struct Query {
    OHLCData* target;
    long start;
    long end;
    int count;
    QnPort* port;
  };

  int Verify();
  bool AllPricesKnown() const;
  void Recompute(long time);
  bool ComponentPrice(int handle);
  void OnComponentTrade(int handle);
  void NextQuery();
  bool StartQuery(const Query& query);
  void ComponentHistory(OHLCData* series);
  void BuildBars();
  void Release();
  double Calculate(const std::vector<double>& prices);

  SnapshotObj* record_;
  int handle_;
  int componentCount_;
  CQNExprCalculator* calc_;
  std::vector<int> handles_;
  std::vector<double> prices_;
  std::vector<OHLCData*> series_;
  std::vector<bool> done_;
  OHLCData* activeTarget_ = nullptr;
  QnPort* activePort_ = nullptr;
  std::deque<Query> pending_;
};

}  // namespace QN2
