/*
 * Makes a stereo echo from two circular lines that cross sides: line A takes the right input and
 * plays on the left, line B the reverse. Parameter changes compute a line length and raise
 * lengthChanged_; Process takes it at its next block start and resets the read and write
 * positions. Time and amplitude modulation are read once per chunk of kChunkFrames.
 */
#include "engine/effects/delay_effect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Added at each write so values decaying under feedback stay out of the denormal range.
constexpr float kDenormalOffset = 1e-17f;
constexpr float kBeatFactors[5] = {0.5f, 1.0f, 2.0f, 4.0f, 8.0f};
}  // namespace

DelayEffect::DelayEffect() : lineA_(kLineFrames, 0.0f), lineB_(kLineFrames, 0.0f) {
  // Every parameter shares the kind of the switch, so a saved block starts with it.
  SetComponentName("DELAY");
  enabled_.Init("DELAY_ENABLED", 0.0f, 1.0f, Parameter::kInteger, 1);
  time_.Init("DELAY_TIME", 0.0f, 4.0f, Parameter::kContinuous, 1);
  time_.SetOwnerAppliesModulation(true);
  feedback_.Init("DELAY_FEEDBACK", 0.0f, 1.0f, Parameter::kContinuous, 1);
  mix_.Init("DELAY_MIX", 0.0f, 1.0f, Parameter::kContinuous, 1);
  amplitude_.Init("DELAY_AMPLITUDE", 0.0f, 1.0f, Parameter::kContinuous, 1);
  amplitude_.SetOwnerAppliesModulation(true);
  stereo_.Init("DELAY_STEREO", 0.0f, 1.0f, Parameter::kInteger, 1);
  syncToHost_.Init("SYNC_TO_HOST", 0.0f, 1.0f, Parameter::kInteger, 1);
  for (Parameter* p : {&enabled_, &time_, &feedback_, &mix_, &amplitude_, &stereo_, &syncToHost_}) {
    AddParameter(p);
  }
  time_.SetFormatter([this](float v) {
    if (syncToHost_.GetBool()) {
      // Synced, the echo repeats every 2, 1, 1/2, 1/4 or 1/8 beat.
      static constexpr const char* kNotes[5] = {"1/2", "1/4", "1/8", "1/16", "1/32"};
      const int index = std::isfinite(v) ? static_cast<int>(std::clamp(v, 0.0f, 4.0f)) : 0;
      return ValueDisplay{kNotes[index], "note"};
    }
    // Free, v is a rate of v*3+0.5 Hz and the text is its period: v = 0 shows 2000 ms, v = 4 shows
    // 80 ms.
    return ValueDisplay{value_format::Decimal(1000.0f / (v * 3.0f + 0.5f), 1000.0f), "ms"};
  });
  for (Parameter* p : {&feedback_, &mix_, &amplitude_}) p->SetFormatter(value_format::Percent());
  Recompute();
}

int DelayEffect::LengthFor(float time) const {
  double frequency;
  if (syncToHost_.GetBool()) {
    const int index = std::clamp(static_cast<int>(time), 0, 4);
    frequency = tempo() / 60.0 * kBeatFactors[index];
  } else {
    frequency = time * 3.0 + 0.5;
  }
  // Free, time 1 gives 3.5 Hz, so 13714 frames at 48000 Hz; synced, time 1 at 120 bpm gives 2 Hz,
  // so 24000 frames. A zero rate, as from a zero tempo, falls back to the full line.
  const double length = frequency > 0.0 ? sampleRate() / frequency : kLineFrames;
  // Slow tempi at high rates would run past the lines: hold at their size.
  return static_cast<int>(std::clamp(length, 2.0, static_cast<double>(kLineFrames)));
}

void DelayEffect::Recompute() {
  length_.store(LengthFor(time_.rawValue()), std::memory_order_relaxed);
  // The release store pairs with the acquire exchange in Process, so the block that sees the flag
  // also sees the new length.
  lengthChanged_.store(true, std::memory_order_release);
}

void DelayEffect::ParameterChanged(float /*value*/, Parameter* which) {
  if (which == &syncToHost_) {
    // Synced, the time picks one of five note lengths; free, it is a rate.
    time_.SetType(syncToHost_.GetBool() ? Parameter::kInteger : Parameter::kContinuous);
    time_.NotifyListeners();
    Recompute();
  } else if (which == &time_ || which == &stereo_) {
    // stereo_ recomputes too, since SetPositions places line A's writer by it.
    Recompute();
  }
}

void DelayEffect::SetPositions(int length) {
  activeLength_ = length;
  readB_ %= length;
  readA_ = readB_;
  // The writer sits one behind the reader, so a value is read length-1 frames after it is written;
  // with stereo on, line A's writer sits half a line ahead, so for length 1000 its first echo
  // comes after 500 frames rather than 999.
  writeB_ = (readB_ + length - 1) % length;
  writeA_ = stereo_.GetBool() ? (readB_ + length / 2) % length : writeB_;
}

void DelayEffect::Process(const float* leftIn, const float* rightIn, float* leftOut,
                          float* rightOut, int frames) {
  if (!enabled_.GetBool()) {
    PassThrough(leftIn, rightIn, leftOut, rightOut, frames);
    return;
  }
  if (lengthChanged_.exchange(false, std::memory_order_acquire)) SetPositions(length_.load());
  const float feedback = feedback_.GetValue();
  const float level = mix_.GetValue();
  ParameterModulationInput& timeMod = time_.modulationInput();
  ParameterModulationInput& ampMod = amplitude_.modulationInput();
  for (int done = 0, chunk = 0; done < frames; done += kChunkFrames, ++chunk) {
    const int n = std::min(kChunkFrames, frames - done);
    const auto slot = static_cast<std::size_t>(std::min(chunk, ParameterModulationInput::kCapacity - 1));
    if (timeMod.active.load(std::memory_order_relaxed)) {
      // Modulation from -1 to 1 maps onto the five note indices, e.g. 0.3 gives 2.6 and so index
      // 2; positions are reset only when the index changes.
      const int index = std::clamp(static_cast<int>(2.0f * timeMod.buffer[slot] + 2.0f), 0, 4);
      if (index != modulatedTimeIndex_) {
        modulatedTimeIndex_ = index;
        SetPositions(LengthFor(static_cast<float>(index)));
      }
    }
    const float inputGain =
        ampMod.active.load(std::memory_order_relaxed) ? ampMod.buffer[slot] * 0.5f + 0.5f : 1.0f;
    const int length = activeLength_;
    for (int i = done; i < done + n; ++i) {
      float& a = lineA_[static_cast<std::size_t>(writeA_)];
      float& b = lineB_[static_cast<std::size_t>(writeB_)];
      a = a * feedback + rightIn[i] * inputGain + kDenormalOffset;
      b = b * feedback + leftIn[i] * inputGain + kDenormalOffset;
      leftOut[i] += lineA_[static_cast<std::size_t>(readA_)] * level;
      rightOut[i] += lineB_[static_cast<std::size_t>(readB_)] * level;
      if (++readA_ == length) readA_ = 0;
      if (++writeA_ == length) writeA_ = 0;
      if (++readB_ == length) readB_ = 0;
      if (++writeB_ == length) writeB_ = 0;
    }
  }
}
