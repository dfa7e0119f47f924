/*
 * Walks the filter line one segment at a time, cutting each segment into chunks of at most
 * StereoFilter::kChunkFrames frames. A chunk's cutoff and resonance are the line's values at the
 * chunk's start, scaled by modulation. Next then joins following chunks into one run while the
 * filter reports that it holds their settings.
 */
#include "engine/voice/filter_runs.h"

#include <algorithm>

#include "engine/voice/voice_math.h"

FilterRuns::FilterRuns(StereoFilter& filter, WindowView list, float keyFrequency,
                       const ZModValues& frequency, const ZModValues& resonance, int frames)
    : filter_(filter),
      list_(list),
      keyFrequency_(keyFrequency),
      frequencyIn_(frequency),
      resonanceIn_(resonance),
      frames_(frames) {}

bool FilterRuns::NextChunk() {
  // Segments whose clamped ends meet are skipped; columns 0, 1 and 2 hold cutoff, type and
  // resonance.
  while (done_ >= length_) {
    if (next_ + 1 >= list_.size()) return false;
    const float* a = list_.values(next_);
    const float* b = list_.values(next_ + 1);
    from_ = std::clamp(static_cast<int>(list_.time(next_)), 0, frames_);
    const int to = std::clamp(static_cast<int>(list_.time(next_ + 1)), 0, frames_);
    ++next_;
    length_ = to - from_;
    done_ = 0;
    if (length_ <= 0) continue;
    type_ = a[1];
    cutoff_ = a[0];
    resonance_ = a[2];
    cutoffSlope_ = (b[0] - a[0]) / static_cast<float>(length_);
    resonanceSlope_ = (b[2] - a[2]) / static_cast<float>(length_);
  }
  chunk_ = std::min(StereoFilter::kChunkFrames, length_ - done_);
  chunkFrom_ = from_ + done_;
  const auto at = static_cast<float>(chunkFrom_);
  const ZModValues& f = frequencyIn_;
  const ZModValues& r = resonanceIn_;
  const float m =
      f.hasModulation ? voice_math::Ratio(voice_math::Column(f, at, frequencyHint_, 0)) : 1.0f;
  const float mr =
      r.hasModulation ? voice_math::Ratio(voice_math::Column(r, at, resonanceHint_, 0)) : 1.0f;
  const float c = m * cutoff_;
  // The cutoff is cubed: 0.5 with no modulation gives 0.125 x 22000 = 2750 Hz above the key
  // frequency.
  hz_ = c * c * c * 22000.0f + keyFrequency_;
  chunkResonance_ = mr * resonance_;
  done_ += chunk_;
  cutoff_ += cutoffSlope_ * static_cast<float>(chunk_);
  resonance_ += resonanceSlope_ * static_cast<float>(chunk_);
  return true;
}

bool FilterRuns::Next(int& from, int& frames) {
  if (!pending_ && !NextChunk()) return false;
  filter_.SetDirect(hz_, chunkResonance_, type_);
  from = chunkFrom_;
  frames = chunk_;
  pending_ = false;
  // Looks one chunk ahead; a chunk that cannot join stays pending, with its settings, for the next
  // call.
  while (NextChunk()) {
    if (from + frames == chunkFrom_ && filter_.Holds(hz_, chunkResonance_, type_)) {
      frames += chunk_;
    } else {
      pending_ = true;
      break;
    }
  }
  return true;
}
