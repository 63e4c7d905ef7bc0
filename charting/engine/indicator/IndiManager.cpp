/*
 * Creates, finds and deletes the price series, the indicators and the single strategy, which it
 * owns through raw pointers. Callers only borrow these pointers; they end with the matching
 * delete, with a new strategy or with the manager itself. Lookups scan from the front of a list
 * and give null when nothing matches. Removing the strategy also clears the results of indicators
 * that depend on it.
 */
#include "IndiManager.h"

#include <algorithm>
#include <cstring>

#include "Indicator.h"
#include "OHLCData.h"
#include "Strategy.h"

namespace QN2 {

namespace {

// Deletes and removes the first element that matches.
template <typename T, typename Match>
void DeleteFirst(std::vector<T*>& list, Match match) {
  // Freeing the object and dropping its pointer go together, so the destructor cannot delete it
  // again; without a match the list stays as it is.
  auto it = std::find_if(list.begin(), list.end(), match);
  if (it == list.end()) return;
  delete *it;
  list.erase(it);
}

template <typename T, typename Match>
T* FindFirst(const std::vector<T*>& list, Match match) {
  auto it = std::find_if(list.begin(), list.end(), match);
  return it == list.end() ? nullptr : *it;
}

}  // namespace

IndiManager::~IndiManager() {
  for (OHLCData* data : series_) delete data;
  for (Indicator* indicator : indicators_) delete indicator;
  delete strategy_;
}

OHLCData* IndiManager::NewOHLCData() {
  auto* data = new OHLCData;
  data->SetId(static_cast<int>(series_.size()));
  series_.push_back(data);
  return data;
}

OHLCData* IndiManager::GetOHLCData(int id) const {
  return FindFirst(series_, [id](const OHLCData* d) { return d->GetId() == id; });
}

void IndiManager::DelOHLCData(int id) {
  DeleteFirst(series_, [id](const OHLCData* d) { return d->GetId() == id; });
}

void IndiManager::DelOHLCData(OHLCData* data) {
  DeleteFirst(series_, [data](const OHLCData* d) { return d == data; });
}

Indicator* IndiManager::NewIndicator() {
  int largest = -1;
  // One above the largest number in use rather than the list's size, so deletions cause no clash:
  // with 0 and 3 left the next is 4, and an empty list starts at 0.
  for (const Indicator* indicator : indicators_) largest = std::max(largest, indicator->GetSeqId());
  auto* indicator = new Indicator;
  indicator->SetSeqId(largest + 1);
  indicator->SetIndiMgr(this);
  indicators_.push_back(indicator);
  return indicator;
}

void IndiManager::DelIndicator(int seqId) {
  DeleteFirst(indicators_, [seqId](const Indicator* i) { return i->GetSeqId() == seqId; });
}

void IndiManager::DelIndicator(const char* title) {
  // Removes every indicator with this title, not just the first; going backwards, erase shifts
  // only elements already visited.
  for (size_t i = indicators_.size(); i-- > 0;) {
    if (indicators_[i]->GetTitle() != title) continue;
    delete indicators_[i];
    indicators_.erase(indicators_.begin() + static_cast<long>(i));
  }
}

void IndiManager::DelIndicator(Indicator* indicator) {
  DeleteFirst(indicators_, [indicator](const Indicator* i) { return i == indicator; });
}

Indicator* IndiManager::GetIndicator(int seqId) const {
  return FindFirst(indicators_, [seqId](const Indicator* i) { return i->GetSeqId() == seqId; });
}

Indicator* IndiManager::GetIndicator(const char* title) const {
  return FindFirst(indicators_, [title](const Indicator* i) { return i->GetTitle() == title; });
}

Strategy* IndiManager::NewStrategy() {
  delete strategy_;
  // Cleared before the constructor runs: should that throw, the old strategy must not be deleted a
  // second time later.
  strategy_ = nullptr;
  strategy_ = new Strategy(this);
  return strategy_;
}

void IndiManager::DelStrategy() {
  delete strategy_;
  strategy_ = nullptr;
  // Indicators that read the strategy's position recompute without it.
  for (Indicator* indicator : indicators_)
    if (indicator->GetTitle() != "OHLC" && indicator->GetUsingIunderscorefxn()) indicator->ClearResult();
}

}  // namespace QN2
