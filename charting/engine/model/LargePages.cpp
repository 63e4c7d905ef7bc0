#include "LargePages.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace QN2 {

namespace {

// Asks for large pages over the whole 2 MB pages within [p, p + bytes):
// only those can be backed by one, and the advice must not reach memory
// outside the storage.
void Advise(void* p, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kLargePageBytes - 1);
  // A hint: where the kernel refuses it, the storage keeps small pages.
  if (from < to) (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

// New storage for at least n values, advised, holding v's values.
void MoveToAdvised(std::vector<double>& v, std::size_t n) {
  std::vector<double> fresh;
  fresh.reserve(n);
  Advise(fresh.data(), n * sizeof(double));
  fresh.assign(v.begin(), v.end());
  v.swap(fresh);
}

}  // namespace

void ResizeInLargePages(std::vector<double>& v, std::size_t n, double fill) {
  if (n > v.capacity() && n * sizeof(double) >= kLargePageBytes && n <= v.max_size())
    MoveToAdvised(v, std::max(n, 2 * v.size()));
  v.resize(n, fill);
}

void ReserveInLargePages(std::vector<double>& v, std::size_t n) {
  if (n > v.capacity() && n * sizeof(double) >= kLargePageBytes && n <= v.max_size()) MoveToAdvised(v, n);
  v.reserve(n);
}

}  // namespace QN2
