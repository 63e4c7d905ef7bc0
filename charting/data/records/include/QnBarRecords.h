#pragma once
// Cutting sorted runs of bar and tick records (QN2::QnCandleData,
// QN2::QnTickData) by time and count, as the bar data store and the bar
// cache read and erase them. Records are in ascending `time` order (equal
// times may repeat); every cut is found by binary search on `time`, a
// signed 32-bit comparison. A tick is cut by its `time`, never by its
// trading day.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace QnBarRecords {

// A half-open range of record indices.
using Span = std::pair<size_t, size_t>;

template <typename Record>
size_t FirstAtOrAfter(const std::vector<Record>& all, int32_t from) {
  auto it = std::lower_bound(all.begin(), all.end(), from,
                             [](const Record& r, int32_t t) { return r.time < t; });
  return static_cast<size_t>(it - all.begin());
}

// One past the last record whose time is not after `to`.
template <typename Record>
size_t EndAtOrBefore(const std::vector<Record>& all, int32_t to) {
  auto it = std::upper_bound(all.begin(), all.end(), to,
                             [](int32_t t, const Record& r) { return t < r.time; });
  return static_cast<size_t>(it - all.begin());
}

// from <= time <= to; empty when nothing lies there.
template <typename Record>
Span RangeSpan(const std::vector<Record>& all, int32_t from, int32_t to) {
  const size_t first = FirstAtOrAfter(all, from);
  const size_t end = EndAtOrBefore(all, to);
  return end > first ? Span(first, end) : Span(first, first);
}

// At most `count` records from the first at or after `from`.
template <typename Record>
Span FirstSpan(const std::vector<Record>& all, int32_t from, int64_t count) {
  const size_t first = FirstAtOrAfter(all, from);
  const size_t room = all.size() - first;
  return Span(first, first + std::min<size_t>(room, static_cast<size_t>(count)));
}

// At most `count` records ending with the last at or before `to`.
template <typename Record>
Span LastSpan(const std::vector<Record>& all, int32_t to, int64_t count) {
  const size_t end = EndAtOrBefore(all, to);
  return Span(end - std::min<size_t>(end, static_cast<size_t>(count)), end);
}

// The store's rule: from, to and count all 0 pick every record; count 0 the
// range [from, to]; count > 0 the first count from `from`; count < 0 the
// last -count up to `to`.
template <typename Record>
Span PickSpan(const std::vector<Record>& all, int32_t from, int32_t to, int32_t count) {
  if (from == 0 && to == 0 && count == 0) return Span(0, all.size());
  if (count == 0) return RangeSpan(all, from, to);
  if (count > 0) return FirstSpan(all, from, count);
  return LastSpan(all, to, -static_cast<int64_t>(count));
}

template <typename Record>
void CopySpan(const std::vector<Record>& all, Span span, std::vector<Record>& out) {
  out.assign(all.begin() + static_cast<std::ptrdiff_t>(span.first),
             all.begin() + static_cast<std::ptrdiff_t>(span.second));
}

template <typename Record>
void SelectRecords(const std::vector<Record>& all, int32_t from, int32_t to, int32_t count,
                   std::vector<Record>& out) {
  CopySpan(all, PickSpan(all, from, to, count), out);
}

// Removes what SelectRecords would pick; the rest keeps its order.
template <typename Record>
void EraseRecords(std::vector<Record>& all, int32_t from, int32_t to, int32_t count) {
  const Span span = PickSpan(all, from, to, count);
  all.erase(all.begin() + static_cast<std::ptrdiff_t>(span.first),
            all.begin() + static_cast<std::ptrdiff_t>(span.second));
}

}  // namespace QnBarRecords
