#include "engine/oscillators/unison_osc.h"

#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr double kOne = 65536.0;  // 1.0 in 16.16 fixed point
constexpr int kFracMask = 0xFFFF;
constexpr int kMaxSegmentFrames = 1 << 30;

// Frames a segment covers: int(next time - time), never negative, and
// bounded so positions cannot overflow.
int SegmentFrames(float from, float to) {
  const float d = to - from;
  if (!(d > 0.0f)) return 0;  // also NaN
  return d < static_cast<float>(kMaxSegmentFrames) ? static_cast<int>(d) : kMaxSegmentFrames;
}

// The 16.16 step for s samples per frame, taken modulo the wave so that a
// single subtraction at a wrap keeps the phase inside it.
std::uint64_t FixedStep(float step, std::uint64_t wrap) {
  double d = std::trunc(static_cast<double>(step) * kOne);
  const double w = static_cast<double>(wrap);
  if (d >= 0.0 && d < w) return static_cast<std::uint64_t>(d);
  if (!std::isfinite(d)) return 0;
  d = std::fmod(d, w);
  if (d < 0.0) d += w;
  return static_cast<std::uint64_t>(d);
}

// Frames from phase on that still lie inside the cycle.
std::uint64_t FramesBeforeWrap(std::uint64_t phase, std::uint64_t delta, std::uint64_t wrap) {
  const std::uint64_t room = wrap - 1 - phase;
  if (room <= UINT32_MAX && delta <= UINT32_MAX) {
    return static_cast<std::uint32_t>(room) / static_cast<std::uint32_t>(delta) + 1;
  }
  return room / delta + 1;
}

// Each of m0..m3 summed over its four lanes as (0 + 2) + (1 + 3), the sums
// in lanes 0..3.
inline __m128 LaneSums(__m128 m0, __m128 m1, __m128 m2, __m128 m3) {
  const __m128 s01 = _mm_add_ps(_mm_unpacklo_ps(m0, m1), _mm_unpackhi_ps(m0, m1));
  const __m128 s23 = _mm_add_ps(_mm_unpacklo_ps(m2, m3), _mm_unpackhi_ps(m2, m3));
  return _mm_add_ps(_mm_movelh_ps(s01, s23), _mm_movehl_ps(s23, s01));
}

inline float LaneSum(__m128 m) {
  const __m128 halves = _mm_add_ps(m, _mm_movehl_ps(m, m));
  return _mm_cvtss_f32(_mm_add_ss(halves, _mm_shuffle_ps(halves, halves, 1)));
}

inline __m128 Broadcast(__m128 v, int lane) {
  switch (lane) {
    case 0:
      return _mm_shuffle_ps(v, v, 0x00);
    case 1:
      return _mm_shuffle_ps(v, v, 0x55);
    case 2:
      return _mm_shuffle_ps(v, v, 0xAA);
    default:
      return _mm_shuffle_ps(v, v, 0xFF);
  }
}

inline float Fraction(std::uint64_t p) {
  return static_cast<float>(static_cast<int>(p & kFracMask)) * static_cast<float>(1.0 / kOne);
}

// One copy's frames inside one cycle (or a whole run, when nothing it
// takes at a cycle start moves): weights, pan and step hold throughout.
struct Chunk {
  std::uint64_t phase;
  std::uint64_t delta;
  __m128 weights;
  float leftGain, rightGain;
  float amplitude, slope;  // the level at frame 0 of the run and its change a frame
  int first;               // the chunk's first frame, counted from the run start
  int frames;
  float* left;  // at the run start
  float* right;
  std::uint64_t wrapMask;  // length << 16, less one: the phase wraps inside the chunk

  // Adds four frames' mono values from frame f of the run, scaled by the
  // level and the pan gains (as mono x (level x gain)). A level that holds
  // is the same at every frame: kRamp false.
  template <bool kRamp>
  void AddFour(__m128 mono, __m128 frame, int f) const {
    __m128 level = _mm_set1_ps(amplitude);
    if constexpr (kRamp) level = _mm_add_ps(level, _mm_mul_ps(_mm_set1_ps(slope), frame));
    float* l = left + f;
    float* r = right + f;
    _mm_storeu_ps(
        l, _mm_add_ps(_mm_loadu_ps(l), _mm_mul_ps(mono, _mm_mul_ps(level, _mm_set1_ps(leftGain)))));
    _mm_storeu_ps(r, _mm_add_ps(_mm_loadu_ps(r),
                                _mm_mul_ps(mono, _mm_mul_ps(level, _mm_set1_ps(rightGain)))));
  }
  void AddOne(float mono, int f) const {
    const float level = amplitude + slope * static_cast<float>(f);
    left[f] += mono * (level * leftGain);
    right[f] += mono * (level * rightGain);
  }
};

// Four lanes of 32-bit phases (only their fractions are used) and their frame numbers.
struct Steps {
  __m128i fraction;
  __m128i fractionStep;
  __m128 frame;
  explicit Steps(const Chunk& c) {
    const auto p = static_cast<std::uint32_t>(c.phase), d = static_cast<std::uint32_t>(c.delta);
    fraction = _mm_setr_epi32(static_cast<int>(p), static_cast<int>(p + d),
                              static_cast<int>(p + 2 * d), static_cast<int>(p + 3 * d));
    fractionStep = _mm_set1_epi32(static_cast<int>(4 * d));
    const auto f = static_cast<float>(c.first);
    frame = _mm_setr_ps(f, f + 1.0f, f + 2.0f, f + 3.0f);
  }
  __m128 Fractions() const {
    return _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(fraction, _mm_set1_epi32(kFracMask))),
                      _mm_set1_ps(static_cast<float>(1.0 / kOne)));
  }
  void Next() {
    fraction = _mm_add_epi32(fraction, fractionStep);
    frame = _mm_add_ps(frame, _mm_set1_ps(4.0f));
  }
};

// The chunk from the interleaved corners of one level: each frame's corners
// interpolated, weighted and summed, as VectorOsc does.
template <bool kRamp>
std::uint64_t RenderCorners(const float* table, int length, const Chunk& c) {
  const char* bytes = reinterpret_cast<const char*>(table);
  const std::uint64_t offsetMask = (static_cast<std::uint64_t>(length) - 1) << 4;
  const std::uint64_t d = c.delta;
  std::uint64_t p = c.phase;
  auto corners = [&](std::uint64_t q, __m128 t) {
    const std::uint64_t o = (q >> 12) & ~std::uint64_t{15};
    const __m128 x0 = _mm_load_ps(reinterpret_cast<const float*>(bytes + o));
    const __m128 x1 = _mm_load_ps(reinterpret_cast<const float*>(bytes + ((o + 16) & offsetMask)));
    return _mm_mul_ps(_mm_add_ps(x0, _mm_mul_ps(_mm_sub_ps(x1, x0), t)), c.weights);
  };
  Steps steps(c);
  int f = 0;
  for (; f + 4 <= c.frames; f += 4) {
    const __m128 t = steps.Fractions();
    const __m128 m0 = corners(p, Broadcast(t, 0));
    const __m128 m1 = corners(p + d, Broadcast(t, 1));
    const __m128 m2 = corners(p + 2 * d, Broadcast(t, 2));
    const __m128 m3 = corners(p + 3 * d, Broadcast(t, 3));
    c.AddFour<kRamp>(LaneSums(m0, m1, m2, m3), steps.frame, c.first + f);
    steps.Next();
    p += 4 * d;
  }
  for (; f < c.frames; ++f) {
    c.AddOne(LaneSum(corners(p, _mm_set1_ps(Fraction(p)))), c.first + f);
    p += d;
  }
  return p;
}

// The chunk from a mixed table: two neighbouring samples read at once. With
// kWrapping the phase wraps inside the chunk (by the mask, the wave being a
// power of two long).
template <bool kRamp, bool kWrapping>
std::uint64_t RenderMixed(const float* mixed, const Chunk& c) {
  const std::uint64_t d = c.delta;
  const std::uint64_t mask = c.wrapMask;
  std::uint64_t p = c.phase;
  auto pair = [&](std::uint64_t q) {
    if constexpr (kWrapping) q &= mask;
    return reinterpret_cast<const __m64*>(mixed + (q >> 16));
  };
  Steps steps(c);
  int f = 0;
  for (; f + 4 <= c.frames; f += 4) {
    const __m128 a = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), pair(p)), pair(p + d));
    const __m128 b = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), pair(p + 2 * d)), pair(p + 3 * d));
    const __m128 x0 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 x1 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    c.AddFour<kRamp>(_mm_add_ps(x0, _mm_mul_ps(_mm_sub_ps(x1, x0), steps.Fractions())), steps.frame,
                     c.first + f);
    steps.Next();
    p += 4 * d;
    if constexpr (kWrapping) p &= mask;
  }
  for (; f < c.frames; ++f) {
    const float* x = mixed + (p >> 16);
    c.AddOne(x[0] + (x[1] - x[0]) * Fraction(p), c.first + f);
    p += d;
    if constexpr (kWrapping) p &= mask;
  }
  return p;
}

// Copies whose whole run reads mixed tables with pitch and pan held, rendered
// together: each frame's copies are summed under their pan gains before the
// level scales the sum, so the outputs are read and written once a frame.
struct Together {
  const float* mixed[UnisonOsc::kMaxCopies];
  std::uint64_t phase[UnisonOsc::kMaxCopies];
  std::uint64_t delta[UnisonOsc::kMaxCopies];
  float leftGain[UnisonOsc::kMaxCopies];
  float rightGain[UnisonOsc::kMaxCopies];
};

// The phases run in 32-bit lanes, four frames of a copy at a time: the wave
// is a power of two long and at most 65536 samples, so its 16.16 length
// divides 2^32 and the lanes wrap with it. One register then gives the
// samples' indices and their fractions.
template <int kCopies, bool kRamp>
void RenderTogether(Together& t, std::uint64_t mask, float amplitude, float slope, int first,
                    int frames, float* left, float* right) {
  __m128i phase[kCopies], phaseStep[kCopies];
  __m128 gl[kCopies], gr[kCopies];
  for (int k = 0; k < kCopies; ++k) {
    const auto q = static_cast<std::uint32_t>(t.phase[k]);
    const auto d = static_cast<std::uint32_t>(t.delta[k]);
    phase[k] = _mm_setr_epi32(static_cast<int>(q), static_cast<int>(q + d),
                              static_cast<int>(q + 2 * d), static_cast<int>(q + 3 * d));
    phaseStep[k] = _mm_set1_epi32(static_cast<int>(4 * d));
    gl[k] = _mm_set1_ps(t.leftGain[k]);
    gr[k] = _mm_set1_ps(t.rightGain[k]);
  }
  const __m128i indexMask = _mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(mask)));
  const __m128i fracMask = _mm_set1_epi32(kFracMask);
  const __m128 toFraction = _mm_set1_ps(static_cast<float>(1.0 / kOne));
  const auto f0 = static_cast<float>(first);
  __m128 frame = _mm_setr_ps(f0, f0 + 1.0f, f0 + 2.0f, f0 + 3.0f);
  int f = first;
  for (; f + 4 <= frames; f += 4) {
    __m128 sl = _mm_setzero_ps(), sr = _mm_setzero_ps();
    for (int k = 0; k < kCopies; ++k) {
      const float* mixed = t.mixed[k];
      // The four indices taken out two at a time through general registers.
      const __m128i index = _mm_srli_epi32(_mm_and_si128(phase[k], indexMask), 16);
      const auto i01 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(index));
      const auto i23 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(index, index)));
      auto pair = [&](std::uint64_t i) {
        return reinterpret_cast<const __m64*>(mixed + static_cast<std::uint32_t>(i));
      };
      const __m128 a = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), pair(i01)), pair(i01 >> 32));
      const __m128 b = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), pair(i23)), pair(i23 >> 32));
      const __m128 x0 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
      const __m128 x1 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
      const __m128 fr = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(phase[k], fracMask)), toFraction);
      const __m128 x = _mm_add_ps(x0, _mm_mul_ps(_mm_sub_ps(x1, x0), fr));
      sl = _mm_add_ps(sl, _mm_mul_ps(x, gl[k]));
      sr = _mm_add_ps(sr, _mm_mul_ps(x, gr[k]));
      phase[k] = _mm_add_epi32(phase[k], phaseStep[k]);
    }
    __m128 level = _mm_set1_ps(amplitude);
    if constexpr (kRamp) level = _mm_add_ps(level, _mm_mul_ps(_mm_set1_ps(slope), frame));
    _mm_storeu_ps(left + f, _mm_add_ps(_mm_loadu_ps(left + f), _mm_mul_ps(sl, level)));
    _mm_storeu_ps(right + f, _mm_add_ps(_mm_loadu_ps(right + f), _mm_mul_ps(sr, level)));
    frame = _mm_add_ps(frame, _mm_set1_ps(4.0f));
  }
  std::uint64_t p[kCopies];
  for (int k = 0; k < kCopies; ++k)
    p[k] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(phase[k])) & mask;
  for (; f < frames; ++f) {
    float sl = 0.0f, sr = 0.0f;
    for (int k = 0; k < kCopies; ++k) {
      const float* x = t.mixed[k] + (p[k] >> 16);
      const float v = x[0] + (x[1] - x[0]) * Fraction(p[k]);
      sl += v * t.leftGain[k];
      sr += v * t.rightGain[k];
      p[k] = (p[k] + t.delta[k]) & mask;
    }
    const float level = amplitude + slope * static_cast<float>(f);
    left[f] += sl * level;
    right[f] += sr * level;
  }
  for (int k = 0; k < kCopies; ++k) t.phase[k] = p[k];
}

// As RenderTogether, eight frames a step with AVX2, lane by lane the same
// operations, so the bits do not depend on the path; answers the frames
// done (a multiple of eight), t's phases moved past them.
template <int kCopies, bool kRamp>
__attribute__((target("avx2"))) int RenderTogetherWide(Together& t, std::uint64_t mask,
                                                       float amplitude, float slope, int frames,
                                                       float* left, float* right) {
  __m256i phase[kCopies], phaseStep[kCopies];
  __m256 gl[kCopies], gr[kCopies];
  for (int k = 0; k < kCopies; ++k) {
    const auto q = static_cast<std::uint32_t>(t.phase[k]);
    const auto d = static_cast<std::uint32_t>(t.delta[k]);
    alignas(32) std::uint32_t lanes[8];
    for (std::uint32_t j = 0; j < 8; ++j) lanes[j] = q + j * d;
    phase[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
    phaseStep[k] = _mm256_set1_epi32(static_cast<int>(8 * d));
    gl[k] = _mm256_set1_ps(t.leftGain[k]);
    gr[k] = _mm256_set1_ps(t.rightGain[k]);
  }
  const __m256i indexMask = _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(mask)));
  const __m256i fracMask = _mm256_set1_epi32(kFracMask);
  const __m256 toFraction = _mm256_set1_ps(static_cast<float>(1.0 / kOne));
  __m256 frame = _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f);
  int f = 0;
  for (; f + 8 <= frames; f += 8) {
    __m256 sl = _mm256_setzero_ps(), sr = _mm256_setzero_ps();
    for (int k = 0; k < kCopies; ++k) {
      const float* mixed = t.mixed[k];
      const __m256i index = _mm256_srli_epi32(_mm256_and_si256(phase[k], indexMask), 16);
      const __m128i lo = _mm256_castsi256_si128(index), hi = _mm256_extracti128_si256(index, 1);
      auto pairs = [&](__m128i two) {  // the neighbours at the two indices in the low 64 bits
        const auto i = static_cast<std::uint64_t>(_mm_cvtsi128_si64(two));
        const auto* p0 = reinterpret_cast<const __m64*>(mixed + static_cast<std::uint32_t>(i));
        const auto* p1 = reinterpret_cast<const __m64*>(mixed + static_cast<std::uint32_t>(i >> 32));
        return _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), p0), p1);
      };
      const __m256 a = _mm256_set_m128(pairs(hi), pairs(lo));  // frames 0 1 | 4 5
      const __m256 b = _mm256_set_m128(pairs(_mm_unpackhi_epi64(hi, hi)),
                                       pairs(_mm_unpackhi_epi64(lo, lo)));  // 2 3 | 6 7
      const __m256 x0 = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
      const __m256 x1 = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
      const __m256 fr =
          _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(phase[k], fracMask)), toFraction);
      const __m256 x = _mm256_add_ps(x0, _mm256_mul_ps(_mm256_sub_ps(x1, x0), fr));
      sl = _mm256_add_ps(sl, _mm256_mul_ps(x, gl[k]));
      sr = _mm256_add_ps(sr, _mm256_mul_ps(x, gr[k]));
      phase[k] = _mm256_add_epi32(phase[k], phaseStep[k]);
    }
    __m256 level = _mm256_set1_ps(amplitude);
    if constexpr (kRamp) level = _mm256_add_ps(level, _mm256_mul_ps(_mm256_set1_ps(slope), frame));
    _mm256_storeu_ps(left + f, _mm256_add_ps(_mm256_loadu_ps(left + f), _mm256_mul_ps(sl, level)));
    _mm256_storeu_ps(right + f,
                     _mm256_add_ps(_mm256_loadu_ps(right + f), _mm256_mul_ps(sr, level)));
    frame = _mm256_add_ps(frame, _mm256_set1_ps(8.0f));
  }
  for (int k = 0; k < kCopies; ++k) {
    t.phase[k] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(phase[k]))) & mask;
  }
  return f;
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");

template <int kCopies, bool kRamp>
void RenderTogether(bool wide, Together& t, std::uint64_t mask, float amplitude, float slope,
                    int frames, float* left, float* right) {
  const int done =
      wide ? RenderTogetherWide<kCopies, kRamp>(t, mask, amplitude, slope, frames, left, right) : 0;
  RenderTogether<kCopies, kRamp>(t, mask, amplitude, slope, done, frames, left, right);
}

template <bool kRamp>
void RenderTogether(int copies, bool wide, Together& t, std::uint64_t mask, float amplitude,
                    float slope, int frames, float* left, float* right) {
  switch (copies) {
    case 1: return RenderTogether<1, kRamp>(wide, t, mask, amplitude, slope, frames, left, right);
    case 2: return RenderTogether<2, kRamp>(wide, t, mask, amplitude, slope, frames, left, right);
    case 3: return RenderTogether<3, kRamp>(wide, t, mask, amplitude, slope, frames, left, right);
    default: return RenderTogether<4, kRamp>(wide, t, mask, amplitude, slope, frames, left, right);
  }
}

}  // namespace

UnisonOsc::UnisonOsc() : wide_(kHasAvx2) { SetMixedCache(nullptr); }

void UnisonOsc::SetMixedCache(MixedTableCache* cache) {
  if (cache != nullptr) {
    cache_ = cache;
    own_.reset();
    return;
  }
  if (!own_) own_ = std::make_unique<MixedTableCache>(1, 2, WaveSet::kMaxLength);
  cache_ = own_.get();
}

void UnisonOsc::SetWidePath(bool on) {
  wide_ = on && kHasAvx2;
}

void UnisonOsc::SetCopies(int copies) {
  copies_ = std::clamp(copies, 1, kMaxCopies);
}

float UnisonOsc::phase(int copy) const {
  return static_cast<float>(
      copy_[static_cast<std::size_t>(std::clamp(copy, 0, kMaxCopies - 1))].phase);
}

void UnisonOsc::SetPhase(int copy, float phase) {
  if (copy < 0 || copy >= kMaxCopies) return;
  Copy& c = copy_[static_cast<std::size_t>(copy)];
  c.phase = phase;
  // A new note's first run may build its table like a first note's: judged
  // by the last note's key it would mix the corners itself for a block.
  c.lastKey = {};
}

void UnisonOsc::StartSegment(const Envelope& list, int values, int first, int at, Segment& s) {
  s.begin = at;
  if (first + 1 < list.size()) {
    const Breakpoint& p0 = list[first];
    const Breakpoint& p1 = list[first + 1];
    const int frames = SegmentFrames(p0.time, p1.time);
    const int count =
        std::min<int>(values, static_cast<int>(std::min(p0.values.size(), p1.values.size())));
    for (int c = 0; c < values; ++c) {
      const float v0 = c < count ? p0.values[static_cast<std::size_t>(c)] : 0.0f;
      const float v1 = c < count ? p1.values[static_cast<std::size_t>(c)] : 0.0f;
      s.start[c] = v0;
      s.slope[c] = frames > 0 ? (v1 - v0) / static_cast<float>(frames) : 0.0f;
    }
    s.end = at + frames;
    s.next = first + 1;
    return;
  }
  // Used up: hold the last value to the end of the block.
  const Breakpoint* last = list.empty() ? nullptr : &list.last();
  for (int c = 0; c < values; ++c) {
    s.start[c] = last && static_cast<std::size_t>(c) < last->values.size()
                     ? last->values[static_cast<std::size_t>(c)]
                     : 0.0f;
    s.slope[c] = 0.0f;
  }
  s.end = INT_MAX;
  s.next = list.size();
}

void UnisonOsc::StartAmplitude(int first, int at) {
  Segment& s = segments_[kAmplitude];
  StartSegment(lists_->amplitude, 1, first, at, s);
  if (s.start[0] < 0.0f) {  // a segment starting below zero stays silent throughout
    s.start[0] = 0.0f;
    s.slope[0] = 0.0f;
  }
}

void UnisonOsc::UpdateWeights(Copy& c, int frame) const {
  const Segment& s = segments_[kWeights];
  const auto elapsed = static_cast<float>(frame - s.begin);
  for (int i = 0; i < 4; ++i) c.weights[i] = s.start[i] + s.slope[i] * elapsed;
}

void UnisonOsc::UpdatePan(Copy& c, int k, int frame) const {
  const Segment& s = segments_[kPan];
  const float p = (s.start[k] + s.slope[k] * static_cast<float>(frame - s.begin)) * 0.5f + 0.5f;
  c.leftGain = 1.0f - p;
  c.rightGain = p;
}

void UnisonOsc::UpdateStep(Copy& c, int k, int frame, std::uint64_t wrap) const {
  const Segment& s = segments_[kFrequency];
  const float hz = s.start[k] + s.slope[k] * static_cast<float>(frame - s.begin);
  c.step = hz * ratePerHz_;
  c.delta = FixedStep(c.step, wrap);
}

const float* UnisonOsc::Mixed(Copy& c, const WaveTables& tables, int level) {
  MixedTableCache::Key key{tables.serial(), level, {}};
  std::copy_n(c.weights, 4, key.weights.begin());
  // A copy's first run has no earlier one to judge by: the weights hold in
  // it, and its table is likely another voice's too.
  const bool again = key == c.lastKey || c.lastKey.serial == 0;
  c.lastKey = key;
  if (const float* table = cache_->Find(key)) return table;
  // Weights held for one run only may move again at once: not worth a table.
  if (!again) return nullptr;
  return cache_->Build(key, tables.level(level), tables.length());
}

void UnisonOsc::Process(const float*, const float*, float* leftOut, float* rightOut, int frames) {
  if (frames <= 0 || lists_->amplitude.size() < 2 || waveSet_ == nullptr) return;
  const WaveTables* tables = waveSet_->tables();
  if (tables == nullptr) return;
  const int length = tables->length();
  const int levels = tables->levels();
  // The index mask needs a power of two.
  if (length <= 0 || levels <= 0 || (length & (length - 1)) != 0) return;
  const float rate = sampleRate();
  if (!(rate > 0.0f)) return;

  const std::uint64_t wrap = static_cast<std::uint64_t>(length) << 16;
  ratePerHz_ = static_cast<float>(length) / rate;
  std::array<std::uint64_t, kMaxCopies> phases{};
  for (int k = 0; k < copies_; ++k) {
    double start = copy_[static_cast<std::size_t>(k)].phase;
    if (!(start >= 0.0 && start < length)) {  // set from outside, or the wave length changed
      start = std::fmod(start, static_cast<double>(length));
      if (start < 0.0) start += length;
      if (!(start >= 0.0 && start < length)) start = 0.0;
    }
    phases[static_cast<std::size_t>(k)] = static_cast<std::uint64_t>(start * kOne);
  }

  const int values[kListCount] = {1, 4, copies_, copies_};
  const Envelope* lists[kListCount] = {&lists_->amplitude, &lists_->weights, &lists_->frequency, &lists_->pan};
  StartAmplitude(0, 0);
  for (int l = kWeights; l < kListCount; ++l)
    StartSegment(*lists[l], values[l], 0, 0, segments_[l]);
  for (int k = 0; k < copies_; ++k) {
    Copy& c = copy_[static_cast<std::size_t>(k)];
    UpdateWeights(c, 0);
    UpdatePan(c, k, 0);
    UpdateStep(c, k, 0, wrap);
  }

  int pos = 0;
  while (pos < frames) {
    // Start the segments that end here; zero-length ones are passed straight through.
    Segment& amp = segments_[kAmplitude];
    bool done = false;
    while (pos >= amp.end) {
      if (amp.next + 1 >= lists_->amplitude.size()) {
        done = true;
        break;
      }
      StartAmplitude(amp.next, pos);
    }
    if (done) break;
    for (int l = kWeights; l < kListCount; ++l) {
      Segment& s = segments_[l];
      if (pos < s.end) continue;
      while (pos >= s.end) StartSegment(*lists[l], values[l], s.next, pos, s);
      // A segment's start values take effect at once, not at the next wrap.
      for (int k = 0; k < copies_; ++k) {
        Copy& c = copy_[static_cast<std::size_t>(k)];
        if (l == kWeights) UpdateWeights(c, pos);
        if (l == kPan) UpdatePan(c, k, pos);
        if (l == kFrequency) UpdateStep(c, k, pos, wrap);
      }
    }

    int end = frames;
    for (const Segment& s : segments_) end = std::min(end, s.end);
    const int run = end - pos;

    const float a = amp.start[0] + amp.slope[0] * static_cast<float>(pos - amp.begin);
    // Silent runs leave the phases where they are, so the wave resumes from there.
    if (a != 0.0f || amp.slope[0] != 0.0f) {
      cache_->BeginRun();
      const Segment& w = segments_[kWeights];
      // Weights that do not move here are the same for every copy, whenever its cycle starts.
      const bool still = mixedTables_ && w.slope[0] == 0.0f && w.slope[1] == 0.0f &&
                         w.slope[2] == 0.0f && w.slope[3] == 0.0f;
      const float* mixed[kMaxCopies] = {};
      int levelOf[kMaxCopies] = {};
      bool together = still;
      for (int k = 0; k < copies_; ++k) {
        Copy& c = copy_[static_cast<std::size_t>(k)];
        levelOf[k] = LevelForStep(c.step, length, rate, levels);
        mixed[k] = still ? Mixed(c, *tables, levelOf[k]) : nullptr;
        together = together && mixed[k] != nullptr && segments_[kPan].slope[k] == 0.0f &&
                   segments_[kFrequency].slope[k] == 0.0f;
      }
      // Together needs the 16.16 wave length to divide 2^32.
      if (together && wrap <= (std::uint64_t{1} << 32)) {
        Together t;
        for (int k = 0; k < copies_; ++k) {
          const Copy& c = copy_[static_cast<std::size_t>(k)];
          std::uint64_t& p = phases[static_cast<std::size_t>(k)];
          if (p >= wrap) p -= wrap;
          t.mixed[k] = mixed[k];
          t.phase[k] = p;
          t.delta[k] = c.delta;
          t.leftGain[k] = c.leftGain;
          t.rightGain[k] = c.rightGain;
        }
        if (amp.slope[0] != 0.0f) {
          RenderTogether<true>(copies_, wide_, t, wrap - 1, a, amp.slope[0], run, leftOut + pos,
                               rightOut + pos);
        } else {
          RenderTogether<false>(copies_, wide_, t, wrap - 1, a, 0.0f, run, leftOut + pos,
                                rightOut + pos);
        }
        for (int k = 0; k < copies_; ++k) phases[static_cast<std::size_t>(k)] = t.phase[k];
      } else {
        for (int k = 0; k < copies_; ++k) {
          RenderCopy(k, tables->level(levelOf[k]), length, mixed[k],
                     phases[static_cast<std::size_t>(k)], pos, run, a, amp.slope[0], leftOut + pos,
                     rightOut + pos);
        }
      }
    }
    pos = end;
  }

  // The next block starts its lines afresh, so a wrap due at its first frame
  // would re-evaluate nothing; storing the wrapped phase keeps it below the length.
  for (int k = 0; k < copies_; ++k) {
    std::uint64_t& p = phases[static_cast<std::size_t>(k)];
    if (p >= wrap) p -= wrap;
    copy_[static_cast<std::size_t>(k)].phase = static_cast<double>(p) / kOne;
  }
}

void UnisonOsc::RenderCopy(int k, const float* table, int length, const float* mixed,
                           std::uint64_t& phase, int begin, int frames, float a, float slope,
                           float* left, float* right) {
  Copy& c = copy_[static_cast<std::size_t>(k)];
  const std::uint64_t wrap = static_cast<std::uint64_t>(length) << 16;
  const bool ramp = slope != 0.0f;
  std::uint64_t p = phase;
  if (mixed != nullptr && segments_[kPan].slope[k] == 0.0f &&
      segments_[kFrequency].slope[k] == 0.0f) {
    // Nothing the copy takes at a cycle start moves here (the weights hold
    // too, or there would be no mixed table): the run is one chunk.
    if (p >= wrap) p -= wrap;
    const Chunk all{
        p,     c.delta, _mm_load_ps(c.weights), c.leftGain, c.rightGain, a, slope, 0, frames, left,
        right, wrap - 1};
    phase = ramp ? RenderMixed<true, true>(mixed, all) : RenderMixed<false, true>(mixed, all);
    return;
  }
  int j = 0;
  while (j < frames) {
    if (p >= wrap) {
      // A new cycle: weights, pan and pitch move on to where their lines are now.
      p -= wrap;
      UpdateWeights(c, begin + j);
      UpdatePan(c, k, begin + j);
      UpdateStep(c, k, begin + j, wrap);
    }
    int chunk = frames - j;
    if (c.delta != 0) {
      const std::uint64_t inside = FramesBeforeWrap(p, c.delta, wrap);
      if (inside < static_cast<std::uint64_t>(chunk)) chunk = static_cast<int>(inside);
    }
    const Chunk part{
        p,     c.delta, _mm_load_ps(c.weights), c.leftGain, c.rightGain, a, slope, j, chunk, left,
        right, wrap - 1};
    if (mixed != nullptr) {
      p = ramp ? RenderMixed<true, false>(mixed, part) : RenderMixed<false, false>(mixed, part);
    } else {
      p = ramp ? RenderCorners<true>(table, length, part)
               : RenderCorners<false>(table, length, part);
    }
    j += chunk;
  }
  phase = p;
}
