#pragma once
// Long series of doubles in memory that the kernel may back with 2 MB
// pages. A calculation over millions of bars streams its price series and
// its lines through memory; in 4 KB pages each stream crosses a page every
// 512 values, where the processor's prefetch stops and a walk of the page
// tables starts. Storage of 2 MB or more is advised for large pages before
// anything is written into it (the kernel only backs untouched memory with
// them at once); smaller storage, and a system without them, keeps the
// ordinary pages.
#include <cstddef>
#include <vector>

namespace QN2 {

// Storage of at least this many bytes is advised.
constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

// v.resize(n, fill): present values kept, new ones set to fill. New
// storage, where needed, grows as resize grows it (at least doubling) and
// is advised before the values are copied in.
void ResizeInLargePages(std::vector<double>& v, std::size_t n, double fill);

// v.reserve(n), the new storage advised in the same way.
void ReserveInLargePages(std::vector<double>& v, std::size_t n);

}  // namespace QN2
