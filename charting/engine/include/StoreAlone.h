#pragma once
// A store the compiler keeps to itself, not merged with the stores beside
// it into one wider store.
//
// Values the engine writes on one bar and reads back one by one on the
// next (the ring slots of a module's view, a position's profit extremes)
// are stored one by one for that reason: merged, each read would be a
// load of part of a wider store, which some processors serve only once
// the store has reached the cache instead of from the store queue. In a
// back-test the queue is mostly full of stores into the run's results, so
// that wait is long.
namespace QN2 {

template <typename T>
[[gnu::always_inline]] inline void StoreAlone(T& slot, T value) {
  slot = value;
  // The store must be in memory here, and the slot may have changed.
  asm volatile("" : "+m"(slot));
}

}  // namespace QN2
