/*
 * Runs one layer of a note. Start ties the voice to the instrument's settings, work buffers and
 * lists for its layer, registers it and its parts for sample-rate and tempo changes, and builds
 * its modulation routing; NoteOn then resets the per-note state. Release, Fade and Glide each
 * rebuild a short line, release_ or glide_, from a given frame of the block, and that line is
 * later read at the elapsed time. SyncRoutings copies the layer's routing rows and adds a pad row
 * and the pitch-bend row; ParameterChanged keeps the bend amount current under the instrument's
 * mutex.
 */
#include "engine/voice/voice.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/instrument/zelvane.h"

namespace {

float ValueAt(const Envelope& list, float t, int& hint, int column = 0) {
  // Every column is evaluated into room for 23 values, so column must be below 23; hint speeds up
  // the lookup.
  std::array<float, 23> values{};
  list.Evaluate(t, hint, values.data());
  return values[static_cast<std::size_t>(column)];
}

}  // namespace

Voice::Voice() : ZModSource(2), ZModTarget(kVoiceInputs), lfo1_(0, 1), lfo2_(3, 2), routing_(ModulationContext{}) {
  SetComponentName("ZELVANE_VOICE");
  filter_.enabled().SetValue(1.0f);
  filter_.cutoff().SetValue(80.0f);
  filter_.resonance().SetValue(10.0f);
  filter_.type().SetValue(StereoFilter::kLowPass);
}

void Voice::Start(Zelvane& instrument, int layer, std::uint32_t seed) {
  instrument_ = &instrument;
  layer_ = layer;
  settings_ = &instrument.voiceSettings(layer);
  static_assert(Zelvane::kBusFrames >= kMaxFrames);
  workLeft_ = instrument.voiceWorkLeft(layer);
  workRight_ = instrument.voiceWorkRight(layer);
  lists_ = &instrument.voiceLists(layer);
  ShareInputs(lists_->inputs);
  lfo1_.SetModulationList(&lists_->modulation);
  lfo2_.SetModulationList(&lists_->modulation);
  // Setting the low bit keeps the shift generator's state from being zero, where it would stay
  // zero.
  random_ = seed | 1u;
  lfo1_.Seed(seed * 3u + 1u);
  lfo2_.Seed(seed * 7u + 5u);

  ModulationContext context;
  context.lfoSource[0] = &lfo1_;
  context.lfoSource[1] = &lfo2_;
  context.lfoTarget[0] = &lfo1_;
  context.lfoTarget[1] = &lfo2_;
  context.voiceSource = this;
  context.voiceTarget = this;
  for (int i = 0; i < Zelvane::kPerformSources; ++i) context.performSource[i] = &instrument.performSource(i);
  context.modWheel = &instrument.modWheelSource();
  context.aftertouch = &instrument.aftertouchSource();
  routing_ = RoutingTable(context);

  const WaveSet* waves = &settings_->waveSet();
  oscillators_.SetWaveSet(waves);
  oscillators_.SetMixedCache(&instrument.mixedTables());
  oscillators_.ShareLists(lists_->oscillators);
  noise_.ShareLists(lists_->noise);
  for (int k = 0; k < kUnison; ++k) oscillators_.SetPhase(k, Random01() * static_cast<float>(waves->length()));
  const std::vector<SampleRateListener*> rateListeners = {this, &filter_, &lfo1_, &lfo2_, &oscillators_, &noise_};
  const std::vector<TempoListener*> tempoListeners = {this, &filter_, &lfo1_, &lfo2_, &oscillators_, &noise_};
  // Each listener is given the current rate at once, not only at the next change.
  for (SampleRateListener* l : rateListeners) {
    instrument.sampleRateSource().AddSampleRateListener(l);
    l->SetSampleRate(instrument.sampleRateSource().currentSampleRate());
  }
  for (TempoListener* l : tempoListeners) instrument.tempoSource().AddTempoListener(l);
  instrument.pitchBendRange().Subscribe(this);
  SyncRoutings();
}

float Voice::Random01() {
  // An xorshift step; the answer is the state's value mod 32768 over 32767, from 0 to 1.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  return static_cast<float>(random_ % 32768u) / 32767.0f;
}

void Voice::SyncRoutings() {
  if (settings_ == nullptr) return;
  for (int r = 0; r < VoiceSettings::kRoutingRows; ++r) {
    const ModRouting& s = settings_->routing(r);
    ModRouting& row = routing_.row(r);
    row.enabled = s.enabled;
    row.amount = s.amount;
    row.amountFromLine = s.amountFromLine;
    routing_.SetSource(r, s.sourceOutput);
    routing_.SetTarget(r, s.targetInput);
  }
  // The sixth pad's Y axis has no settings row: its own assignment holds it.
  PerformModSource& pad = instrument_->performSource(Zelvane::kPerformSources - 1);
  const PerformModSource::Assignment& a = pad.assignment(1);
  ModRouting& last = routing_.row(RoutingTable::kPitchBendRow - 1);
  // The row is live only for a pad assigned to this layer or to voice 4; otherwise its source and
  // target are cleared to -1.
  const bool ours = a.assigned && (a.voice == layer_ || a.voice == 4);
  last.enabled = ours;
  last.amount = 1.0f;
  last.amountFromLine = false;
  routing_.SetSource(RoutingTable::kPitchBendRow - 1, ours ? 11 : -1);
  routing_.SetTarget(RoutingTable::kPitchBendRow - 1, ours ? a.target : -1);

  ModRouting& bend = routing_.row(RoutingTable::kPitchBendRow);
  bend.enabled = true;
  bend.source = &instrument_->pitchBendSource();
  bend.sourceOutput = 0;
  bend.target = this;
  bend.targetInput = kOscPitch;
  bend.amountFromLine = false;
  bend.voiceTarget = true;
  UpdatePitchBendAmount();
  routing_.Collect();
}

void Voice::UpdatePitchBendAmount() {
  const float range = instrument_->pitchBendRange().GetValue();
  // The amount is the pitch ratio of a full bend, less one: a range of 12 gives 1 (an octave), and
  // a range of 2 gives about 0.122.
  routing_.SetAmount(RoutingTable::kPitchBendRow, std::exp2(range / 12.0f) - 1.0f);
}

void Voice::ParameterChanged(float /*value*/, Parameter* which) {
  if (instrument_ == nullptr || which != &instrument_->pitchBendRange()) return;
  // The range may change on any thread; the row is read by the block.
  std::lock_guard lock(instrument_->mutex());
  UpdatePitchBendAmount();
}

void Voice::ComputeOutput(ZModValues& list, int frames, int output) {
  // Values 0 to 127 map to -1 to about 0.98, with 64 at 0; two equal points keep the value flat
  // over the block.
  const float v = (output == 0 ? velocity_ : key_) / 64.0f - 1.0f;
  list.Append(0.0f, v);
  list.Append(static_cast<float>(frames), v);
}

void Voice::NoteOn(int key, int velocity, float lfo1Phase, float lfo2Phase) {
  key_ = key;
  velocity_ = velocity;
  position_ = 0.0f;
  previousFrozen_ = currentFrozen_ = instrument_->editTime();
  hints_.fill(0);
  const auto length = static_cast<float>(settings_->waveSet().length());
  // The first copy starts at phase 0 on every note; the others are spread at random over the wave.
  for (int k = 0; k < kUnison; ++k) oscillators_.SetPhase(k, k == 0 ? 0.0f : Random01() * length);
  lfo1_.SetPhase(lfo1Phase);
  lfo2_.SetPhase(lfo2Phase);
  released_ = false;
  releaseElapsed_ = 0.0f;
  releaseHint_ = 0;
  gliding_ = false;
  glideElapsed_ = 0.0f;
  glideHint_ = 0;
  filter_.ClearState();
  finished_ = false;
}

void Voice::PrefetchState() const {
  const auto* p = reinterpret_cast<const char*>(this);
  // Issues one prefetch for writing for each 64 bytes of the object.
  for (std::size_t i = 0; i < sizeof(Voice); i += 64) __builtin_prefetch(p + i, 1);
}

void Voice::Release(int offset) {
  const int length = static_cast<int>(std::floor(settings_->setting(VoiceSettings::kReleaseLength).GetValue() + 0.5f));
  const auto a = static_cast<float>(offset);
  release_.Clear();
  release_.Append(0.0f, 1.0f);
  if (offset > 0) release_.Append(a, 1.0f);
  if (length < 1024) {
    release_.Append(a + static_cast<float>(length), 0.0f);
  } else {
    // Longer releases get a point every 1024 frames, on (1 - x) / (1 + 3x): 4096 frames give 0.43,
    // 0.2, 0.077 and 0. With 3000 frames, the point at 2048 is moved to 3000 and set to 0.
    for (int t = 1024; t <= length; t += 1024) {
      const float x = static_cast<float>(t) / static_cast<float>(length);
      release_.Append(a + static_cast<float>(t), (1.0f - x) / (1.0f + 3.0f * x));
    }
    // The curve ends at the release length, and at silence there.
    release_.last().time = a + static_cast<float>(length);
    release_.last().values[0] = 0.0f;
  }
  released_ = true;
  releaseElapsed_ = 0.0f;
  releaseHint_ = 0;
}

void Voice::Fade(int offset) {
  int hint = 0;
  // Starts from the release level reached so far, or from full level, so the fade carries on from
  // the present level.
  const float b = released_ ? ValueAt(release_, releaseElapsed_, hint) : 1.0f;
  const auto a = static_cast<float>(offset);
  release_.Clear();
  release_.Append(0.0f, b);
  if (offset > 0) release_.Append(a, b);
  release_.Append(a + kFadeFrames, 0.0f);
  released_ = true;
  releaseElapsed_ = 0.0f;
  releaseHint_ = 0;
}

void Voice::Glide(float from, int offset, int frames) {
  const auto a = static_cast<float>(offset);
  glide_.Clear();
  glide_.Append(0.0f, from);
  if (offset > 0) glide_.Append(a, from);
  // The offset holds at from until offset, then falls to 0 over frames.
  glide_.Append(a + static_cast<float>(frames), 0.0f);
  gliding_ = true;
  glideElapsed_ = 0.0f;
  glideHint_ = 0;
}

float Voice::GlideOffset() const {
  if (!gliding_ || glide_.empty()) return 0.0f;
  // A local hint lets this method stay const; each call looks up from the start.
  int hint = 0;
  return ValueAt(glide_, glideElapsed_, hint);
}
