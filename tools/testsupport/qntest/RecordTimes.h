#pragma once
// The `time` fields of a run of bar or tick records, for comparing what a
// store handed back with what a case expects.
#include <cstdint>
#include <vector>

namespace qntest {

template <typename Record>
std::vector<int32_t> Times(const std::vector<Record>& records) {
  std::vector<int32_t> out;
  out.reserve(records.size());
  for (const Record& r : records) out.push_back(r.time);
  return out;
}

}  // namespace qntest
