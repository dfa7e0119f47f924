/*
 * Runs stereo biquad filters over blocks of float samples in double precision, with left and right
 * as the two lanes of one register. Each path loads a filter's history (two past inputs and two
 * past outputs per channel) from State, works through whole groups of four frames, finishes the
 * remaining frames one at a time, and writes the history back, so consecutive calls continue one
 * signal. Within a group, the feed-forward parts of all four frames are computed first. The
 * outputs then follow in pairs, and the second output of each pair is written in terms of the
 * outputs before the first. RunPair and RunFour put two or four filters in one register with AVX
 * or AVX-512, chosen by CPU features found at load, and SSE2 is the fallback.
 */
#include "engine/filter/stereo_biquad.h"

#include <immintrin.h>

namespace stereo_biquad {
namespace {

// Keeps the recursion away from subnormal numbers in silence: every input
// and output carries it (added to the feed-forward sum for both).
constexpr double kDenormalOffset = 1e-17;

// Forces each helper below into the loops that call it, including the loops compiled for AVX or
// AVX-512.
#define ALWAYS_INLINE inline __attribute__((always_inline))

// The coefficients are broadcast to both lanes, so one instruction serves both channels. c1 and c2
// let Pair reach the second frame's output directly. For example, a1 = -1.8 and a2 = 0.81 give c1
// = 3.24 - 0.81 = 2.43 and c2 = -1.458.
struct Constants {
  __m128d b0, b1, b2, a1, a2, c1, c2, k;
  explicit Constants(const Coefficients& c)
      : b0(_mm_set1_pd(c.b0)),
        b1(_mm_set1_pd(c.b1)),
        b2(_mm_set1_pd(c.b2)),
        a1(_mm_set1_pd(c.a1)),
        a2(_mm_set1_pd(c.a2)),
        // y[n+1] = F[n+1] - a1 F[n] + (a1^2 - a2) y[n-1] + a1 a2 y[n-2]
        c1(_mm_set1_pd(c.a1 * c.a1 - c.a2)),
        c2(_mm_set1_pd(c.a1 * c.a2)),
        k(_mm_set1_pd((c.b0 + c.b1 + c.b2 + 1.0) * kDenormalOffset)) {}
};

// The feed-forward part of one frame: ((b0 x + b1 x1) + b2 x2) + k.
ALWAYS_INLINE __m128d Feed(const Constants& k, __m128d x, __m128d x1, __m128d x2) {
  // This uses only inputs, never outputs, so the callers compute it for every frame of a group
  // before any recursion.
  return _mm_add_pd(
      _mm_add_pd(_mm_add_pd(_mm_mul_pd(k.b0, x), _mm_mul_pd(k.b1, x1)), _mm_mul_pd(k.b2, x2)), k.k);
}

// Two frames' outputs from their feed-forward parts: the second is written
// in terms of the outputs before the first, so the two do not wait for each
// other.
ALWAYS_INLINE void Pair(const Constants& k, __m128d fa, __m128d fb, __m128d& y1, __m128d& y2,
                        __m128d& ya, __m128d& yb) {
  // ya is the direct recursion. Substituting it into fb - a1 ya - a2 y1 gives fb - a1 fa + c2 y2 +
  // c1 y1, which is the form used for yb.
  ya = _mm_sub_pd(_mm_sub_pd(fa, _mm_mul_pd(k.a2, y2)), _mm_mul_pd(k.a1, y1));
  const __m128d g = _mm_sub_pd(fb, _mm_mul_pd(k.a1, fa));
  yb = _mm_add_pd(_mm_add_pd(g, _mm_mul_pd(k.c2, y2)), _mm_mul_pd(k.c1, y1));
  // After two frames the history moves on by two: yb is the newest output and ya the one before
  // it.
  y2 = ya;
  y1 = yb;
}

// Four frames' outputs, the channels in pairs, into the two channels.
ALWAYS_INLINE void StoreFour(__m128d ya, __m128d yb, __m128d yc, __m128d yd, float* left,
                             float* right) {
  // cvtpd_ps leaves each frame's two floats in the low half, and movelh joins two such halves,
  // frame by frame.
  const __m128 ab = _mm_movelh_ps(_mm_cvtpd_ps(ya), _mm_cvtpd_ps(yb));  // la ra lb rb
  const __m128 cd = _mm_movelh_ps(_mm_cvtpd_ps(yc), _mm_cvtpd_ps(yd));
  // Selector (2,0,2,0) takes elements 0 and 2 of each operand, which gives la lb lc ld. Selector
  // (3,1,3,1) gives the right channel the same way.
  _mm_storeu_ps(left, _mm_shuffle_ps(ab, cd, _MM_SHUFFLE(2, 0, 2, 0)));
  _mm_storeu_ps(right, _mm_shuffle_ps(ab, cd, _MM_SHUFFLE(3, 1, 3, 1)));
}

// The frames after the last whole four, one at a time.
ALWAYS_INLINE void Tail(const Constants& k, const float* leftIn, const float* rightIn,
                        float* leftOut, float* rightOut, int from, int frames, __m128d& x1,
                        __m128d& x2, __m128d& y1, __m128d& y2) {
  // This covers frames % 4 frames. For frames = 10, the groups handle 0..7 and this loop handles 8
  // and 9. For frames = 3 it handles all three.
  for (int i = from; i < frames; ++i) {
    // The upper two floats are zeros. cvtps_pd converts only the low two, left and right.
    const __m128d x = _mm_cvtps_pd(_mm_setr_ps(leftIn[i], rightIn[i], 0.0f, 0.0f));
    const __m128d y =
        _mm_sub_pd(_mm_sub_pd(Feed(k, x, x1, x2), _mm_mul_pd(k.a2, y2)), _mm_mul_pd(k.a1, y1));
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    // Only the stored output is rounded to float. The history keeps the double value.
    const __m128 out = _mm_cvtpd_ps(y);
    leftOut[i] = _mm_cvtss_f32(out);
    rightOut[i] = _mm_cvtss_f32(_mm_shuffle_ps(out, out, 1));
  }
}

// Each group of four is loaded before it is stored, and the tail reads a frame before writing it.
// Because of that order, the input and output arrays may be the same, and RunPair relies on this.
void RunSse2(const Coefficients& c, State& s, const float* leftIn, const float* rightIn,
             float* leftOut, float* rightOut, int frames) {
  const Constants k(c);
  // Each history field holds two doubles. Index 0 loads into the low lane, which is left, as the
  // unpack below also makes left the low lane.
  __m128d x1 = _mm_loadu_pd(s.x1), x2 = _mm_loadu_pd(s.x2);
  __m128d y1 = _mm_loadu_pd(s.y1), y2 = _mm_loadu_pd(s.y2);
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    const __m128 l = _mm_loadu_ps(leftIn + i), r = _mm_loadu_ps(rightIn + i);
    const __m128 lo = _mm_unpacklo_ps(l, r),
                 hi = _mm_unpackhi_ps(l, r);  // l0 r0 l1 r1, l2 r2 l3 r3
    // movehl brings frame 1 into the low half, because cvtps_pd converts only the low two floats.
    const __m128d xa = _mm_cvtps_pd(lo), xb = _mm_cvtps_pd(_mm_movehl_ps(lo, lo));
    const __m128d xc = _mm_cvtps_pd(hi), xd = _mm_cvtps_pd(_mm_movehl_ps(hi, hi));
    // Each frame's feed takes its two predecessors. Only fa and fb reach back to the history from
    // the previous group.
    const __m128d fa = Feed(k, xa, x1, x2), fb = Feed(k, xb, xa, x1);
    const __m128d fc = Feed(k, xc, xb, xa), fd = Feed(k, xd, xc, xb);
    __m128d ya, yb, yc, yd;
    // The order matters: the second Pair reads the y1 and y2 that the first one left.
    Pair(k, fa, fb, y1, y2, ya, yb);
    Pair(k, fc, fd, y1, y2, yc, yd);
    // The group's last two inputs become the history for the next group or for the tail.
    x2 = xc;
    x1 = xd;
    StoreFour(ya, yb, yc, yd, leftOut + i, rightOut + i);
  }
  // The tail continues from the same registers, so a frame count that is not a multiple of four
  // costs no state handling.
  Tail(k, leftIn, rightIn, leftOut, rightOut, i, frames, x1, x2, y1, y2);
  // Writing back doubles lets the next call resume exactly where this one stopped.
  _mm_storeu_pd(s.x1, x1);
  _mm_storeu_pd(s.x2, x2);
  _mm_storeu_pd(s.y1, y1);
  _mm_storeu_pd(s.y2, y2);
}

// Feed for two frames, one in each half.
__attribute__((target("avx"))) ALWAYS_INLINE __m256d FeedTwo(__m256d b0, __m256d b1, __m256d b2,
                                                             __m256d k, __m256d x, __m256d x1,
                                                             __m256d x2) {
  return _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(b0, x), _mm256_mul_pd(b1, x1)),
                                     _mm256_mul_pd(b2, x2)),
                       k);
}

// As RunSse2, the feed-forward parts of two frames in one 256-bit operation.
__attribute__((target("avx"))) void RunAvx(const Coefficients& c, State& s, const float* leftIn,
                                           const float* rightIn, float* leftOut, float* rightOut,
                                           int frames) {
  // k serves the 128-bit Pair and Tail steps. The 256-bit copies below use the same formulas, so
  // both widths use identical constants.
  const Constants k(c);
  const __m256d b0 = _mm256_set1_pd(c.b0), b1 = _mm256_set1_pd(c.b1), b2 = _mm256_set1_pd(c.b2);
  const __m256d kk = _mm256_set1_pd((c.b0 + c.b1 + c.b2 + 1.0) * kDenormalOffset);
  __m128d y1 = _mm_loadu_pd(s.y1), y2 = _mm_loadu_pd(s.y2);
  // The two inputs before the next frame: x2 low, x1 high.
  __m256d before = _mm256_set_m128d(_mm_loadu_pd(s.x1), _mm_loadu_pd(s.x2));
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    const __m128 l = _mm_loadu_ps(leftIn + i), r = _mm_loadu_ps(rightIn + i);
    // Four floats l0 r0 l1 r1 widen to four doubles, with frame 0 in the low 128 bits.
    const __m256d x01 = _mm256_cvtps_pd(_mm_unpacklo_ps(l, r));  // frames 0 | 1
    const __m256d x23 = _mm256_cvtps_pd(_mm_unpackhi_ps(l, r));  // frames 2 | 3
    // Each frame's one before and two before: the halves moved along by one.
    const __m256d f01 =
        FeedTwo(b0, b1, b2, kk, x01, _mm256_permute2f128_pd(before, x01, 0x21), before);
    // Selector 0x21 puts the first operand's high half low and the second operand's low half high.
    // For f01 this gives x1 | frame 0, and here it gives frame 1 | frame 2. The two-before inputs
    // are before (x2 | x1) and x01 (frame 0 | frame 1).
    const __m256d f23 = FeedTwo(b0, b1, b2, kk, x23, _mm256_permute2f128_pd(x01, x23, 0x21), x01);
    // Frame 2 in the low half and frame 3 in the high half keep the layout x2 low, x1 high for the
    // next group.
    before = x23;
    __m128d ya, yb, yc, yd;
    // The low half is the earlier frame of each pair and the high half the later one, which is the
    // order Pair expects.
    Pair(k, _mm256_castpd256_pd128(f01), _mm256_extractf128_pd(f01, 1), y1, y2, ya, yb);
    Pair(k, _mm256_castpd256_pd128(f23), _mm256_extractf128_pd(f23, 1), y1, y2, yc, yd);
    StoreFour(ya, yb, yc, yd, leftOut + i, rightOut + i);
  }
  // The history is split back into 128-bit x1 and x2 for Tail and for storing.
  __m128d x1 = _mm256_extractf128_pd(before, 1), x2 = _mm256_castpd256_pd128(before);
  Tail(k, leftIn, rightIn, leftOut, rightOut, i, frames, x1, x2, y1, y2);
  _mm_storeu_pd(s.x1, x1);
  _mm_storeu_pd(s.x2, x2);
  _mm_storeu_pd(s.y1, y1);
  _mm_storeu_pd(s.y2, y2);
}

// The constants of two filters, the first in the low half.
struct PairConstants {
  // The lanes run filter A left, A right, B left, B right.
  __m256d b0, b1, b2, a1, a2, c1, c2, k;
  __attribute__((target("avx"))) PairConstants(const Constants& a, const Constants& b)
      : b0(_mm256_set_m128d(b.b0, a.b0)),
        b1(_mm256_set_m128d(b.b1, a.b1)),
        b2(_mm256_set_m128d(b.b2, a.b2)),
        a1(_mm256_set_m128d(b.a1, a.a1)),
        a2(_mm256_set_m128d(b.a2, a.a2)),
        c1(_mm256_set_m128d(b.c1, a.c1)),
        c2(_mm256_set_m128d(b.c2, a.c2)),
        k(_mm256_set_m128d(b.k, a.k)) {}
};

// As Feed and Pair, lane by lane the same operations.
__attribute__((target("avx"))) ALWAYS_INLINE __m256d Feed4(const PairConstants& k, __m256d x,
                                                           __m256d x1, __m256d x2) {
  return _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(k.b0, x), _mm256_mul_pd(k.b1, x1)),
                                     _mm256_mul_pd(k.b2, x2)),
                       k.k);
}

// Each 128-bit half runs Pair's derivation for its own filter, using its own a1, a2, c1 and c2.
__attribute__((target("avx"))) ALWAYS_INLINE void Pair4(const PairConstants& k, __m256d fa,
                                                        __m256d fb, __m256d& y1, __m256d& y2,
                                                        __m256d& ya, __m256d& yb) {
  ya = _mm256_sub_pd(_mm256_sub_pd(fa, _mm256_mul_pd(k.a2, y2)), _mm256_mul_pd(k.a1, y1));
  const __m256d g = _mm256_sub_pd(fb, _mm256_mul_pd(k.a1, fa));
  yb = _mm256_add_pd(_mm256_add_pd(g, _mm256_mul_pd(k.c2, y2)), _mm256_mul_pd(k.c1, y1));
  y2 = ya;
  y1 = yb;
}

// Two filters' history in one register, the first in the low half.
__attribute__((target("avx"))) ALWAYS_INLINE __m256d LoadPair(const double* a, const double* b) {
  return _mm256_set_m128d(_mm_loadu_pd(b), _mm_loadu_pd(a));
}

__attribute__((target("avx"))) ALWAYS_INLINE void StorePair(__m256d v, double* a, double* b) {
  _mm_storeu_pd(a, _mm256_castpd256_pd128(v));
  _mm_storeu_pd(b, _mm256_extractf128_pd(v, 1));
}

// Filters both blocks in place over the same frame count, with one register holding one frame of
// all four channels.
__attribute__((target("avx"))) void RunPairAvx(const Coefficients& ca, State& sa, float* la,
                                               float* ra, const Coefficients& cb, State& sb,
                                               float* lb, float* rb, int frames) {
  const Constants ka(ca), kb(cb);
  const PairConstants k(ka, kb);
  __m256d x1 = LoadPair(sa.x1, sb.x1), x2 = LoadPair(sa.x2, sb.x2);
  __m256d y1 = LoadPair(sa.y1, sb.y1), y2 = LoadPair(sa.y2, sb.y2);
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    // Rows of channels in, rows of frames out: f0 = la0 ra0 lb0 rb0, ...
    __m128 f0 = _mm_loadu_ps(la + i), f1 = _mm_loadu_ps(ra + i), f2 = _mm_loadu_ps(lb + i),
           f3 = _mm_loadu_ps(rb + i);
    _MM_TRANSPOSE4_PS(f0, f1, f2, f3);
    // Each transposed row widens to four doubles in the lane order of PairConstants.
    const __m256d xa = _mm256_cvtps_pd(f0), xb = _mm256_cvtps_pd(f1);
    const __m256d xc = _mm256_cvtps_pd(f2), xd = _mm256_cvtps_pd(f3);
    const __m256d fa = Feed4(k, xa, x1, x2), fb = Feed4(k, xb, xa, x1);
    const __m256d fc = Feed4(k, xc, xb, xa), fd = Feed4(k, xd, xc, xb);
    __m256d ya, yb, yc, yd;
    Pair4(k, fa, fb, y1, y2, ya, yb);
    Pair4(k, fc, fd, y1, y2, yc, yd);
    x2 = xc;
    x1 = xd;
    __m128 o0 = _mm256_cvtpd_ps(ya), o1 = _mm256_cvtpd_ps(yb), o2 = _mm256_cvtpd_ps(yc),
           o3 = _mm256_cvtpd_ps(yd);
    // The transpose turns rows of frames back into rows of channels before storing.
    _MM_TRANSPOSE4_PS(o0, o1, o2, o3);
    _mm_storeu_ps(la + i, o0);
    _mm_storeu_ps(ra + i, o1);
    _mm_storeu_ps(lb + i, o2);
    _mm_storeu_ps(rb + i, o3);
  }
  // Remaining frames go one at a time, all four channels together, using the direct recursion.
  for (; i < frames; ++i) {
    const __m256d x = _mm256_cvtps_pd(_mm_setr_ps(la[i], ra[i], lb[i], rb[i]));
    const __m256d y = _mm256_sub_pd(_mm256_sub_pd(Feed4(k, x, x1, x2), _mm256_mul_pd(k.a2, y2)),
                                    _mm256_mul_pd(k.a1, y1));
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    // _mm_store_ps needs 16-byte alignment, which this buffer provides.
    alignas(16) float out[4];
    _mm_store_ps(out, _mm256_cvtpd_ps(y));
    la[i] = out[0];
    ra[i] = out[1];
    lb[i] = out[2];
    rb[i] = out[3];
  }
  // The low half goes back to filter A and the high half to filter B.
  StorePair(x1, sa.x1, sb.x1);
  StorePair(x2, sa.x2, sb.x2);
  StorePair(y1, sa.y1, sb.y1);
  StorePair(y2, sa.y2, sb.y2);
}

// GCC 12's AVX-512 conversions start from an "undefined" register it then
// calls uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// The constants of four filters, two lanes (left, right) each, in order.
struct FourConstants {
  // The lanes run filter 0 left, filter 0 right, filter 1 left, and so on to filter 3 right.
  __m512d b0, b1, b2, a1, a2, c1, c2, k;
  __attribute__((target("avx512f"))) explicit FourConstants(const Channels (&f)[4]) {
    // Each row is exactly 64 bytes and the array is 64-byte aligned, so every row meets the
    // alignment that _mm512_load_pd requires.
    alignas(64) double v[8][8];  // b0 b1 b2 a1 a2 c1 c2 k, each in eight lanes
    for (int i = 0; i < 4; ++i) {
      const Coefficients& c = *f[i].c;
      // As Constants computes them, so every path has the same values.
      const double w[8] = {c.b0, c.b1, c.b2, c.a1, c.a2, c.a1 * c.a1 - c.a2, c.a1 * c.a2,
                           (c.b0 + c.b1 + c.b2 + 1.0) * kDenormalOffset};
      // Both channels of filter i share its coefficients, in lanes 2i and 2i+1.
      for (int j = 0; j < 8; ++j) v[j][2 * i] = v[j][2 * i + 1] = w[j];
    }
    b0 = _mm512_load_pd(v[0]);
    b1 = _mm512_load_pd(v[1]);
    b2 = _mm512_load_pd(v[2]);
    a1 = _mm512_load_pd(v[3]);
    a2 = _mm512_load_pd(v[4]);
    c1 = _mm512_load_pd(v[5]);
    c2 = _mm512_load_pd(v[6]);
    k = _mm512_load_pd(v[7]);
  }
};

// This is Feed across eight lanes, one per channel of the four filters.
__attribute__((target("avx512f"))) ALWAYS_INLINE __m512d Feed8(const FourConstants& k, __m512d x,
                                                              __m512d x1, __m512d x2) {
  return _mm512_add_pd(_mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(k.b0, x), _mm512_mul_pd(k.b1, x1)),
                                     _mm512_mul_pd(k.b2, x2)),
                       k.k);
}

// This is Pair across eight lanes. Each filter's lanes use only its own constants.
__attribute__((target("avx512f"))) ALWAYS_INLINE void Pair8(const FourConstants& k, __m512d fa,
                                                           __m512d fb, __m512d& y1, __m512d& y2,
                                                           __m512d& ya, __m512d& yb) {
  ya = _mm512_sub_pd(_mm512_sub_pd(fa, _mm512_mul_pd(k.a2, y2)), _mm512_mul_pd(k.a1, y1));
  const __m512d g = _mm512_sub_pd(fb, _mm512_mul_pd(k.a1, fa));
  yb = _mm512_add_pd(_mm512_add_pd(g, _mm512_mul_pd(k.c2, y2)), _mm512_mul_pd(k.c1, y1));
  y2 = ya;
  y1 = yb;
}

// The four filters' history of one kind (x1, x2, y1 or y2) in one register.
__attribute__((target("avx512f"))) ALWAYS_INLINE __m512d LoadFour(const Channels (&f)[4],
                                                                 double (State::*field)[2]) {
  // field selects x1, x2, y1 or y2 through a member pointer. Index 0 (left) goes to lane 2i and
  // index 1 (right) to lane 2i+1.
  alignas(64) double v[8];
  for (int i = 0; i < 4; ++i) {
    v[2 * i] = ((*f[i].state).*field)[0];
    v[2 * i + 1] = ((*f[i].state).*field)[1];
  }
  return _mm512_load_pd(v);
}

__attribute__((target("avx512f"))) ALWAYS_INLINE void StoreFour(__m512d x, const Channels (&f)[4],
                                                               double (State::*field)[2]) {
  alignas(64) double v[8];
  // The aligned store empties the register before its lanes return to the four State objects.
  _mm512_store_pd(v, x);
  for (int i = 0; i < 4; ++i) {
    ((*f[i].state).*field)[0] = v[2 * i];
    ((*f[i].state).*field)[1] = v[2 * i + 1];
  }
}

// Filters each of the four filters' channels in place, holding one frame of all eight channels in
// one register.
__attribute__((target("avx512f"))) void RunFourAvx512(const Channels (&f)[4], int frames) {
  const FourConstants k(f);
  __m512d x1 = LoadFour(f, &State::x1), x2 = LoadFour(f, &State::x2);
  __m512d y1 = LoadFour(f, &State::y1), y2 = LoadFour(f, &State::y2);
  float* l0 = f[0].left; float* r0 = f[0].right;
  float* l1 = f[1].left; float* r1 = f[1].right;
  float* l2 = f[2].left; float* r2 = f[2].right;
  float* l3 = f[3].left; float* r3 = f[3].right;
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    // Rows of channels in, rows of frames out, for each half of the filters.
    __m128 a0 = _mm_loadu_ps(l0 + i), a1 = _mm_loadu_ps(r0 + i), a2 = _mm_loadu_ps(l1 + i),
           a3 = _mm_loadu_ps(r1 + i);
    __m128 b0 = _mm_loadu_ps(l2 + i), b1 = _mm_loadu_ps(r2 + i), b2 = _mm_loadu_ps(l3 + i),
           b3 = _mm_loadu_ps(r3 + i);
    // The first transpose covers filters 0 and 1, and the second covers filters 2 and 3.
    // Afterwards a0 holds frame 0 as l0 r0 l1 r1.
    _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
    _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
    // Filters 2 and 3 go in the upper half, matching FourConstants' lane order.
    const __m512d xa = _mm512_cvtps_pd(_mm256_set_m128(b0, a0));
    const __m512d xb = _mm512_cvtps_pd(_mm256_set_m128(b1, a1));
    const __m512d xc = _mm512_cvtps_pd(_mm256_set_m128(b2, a2));
    const __m512d xd = _mm512_cvtps_pd(_mm256_set_m128(b3, a3));
    const __m512d fa = Feed8(k, xa, x1, x2), fb = Feed8(k, xb, xa, x1);
    const __m512d fc = Feed8(k, xc, xb, xa), fd = Feed8(k, xd, xc, xb);
    __m512d ya, yb, yc, yd;
    Pair8(k, fa, fb, y1, y2, ya, yb);
    Pair8(k, fc, fd, y1, y2, yc, yd);
    x2 = xc;
    x1 = xd;
    // Narrowing gives eight floats per frame. The low 128 bits are filters 0 and 1, and the high
    // 128 bits are filters 2 and 3.
    const __m256 oa = _mm512_cvtpd_ps(ya), ob = _mm512_cvtpd_ps(yb), oc = _mm512_cvtpd_ps(yc),
                 od = _mm512_cvtpd_ps(yd);
    a0 = _mm256_castps256_ps128(oa);
    a1 = _mm256_castps256_ps128(ob);
    a2 = _mm256_castps256_ps128(oc);
    a3 = _mm256_castps256_ps128(od);
    b0 = _mm256_extractf128_ps(oa, 1);
    b1 = _mm256_extractf128_ps(ob, 1);
    b2 = _mm256_extractf128_ps(oc, 1);
    b3 = _mm256_extractf128_ps(od, 1);
    // Transposing back gives each channel its four consecutive frames, stored over the input.
    _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
    _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
    _mm_storeu_ps(l0 + i, a0);
    _mm_storeu_ps(r0 + i, a1);
    _mm_storeu_ps(l1 + i, a2);
    _mm_storeu_ps(r1 + i, a3);
    _mm_storeu_ps(l2 + i, b0);
    _mm_storeu_ps(r2 + i, b1);
    _mm_storeu_ps(l3 + i, b2);
    _mm_storeu_ps(r3 + i, b3);
  }
  // Remaining frames go one at a time, using the direct recursion across all eight lanes.
  for (; i < frames; ++i) {
    const __m512d x = _mm512_cvtps_pd(
        _mm256_setr_ps(l0[i], r0[i], l1[i], r1[i], l2[i], r2[i], l3[i], r3[i]));
    const __m512d y = _mm512_sub_pd(_mm512_sub_pd(Feed8(k, x, x1, x2), _mm512_mul_pd(k.a2, y2)),
                                    _mm512_mul_pd(k.a1, y1));
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    // _mm256_store_ps needs 32-byte alignment, which this buffer provides.
    alignas(32) float out[8];
    _mm256_store_ps(out, _mm512_cvtpd_ps(y));
    l0[i] = out[0];
    r0[i] = out[1];
    l1[i] = out[2];
    r1[i] = out[3];
    l2[i] = out[4];
    r2[i] = out[5];
    l3[i] = out[6];
    r3[i] = out[7];
  }
  StoreFour(x1, f, &State::x1);
  StoreFour(x2, f, &State::x2);
  StoreFour(y1, f, &State::y1);
  StoreFour(y2, f, &State::y2);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// This runs during static initialization, so it initializes the compiler's CPU-feature data before
// querying it.
bool DetectAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f");
}

const bool hasAvx512 = DetectAvx512();

bool DetectAvx() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx");
}

// Found when the library loads, so the audio thread never asks.
const bool hasAvx = DetectAvx();

}  // namespace

// kAvx512 needs AVX-512F and kSse2 is always available. Any other path needs AVX.
bool Available(Path path) {
  if (path == Path::kAvx512) return hasAvx512;
  return path == Path::kSse2 || hasAvx;
}

// kAvx runs RunAvx only when the CPU has AVX. Every other request, including kAvx512, runs SSE2.
void Run(Path path, const Coefficients& c, State& s, const float* leftIn, const float* rightIn,
         float* leftOut, float* rightOut, int frames) {
  if (path == Path::kAvx && hasAvx) {
    RunAvx(c, s, leftIn, rightIn, leftOut, rightOut, frames);
  } else {
    RunSse2(c, s, leftIn, rightIn, leftOut, rightOut, frames);
  }
}

// Uses AVX when present, otherwise SSE2.
void Run(const Coefficients& c, State& s, const float* leftIn, const float* rightIn, float* leftOut,
         float* rightOut, int frames) {
  Run(hasAvx ? Path::kAvx : Path::kSse2, c, s, leftIn, rightIn, leftOut, rightOut, frames);
}

// Without AVX, each filter runs on its own, in place, with its own history.
void RunPair(Path path, const Coefficients& ca, State& sa, float* leftA, float* rightA,
             const Coefficients& cb, State& sb, float* leftB, float* rightB, int frames) {
  if (path == Path::kAvx && hasAvx) {
    RunPairAvx(ca, sa, leftA, rightA, cb, sb, leftB, rightB, frames);
    return;
  }
  RunSse2(ca, sa, leftA, rightA, leftA, rightA, frames);
  RunSse2(cb, sb, leftB, rightB, leftB, rightB, frames);
}

void RunPair(const Coefficients& ca, State& sa, float* leftA, float* rightA,
             const Coefficients& cb, State& sb, float* leftB, float* rightB, int frames) {
  RunPair(hasAvx ? Path::kAvx : Path::kSse2, ca, sa, leftA, rightA, cb, sb, leftB, rightB, frames);
}

// Uses AVX-512 only when it is both requested and present. Otherwise filters 0 and 1, then 2 and
// 3, go through RunPair with the same path.
void RunFour(Path path, const Channels (&f)[4], int frames) {
  if (path == Path::kAvx512 && hasAvx512) {
    RunFourAvx512(f, frames);
    return;
  }
  for (int i = 0; i < 4; i += 2) {
    RunPair(path, *f[i].c, *f[i].state, f[i].left, f[i].right, *f[i + 1].c, *f[i + 1].state,
            f[i + 1].left, f[i + 1].right, frames);
  }
}

// Picks the widest path the CPU supports.
void RunFour(const Channels (&f)[4], int frames) {
  RunFour(hasAvx512 ? Path::kAvx512 : hasAvx ? Path::kAvx : Path::kSse2, f, frames);
}

}  // namespace stereo_biquad
