#pragma once
// The detailed equity of a strategy run: for every bar the equity at the
// four stages of its price path (open, first extreme, second extreme,
// close), of all trades, of the long trades and of the short trades.
//
// The three sides differ only in which closed profit they start from and
// whether the open position counts, so the run keeps one compact record
// per bar (the open profit and position direction of each stage, and
// where the closed profits of each stage stand in a list of the closed
// profits the run went through) and each side's records are made from it
// when read, with the very additions the run would have stored: a
// 1,000,000-bar run keeps about 45 MB instead of 120 MB.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "DoublePair.h"

namespace QN2 {

// Equity of one bar along its price path: open, first extreme, second
// extreme, close.
struct QnDetailedEquity {
  int32_t barTime = 0;
  double equity[4] = {0, 0, 0, 0};
};

// The sides of the detailed equity.
enum DetailedEquitySide : int { kEquityAll = 0, kEquityLong = 1, kEquityShort = 2 };

class DetailedEquityStore {
 public:
  std::size_t size() const { return bars_.size(); }
  bool empty() const { return bars_.empty(); }
  // `bars` records with nothing written: time and every equity 0.
  void Assign(std::size_t bars);
  // Grows to `bars` records; the new ones hold nothing written.
  void GrowTo(std::size_t bars) {
    if (bars_.size() < bars) Grow(bars);
  }
  // Writes one stage (0-3) of a bar that exists: the bar's time, the
  // closed profit of all trades and of the long trades, the position's
  // direction and its open profit.
  void Write(std::size_t bar, int32_t time, int stage, double closed, double longClosed, int32_t direction,
             double open);
  // The same for all four stages at once, one open profit each: a bar path
  // on which nothing filled. It runs on most bars of a back-test: inline.
  inline void WriteBar(std::size_t bar, int32_t time, const double (&opens)[4], double closed, double longClosed,
                       int32_t direction);
  // What the four stages of such a bar hold besides their open profits:
  // where its closed profits stand in the list (entered if new) and the
  // stages' code. It stays the same from bar to bar while no trade closes
  // and the position keeps its direction. Each library that calls it has
  // its own copy (hidden): the engine's calls, twice in every trade, go
  // straight to its copy, not through the symbol table.
  struct WholeBarCode {
    uint32_t firstSums;
    uint32_t stages;
  };
  [[gnu::visibility("hidden")]] inline WholeBarCode EnterWholeBar(double closed, double longClosed, int32_t direction);
  // WriteBar with the code at hand; the open profits in the pairs the bar
  // path is valued in: stages 0 and 2 in `opens02`, 1 and 3 in `opens13`.
  [[gnu::always_inline]] inline void WriteWholeBar(std::size_t bar, int32_t time, DoublePair opens02,
                                                   DoublePair opens13, WholeBarCode code);
  // The bar's record of one side as the run wrote it.
  QnDetailedEquity Record(std::size_t bar, int side) const;

 private:
  struct Bar;

 public:
  // Bars `from` to `to` (exclusive, within the store) claimed at once for
  // the caller to write each of them whole, in order, as WriteWholeBar
  // writes one: a run's stretch of bars on which nothing filled.
  class WholeBars {
   public:
    [[gnu::always_inline]] inline void Write(std::size_t bar, int32_t time, DoublePair opens02, DoublePair opens13,
                                             WholeBarCode code) const;

   private:
    friend class DetailedEquityStore;
    explicit WholeBars(Bar* bars) : bars_(bars) {}
    Bar* bars_;
  };
  inline WholeBars ClaimWholeBars(std::size_t from, std::size_t to);

  // The terms of a position of one entry that holds contracts, each in
  // both lanes, as the run values its bars' paths with them.
  struct EntryTerms {
    DoublePair price, contracts, point, side;
  };
  // Bars `from` to `to` (exclusive, within the store) claimed at once for
  // a run's held bars on which such a position holds contracts and nothing
  // fills: the caller writes each bar's prices and time, in order, and the
  // bar's record is made from them, the terms and the code when it is read
  // (or written again), with the very operations of the run's valuation of
  // the bar's path. A bar keeps its own prices, so a change of the series
  // after the run changes none of its records.
  class HeldPriceBars {
   public:
    // The bar's open and close, high and low in pairs.
    [[gnu::always_inline]] void Write(std::size_t bar, int32_t time, DoublePair openClose,
                                      DoublePair highLow) const {
      Bar& b = bars_[bar];
      std::memcpy(b.open, &openClose, sizeof openClose);
      std::memcpy(b.open + 2, &highLow, sizeof highLow);
      b.time = time;
    }

   private:
    friend class DetailedEquityStore;
    explicit HeldPriceBars(Bar* bars) : bars_(bars) {}
    Bar* bars_;
  };
  HeldPriceBars ClaimHeldPriceBars(std::size_t from, std::size_t to, const EntryTerms& terms, WholeBarCode code);

 private:
  struct Sums {
    double closed;
    double longClosed;
  };
  struct Bar {
    double open[4];
    int32_t time;
    uint32_t firstSums;  // index of the first written stage's sums
    // Per stage: its sums' index after firstSums (4 bits from bit 0), whether
    // it is written (a bit from bit 16) and its direction (2 bits from bit 24:
    // 0 flat, 1 long, 2 short). One word, so that a whole bar's stages are
    // one store.
    uint32_t stages;
  };
  static_assert(sizeof(Bar) == 48, "compact bar record");
  static constexpr unsigned kWrittenShift = 16, kDirectionShift = 24;
  static unsigned SumsOffset(uint32_t stages, unsigned s) { return (stages >> (4 * s)) & 15u; }
  static unsigned Written(uint32_t stages) { return (stages >> kWrittenShift) & 15u; }
  static unsigned DirectionCode(uint32_t stages, unsigned s) { return (stages >> (kDirectionShift + 2 * s)) & 3u; }
  // Without a branch: a run's positions change side often.
  static unsigned DirectionCode(int32_t direction) {
    return static_cast<unsigned>(direction > 0) | static_cast<unsigned>(direction < 0) << 1;
  }
  void Grow(std::size_t bars);
  // The index of these closed profits in the list: the last entry when
  // they are the same to the bit (they change only when a trade closes),
  // else a new one.
  uint32_t SumsIndex(double closed, double longClosed) {
    if (!sums_.empty() && std::bit_cast<uint64_t>(sums_.back().closed) == std::bit_cast<uint64_t>(closed) &&
        std::bit_cast<uint64_t>(sums_.back().longClosed) == std::bit_cast<uint64_t>(longClosed)) {
      return static_cast<uint32_t>(sums_.size() - 1);
    }
    return AddSums(closed, longClosed);
  }
  uint32_t AddSums(double closed, double longClosed);
  // Makes `bar` and the records before it no longer left over: those from
  // the first left over on are cleared, `bar` itself too unless the caller
  // writes every field of it.
  void Claim(std::size_t bar, bool whole) {
    // The held runs lie below the first left over.
    if (bar < fresh_) {
      if (bar < heldEnd_) [[unlikely]] MakeHeldFrom(bar);
      return;
    }
    const std::size_t end = whole ? bar : bar + 1;
    if (end > fresh_) ClearLeftOver(end);
    fresh_ = bar + 1;
  }
  // A bar's record written whole.
  [[gnu::always_inline]] static void WriteWhole(Bar& b, int32_t time, DoublePair opens02, DoublePair opens13,
                                                WholeBarCode code) {
    const DoublePair opens01 = {opens02[0], opens13[0]}, opens23 = {opens02[1], opens13[1]};
    std::memcpy(b.open, &opens01, sizeof opens01);
    std::memcpy(b.open + 2, &opens23, sizeof opens23);
    b.time = time;
    b.firstSums = code.firstSums;
    b.stages = code.stages;
  }
  // Clears the records from the first left over to `end` (exclusive).
  void ClearLeftOver(std::size_t end);
  // Bars from `from` to `to` (exclusive) that hold their prices (see
  // HeldPriceBars), in the order of their bars.
  struct HeldRun {
    std::size_t from, to;
    EntryTerms terms;
    WholeBarCode code;
  };
  // The run that holds `bar`'s prices, or none.
  const HeldRun* HeldRunOf(std::size_t bar) const;
  // The record of a bar of the run, made from the prices it holds.
  static Bar MadeRecord(const Bar& prices, const HeldRun& run);
  // Makes the records of the held bars from `bar` on, before a write
  // there: those bars hold their records from then on.
  void MakeHeldFrom(std::size_t bar);
  // Enters the sums of the bar's written stages `others` again at the end
  // of the list, then the last sums; the offset of the last.
  uint32_t Reenter(Bar& b, unsigned others);

  std::vector<Bar> bars_;
  std::vector<Sums> sums_;
  // The records from this one on are left over from an earlier run and
  // read as nothing written: a run writes its bars in order, each cleared
  // just before it is first written, instead of all at the run's start.
  std::size_t fresh_ = 0;
  std::vector<HeldRun> heldRuns_;
  // The end of the last held run (0: none).
  std::size_t heldEnd_ = 0;
};

inline DetailedEquityStore::WholeBarCode DetailedEquityStore::EnterWholeBar(double closed, double longClosed,
                                                                           int32_t direction) {
  // Every stage written with the same sums: what four writes leave.
  return {SumsIndex(closed, longClosed), 15u << kWrittenShift | (DirectionCode(direction) * 0x55u) << kDirectionShift};
}

inline void DetailedEquityStore::WriteWholeBar(std::size_t bar, int32_t time, DoublePair opens02, DoublePair opens13,
                                               WholeBarCode code) {
  Claim(bar, true);
  WriteWhole(bars_[bar], time, opens02, opens13, code);
}

inline DetailedEquityStore::WholeBars DetailedEquityStore::ClaimWholeBars(std::size_t from, std::size_t to) {
  // What Claim(bar, true) of each bar in turn leaves.
  if (from < heldEnd_) [[unlikely]] MakeHeldFrom(from);
  if (to > fresh_) {
    if (from > fresh_) ClearLeftOver(from);
    fresh_ = to;
  }
  return WholeBars(bars_.data());
}

inline void DetailedEquityStore::WholeBars::Write(std::size_t bar, int32_t time, DoublePair opens02,
                                                  DoublePair opens13, WholeBarCode code) const {
  WriteWhole(bars_[bar], time, opens02, opens13, code);
}

inline void DetailedEquityStore::WriteBar(std::size_t bar, int32_t time, const double (&opens)[4], double closed,
                                          double longClosed, int32_t direction) {
  const WholeBarCode code = EnterWholeBar(closed, longClosed, direction);
  WriteWholeBar(bar, time, DoublePair{opens[0], opens[2]}, DoublePair{opens[1], opens[3]}, code);
}

// One side of a run's detailed equity, or records held elsewhere, read as
// a list of QnDetailedEquity records (made on reading, so taken by value).
class DetailedEquityView {
 public:
  // No records.
  DetailedEquityView() = default;
  // Records of a list that outlives the view.
  explicit DetailedEquityView(const std::vector<QnDetailedEquity>& records) : records_(&records) {}
  // A side of a store that outlives the view; it reads what the store
  // holds at the time of each read.
  DetailedEquityView(const DetailedEquityStore& store, int side) : store_(&store), side_(side) {}

  std::size_t size() const { return store_ ? store_->size() : records_ ? records_->size() : 0; }
  bool empty() const { return size() == 0; }
  QnDetailedEquity operator[](std::size_t i) const { return store_ ? store_->Record(i, side_) : (*records_)[i]; }

  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = QnDetailedEquity;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = QnDetailedEquity;
    const_iterator() = default;
    const_iterator(const DetailedEquityView* view, std::size_t i) : view_(view), i_(i) {}
    QnDetailedEquity operator*() const { return (*view_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++i_;
      return before;
    }
    bool operator==(const const_iterator& other) const { return i_ == other.i_; }

   private:
    const DetailedEquityView* view_ = nullptr;
    std::size_t i_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  const std::vector<QnDetailedEquity>* records_ = nullptr;
  const DetailedEquityStore* store_ = nullptr;
  int side_ = kEquityAll;
};

}  // namespace QN2
