// The block render of a voice layer.
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>

#include "engine/instrument/zelvane.h"
#include "engine/voice/copy_lists.h"
#include "engine/voice/voice.h"

namespace {

constexpr float kDetuneFactors[Voice::kUnison] = {1.0f, 1.1f, 0.9f, 1.05f};

float NoteToHz(float pitch) { return 13.75f * std::exp2((pitch - 9.0f) / 12.0f); }

float Ratio(float v) { return v >= 0.0f ? 1.0f + v : 1.0f / (1.0f + std::fabs(v)); }

float Column(const Envelope& list, float t, int& hint, int column) {
  std::array<float, 23> values{};
  list.Evaluate(t, hint, values.data());
  return values[static_cast<std::size_t>(column)];
}

// Corner weights of a vector position; corners at (-1,0), (0,-1), (1,0), (0,1).
void Weights(float x, float y, float epsilon, float* w) {
  const float d[4] = {(x + 1) * (x + 1) + y * y, x * x + (y + 1) * (y + 1),
                      (x - 1) * (x - 1) + y * y, x * x + (y - 1) * (y - 1)};
  float sum = 0.0f;
  for (int i = 0; i < 4; ++i) sum += (w[i] = 1.0f / (d[i] + epsilon));
  for (int i = 0; i < 4; ++i) w[i] /= sum;
}

}  // namespace

void Voice::ExtractLine(int line, Envelope& out, bool zeroAfterEnd) {
  const EventEnvelope& source = settings_->line(line);
  out.Clear();
  if (out.valuesPerPoint() != source.valuesPerPoint()) out.SetValuesPerPoint(source.valuesPerPoint());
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
  WindowExtract(source, out, blockStart_, blockEnd_, hints_[static_cast<std::size_t>(line)],
                zeroAfterEnd, &blockLoop_);
  ToFrames(out, blockStart_, step_);
}

void Voice::ToFrames(Envelope& list, float start, float step) const {
  if (start > 0.0f) list.Shift(-start);
  if (1.0f / step != 1.0f) list.Scale(1.0f / step);
}

void Voice::ToRatios(ZModValues& input) {
  for (int i = 0; i < input.size(); ++i) {
    float& v = input[i].values[0];
    v = std::clamp(Ratio(v), 0.0f, 2.0f);
  }
}

void Voice::ComputeWeights() {
  Envelope& weights = oscillators_.weights();
  weights.Clear();
  ZModValues& xIn = input(kVectorX);
  ZModValues& yIn = input(kVectorY);
  if (!xIn.hasModulation && !yIn.hasModulation) {
    for (int i = 0; i < wave_.size(); ++i) {
      const Breakpoint& p = wave_[i];
      Breakpoint& w = weights.Append(p.time);
      // Into the square as the modulated path below: far outside it the
      // weights overflow.
      Weights(std::clamp(p.values[0], -1.0f, 1.0f), std::clamp(p.values[1], -1.0f, 1.0f), 0.00001f,
              w.values.data());
    }
    return;
  }
  vectorX_.Clear();
  vectorX_.ColumnExtract(wave_, 0, 0);
  if (xIn.hasModulation) vectorX_.Add(xIn);
  vectorX_.Clamp(-1.0f);
  vectorY_.Clear();
  vectorY_.ColumnExtract(wave_, 1, 1);
  if (yIn.hasModulation) vectorY_.Add(yIn);
  vectorY_.Clamp(-1.0f);
  // Every point time of either list, until the X list runs out.
  int i = 0, j = 0, xHint = 0, yHint = 0;
  while (i < vectorX_.size()) {
    const float tx = vectorX_[i].time;
    const float ty = j < vectorY_.size() ? vectorY_[j].time : tx + 1.0f;
    const float t = std::min(tx, ty);
    const float x = Column(vectorX_, t, xHint, 0);
    const float y = Column(vectorY_, t, yHint, 0);
    Breakpoint& w = weights.Append(t);
    Weights(x, y, 0.01f, w.values.data());
    if (tx <= t) ++i;
    if (ty <= t) ++j;
  }
}

void Voice::Process(const float* /*leftIn*/, const float* /*rightIn*/, float* leftOut,
                    float* rightOut, int frames) {
  if (!bypass().GetBool() || settings_ == nullptr || frames <= 0) return;
  const int n = std::min(frames, kMaxFrames);
  Zelvane& z = *instrument_;
  VoiceSettings& s = *settings_;
  blockFrames_ = n;

  // 1-2: level, timeline step and window.
  const float level = s.setting(VoiceSettings::kLevel).GetValue() * z.masterVolume().GetValue();
  step_ = 44100.0f / sampleRate();
  if (s.setting(VoiceSettings::kTimelineSync).GetBool()) {
    step_ *= tempo() / 240.0f;  // 44100 units to a bar of four beats
  } else {
    position_ = std::floor(position_ + 0.5f);
  }
  blockStart_ = position_;
  blockEnd_ = position_ + step_ * static_cast<float>(n);

  // 3: time freeze eases the played position towards the edit time.
  frozen_ = z.timeFreeze().GetBool();
  if (frozen_) {
    previousFrozen_ = currentFrozen_;
    currentFrozen_ = std::trunc(currentFrozen_ + (z.editTime() - currentFrozen_) * 0.1f);
  }

  // 4: unison count and this block's loop.
  const int unison = std::clamp(s.setting(VoiceSettings::kUnisonCount).GetIntValue(), 1, kUnison);
  blockLoop_ = s.loop();
  if (released_ && !s.setting(VoiceSettings::kLoopAfterRelease).GetBool()) blockLoop_.on = false;

  // 5-6: modulation. The line is only read for the amounts of its rows and
  // by the LFOs, which run only when routed.
  if (routing_.ReadsModulationLine()) ExtractLine(VoiceSettings::kModulation, modulation_, false);
  lfo1_.SetTempoSync(s.setting(VoiceSettings::kLfo1Sync).GetBool());
  lfo2_.SetTempoSync(s.setting(VoiceSettings::kLfo2Sync).GetBool());
  lfo1_.SetPositiveOnly(s.setting(VoiceSettings::kLfo1Positive).GetBool());
  lfo2_.SetPositiveOnly(s.setting(VoiceSettings::kLfo2Positive).GetBool());
  routing_.Evaluate(n, modulation_);

  // 7-8: pitch, pan and vector lines.
  ExtractLine(VoiceSettings::kVoice, voiceList_, false);
  ExtractLine(VoiceSettings::kWave, wave_, false);

  // 9-11: work buffer, ratios, amplitude.
  std::fill_n(workLeft_, n, 0.0f);
  std::fill_n(workRight_, n, 0.0f);
  if (input(kOscAmp).hasModulation) ToRatios(input(kOscAmp));
  if (input(kOscPitch).hasModulation) ToRatios(input(kOscPitch));
  ExtractLine(VoiceSettings::kAmplitude, amplitude_, true);
  if (input(kOscAmp).hasModulation) {
    amplitude_.MultiplyBy(input(kOscAmp));
    amplitude_.Clamp(0.0f);
  }
  const float gain = static_cast<float>(velocity_) / 127.0f * level;
  for (int i = 0; i < amplitude_.size(); ++i) amplitude_[i].values[0] *= gain;

  // 12: balance between the vector oscillators and the noise.
  bool allOne = true, allZero = true;
  for (int i = 0; i < wave_.size(); ++i) {
    const float b = wave_[i].values[2];
    allOne = allOne && b == 1.0f;
    allZero = allZero && b == 0.0f;
  }
  const bool mixed = !allOne && !allZero;
  if (mixed) {
    balance_.Clear();
    balance_.ColumnExtract(wave_, 2, 2);
  }

  // 13-15: the unison stacks.
  if (gliding_) {
    glideExtract_.Clear();
    WindowExtract(glide_, glideExtract_, glideElapsed_, glideElapsed_ + static_cast<float>(n),
                  glideHint_, true, nullptr);
    glideExtract_.Shift(-glideElapsed_);
  }
  RenderOscillators(n, unison, !allZero, !allOne, mixed);
  if (gliding_) {
    glideElapsed_ += static_cast<float>(n);
    if (glide_.size() < 2 || glideElapsed_ > glide_.last().time - glide_[0].time) gliding_ = false;
  }

  // 16-18: filter, release, effect sends.
  if (s.setting(VoiceSettings::kFilterOn).GetBool()) RenderFilter(n);
  if (released_) ApplyRelease(n);
  FeedSends(n);

  // 19-20: out, and on along the timeline.
  for (int i = 0; i < n; ++i) {
    leftOut[i] += workLeft_[i];
    rightOut[i] += workRight_[i];
  }
  if (!frozen_ && blockLoop_.on) {
    position_ = blockLoop_.resumePosition;
    s.loop().resumePosition = position_;
  } else {
    position_ = blockEnd_;
  }
}

void Voice::CopyLists(int count, bool frequencies) {
  pan_.Clear();
  if (frequencies) frequency_.Clear();
  for (int i = 0; i < voiceList_.size(); ++i) {
    const Breakpoint& p = voiceList_[i];
    const float centre = p.values[2], detune = p.values[3], spread = p.values[4];
    Breakpoint& pan = pan_.Append(p.time);
    Breakpoint* frequency = frequencies ? &frequency_.Append(p.time) : nullptr;
    for (int k = 0; k < count; ++k) {
      const auto kk = static_cast<float>(k);
      const auto at = static_cast<std::size_t>(k);
      pan.values[at] = count >= 2
                           ? std::clamp(centre - spread + 2.0f * spread * kk / static_cast<float>(count - 1), -1.0f, 1.0f)
                           : centre;
      if (frequency != nullptr) {
        const float pitch = p.values[0] + static_cast<float>(key_) -
                            kDetuneFactors[k] * kk * detune / static_cast<float>(count) + p.values[1];
        frequency->values[at] = std::max(pitch, 0.0f);
      }
    }
  }
  panList_ = &pan_;
  if (input(kOscPan).hasModulation) {
    copy_lists::AddEach(pan_, input(kOscPan), count, panCombined_);
    panCombined_.Clamp(-1.0f);
    panList_ = &panCombined_;
  }
  if (!frequencies) return;
  Envelope* f = &frequency_;
  if (gliding_) {
    copy_lists::AddEach(frequency_, glideExtract_, count, frequencyCombined_);
    f = &frequencyCombined_;
  }
  for (int i = 0; i < f->size(); ++i) {
    float* v = (*f)[i].values.data();
    for (int k = 0; k < count; ++k) v[k] = NoteToHz(std::max(v[k], 0.0f));
  }
  frequencyList_ = f;
  if (input(kOscPitch).hasModulation) {
    Envelope& into = f == &frequency_ ? frequencyCombined_ : frequency_;
    copy_lists::MultiplyEach(*f, input(kOscPitch), count, into);
    frequencyList_ = &into;
  }
}

void Voice::RenderOscillators(int n, int count, bool vector, bool noise, bool mixed) {
  CopyLists(count, vector);
  if (vector) {
    ComputeWeights();
    if (mixed) {
      Product(amplitude_, balance_, oscillators_.amplitude());
    } else {
      oscillators_.amplitude().CopyFrom(amplitude_);
    }
    oscillators_.pan().CopyFrom(*panList_);
    oscillators_.frequency().CopyFrom(*frequencyList_);
    oscillators_.SetCopies(count);
    oscillators_.Process(nullptr, nullptr, workLeft_, workRight_, n);
  }
  if (noise) {
    if (mixed) {
      // The noise takes what the vector oscillators leave.
      spare_.CopyFrom(balance_);
      for (int i = 0; i < spare_.size(); ++i) spare_[i].values[0] = 1.0f - spare_[i].values[0];
      Product(amplitude_, spare_, noise_.amplitude());
    } else {
      noise_.amplitude().CopyFrom(amplitude_);
    }
    noise_.pan().CopyFrom(*panList_);
    noise_.SetCopies(count);
    noise_.Process(nullptr, nullptr, workLeft_, workRight_, n);
  }
}

void Voice::RenderFilter(int n) {
  ExtractLine(VoiceSettings::kFilter, filterList_, false);
  const float keyFrequency = settings_->setting(VoiceSettings::kKeyFollow).GetBool()
                                 ? NoteToHz(static_cast<float>(key_))
                                 : 0.0f;
  ZModValues& freqIn = input(kFilterFreq);
  ZModValues& resIn = input(kFilterRes);
  int freqHint = 0, resHint = 0;
  float* l = workLeft_;
  float* r = workRight_;
  // Frames whose chunks had the same settings wait to be filtered together.
  int waiting = 0, waitingFrom = 0;
  for (int i = 0; i + 1 < filterList_.size(); ++i) {
    const Breakpoint& a = filterList_[i];
    const Breakpoint& b = filterList_[i + 1];
    const int from = std::clamp(static_cast<int>(a.time), 0, n);
    const int to = std::clamp(static_cast<int>(b.time), 0, n);
    const int length = to - from;
    if (length <= 0) continue;
    const float type = a.values[1];
    float cutoff = a.values[0];
    float resonance = a.values[2];
    const float cutoffSlope = (b.values[0] - a.values[0]) / static_cast<float>(length);
    const float resonanceSlope = (b.values[2] - a.values[2]) / static_cast<float>(length);
    for (int done = 0; done < length; done += StereoFilter::kChunkFrames) {
      const int chunk = std::min(StereoFilter::kChunkFrames, length - done);
      const auto at = static_cast<float>(from + done);
      const float m = freqIn.hasModulation ? Ratio(Column(freqIn, at, freqHint, 0)) : 1.0f;
      const float mr = resIn.hasModulation ? Ratio(Column(resIn, at, resHint, 0)) : 1.0f;
      const float c = m * cutoff;
      const float hz = c * c * c * 22000.0f + keyFrequency;
      if (waiting > 0 && (!filter_.Holds(hz, mr * resonance, type) || waitingFrom + waiting != from + done)) {
        filter_.Filter(l + waitingFrom, r + waitingFrom, waiting);
        waiting = 0;
      }
      if (waiting == 0) {
        filter_.SetDirect(hz, mr * resonance, type);
        waitingFrom = from + done;
      }
      waiting += chunk;
      cutoff += cutoffSlope * static_cast<float>(chunk);
      resonance += resonanceSlope * static_cast<float>(chunk);
    }
  }
  if (waiting > 0) filter_.Filter(l + waitingFrom, r + waitingFrom, waiting);
}

void Voice::ApplyRelease(int n) {
  spare_.Clear();
  WindowExtract(release_, spare_, releaseElapsed_, releaseElapsed_ + static_cast<float>(n),
                releaseHint_, true, nullptr);
  spare_.Shift(-releaseElapsed_);
  float* l = workLeft_;
  float* r = workRight_;
  int done = 0;
  for (int i = 0; i + 1 < spare_.size(); ++i) {
    const Breakpoint& a = spare_[i];
    const Breakpoint& b = spare_[i + 1];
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
  if (spare_.size() >= 2) releaseElapsed_ += spare_.last().time - spare_[0].time;
  const float duration = release_.size() >= 2 ? release_.last().time - release_[0].time : 0.0f;
  if (releaseElapsed_ > duration) finished_ = true;
}

void Voice::FeedSends(int n) {
  Zelvane& z = *instrument_;
  const bool on[3] = {z.reverb().enabled().GetBool(), z.delay().enabled().GetBool(),
                      z.distortion().enabled().GetBool()};
  if (!on[0] && !on[1] && !on[2]) return;
  ExtractLine(VoiceSettings::kEffects, effects_, false);
  static constexpr Zelvane::Send kSends[3] = {Zelvane::kReverbSend, Zelvane::kDelaySend, Zelvane::kDistortionSend};
  float* l = workLeft_;
  float* r = workRight_;
  for (int i = 0; i + 1 < effects_.size(); ++i) {
    const Breakpoint& a = effects_[i];
    const Breakpoint& b = effects_[i + 1];
    const int from = std::clamp(static_cast<int>(a.time), 0, n);
    const int to = std::clamp(static_cast<int>(b.time), 0, n);
    if (to <= from) continue;
    // The sends that take something here, each level s0 + (s1 - s0) x i / span at frame from + i.
    struct Send {
      float s0, rise, *left, *right;
      float At(float i, float span) const { return s0 + rise * i / span; }
      __m128 At(__m128 i, __m128 span) const {
        if (rise == 0.0f) return _mm_set1_ps(s0);  // what the sum comes to, without the division
        return _mm_add_ps(_mm_set1_ps(s0), _mm_div_ps(_mm_mul_ps(_mm_set1_ps(rise), i), span));
      }
    };
    Send sends[3];
    int count = 0;
    bool insert = false;  // what goes to the distortion leaves the dry signal
    for (int k = 0; k < 3; ++k) {
      const float s0 = a.values[static_cast<std::size_t>(k + 1)];
      const float s1 = b.values[static_cast<std::size_t>(k + 1)];
      if (!on[k] || !(s0 > 0.0f && s1 > 0.0f)) continue;
      sends[count++] = {s0, s1 - s0, z.sendLeft(kSends[k]), z.sendRight(kSends[k])};
      insert = k == 2;
    }
    if (count == 0) continue;
    const auto span = static_cast<float>(to - from);
    const __m128 spans = _mm_set1_ps(span);
    __m128 index = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f);
    int f = from;
    for (; f + 4 <= to; f += 4) {
      const __m128 x = _mm_loadu_ps(l + f);
      const __m128 y = _mm_loadu_ps(r + f);
      __m128 g = _mm_setzero_ps();
      for (int k = 0; k < count; ++k) {
        const Send& s = sends[k];
        g = s.At(index, spans);
        _mm_storeu_ps(s.left + f, _mm_add_ps(_mm_loadu_ps(s.left + f), _mm_mul_ps(x, g)));
        _mm_storeu_ps(s.right + f, _mm_add_ps(_mm_loadu_ps(s.right + f), _mm_mul_ps(y, g)));
      }
      if (insert) {
        const __m128 dry = _mm_sub_ps(_mm_set1_ps(1.0f), g);
        _mm_storeu_ps(l + f, _mm_mul_ps(x, dry));
        _mm_storeu_ps(r + f, _mm_mul_ps(y, dry));
      }
      index = _mm_add_ps(index, _mm_set1_ps(4.0f));
    }
    for (; f < to; ++f) {
      float g = 0.0f;
      for (int k = 0; k < count; ++k) {
        const Send& s = sends[k];
        g = s.At(static_cast<float>(f - from), span);
        s.left[f] += l[f] * g;
        s.right[f] += r[f] * g;
      }
      if (insert) {
        l[f] *= 1.0f - g;
        r[f] *= 1.0f - g;
      }
    }
  }
}
