#include "engine/oscillators/mixed_table_cache.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Each of m0..m3 summed over its four lanes as (0 + 2) + (1 + 3).
inline __m128 LaneSums(__m128 m0, __m128 m1, __m128 m2, __m128 m3) {
  const __m128 s01 = _mm_add_ps(_mm_unpacklo_ps(m0, m1), _mm_unpackhi_ps(m0, m1));
  const __m128 s23 = _mm_add_ps(_mm_unpacklo_ps(m2, m3), _mm_unpackhi_ps(m2, m3));
  return _mm_add_ps(_mm_movelh_ps(s01, s23), _mm_movehl_ps(s23, s01));
}

inline float LaneSum(__m128 m) {
  const __m128 halves = _mm_add_ps(m, _mm_movehl_ps(m, m));
  return _mm_cvtss_f32(_mm_add_ss(halves, _mm_shuffle_ps(halves, halves, 1)));
}

// The corners of one level weighted and summed, with the first sample
// repeated at the end so interpolation never wraps.
void Mix(const float* corners, int length, const std::array<float, 4>& weights, float* out) {
  const __m128 w = _mm_loadu_ps(weights.data());
  auto at = [&](int i) { return _mm_mul_ps(_mm_load_ps(corners + 4 * i), w); };
  // A table is built from corners long out of the cache (a new key's
  // level), read once front to back: asked for a page ahead, their lines
  // arrive while earlier ones are mixed rather than one page at a time as
  // the processor's own prefetch fetches them. A hint: it never faults,
  // even past the end.
  constexpr int kAhead = 1024;  // floats of corners: 4 KB
  int i = 0;
  for (; i + 4 <= length; i += 4) {
    __builtin_prefetch(corners + 4 * i + kAhead, 0);
    __builtin_prefetch(out + i + kAhead / 4, 1);
    _mm_storeu_ps(out + i, LaneSums(at(i), at(i + 1), at(i + 2), at(i + 3)));
  }
  for (; i < length; ++i) out[i] = LaneSum(at(i));
  out[length] = out[0];
}

}  // namespace

MixedTableCache::MixedTableCache(int sets, int ways, int samples)
    : sets_(std::max(sets, 1)), ways_(std::max(ways, 1)), room_(std::max(samples, 1)) {
  tables_.resize(static_cast<std::size_t>(sets_ * ways_));
  for (Table& t : tables_) t.samples.assign(static_cast<std::size_t>(room_) + 1, 0.0f);
}

MixedTableCache::Table* MixedTableCache::Set(const Key& key) {
  std::uint64_t h = key.serial * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(key.level);
  for (float w : key.weights) h = (h ^ std::bit_cast<std::uint32_t>(w)) * 0x100000001B3ull;
  const auto set = static_cast<std::size_t>((h >> 32) % static_cast<std::uint64_t>(sets_));
  return tables_.data() + set * static_cast<std::size_t>(ways_);
}

const float* MixedTableCache::Find(const Key& key) {
  Table* set = Set(key);
  for (int w = 0; w < ways_; ++w) {
    Table& t = set[w];
    if (t.key.serial != 0 && t.key == key) {
      t.lastRun = run_;
      return t.samples.data();
    }
  }
  return nullptr;
}

const float* MixedTableCache::Build(const Key& key, const float* corners, int length) {
  if (key.serial == 0 || length <= 0 || length > room_) return nullptr;
  Table* set = Set(key);
  Table* spare = nullptr;
  for (int w = 0; w < ways_; ++w) {
    Table& t = set[w];
    if (t.lastRun == run_) continue;  // handed out in this run
    if (spare == nullptr || t.lastRun < spare->lastRun) spare = &t;
  }
  if (spare == nullptr) return nullptr;
  Mix(corners, length, key.weights, spare->samples.data());
  spare->key = key;
  spare->lastRun = run_;
  return spare->samples.data();
}
