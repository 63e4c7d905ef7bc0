#pragma once
// Two doubles in one SSE2 register. The bar path's four points are valued
// two at a time as the lanes of such pairs, each lane doing the very
// operations of one point, so the values are the same to the bit as one
// at a time.
namespace QN2 {

using DoublePair = double __attribute__((vector_size(16)));
// The result of comparing two pairs lane by lane: all bits set where true.
using LaneMask = long long __attribute__((vector_size(16)));

// Per lane: the lane of x where m is set, else the lane of y. A choice
// without a jump, in registers.
inline DoublePair Select(LaneMask m, DoublePair x, DoublePair y) {
  return (DoublePair)(((LaneMask)x & m) | ((LaneMask)y & ~m));
}

}  // namespace QN2
