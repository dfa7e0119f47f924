// The block render of a voice layer.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>

#include "engine/instrument/zelvane.h"
#include "engine/voice/copy_lists.h"
#include "engine/voice/voice.h"
#include "engine/voice/voice_math.h"

namespace {

// Per-copy multipliers on the detune spacing in CopyLists, indexed by copy number. Copy k is
// lowered by factor[k] × k × detune / count semitones, so copy 0 is never detuned. For example,
// with count 4 and detune 0.4, copies 1 to 3 drop by 0.11, 0.18 and 0.315.
constexpr float kDetuneFactors[Voice::kUnison] = {1.0f, 1.1f, 0.9f, 1.05f};

// Semitone pitch to Hz, 12 units to the octave, with pitch 9 at 13.75 Hz. Pitch 69 gives 13.75 ×
// 2^5 = 440 Hz, and pitch 60 gives about 261.6 Hz.
float NoteToHz(float pitch) { return 13.75f * std::exp2((pitch - 9.0f) / 12.0f); }

using voice_math::Column;
using voice_math::Ratio;

// Corner weights of a vector position; corners at (-1,0), (0,-1), (1,0), (0,1).
void Weights(float x, float y, float epsilon, float* w) {
  // Squared distances to the four corners, each weight being the inverse of one. At (0,0) every
  // distance is 1 and every weight ends as 0.25. At (1,0) the distances are 4, 2, 0 and 2, so
  // epsilon keeps the third division finite, and with epsilon 0.00001 that corner's weight
  // normalises to about 0.99999.
  const float d[4] = {(x + 1) * (x + 1) + y * y, x * x + (y + 1) * (y + 1),
                      (x - 1) * (x - 1) + y * y, x * x + (y - 1) * (y - 1)};
  float sum = 0.0f;
  // Writes each raw weight and adds it to the sum in the same step.
  for (int i = 0; i < 4; ++i) sum += (w[i] = 1.0f / (d[i] + epsilon));
  // Normalises, so the four weights always sum to 1.
  for (int i = 0; i < 4; ++i) w[i] /= sum;
}

// The layer's frames [from, to) and the outputs they are added to.
struct Frames {
  // The layer's work buffers; from and to index them and the outputs alike, as absolute frames of
  // the block.
  const float* l;
  const float* r;
  float* leftOut;
  float* rightOut;
  int from, to;
};

// Adds the dry frames unchanged; a range with to <= from adds nothing.
void AddOut(const float* l, const float* r, float* leftOut, float* rightOut, int from, int to) {
  for (int f = from; f < to; ++f) {
    leftOut[f] += l[f];
    rightOut[f] += r[f];
  }
}

// A send over a span of frames: level s0 + rise x i / span at frame from + i.
struct SendLevel {
  // s0 is the level at the span's first frame and rise is the change up to the next point's level.
  // left and right are the send's buffers, which the signal is added into.
  float s0, rise, *left, *right;
  // At i = span this gives s0 + rise, the next point's level. The span's frames run from i = 0 to
  // span - 1, so they stop one step short of it.
  float At(float i, float span) const { return s0 + rise * i / span; }
  __m128 At(__m128 i, __m128 span) const {
    if (rise == 0.0f) return _mm_set1_ps(s0);  // what the sum comes to, without the division
    // Four frames at once; i holds their offsets from the span's first frame.
    return _mm_add_ps(_mm_set1_ps(s0), _mm_div_ps(_mm_mul_ps(_mm_set1_ps(rise), i), span));
  }
};

// Sends whose levels hold over the frames, the last one the distortion's
// when kInsert: each frame is loaded once and each buffer touched once, and
// the dry signal goes straight to the outputs.
// With AVX, eight frames a step, each the same products and sums; answers
// the first frame it left.
template <int kCount, bool kInsert>
__attribute__((target("avx"))) int FlatSendsAvx(const SendLevel* sends, const Frames& at) {
  __m256 g[kCount];
  // One broadcast gain per send, set once outside the frame loop.
  for (int k = 0; k < kCount; ++k) g[k] = _mm256_set1_ps(sends[k].s0);
  // Uses the last send's level. When kInsert that send is the distortion's; otherwise drys goes
  // unused.
  const __m256 drys = _mm256_set1_ps(1.0f - sends[kCount - 1].s0);
  int f = at.from;
  // Only whole groups of eight; the caller finishes the rest.
  for (; f + 8 <= at.to; f += 8) {
    __m256 x = _mm256_loadu_ps(at.l + f);
    __m256 y = _mm256_loadu_ps(at.r + f);
    for (int k = 0; k < kCount; ++k) {
      const SendLevel& s = sends[k];
      _mm256_storeu_ps(s.left + f, _mm256_add_ps(_mm256_loadu_ps(s.left + f), _mm256_mul_ps(x, g[k])));
      _mm256_storeu_ps(s.right + f, _mm256_add_ps(_mm256_loadu_ps(s.right + f), _mm256_mul_ps(y, g[k])));
    }
    if (kInsert) {
      x = _mm256_mul_ps(x, drys);
      y = _mm256_mul_ps(y, drys);
    }
    _mm256_storeu_ps(at.leftOut + f, _mm256_add_ps(_mm256_loadu_ps(at.leftOut + f), x));
    _mm256_storeu_ps(at.rightOut + f, _mm256_add_ps(_mm256_loadu_ps(at.rightOut + f), y));
  }
  // The first frame left undone. For from 0 and to 30 it returns 24; the caller then does 24 to 27
  // four at a time and 28 to 29 one by one.
  return f;
}

// Checked once at static initialisation, then used to choose the AVX path each call.
const bool kHasAvx = __builtin_cpu_supports("avx");

template <int kCount, bool kInsert>
void FlatSends(const SendLevel* sends, const Frames& at) {
  __m128 g[kCount];
  for (int k = 0; k < kCount; ++k) g[k] = _mm_set1_ps(sends[k].s0);
  const float dry = 1.0f - sends[kCount - 1].s0;
  const __m128 drys = _mm_set1_ps(dry);
  // AVX for the bulk when present, then four-frame steps from where it stopped.
  int f = kHasAvx ? FlatSendsAvx<kCount, kInsert>(sends, at) : at.from;
  for (; f + 4 <= at.to; f += 4) {
    __m128 x = _mm_loadu_ps(at.l + f);
    __m128 y = _mm_loadu_ps(at.r + f);
    for (int k = 0; k < kCount; ++k) {
      const SendLevel& s = sends[k];
      _mm_storeu_ps(s.left + f, _mm_add_ps(_mm_loadu_ps(s.left + f), _mm_mul_ps(x, g[k])));
      _mm_storeu_ps(s.right + f, _mm_add_ps(_mm_loadu_ps(s.right + f), _mm_mul_ps(y, g[k])));
    }
    if (kInsert) {
      x = _mm_mul_ps(x, drys);
      y = _mm_mul_ps(y, drys);
    }
    _mm_storeu_ps(at.leftOut + f, _mm_add_ps(_mm_loadu_ps(at.leftOut + f), x));
    _mm_storeu_ps(at.rightOut + f, _mm_add_ps(_mm_loadu_ps(at.rightOut + f), y));
  }
  // The last zero to three frames, with the same products and sums.
  for (; f < at.to; ++f) {
    float x = at.l[f], y = at.r[f];
    for (int k = 0; k < kCount; ++k) {
      const SendLevel& s = sends[k];
      s.left[f] += x * s.s0;
      s.right[f] += y * s.s0;
    }
    if (kInsert) {
      x *= dry;
      y *= dry;
    }
    at.leftOut[f] += x;
    at.rightOut[f] += y;
  }
}

// Sends of which one at least ramps over the frames.
void RampSends(const SendLevel* sends, int count, bool insert, const Frames& at) {
  // The number of frames in the range; the levels are interpolated over it, from index 0.
  const auto span = static_cast<float>(at.to - at.from);
  const __m128 spans = _mm_set1_ps(span);
  // The four frames' offsets from at.from, which step by 4 each pass.
  __m128 index = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f);
  int f = at.from;
  for (; f + 4 <= at.to; f += 4) {
    __m128 x = _mm_loadu_ps(at.l + f);
    __m128 y = _mm_loadu_ps(at.r + f);
    // After the send loop, g holds the last send's level. When insert is set, that level is the
    // distortion's, because the distortion is added last.
    __m128 g = _mm_setzero_ps();
    for (int k = 0; k < count; ++k) {
      const SendLevel& s = sends[k];
      g = s.At(index, spans);
      _mm_storeu_ps(s.left + f, _mm_add_ps(_mm_loadu_ps(s.left + f), _mm_mul_ps(x, g)));
      _mm_storeu_ps(s.right + f, _mm_add_ps(_mm_loadu_ps(s.right + f), _mm_mul_ps(y, g)));
    }
    if (insert) {
      // The dry part follows the distortion's ramp frame by frame.
      const __m128 dry = _mm_sub_ps(_mm_set1_ps(1.0f), g);
      x = _mm_mul_ps(x, dry);
      y = _mm_mul_ps(y, dry);
    }
    _mm_storeu_ps(at.leftOut + f, _mm_add_ps(_mm_loadu_ps(at.leftOut + f), x));
    _mm_storeu_ps(at.rightOut + f, _mm_add_ps(_mm_loadu_ps(at.rightOut + f), y));
    index = _mm_add_ps(index, _mm_set1_ps(4.0f));
  }
  // The remaining frames, with the offset taken from the frame number.
  for (; f < at.to; ++f) {
    float x = at.l[f], y = at.r[f];
    float g = 0.0f;
    for (int k = 0; k < count; ++k) {
      const SendLevel& s = sends[k];
      g = s.At(static_cast<float>(f - at.from), span);
      s.left[f] += x * g;
      s.right[f] += y * g;
    }
    if (insert) {
      x *= 1.0f - g;
      y *= 1.0f - g;
    }
    at.leftOut[f] += x;
    at.rightOut[f] += y;
  }
}

}  // namespace

void Voice::ExtractLine(int line, Envelope& out, bool zeroAfterEnd) {
  const EventEnvelope& source = settings_->line(line);
  out.Clear();
  // Matches out's width to the line's values per point before anything is appended.
  if (out.valuesPerPoint() != source.valuesPerPoint()) out.SetValuesPerPoint(source.valuesPerPoint());
  // Frozen, the block gets two points, at frame 0 and at blockFrames_, from the previous and
  // current frozen positions. The line is thus interpolated between them across the block. Each
  // Evaluate starts from a fresh hint, because the two positions need not be in order.
  if (frozen_) {
    // Time freeze: the line's values at the frozen positions, held past its end.
    int hint = 0;
    Breakpoint& a = out.Append(0.0f);
    source.Evaluate(previousFrozen_, hint, a.values.data());
    hint = 0;
    Breakpoint& b = out.Append(static_cast<float>(blockFrames_));
    source.Evaluate(currentFrozen_, hint, b.values.data());
    return;
  }
  // The line's own hint carries the segment search from block to block. The block's loop record is
  // passed along with the window.
  WindowExtract(source, out, blockStart_, blockEnd_, hints_[static_cast<std::size_t>(line)],
                zeroAfterEnd, &blockLoop_);
  // Timeline units become frames. With step 0.5 and block start 1000, a point at 1010 lands at
  // frame 20.
  ToFrames(out, blockStart_, step_);
}

WindowView Voice::ReadLine(int line, Envelope& out) {
  const EventEnvelope& source = settings_->line(line);
  // True when the loop's end falls inside this block's window.
  const bool loopEnds = blockLoop_.on && blockLoop_.end >= blockStart_ && blockLoop_.end <= blockEnd_;
  // Reads in place only when not frozen and no loop end lies in the block. The line must also be
  // non-empty and the block must start strictly after its last point; every other case extracts.
  if (frozen_ || loopEnds || source.empty() || !(blockStart_ > source.last().time)) {
    ExtractLine(line, out, false);
    return out;
  }
  // Past the line's end: its last values from the block start to the block
  // end, which lies where extracting and ToFrames would put it.
  blockLoop_.resumePosition = blockEnd_;
  float end = blockEnd_ + 0.0f;
  if (blockStart_ > 0.0f) end += -blockStart_;
  // With step 1 the end stays in units: block 5000 to 5256 gives 256. With step 0.5 and start 0,
  // an end of 128 becomes 256 frames.
  if (1.0f / step_ != 1.0f) end = std::floor(end * (1.0f / step_) + 0.5f);
  // A view onto the last point's values, held over the window's frames [0, end].
  return WindowView(source.last().values.data(), end);
}

void Voice::ToFrames(Envelope& list, float start, float step) const {
  // Block starts at or below 0 are not shifted.
  if (start > 0.0f) list.Shift(-start);
  // Skipped when the step is 1, which is the unsynced case at 44100 Hz.
  if (1.0f / step != 1.0f) list.Scale(1.0f / step);
}

void Voice::ToRatios(ZModValues& input) {
  for (int i = 0; i < input.size(); ++i) {
    float& v = input[i].values[0];
    // For example, -1 becomes 0.5, +1 becomes 2, and +3 would be 4 but is clamped to 2.
    v = std::clamp(Ratio(v), 0.0f, 2.0f);
  }
}

// One weight point per vector point, built from the first two columns of the wave line, X and Y.
void Voice::ComputeWeights() {
  Envelope& weights = oscillators_.weights();
  weights.Clear();
  ZModValues& xIn = input(kVectorX);
  ZModValues& yIn = input(kVectorY);
  const WindowView wave = lists_->waveWindow;
  // Without modulation, the wave window is read directly and each of its points gives one weight
  // point.
  if (!xIn.hasModulation && !yIn.hasModulation) {
    for (int i = 0; i < wave.size(); ++i) {
      const float* p = wave.values(i);
      Breakpoint& w = weights.AppendToFill(wave.time(i));
      // Into the square as the modulated path below: far outside it the
      // weights overflow.
      Weights(std::clamp(p[0], -1.0f, 1.0f), std::clamp(p[1], -1.0f, 1.0f), 0.00001f, w.values.data());
    }
    return;
  }
  // A held window is only a view, and ColumnExtract needs the list itself.
  if (wave.held()) wave.CopyTo(lists_->wave);
  lists_->vectorX.Clear();
  lists_->vectorX.ColumnExtract(lists_->wave, 0, 0);
  if (xIn.hasModulation) lists_->vectorX.Add(xIn);
  lists_->vectorX.Clamp(-1.0f);
  lists_->vectorY.Clear();
  lists_->vectorY.ColumnExtract(lists_->wave, 1, 1);
  if (yIn.hasModulation) lists_->vectorY.Add(yIn);
  lists_->vectorY.Clamp(-1.0f);
  // Every point time of either list, until the X list runs out.
  int i = 0, j = 0, xHint = 0, yHint = 0;
  while (i < lists_->vectorX.size()) {
    const float tx = lists_->vectorX[i].time;
    const float ty = j < lists_->vectorY.size() ? lists_->vectorY[j].time : tx + 1.0f;
    const float t = std::min(tx, ty);
    const float x = Column(lists_->vectorX, t, xHint, 0);
    const float y = Column(lists_->vectorY, t, yHint, 0);
    Breakpoint& w = weights.Append(t);
    // A larger epsilon than the unmodulated path, so weights near a corner stay less extreme.
    Weights(x, y, 0.01f, w.values.data());
    if (tx <= t) ++i;
    if (ty <= t) ++j;
  }
}

void Voice::Process(const float* /*leftIn*/, const float* /*rightIn*/, float* leftOut,
                    float* rightOut, int frames) {
  // The inputs are ignored; the layer renders from its own oscillators.
  if (!Begin(frames)) return;
  if (filterOn()) FilterAlone();
  Finish(leftOut, rightOut);
}

bool Voice::filterOn() const {
  return settings_->setting(VoiceSettings::kFilterOn).GetBool();
}

bool Voice::Begin(int frames) {
  // Renders nothing and returns false when bypass() reads false, when there are no settings, or
  // when the block is empty.
  if (!bypass().GetBool() || settings_ == nullptr || frames <= 0) return false;
  // Blocks longer than 8192 frames render only their first 8192.
  const int n = std::min(frames, kMaxFrames);
  Zelvane& z = *instrument_;
  VoiceSettings& s = *settings_;
  blockFrames_ = n;

  // 1-2: level, timeline step and window.
  const float level = s.setting(VoiceSettings::kLevel).GetValue() * z.masterVolume().GetValue();
  // Unsynced, the timeline counts 44100 units a second. At 48000 Hz the step is 0.91875 units a
  // frame.
  step_ = 44100.0f / sampleRate();
  if (s.setting(VoiceSettings::kTimelineSync).GetBool()) {
    // At 120 BPM the factor is 0.5. At 44100 Hz a bar then lasts 88200 frames and covers 44100
    // units.
    step_ *= tempo() / 240.0f;  // 44100 units to a bar of four beats
  } else {
    // Unsynced positions are rounded to whole units.
    position_ = std::floor(position_ + 0.5f);
  }
  blockStart_ = position_;
  // With 256 frames and step 1, the window spans 256 units.
  blockEnd_ = position_ + step_ * static_cast<float>(n);

  // 3: time freeze eases the played position towards the edit time.
  frozen_ = z.timeFreeze().GetBool();
  if (frozen_) {
    previousFrozen_ = currentFrozen_;
    // Moves 10% of the remaining distance each block, truncated. From 1000 towards an edit time of
    // 2000, the next value is 1100.
    currentFrozen_ = std::trunc(currentFrozen_ + (z.editTime() - currentFrozen_) * 0.1f);
  }

  // 4: unison count and this block's loop.
  const int unison = std::clamp(s.setting(VoiceSettings::kUnisonCount).GetIntValue(), 1, kUnison);
  blockLoop_ = s.loop();
  // A released voice stops looping unless loop-after-release is on; only this block's copy of the
  // loop changes.
  if (released_ && !s.setting(VoiceSettings::kLoopAfterRelease).GetBool()) blockLoop_.on = false;

  // 5-6: modulation. The line is only read for the amounts of its rows and
  // by the LFOs, which run only when routed.
  if (routing_.ReadsModulationLine()) {
    ExtractLine(VoiceSettings::kModulation, lists_->modulation, false);
    // An LFO runs only as a row's source, and such a row reads the line:
    // otherwise its settings are left alone (a voice's LFOs lie in lines of
    // their own, which a block that runs neither need not fetch).
    lfo1_.SetTempoSync(s.setting(VoiceSettings::kLfo1Sync).GetBool());
    lfo2_.SetTempoSync(s.setting(VoiceSettings::kLfo2Sync).GetBool());
    lfo1_.SetPositiveOnly(s.setting(VoiceSettings::kLfo1Positive).GetBool());
    lfo2_.SetPositiveOnly(s.setting(VoiceSettings::kLfo2Positive).GetBool());
  }
  // Fills the voice's modulation inputs for the n frames.
  routing_.Evaluate(n, lists_->modulation);

  // 7-8: pitch, pan and vector lines.
  lists_->voiceWindow = ReadLine(VoiceSettings::kVoice, lists_->voice);
  lists_->waveWindow = ReadLine(VoiceSettings::kWave, lists_->wave);

  // 9-11: work buffer, ratios, amplitude.
  std::fill_n(workLeft_, n, 0.0f);
  std::fill_n(workRight_, n, 0.0f);
  // Amplitude and pitch modulation are turned into ratios before they multiply anything.
  if (input(kOscAmp).hasModulation) ToRatios(input(kOscAmp));
  if (input(kOscPitch).hasModulation) ToRatios(input(kOscPitch));
  // Extracted with zeroAfterEnd set.
  ExtractLine(VoiceSettings::kAmplitude, lists_->amplitude, true);
  if (input(kOscAmp).hasModulation) {
    lists_->amplitude.MultiplyBy(input(kOscAmp));
    lists_->amplitude.Clamp(0.0f);
  }
  // For example, velocity 127 at level 0.5 gives 0.5, and velocity 64 gives about 0.252.
  const float gain = static_cast<float>(velocity_) / 127.0f * level;
  for (int i = 0; i < lists_->amplitude.size(); ++i) lists_->amplitude[i].values[0] *= gain;

  // 12: balance between the vector oscillators and the noise.
  bool allOne = true, allZero = true;
  for (int i = 0; i < lists_->waveWindow.size(); ++i) {
    const float b = lists_->waveWindow.values(i)[2];
    allOne = allOne && b == 1.0f;
    allZero = allZero && b == 0.0f;
  }
  const bool mixed = !allOne && !allZero;

  // 13-15: the unison stacks.
  if (gliding_) {
    lists_->glideExtract.Clear();
    // The glide curve's window in frames since the glide began, shifted so the block starts at 0.
    WindowExtract(glide_, lists_->glideExtract, glideElapsed_, glideElapsed_ + static_cast<float>(n),
                  glideHint_, true, nullptr);
    lists_->glideExtract.Shift(-glideElapsed_);
  }
  RenderOscillators(n, unison, !allZero, !allOne, mixed);
  if (gliding_) {
    glideElapsed_ += static_cast<float>(n);
    // The glide stops once the elapsed frames pass the curve's length, or at once when it has
    // fewer than two points. A 1000-frame glide in 256-frame blocks ends after the fourth block,
    // at 1024.
    if (glide_.size() < 2 || glideElapsed_ > glide_.last().time - glide_[0].time) gliding_ = false;
  }

  return true;
}

// 16: the filter.
FilterRuns Voice::FilterRunsOfBlock() {
  // Key follow passes the key's frequency (key 60 gives about 261.6 Hz); otherwise it passes 0.
  const float keyFrequency = settings_->setting(VoiceSettings::kKeyFollow).GetBool()
                                 ? NoteToHz(static_cast<float>(key_))
                                 : 0.0f;
  return FilterRuns(filter_, ReadLine(VoiceSettings::kFilter, lists_->filter), keyFrequency,
                    input(kFilterFreq), input(kFilterRes), blockFrames_);
}

void Voice::FilterAlone() {
  FilterRuns runs = FilterRunsOfBlock();
  int from = 0, frames = 0;
  while (runs.Next(from, frames)) filter_.Filter(workLeft_ + from, workRight_ + from, frames);
}

void Voice::FilterTogether(Voice* const* voices, int count) {
  constexpr int kMax = 4;
  // Voices past the fourth are ignored.
  count = std::clamp(count, 0, kMax);
  struct Walk {
    Voice* voice;
    FilterRuns runs;
    int from = 0, frames = 0;
    bool more = false;
  };
  // FilterRuns holds references, so the walks are made where they stay.
  std::array<std::optional<Walk>, kMax> made;
  Walk* walks[kMax];
  for (int i = 0; i < count; ++i) {
    Walk& w = made[static_cast<std::size_t>(i)].emplace(Walk{voices[i], voices[i]->FilterRunsOfBlock()});
    // more is false for a voice with no runs this block.
    w.more = w.runs.Next(w.from, w.frames);
    walks[i] = &w;
  }
  while (true) {
    // The earliest run start, the voices whose runs start there, and where
    // the first of them or of the others' runs comes next.
    int start = INT_MAX;
    for (int i = 0; i < count; ++i)
      if (walks[i]->more) start = std::min(start, walks[i]->from);
    if (start == INT_MAX) break;
    // The segment ends at the first member run's end or the first other voice's run start, so
    // exactly the group runs over [start, end). With A at 0 to 64 and B at 32 to 96, A runs alone
    // over 0 to 32. Both then run as a pair over 32 to 64, and B runs alone over 64 to 96.
    int end = INT_MAX;
    Walk* group[kMax];
    int members = 0;
    for (int i = 0; i < count; ++i) {
      Walk& w = *walks[i];
      if (!w.more) continue;
      if (w.from == start) {
        group[members++] = &w;
        end = std::min(end, w.from + w.frames);
      } else {
        end = std::min(end, w.from);
      }
    }
    const int m = end - start;
    auto channels = [&](Walk* w, float*& l, float*& r) {
      l = w->voice->workLeft_ + start;
      r = w->voice->workRight_ + start;
    };
    int g = 0;
    // Four members share one pass; otherwise members go in pairs, and an odd one is filtered
    // alone. Three members make one pair and one single.
    if (members == 4) {
      StereoFilter* f[4];
      float* l[4];
      float* r[4];
      for (int i = 0; i < 4; ++i) {
        f[i] = &group[i]->voice->filter_;
        channels(group[i], l[i], r[i]);
      }
      StereoFilter::FilterFour(f, l, r, m);
      g = 4;
    }
    for (; g + 2 <= members; g += 2) {
      float *la, *ra, *lb, *rb;
      channels(group[g], la, ra);
      channels(group[g + 1], lb, rb);
      StereoFilter::FilterPair(group[g]->voice->filter_, la, ra, group[g + 1]->voice->filter_, lb,
                               rb, m);
    }
    if (g < members) {
      float *l, *r;
      channels(group[g], l, r);
      group[g]->voice->filter_.Filter(l, r, m);
    }
    // Each member advances by the segment. A run used up fetches its next.
    for (int i = 0; i < members; ++i) {
      Walk& w = *group[i];
      w.from += m;
      w.frames -= m;
      if (w.frames == 0) w.more = w.runs.Next(w.from, w.frames);
    }
  }
}

void Voice::Finish(float* leftOut, float* rightOut) {
  // The release scales the work buffers before the sends read them. AdvanceBlock comes last, once
  // every line of the block has been read.
  PrepareOutput();
  SendAndOutput(leftOut, rightOut);
  AdvanceBlock();
}

// 17: the release, and the window the sends read.
void Voice::PrepareOutput() {
  if (released_) ApplyRelease(blockFrames_);
  // Kept for HeldSends and FeedSendsAndOutput.
  lists_->effectsWindow = ReadLine(VoiceSettings::kEffects, lists_->effects);
}

bool Voice::HeldSends(LayerMix& mix) const {
  const int n = blockFrames_;
  const WindowView& w = lists_->effectsWindow;
  // Requires exactly two points, spanning frame 0 to frame n.
  if (w.size() != 2 || std::clamp(static_cast<int>(w.time(0)), 0, n) != 0 ||
      std::clamp(static_cast<int>(w.time(1)), 0, n) != n) {
    return false;
  }
  Zelvane& z = *instrument_;
  const bool on[3] = {z.reverb().enabled().GetBool(), z.delay().enabled().GetBool(),
                      z.distortion().enabled().GetBool()};
  const float* a = w.values(0);
  const float* b = w.values(1);
  for (int k = 0; k < 3; ++k) {
    const float s0 = a[k + 1];
    const float s1 = b[k + 1];
    mix.gains[k] = 0.0f;
    // A send that is off, or has a level of 0 or less at either end, gets gain 0, just as
    // FeedSendsAndOutput skips it. A return of false leaves the gains already written.
    if (!on[k] || !(s0 > 0.0f && s1 > 0.0f)) continue;
    if (s1 != s0) return false;
    mix.gains[k] = s0;
  }
  // What goes to the distortion leaves the dry signal.
  mix.dry = mix.gains[2] > 0.0f ? 1.0f - mix.gains[2] : 1.0f;
  mix.left = workLeft_;
  mix.right = workRight_;
  return true;
}

// 19: sends and out.
void Voice::SendAndOutput(float* leftOut, float* rightOut) {
  FeedSendsAndOutput(leftOut, rightOut, blockFrames_);
}

// 20: on along the timeline.
void Voice::AdvanceBlock() {
  // When looping and not frozen, the resume position comes from the block's loop record and is
  // written back to the layer's loop. Frozen, the position still moves on to the block end.
  if (!frozen_ && blockLoop_.on) {
    position_ = blockLoop_.resumePosition;
    settings_->loop().resumePosition = position_;
  } else {
    position_ = blockEnd_;
  }
}

void Voice::CopyLists(int count, bool vector, bool noise) {
  // Each list is written where it is read: the vector stack's pan (copied to
  // the noise's when both sound) and frequency, or the noise's pan alone.
  Envelope& panOut = vector ? oscillators_.pan() : noise_.pan();
  const bool panModulated = input(kOscPan).hasModulation;
  // Modulated pan is built in lists_->pan first, then added per copy into panOut.
  Envelope& panBase = panModulated ? lists_->pan : panOut;
  // The pitch ratios of a block without them (every one 1, at times the
  // list has) leave the frequencies as they are.
  ZModValues& pitchIn = input(kOscPitch);
  auto changesPitch = [&](WindowView times) {
    return pitchIn.hasModulation && !copy_lists::IsIdentity(times, pitchIn, 1.0f);
  };
  Envelope* pitchBase = nullptr;
  bool ratios = false;
  if (vector) {
    // While gliding, whether to apply ratios is decided later, against the combined Hz list.
    ratios = !gliding_ && changesPitch(lists_->voiceWindow);
    // The frequencies go to a list of their own when glide or ratios must still combine them;
    // otherwise they go straight into the oscillators' list.
    pitchBase = gliding_ || ratios ? &lists_->frequency : &oscillators_.frequency();
  }
  panBase.Clear();
  if (pitchBase != nullptr) pitchBase->Clear();
  const auto copies = static_cast<std::size_t>(count);
  const auto panWidth = static_cast<std::size_t>(panBase.valuesPerPoint());
  const auto pitchWidth = pitchBase != nullptr ? static_cast<std::size_t>(pitchBase->valuesPerPoint()) : 0;
  const WindowView voices = lists_->voiceWindow;
  for (int i = 0; i < voices.size(); ++i) {
    const float* p = voices.values(i);
    const float time = voices.time(i);
    // Columns of the voice line: 0 and 1 are pitch offsets in semitones, 2 is the centre pan, 3
    // the detune and 4 the spread.
    const float centre = p[2], detune = p[3], spread = p[4];
    float* pan = panBase.AppendToFill(time).values.data();
    for (std::size_t k = 0; k < copies; ++k) {
      // Copies are spread evenly from centre - spread to centre + spread. Count 3 with centre 0.2
      // and spread 0.5 gives -0.3, 0.2 and 0.7; a single copy sits at the centre.
      pan[k] = count >= 2 ? std::clamp(centre - spread + 2.0f * spread * static_cast<float>(k) /
                                                             static_cast<float>(count - 1),
                                       -1.0f, 1.0f)
                          : centre;
    }
    // Columns past the sounding copies are zeroed.
    std::fill(pan + copies, pan + panWidth, 0.0f);
    if (pitchBase == nullptr) continue;
    float* frequency = pitchBase->AppendToFill(time).values.data();
    for (std::size_t k = 0; k < copies; ++k) {
      // Key 60, zero offsets, detune 0.4 and count 4 put copy 2 at 60 - 0.9 × 2 × 0.4 / 4 = 59.82
      // semitones.
      const float pitch = p[0] + static_cast<float>(key_) -
                          kDetuneFactors[k] * static_cast<float>(k) * detune / static_cast<float>(count) + p[1];
      frequency[k] = std::max(pitch, 0.0f);
    }
    std::fill(frequency + copies, frequency + pitchWidth, 0.0f);
  }
  if (panModulated) {
    copy_lists::AddEach(lists_->pan, input(kOscPan), count, panOut);
    panOut.Clamp(-1.0f);
  }
  if (vector && noise) noise_.pan().CopyFrom(panOut);
  if (!vector) return;
  Envelope* hz = pitchBase;
  if (gliding_) {
    // Adds the glide's semitone offset to each copy before conversion to Hz.
    copy_lists::AddEach(lists_->frequency, lists_->glideExtract, count, lists_->frequencyCombined);
    hz = &lists_->frequencyCombined;
  }
  // Converted in place, even when this is the oscillators' own list.
  for (int i = 0; i < hz->size(); ++i) {
    float* v = (*hz)[i].values.data();
    for (std::size_t k = 0; k < copies; ++k) v[k] = NoteToHz(std::max(v[k], 0.0f));
  }
  if (gliding_) ratios = changesPitch(*hz);
  if (ratios) {
    // Multiplies each copy's Hz by the pitch ratio into the oscillators' list. Otherwise the list
    // is copied there, unless it is already there.
    copy_lists::MultiplyEach(*hz, pitchIn, count, oscillators_.frequency());
  } else if (hz != &oscillators_.frequency()) {
    oscillators_.frequency().CopyFrom(*hz);
  }
}

void Voice::RenderOscillators(int n, int count, bool vector, bool noise, bool mixed) {
  CopyLists(count, vector, noise);
  // The balance, when it holds one value over the block and adds no times
  // to the amplitude's, scales the amplitude as the product would.
  const WindowView wave = lists_->waveWindow;
  // A constant balance that adds no times lets the amplitude be scaled directly. With balance 0.7
  // the vector stack gets 0.7 × amplitude and the noise 0.3 ×.
  const bool flatBalance = mixed && copy_lists::IsFlat(wave, 2) && copy_lists::AddsNoTimes(lists_->amplitude, wave);
  const float balance = mixed ? wave.values(0)[2] : 1.0f;
  // The non-flat mixed path extracts column 2 from the list, so a held view is copied in first.
  if (mixed && !flatBalance && wave.held()) wave.CopyTo(lists_->wave);
  if (vector) {
    ComputeWeights();
    Envelope& amplitude = oscillators_.amplitude();
    if (flatBalance) {
      copy_lists::ScaledCopy(lists_->amplitude, balance, amplitude);
    } else if (mixed) {
      lists_->balance.Clear();
      lists_->balance.ColumnExtract(lists_->wave, 2, 2);
      Product(lists_->amplitude, lists_->balance, amplitude);
    } else {
      amplitude.CopyFrom(lists_->amplitude);
    }
    // Sets the copy count, then renders n frames into the work buffers.
    oscillators_.SetCopies(count);
    oscillators_.Process(nullptr, nullptr, workLeft_, workRight_, n);
  }
  if (noise) {
    Envelope& amplitude = noise_.amplitude();
    if (flatBalance) {
      // The noise takes what the vector oscillators leave.
      copy_lists::ScaledCopy(lists_->amplitude, 1.0f - balance, amplitude);
    } else if (mixed) {
      lists_->spare.Clear();
      for (int i = 0; i < wave.size(); ++i) lists_->spare.Append(wave.time(i), 1.0f - wave.values(i)[2]);
      Product(lists_->amplitude, lists_->spare, amplitude);
    } else {
      amplitude.CopyFrom(lists_->amplitude);
    }
    noise_.SetCopies(count);
    noise_.Process(nullptr, nullptr, workLeft_, workRight_, n);
  }
}

void Voice::ApplyRelease(int n) {
  lists_->spare.Clear();
  WindowExtract(release_, lists_->spare, releaseElapsed_, releaseElapsed_ + static_cast<float>(n),
                releaseHint_, true, nullptr);
  // The release window, in frames since the note-off, shifted so the block starts at 0.
  lists_->spare.Shift(-releaseElapsed_);
  float* l = workLeft_;
  float* r = workRight_;
  int done = 0;
  // Linear between neighbouring points over their frames [from, to): points (0, 1.0) and (256,
  // 0.9) give 0.95 at frame 128. A zero-length span takes the later point's value.
  for (int i = 0; i + 1 < lists_->spare.size(); ++i) {
    const Breakpoint& a = lists_->spare[i];
    const Breakpoint& b = lists_->spare[i + 1];
    const int from = std::clamp(static_cast<int>(a.time), 0, n);
    const int to = std::clamp(static_cast<int>(b.time), 0, n);
    const float span = b.time - a.time;
    for (int f = from; f < to; ++f) {
      const float g = span > 0.0f ? a.values[0] + (b.values[0] - a.values[0]) * (static_cast<float>(f) - a.time) / span
                                  : b.values[0];
      l[f] *= g;
      r[f] *= g;
    }
    done = std::max(done, to);
  }
  // Frames the list did not cover have ended: silence.
  for (int f = done; f < n; ++f) l[f] = r[f] = 0.0f;
  // Elapsed advances by the span the window covered, which may be less than n.
  if (lists_->spare.size() >= 2) releaseElapsed_ += lists_->spare.last().time - lists_->spare[0].time;
  const float duration = release_.size() >= 2 ? release_.last().time - release_[0].time : 0.0f;
  if (releaseElapsed_ > duration) finished_ = true;
}

void Voice::FeedSendsAndOutput(float* leftOut, float* rightOut, int n) {
  const float* l = workLeft_;
  const float* r = workRight_;
  Zelvane& z = *instrument_;
  const bool on[3] = {z.reverb().enabled().GetBool(), z.delay().enabled().GetBool(),
                      z.distortion().enabled().GetBool()};
  // With every effect off, the whole block goes dry to the outputs.
  if (!on[0] && !on[1] && !on[2]) {
    AddOut(l, r, leftOut, rightOut, 0, n);
    return;
  }
  const WindowView effects = lists_->effectsWindow;
  // The send levels sit in columns 1 to 3 of the effects line, in this order.
  static constexpr Zelvane::Send kSends[3] = {Zelvane::kReverbSend, Zelvane::kDelaySend, Zelvane::kDistortionSend};
  int done = 0;  // frames already added to the output; the times never go back
  for (int i = 0; i + 1 < effects.size(); ++i) {
    const float* a = effects.values(i);
    const float* b = effects.values(i + 1);
    // from never falls below done, so overlapping segments never add a frame twice.
    const int from = std::clamp(static_cast<int>(effects.time(i)), done, n);
    const int to = std::clamp(static_cast<int>(effects.time(i + 1)), 0, n);
    if (to <= from) continue;
    // Frames between the last segment and this one go out dry.
    AddOut(l, r, leftOut, rightOut, done, from);
    done = to;
    SendLevel sends[3];
    int count = 0;
    bool insert = false;  // what goes to the distortion leaves the dry signal
    bool flat = true;
    for (int k = 0; k < 3; ++k) {
      const float s0 = a[k + 1];
      const float s1 = b[k + 1];
      // A send ramping up from 0 sends nothing over that span.
      if (!on[k] || !(s0 > 0.0f && s1 > 0.0f)) continue;
      sends[count++] = {s0, s1 - s0, z.sendLeft(kSends[k]), z.sendRight(kSends[k])};
      // Ends true only when the distortion, last in order, was added.
      insert = k == 2;
      flat = flat && s1 == s0;
    }
    const Frames frames{l, r, leftOut, rightOut, from, to};
    if (!flat) {
      RampSends(sends, count, insert, frames);
      continue;
    }
    // Keyed by count and insert. Reverb plus distortion, both flat, gives 5; a count of 0 adds the
    // frames dry.
    switch (count * 2 + (insert ? 1 : 0)) {
      case 2: FlatSends<1, false>(sends, frames); break;
      case 3: FlatSends<1, true>(sends, frames); break;
      case 4: FlatSends<2, false>(sends, frames); break;
      case 5: FlatSends<2, true>(sends, frames); break;
      case 6: FlatSends<3, false>(sends, frames); break;
      case 7: FlatSends<3, true>(sends, frames); break;
      default: AddOut(l, r, leftOut, rightOut, from, to); break;
    }
  }
  // Frames after the last segment go out dry; with fewer than two effect points, that is the whole
  // block.
  AddOut(l, r, leftOut, rightOut, done, n);
}
