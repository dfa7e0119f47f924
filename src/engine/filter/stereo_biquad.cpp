#include "engine/filter/stereo_biquad.h"

#include <immintrin.h>

namespace stereo_biquad {
namespace {

// Keeps the recursion away from subnormal numbers in silence: every input
// and output carries it (added to the feed-forward sum for both).
constexpr double kDenormalOffset = 1e-17;

#define ALWAYS_INLINE inline __attribute__((always_inline))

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
  return _mm_add_pd(
      _mm_add_pd(_mm_add_pd(_mm_mul_pd(k.b0, x), _mm_mul_pd(k.b1, x1)), _mm_mul_pd(k.b2, x2)), k.k);
}

// Two frames' outputs from their feed-forward parts: the second is written
// in terms of the outputs before the first, so the two do not wait for each
// other.
ALWAYS_INLINE void Pair(const Constants& k, __m128d fa, __m128d fb, __m128d& y1, __m128d& y2,
                        __m128d& ya, __m128d& yb) {
  ya = _mm_sub_pd(_mm_sub_pd(fa, _mm_mul_pd(k.a2, y2)), _mm_mul_pd(k.a1, y1));
  const __m128d g = _mm_sub_pd(fb, _mm_mul_pd(k.a1, fa));
  yb = _mm_add_pd(_mm_add_pd(g, _mm_mul_pd(k.c2, y2)), _mm_mul_pd(k.c1, y1));
  y2 = ya;
  y1 = yb;
}

// Four frames' outputs, the channels in pairs, into the two channels.
ALWAYS_INLINE void StoreFour(__m128d ya, __m128d yb, __m128d yc, __m128d yd, float* left,
                             float* right) {
  const __m128 ab = _mm_movelh_ps(_mm_cvtpd_ps(ya), _mm_cvtpd_ps(yb));  // la ra lb rb
  const __m128 cd = _mm_movelh_ps(_mm_cvtpd_ps(yc), _mm_cvtpd_ps(yd));
  _mm_storeu_ps(left, _mm_shuffle_ps(ab, cd, _MM_SHUFFLE(2, 0, 2, 0)));
  _mm_storeu_ps(right, _mm_shuffle_ps(ab, cd, _MM_SHUFFLE(3, 1, 3, 1)));
}

// The frames after the last whole four, one at a time.
ALWAYS_INLINE void Tail(const Constants& k, const float* leftIn, const float* rightIn,
                        float* leftOut, float* rightOut, int from, int frames, __m128d& x1,
                        __m128d& x2, __m128d& y1, __m128d& y2) {
  for (int i = from; i < frames; ++i) {
    const __m128d x = _mm_cvtps_pd(_mm_setr_ps(leftIn[i], rightIn[i], 0.0f, 0.0f));
    const __m128d y =
        _mm_sub_pd(_mm_sub_pd(Feed(k, x, x1, x2), _mm_mul_pd(k.a2, y2)), _mm_mul_pd(k.a1, y1));
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    const __m128 out = _mm_cvtpd_ps(y);
    leftOut[i] = _mm_cvtss_f32(out);
    rightOut[i] = _mm_cvtss_f32(_mm_shuffle_ps(out, out, 1));
  }
}

void RunSse2(const Coefficients& c, State& s, const float* leftIn, const float* rightIn,
             float* leftOut, float* rightOut, int frames) {
  const Constants k(c);
  __m128d x1 = _mm_loadu_pd(s.x1), x2 = _mm_loadu_pd(s.x2);
  __m128d y1 = _mm_loadu_pd(s.y1), y2 = _mm_loadu_pd(s.y2);
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    const __m128 l = _mm_loadu_ps(leftIn + i), r = _mm_loadu_ps(rightIn + i);
    const __m128 lo = _mm_unpacklo_ps(l, r),
                 hi = _mm_unpackhi_ps(l, r);  // l0 r0 l1 r1, l2 r2 l3 r3
    const __m128d xa = _mm_cvtps_pd(lo), xb = _mm_cvtps_pd(_mm_movehl_ps(lo, lo));
    const __m128d xc = _mm_cvtps_pd(hi), xd = _mm_cvtps_pd(_mm_movehl_ps(hi, hi));
    const __m128d fa = Feed(k, xa, x1, x2), fb = Feed(k, xb, xa, x1);
    const __m128d fc = Feed(k, xc, xb, xa), fd = Feed(k, xd, xc, xb);
    __m128d ya, yb, yc, yd;
    Pair(k, fa, fb, y1, y2, ya, yb);
    Pair(k, fc, fd, y1, y2, yc, yd);
    x2 = xc;
    x1 = xd;
    StoreFour(ya, yb, yc, yd, leftOut + i, rightOut + i);
  }
  Tail(k, leftIn, rightIn, leftOut, rightOut, i, frames, x1, x2, y1, y2);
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
  const Constants k(c);
  const __m256d b0 = _mm256_set1_pd(c.b0), b1 = _mm256_set1_pd(c.b1), b2 = _mm256_set1_pd(c.b2);
  const __m256d kk = _mm256_set1_pd((c.b0 + c.b1 + c.b2 + 1.0) * kDenormalOffset);
  __m128d y1 = _mm_loadu_pd(s.y1), y2 = _mm_loadu_pd(s.y2);
  // The two inputs before the next frame: x2 low, x1 high.
  __m256d before = _mm256_set_m128d(_mm_loadu_pd(s.x1), _mm_loadu_pd(s.x2));
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    const __m128 l = _mm_loadu_ps(leftIn + i), r = _mm_loadu_ps(rightIn + i);
    const __m256d x01 = _mm256_cvtps_pd(_mm_unpacklo_ps(l, r));  // frames 0 | 1
    const __m256d x23 = _mm256_cvtps_pd(_mm_unpackhi_ps(l, r));  // frames 2 | 3
    // Each frame's one before and two before: the halves moved along by one.
    const __m256d f01 =
        FeedTwo(b0, b1, b2, kk, x01, _mm256_permute2f128_pd(before, x01, 0x21), before);
    const __m256d f23 = FeedTwo(b0, b1, b2, kk, x23, _mm256_permute2f128_pd(x01, x23, 0x21), x01);
    before = x23;
    __m128d ya, yb, yc, yd;
    Pair(k, _mm256_castpd256_pd128(f01), _mm256_extractf128_pd(f01, 1), y1, y2, ya, yb);
    Pair(k, _mm256_castpd256_pd128(f23), _mm256_extractf128_pd(f23, 1), y1, y2, yc, yd);
    StoreFour(ya, yb, yc, yd, leftOut + i, rightOut + i);
  }
  __m128d x1 = _mm256_extractf128_pd(before, 1), x2 = _mm256_castpd256_pd128(before);
  Tail(k, leftIn, rightIn, leftOut, rightOut, i, frames, x1, x2, y1, y2);
  _mm_storeu_pd(s.x1, x1);
  _mm_storeu_pd(s.x2, x2);
  _mm_storeu_pd(s.y1, y1);
  _mm_storeu_pd(s.y2, y2);
}

// The constants of two filters, the first in the low half.
struct PairConstants {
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
    _MM_TRANSPOSE4_PS(o0, o1, o2, o3);
    _mm_storeu_ps(la + i, o0);
    _mm_storeu_ps(ra + i, o1);
    _mm_storeu_ps(lb + i, o2);
    _mm_storeu_ps(rb + i, o3);
  }
  for (; i < frames; ++i) {
    const __m256d x = _mm256_cvtps_pd(_mm_setr_ps(la[i], ra[i], lb[i], rb[i]));
    const __m256d y = _mm256_sub_pd(_mm256_sub_pd(Feed4(k, x, x1, x2), _mm256_mul_pd(k.a2, y2)),
                                    _mm256_mul_pd(k.a1, y1));
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    alignas(16) float out[4];
    _mm_store_ps(out, _mm256_cvtpd_ps(y));
    la[i] = out[0];
    ra[i] = out[1];
    lb[i] = out[2];
    rb[i] = out[3];
  }
  StorePair(x1, sa.x1, sb.x1);
  StorePair(x2, sa.x2, sb.x2);
  StorePair(y1, sa.y1, sb.y1);
  StorePair(y2, sa.y2, sb.y2);
}

bool DetectAvx() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx");
}

// Found when the library loads, so the audio thread never asks.
const bool hasAvx = DetectAvx();

}  // namespace

bool Available(Path path) {
  return path == Path::kSse2 || hasAvx;
}

void Run(Path path, const Coefficients& c, State& s, const float* leftIn, const float* rightIn,
         float* leftOut, float* rightOut, int frames) {
  if (path == Path::kAvx && hasAvx) {
    RunAvx(c, s, leftIn, rightIn, leftOut, rightOut, frames);
  } else {
    RunSse2(c, s, leftIn, rightIn, leftOut, rightOut, frames);
  }
}

void Run(const Coefficients& c, State& s, const float* leftIn, const float* rightIn, float* leftOut,
         float* rightOut, int frames) {
  Run(hasAvx ? Path::kAvx : Path::kSse2, c, s, leftIn, rightIn, leftOut, rightOut, frames);
}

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

}  // namespace stereo_biquad
