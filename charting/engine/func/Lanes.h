#pragma once
// Packs of doubles and of 64-bit integers worked lane by lane, two lanes
// (SSE2, every x86-64 processor) or four (AVX2, asked at run time). A pass
// written once over a pack type is built for both widths; each lane does
// the operations of one bar in the same order either way, so both widths
// give the same bits. The four-lane pack may only be used inside a
// function built for AVX2 (gnu::target), into which the pass is inlined.
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>  // declares the four-lane builtins for any target
#endif

namespace QN2 {
namespace QN2Func {

// The return of a 32-byte pack from these always-inlined helpers never
// crosses a call, so the warning about its calling convention does not
// apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__x86_64__)
// The processor's square root and sign mask of a pack, by width.
template <int W>
struct LaneOps;
template <>
struct LaneOps<2> {
  typedef double D __attribute__((vector_size(16)));
  [[gnu::always_inline]] static D Sqrt(D v) { return __builtin_ia32_sqrtpd(v); }
  [[gnu::always_inline]] static int Signs(D v) { return __builtin_ia32_movmskpd(v); }
};
template <>
struct LaneOps<4> {
  typedef double D __attribute__((vector_size(32)));
  [[gnu::always_inline]] static D Sqrt(D v) { return __builtin_ia32_sqrtpd256(v); }
  [[gnu::always_inline]] static int Signs(D v) { return __builtin_ia32_movmskpd256(v); }
};
#endif

template <int W>
struct Lanes {
  static constexpr int kWidth = W;
  typedef double D __attribute__((vector_size(8 * W)));
  typedef long long I __attribute__((vector_size(8 * W)));
  typedef unsigned long long U __attribute__((vector_size(8 * W)));

  [[gnu::always_inline]] static D Load(const double* p) {
    D v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  [[gnu::always_inline]] static I Load(const long long* p) {
    I v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  [[gnu::always_inline]] static void Store(double* p, D v) { std::memcpy(p, &v, sizeof v); }
  // A store past the caches, p on 16 bytes: a line far larger than the
  // caches is written without first being read in. Two lanes at a time,
  // so that 16 bytes of alignment serve either width. Stream() must be
  // followed by Fence() before another thread reads the line.
  [[gnu::always_inline]] static void Stream(double* p, D v) {
#if defined(__x86_64__)
    if constexpr (W % 2 == 0) {
      for (int k = 0; k < W; k += 2) {
        __m128d half;
        std::memcpy(&half, reinterpret_cast<const char*>(&v) + k * sizeof(double), sizeof half);
        _mm_stream_pd(p + k, half);
      }
      return;
    }
#endif
    Store(p, v);
  }
  [[gnu::always_inline]] static void Fence() {
#if defined(__x86_64__)
    _mm_sfence();
#endif
  }
  [[gnu::always_inline]] static D Splat(double x) { return D{} + x; }
  [[gnu::always_inline]] static I Splat(long long x) { return I{} + x; }

  [[gnu::always_inline]] static D Sqrt(D v) {
#if defined(__x86_64__)
    return LaneOps<W>::Sqrt(v);
#else
    for (int k = 0; k < W; ++k) v[k] = std::sqrt(v[k]);
    return v;
#endif
  }

  // The lanes of the mask that are set, lane k as bit k (0 where none is).
  // Read lane by lane from these bits, a rare use of the mask leaves the
  // pack in its register instead of spilling it to be indexed.
  [[gnu::always_inline]] static int Bits(I m) {
#if defined(__x86_64__)
    return LaneOps<W>::Signs((D)m);
#else
    int bits = 0;
    for (int k = 0; k < W; ++k) bits |= (m[k] != 0 ? 1 : 0) << k;
    return bits;
#endif
  }
};

#pragma GCC diagnostic pop

// True where the processor has four-lane operations on 64-bit integers as
// well as on doubles (AVX2). Asked once.
bool HasFourWideIntegers();

}  // namespace QN2Func
}  // namespace QN2
