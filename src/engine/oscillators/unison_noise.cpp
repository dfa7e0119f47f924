/*
 * Adds the noise of up to four unison copies to a stereo buffer from the program's shared noise
 * table. Process checks whether every copy's read position equals copy 0's: if so, one Render call
 * covers them all, and otherwise each copy gets its own call. Render walks the block in runs that
 * end where an amplitude or pan segment ends, and holds the gains for each run. It splits a run
 * where the table position wraps to zero, and at the end stores the position it reached into every
 * copy it rendered.
 */
#include "engine/oscillators/unison_noise.h"

#include <xmmintrin.h>

#include <algorithm>
#include <climits>

namespace {

// One list's current segment for up to four values: values and slopes per
// frame, and its frames.
struct Line {
  float start[4] = {};
  float slope[4] = {};
  int begin = 0;
  int end = 0;
  int next = 0;

  float At(int k, int frame) const {
    return start[k] + slope[k] * static_cast<float>(frame - begin);
  }
};

// Starts the segment from point first at frame at; past the last point the
// line holds its last values (or 0 when empty).
void Start(const Envelope& list, int values, int first, int at, Line& line) {
  line.begin = at;
  auto value = [](const Breakpoint& p, int k) {
    return static_cast<std::size_t>(k) < p.values.size() ? p.values[static_cast<std::size_t>(k)]
                                                         : 0.0f;
  };
  if (first + 1 < list.size()) {
    const Breakpoint& p0 = list[first];
    const Breakpoint& p1 = list[first + 1];
    const float d = p1.time - p0.time;
    // The segment is the time gap cut to whole frames. It is 0 when the gap is not positive or is
    // NaN, and capped at 1e9. A zero-length segment ends at at, so the callers' while loops pass
    // straight on to the next point.
    const int frames = d > 0.0f ? (d < 1.0e9f ? static_cast<int>(d) : 1000000000) : 0;
    for (int k = 0; k < values; ++k) {
      line.start[k] = value(p0, k);
      line.slope[k] =
          frames > 0 ? (value(p1, k) - value(p0, k)) / static_cast<float>(frames) : 0.0f;
    }
    line.end = at + frames;
    line.next = first + 1;
    return;
  }
  for (int k = 0; k < values; ++k) {
    line.start[k] = list.empty() ? 0.0f : value(list.last(), k);
    line.slope[k] = 0.0f;
  }
  line.end = INT_MAX;
  line.next = list.size();
}

void StartAmplitude(const Envelope& list, int first, int at, Line& line) {
  Start(list, 1, first, at, line);
  if (line.start[0] < 0.0f) {  // a segment starting below zero stays silent throughout
    line.start[0] = 0.0f;
    line.slope[0] = 0.0f;
  }
}

// Copies that read the same noise: their gains summed, the noise scaled
// once for each side.
void AddScaled(const float* noise, int frames, int count, const float* leftGain,
               const float* rightGain, float* left, float* right) {
  float gl = 0.0f, gr = 0.0f;
  for (int k = 0; k < count; ++k) {
    gl += leftGain[k];
    gr += rightGain[k];
  }
  const __m128 gains[2] = {_mm_set1_ps(gl), _mm_set1_ps(gr)};
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    const __m128 x = _mm_loadu_ps(noise + i);
    _mm_storeu_ps(left + i, _mm_add_ps(_mm_loadu_ps(left + i), _mm_mul_ps(x, gains[0])));
    _mm_storeu_ps(right + i, _mm_add_ps(_mm_loadu_ps(right + i), _mm_mul_ps(x, gains[1])));
  }
  for (; i < frames; ++i) {
    left[i] += gl * noise[i];
    right[i] += gr * noise[i];
  }
}

}  // namespace

void UnisonNoise::SetCopies(int copies) {
  copies_ = std::clamp(copies, 1, kMaxCopies);
}

void UnisonNoise::Process(const float*, const float*, float* leftOut, float* rightOut, int frames) {
  if (frames <= 0 || lists_->amplitude.size() < 2) return;
  // With one copy the range is empty and all_of gives true. Copies at the same index read the same
  // samples, so one pass with their gains summed adds what separate passes would.
  const bool together = std::all_of(index_.begin() + 1, index_.begin() + copies_,
                                    [&](int i) { return i == index_[0]; });
  if (together) {
    Render(0, copies_, frames, leftOut, rightOut);
    return;
  }
  for (int k = 0; k < copies_; ++k) Render(k, 1, frames, leftOut, rightOut);
}

void UnisonNoise::Render(int first, int count, int frames, float* leftOut, float* rightOut) {
  const float* table = table_.data();
  Line amp, pan;
  StartAmplitude(lists_->amplitude, 0, 0, amp);
  // The pan line takes first + count values so that slots first..first+count-1 are filled, at most
  // four.
  Start(lists_->pan, first + count, 0, 0, pan);
  int index = index_[static_cast<std::size_t>(first)];

  int pos = 0;
  while (pos < frames) {
    bool done = false;
    while (pos >= amp.end) {
      // The amplitude list is used up and the rest of the block gets nothing. For example, points
      // at 0 and 64 in a 128-frame block leave frames 64..127 untouched. The index is still stored
      // below.
      if (amp.next + 1 >= lists_->amplitude.size()) {
        done = true;
        break;
      }
      StartAmplitude(lists_->amplitude, amp.next, pos, amp);
    }
    if (done) break;
    while (pos >= pan.end) Start(lists_->pan, first + count, pan.next, pos, pan);
    const int run = std::min({amp.end, pan.end, frames}) - pos;

    // Held for the run, except where the table starts over.
    const float a0 = amp.At(0, pos);
    float p0[kMaxCopies], leftGain[kMaxCopies], rightGain[kMaxCopies];
    for (int k = 0; k < count; ++k) {
      // Pan -1..+1 maps to 0..1, so pan -1 gives left gain a0 and right gain 0.
      p0[k] = pan.At(first + k, pos) * 0.5f + 0.5f;
      leftGain[k] = (1.0f - p0[k]) * a0;
      rightGain[k] = p0[k] * a0;
    }
    float* left = leftOut + pos;
    float* right = rightOut + pos;
    int j = 0;
    while (j < run) {
      // For example, with index kTableSize - 3 and a run of 10, n is 3 and wraps is true. Two
      // frames use the run's gains, and the third, which reads the last sample, uses gains at
      // elapsed 2. Those gains carry on for the remaining 7 frames from index 0.
      const int n = std::min(run - j, kTableSize - index);
      const bool wraps = index + n == kTableSize;
      // The frame that reads the table's last sample already plays the new values.
      const int before = wraps ? n - 1 : n;
      AddScaled(table + index, before, count, leftGain, rightGain, left + j, right + j);
      if (wraps) {
        const auto elapsed = static_cast<float>(j + before);
        const float a = a0 + amp.slope[0] * elapsed;
        const float x = table[kTableSize - 1];
        for (int k = 0; k < count; ++k) {
          // The slope is halved because p is the pan after the * 0.5 mapping.
          const float p = p0[k] + pan.slope[first + k] * 0.5f * elapsed;
          left[j + before] += (1.0f - p) * x * a;
          right[j + before] += p * x * a;
          leftGain[k] = (1.0f - p) * a;
          rightGain[k] = p * a;
        }
        index = 0;
      } else {
        index += n;
      }
      j += n;
    }
    pos += run;
  }
  // Every copy of the group gets the same end position, which keeps the copies together in later
  // blocks.
  for (int k = first; k < first + count; ++k) index_[static_cast<std::size_t>(k)] = index;
}
