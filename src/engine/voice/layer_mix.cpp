/*
 * Mixes up to four layers into three send buses and the two outputs. MixLayers finds which buses
 * some layer sends to and picks a Mix instance for that count, so unused buses are neither read
 * nor written. Mix broadcasts each layer's gains once and lets MixWide take whole groups of eight
 * frames when the processor has AVX. It then does groups of four with SSE and the last frames one
 * by one. Every path sums the layers in the same order and adds the sum to what the bus or output
 * already holds.
 */
#include "engine/voice/layer_mix.h"

#include <immintrin.h>

namespace {

constexpr int kMaxLayers = 4;

// Eight frames a step with AVX, lane by lane the operations of Mix; answers
// the frames done.
template <int kUsed>
__attribute__((target("avx"))) int MixWide(const LayerMix* m, int count, const int* used,
                                           float* const* sendLeft, float* const* sendRight,
                                           float* leftOut, float* rightOut, int frames) {
  // kUsed is 0 when no bus is used; one slot keeps the arrays from having zero length.
  constexpr int kSends = kUsed > 0 ? kUsed : 1;
  __m256 gains[kMaxLayers][kSends];
  __m256 dry[kMaxLayers];
  for (int k = 0; k < count; ++k) {
    for (int j = 0; j < kUsed; ++j) gains[k][j] = _mm256_set1_ps(m[k].gains[used[j]]);
    dry[k] = _mm256_set1_ps(m[k].dry);
  }
  int f = 0;
  // f stops at the last multiple of eight within frames: with 30 frames, 24 are done here, 24 to
  // 27 go to the four-frame loop and 28 and 29 are done one at a time.
  for (; f + 8 <= frames; f += 8) {
    __m256 sl[kSends], sr[kSends];
    for (int j = 0; j < kUsed; ++j) sl[j] = sr[j] = _mm256_setzero_ps();
    __m256 ol = _mm256_setzero_ps(), orr = _mm256_setzero_ps();
    for (int k = 0; k < count; ++k) {
      const __m256 x = _mm256_loadu_ps(m[k].left + f);
      const __m256 y = _mm256_loadu_ps(m[k].right + f);
      for (int j = 0; j < kUsed; ++j) {
        sl[j] = _mm256_add_ps(sl[j], _mm256_mul_ps(x, gains[k][j]));
        sr[j] = _mm256_add_ps(sr[j], _mm256_mul_ps(y, gains[k][j]));
      }
      ol = _mm256_add_ps(ol, _mm256_mul_ps(x, dry[k]));
      orr = _mm256_add_ps(orr, _mm256_mul_ps(y, dry[k]));
    }
    for (int j = 0; j < kUsed; ++j) {
      float* l = sendLeft[used[j]] + f;
      float* r = sendRight[used[j]] + f;
      _mm256_storeu_ps(l, _mm256_add_ps(_mm256_loadu_ps(l), sl[j]));
      _mm256_storeu_ps(r, _mm256_add_ps(_mm256_loadu_ps(r), sr[j]));
    }
    _mm256_storeu_ps(leftOut + f, _mm256_add_ps(_mm256_loadu_ps(leftOut + f), ol));
    _mm256_storeu_ps(rightOut + f, _mm256_add_ps(_mm256_loadu_ps(rightOut + f), orr));
  }
  return f;
}

// Checked once, when the program starts, so each block only reads a flag.
const bool kHasAvx = __builtin_cpu_supports("avx");

// The frames from where the wide path stopped, in steps of four, then one
// at a time.
template <int kUsed>
void Mix(const LayerMix* m, int count, const int* used, float* const* sendLeft,
         float* const* sendRight, float* leftOut, float* rightOut, int frames) {
  __m128 gains[kMaxLayers][kUsed > 0 ? kUsed : 1];
  __m128 dry[kMaxLayers];
  for (int k = 0; k < count; ++k) {
    for (int j = 0; j < kUsed; ++j) gains[k][j] = _mm_set1_ps(m[k].gains[used[j]]);
    dry[k] = _mm_set1_ps(m[k].dry);
  }
  // Without AVX, every frame starts in the four-frame loop.
  int f = kHasAvx ? MixWide<kUsed>(m, count, used, sendLeft, sendRight, leftOut, rightOut, frames)
                  : 0;
  for (; f + 4 <= frames; f += 4) {
    __m128 sl[kUsed > 0 ? kUsed : 1], sr[kUsed > 0 ? kUsed : 1];
    for (int j = 0; j < kUsed; ++j) sl[j] = sr[j] = _mm_setzero_ps();
    __m128 ol = _mm_setzero_ps(), orr = _mm_setzero_ps();
    for (int k = 0; k < count; ++k) {
      const __m128 x = _mm_loadu_ps(m[k].left + f);
      const __m128 y = _mm_loadu_ps(m[k].right + f);
      for (int j = 0; j < kUsed; ++j) {
        sl[j] = _mm_add_ps(sl[j], _mm_mul_ps(x, gains[k][j]));
        sr[j] = _mm_add_ps(sr[j], _mm_mul_ps(y, gains[k][j]));
      }
      ol = _mm_add_ps(ol, _mm_mul_ps(x, dry[k]));
      orr = _mm_add_ps(orr, _mm_mul_ps(y, dry[k]));
    }
    for (int j = 0; j < kUsed; ++j) {
      float* l = sendLeft[used[j]] + f;
      float* r = sendRight[used[j]] + f;
      _mm_storeu_ps(l, _mm_add_ps(_mm_loadu_ps(l), sl[j]));
      _mm_storeu_ps(r, _mm_add_ps(_mm_loadu_ps(r), sr[j]));
    }
    _mm_storeu_ps(leftOut + f, _mm_add_ps(_mm_loadu_ps(leftOut + f), ol));
    _mm_storeu_ps(rightOut + f, _mm_add_ps(_mm_loadu_ps(rightOut + f), orr));
  }
  for (; f < frames; ++f) {
    // Three slots cover the most buses Mix is made for.
    float sl[3] = {}, sr[3] = {}, ol = 0.0f, orr = 0.0f;
    for (int k = 0; k < count; ++k) {
      const float x = m[k].left[f], y = m[k].right[f];
      for (int j = 0; j < kUsed; ++j) {
        sl[j] += x * m[k].gains[used[j]];
        sr[j] += y * m[k].gains[used[j]];
      }
      ol += x * m[k].dry;
      orr += y * m[k].dry;
    }
    for (int j = 0; j < kUsed; ++j) {
      sendLeft[used[j]][f] += sl[j];
      sendRight[used[j]][f] += sr[j];
    }
    leftOut[f] += ol;
    rightOut[f] += orr;
  }
}

}  // namespace

void MixLayers(const LayerMix* layers, int count, float* const sendLeft[3],
               float* const sendRight[3], float* leftOut, float* rightOut, int frames) {
  if (count <= 0 || frames <= 0) return;
  // Layers past the fourth are left out; the gain arrays hold four.
  if (count > kMaxLayers) count = kMaxLayers;
  int used[3];
  int n = 0;
  // used lists the buses in rising order: gains of {0, 0.3, 0} and {0.2, 0, 0} give used = {0, 1}
  // and Mix<2>, and bus 2 is untouched.
  for (int j = 0; j < 3; ++j) {
    for (int k = 0; k < count; ++k) {
      if (layers[k].gains[j] != 0.0f) {
        used[n++] = j;
        break;
      }
    }
  }
  switch (n) {
    case 0: return Mix<0>(layers, count, used, sendLeft, sendRight, leftOut, rightOut, frames);
    case 1: return Mix<1>(layers, count, used, sendLeft, sendRight, leftOut, rightOut, frames);
    case 2: return Mix<2>(layers, count, used, sendLeft, sendRight, leftOut, rightOut, frames);
    default: return Mix<3>(layers, count, used, sendLeft, sendRight, leftOut, rightOut, frames);
  }
}
