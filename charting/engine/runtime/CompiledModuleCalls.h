#pragma once
// The steps of a compiled module's call that run on nearly every bar of a
// back-test, inline for the module itself and for the engine's loop over
// held bars.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "CompiledModule.h"
#include "Q2_IndEnv.h"
#include "StoreAlone.h"
#include "q2_capi.h"

namespace QN2 {

// Under the same taking of the views the bars behind are the ones seen
// before: each followed price is pointed at the bar and its clean reach
// is the distance back to the last bar seen not clean, within `reach`. Both
// are worked out from the bar itself, not from the last bar's values, so
// that no bar waits for the stores of the bar before. The mark is found by
// its bits (the same test as == for a value that is neither 0 nor NaN).
inline void CompiledModule::FollowPrice(Q2_ModuleView& view, int id, int bar, int reach) {
  constexpr uint64_t kNoValueBits = std::bit_cast<uint64_t>(NO_VALUE);
  const double* at = view.vec[id] + bar;
  view.at[id] = at;
  if (std::bit_cast<uint64_t>(*at) == kNoValueBits) unclean_[id] = bar;
  view.clean[id] = std::min(bar - unclean_[id], reach);
}

inline void CompiledModule::FollowNextBar(Q2_ModuleView& view, int bar, int reach) {
  // Mostly the close alone.
  if (followedAsked_ == 1 << Q2_CLOSE) {
    FollowPrice(view, Q2_CLOSE, bar, reach);
    return;
  }
  for (unsigned ids = static_cast<unsigned>(followedAsked_); ids != 0; ids &= ids - 1) {
    FollowPrice(view, std::countr_zero(ids), bar, reach);
  }
}

inline void CompiledModule::MoveView() {
  // Mostly the bar after the last call's, under the same taking of the
  // views, look-back limit and asked prices: only the bar's numbers and
  // the followed prices move on (the price vectors stay).
  Q2_ModuleView& view = *view_;
  const Q2_IndEnv& env = *env_;
  const int bar = env.GetCurrentBar();
  const int limit = env.GetMaxBarsBack();
  if (!(bar == nextBar_ && bar < length_ && limit == view.maxbarsback && env.ViewCount() == viewCount_ &&
        (view.asked & ((1 << kPrices) - 1)) == followedAsked_)) {
    MoveViewAfresh();
    return;
  }
  const int before = view.ser_index;
  view.bar = bar;
  view.ser_index = env.GetSeriesIndex();
  view.currentbar = bar - limit + 1;
  FollowNextBar(view, bar, std::min(bar, limit) + 1);
  nextBar_ = bar + 1;
  if (!(view.asked & Q2_ASKED_RING)) return;
  if (ringNext_ == bar) {
    // The ring slots of the bar before, one bar further back each: the
    // slot one bar back is the one the bar before was in. Each slot is
    // read by itself, on the next bar here and by the module.
    static_assert(Q2_RING_SLOTS == 4);
    const int slot0 = view.ring[0], slot1 = view.ring[1], slot2 = view.ring[2];
    StoreAlone(view.ring[3], slot2);
    StoreAlone(view.ring[2], slot1);
    StoreAlone(view.ring[1], slot0);
    StoreAlone(view.ring[0], before);
    ++ringNext_;
    return;
  }
  FollowRing(view);
  // Moved on from here while the ring has a slot for each of them (each
  // is then the bar's own slot less its offset, wrapped once).
  ringNext_ = limit + 1 >= Q2_RING_SLOTS ? bar + 1 : -2;
}

inline void CompiledModule::RunCode() { RunCode(call_, env_, *view_); }

inline void CompiledModule::RunCode(CallEntry call, Q2_IndEnv* env, Q2_ModuleView& view) {
  try {
    call(env, self_);
  } catch (...) {
    // The module's next call gives its variables back as this one found them.
    view.resume |= Q2_RESUME_FAILED;
    throw;
  }
}

inline void CompiledModule::CallInSpan() {
  MoveView();
  RunCode();
}

template <typename Advance, typename Guard, typename Ended>
inline void CompiledModule::CallOverCloses(int end, Advance advance, Guard guard, Ended ended) {
  // Over the span's bars the view, the environment and the series stay
  // (held in registers here); what MoveView asks of each bar that a call
  // may change is asked again after each one: the prices the module asked
  // for (a ring among them), the look-back limit, the taking of the views
  // and the bar. The series' length holds every bar of the span.
  Q2_ModuleView& view = *view_;
  Q2_IndEnv* const envAt = env_;
  const Q2_IndEnv& env = *envAt;
  const CallEntry call = call_;
  constexpr int kAsked = ((1 << kPrices) - 1) | Q2_ASKED_RING;
  if (followedAsked_ != 1 << Q2_CLOSE || end > length_) return;
  // A call whose close's clean reach is whole goes on over the bars after
  // its own itself: their closes are there, so the reach stays whole.
  const bool overBars = barsInOneCall_ && env.ModuleSpansFit();
  while (env.GetCurrentBar() + 1 < end) {
    const int bar = env.GetCurrentBar() + 1;
    const int limit = env.GetMaxBarsBack();
    if (!(bar == nextBar_ && limit == view.maxbarsback && env.ViewCount() == viewCount_ &&
          (view.asked & kAsked) == 1 << Q2_CLOSE)) {
      return;
    }
    advance();
    // MoveView's short way, without a ring.
    view.bar = bar;
    view.ser_index = env.GetSeriesIndex();
    view.currentbar = bar - limit + 1;
    FollowPrice(view, Q2_CLOSE, bar, std::min(bar, limit) + 1);
    nextBar_ = bar + 1;
    if (overBars && bar + 1 < end && view.clean[Q2_CLOSE] == limit + 1) {
      guard([&]() __attribute__((always_inline)) { RunCodeOverBars(call, envAt, view, bar, end); });
    } else {
      guard([&]() __attribute__((always_inline)) { RunCode(call, envAt, view); });
    }
    if (ended()) return;
  }
}

}  // namespace QN2
