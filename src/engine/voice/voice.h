// One layer of one sounding note: walks the layer's six timeline lines for
// each block, applies the routings, drives the unison copies of its vector
// and noise oscillators into a work buffer, filters it in 32-frame chunks,
// applies release and fades, feeds the effect sends and adds the result to
// the note's output.
// Thread: audio thread; set up once when the note pool is filled.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/envelope/envelope.h"
#include "engine/envelope/window_view.h"
#include "engine/filter/stereo_filter.h"
#include "engine/modulation/lfo.h"
#include "engine/modulation/routing_table.h"
#include "engine/oscillators/unison_noise.h"
#include "engine/oscillators/unison_osc.h"
#include "engine/voice/filter_runs.h"
#include "engine/voice/layer_mix.h"
#include "engine/voice/voice_lists.h"
#include "engine/voice/voice_settings.h"

class Zelvane;

class Voice : public DSPComponent, public ZModSource, public ZModTarget {
 public:
  static constexpr int kUnison = 4;
  static constexpr int kMaxFrames = 8192;
  static constexpr int kFadeFrames = 400;

  Voice();

  // Layer start: links the layer's settings and registers with the instrument.
  void Start(Zelvane& instrument, int layer, std::uint32_t seed);

  // The playing state for a new note; lfoPhases are the starting phases.
  void NoteOn(int key, int velocity, float lfo1Phase, float lfo2Phase);
  // A voice struck after a pause finds its state long evicted from the
  // processor's caches, and its first block would stall on one fetch after
  // another. A note asks for its layers' state ahead, all at once, so that
  // the fetches overlap. A hint only: it reads nothing and cannot fault.
  void PrefetchState() const;
  // Fills the release list from 1.0 to 0 over the layer's release length,
  // starting at the event's frame offset.
  void Release(int offset);
  // Ramps from the current level to 0 over 400 frames after the offset.
  void Fade(int offset);
  // Slides the pitch from `from` semitones to 0 over `frames`, from the offset.
  void Glide(float from, int offset, int frames);

  // The whole block: Begin, the filter, Finish.
  void Process(const float* leftIn, const float* rightIn, float* leftOut, float* rightOut,
               int frames) override;
  // A block in three steps, so a note can filter two layers side by side:
  // Begin renders the oscillators into the layer's work buffers (false when
  // the layer plays nothing this block), then the filter runs when it is on,
  // alone or together with another layer's, then Finish applies the release,
  // feeds the sends and adds the layer to the outputs.
  bool Begin(int frames);
  bool filterOn() const;
  void FilterAlone();
  // The filters of up to four voices: where their runs start together,
  // one pass filters them all.
  static void FilterTogether(Voice* const* voices, int count);
  void Finish(float* leftOut, float* rightOut);
  // Finish in parts, for a note that mixes its layers together: the release
  // and the block's effects window; whether the layer's sends hold over the
  // whole block, and then its share of each (the mix takes the work
  // buffers); the sends and output of this layer alone; the move along the
  // timeline.
  void PrepareOutput();
  bool HeldSends(LayerMix& mix) const;
  void SendAndOutput(float* leftOut, float* rightOut);
  void AdvanceBlock();
  void ComputeOutput(ZModValues& list, int frames, int output) override;
  void ParameterChanged(float value, Parameter* which) override;

  // The pitch offset of the glide at its current position, semitones.
  float GlideOffset() const;
  bool finished() const { return finished_; }
  void SetFinished(bool f) { finished_ = f; }
  bool released() const { return released_; }
  float position() const { return position_; }
  float frozenPosition() const { return currentFrozen_; }
  const Envelope& releaseList() const { return release_; }
  int key() const { return key_; }
  void SetKey(int key) { key_ = key; }
  ZLFO& lfo(int i) { return i == 0 ? lfo1_ : lfo2_; }
  RoutingTable& routing() { return routing_; }
  StereoFilter& filter() { return filter_; }
  // The unison copies' vector oscillators and noise, with the lists of the
  // last block.
  UnisonOsc& oscillators() { return oscillators_; }
  UnisonNoise& noise() { return noise_; }
  // Resolves the settings' routing rows into this voice's rows.
  void SyncRoutings();

 private:
  float Random01();
  // The block's window of a timeline line, in frames from the block start.
  void ExtractLine(int line, Envelope& out, bool zeroAfterEnd);
  // The same window, read in place when the line holds its last values over
  // the whole block, else extracted into out.
  WindowView ReadLine(int line, Envelope& out);
  void ToFrames(Envelope& list, float start, float step) const;
  void ComputeWeights();
  static void ToRatios(ZModValues& input);
  // Each copy's pan, and each copy's frequency when the vector copies sound,
  // into the lists of the stacks that sound.
  void CopyLists(int count, bool vector, bool noise);
  void RenderOscillators(int frames, int count, bool vector, bool noise, bool mixed);
  FilterRuns FilterRunsOfBlock();
  void ApplyRelease(int frames);
  // Feeds the effect sends and adds the (dry) work buffers to the outputs,
  // in one pass over the frames.
  void FeedSendsAndOutput(float* leftOut, float* rightOut, int frames);
  void UpdatePitchBendAmount();

  Zelvane* instrument_ = nullptr;
  VoiceSettings* settings_ = nullptr;
  int layer_ = 0;
  StereoFilter filter_;
  ZLFO lfo1_;
  ZLFO lfo2_;
  RoutingTable routing_;
  UnisonOsc oscillators_;
  UnisonNoise noise_;

  static constexpr int kList = Envelope::kBlockCapacity;
  // A release curve has a point every 1024 frames of the longest release
  // length (352800 frames), its start and the note-off's offset.
  static constexpr int kReleasePoints = 352800 / 1024 + 2;
  // Kept from block to block: the release and glide curves.
  Envelope release_{1, kReleasePoints}, glide_{1, kList};
  // The layer's per-block lists, shared with its other voices.
  VoiceLists* lists_ = nullptr;
  std::array<int, VoiceSettings::kLineCount> hints_{};
  // The instrument's work buffers for this layer: the voices of one layer
  // render into them in turn.
  float* workLeft_ = nullptr;
  float* workRight_ = nullptr;

  int key_ = 60;
  int velocity_ = 100;
  float position_ = 0.0f;
  float previousFrozen_ = 0.0f;
  float currentFrozen_ = 0.0f;
  bool released_ = false;
  float releaseElapsed_ = 0.0f;
  bool gliding_ = false;
  float glideElapsed_ = 0.0f;
  int glideHint_ = 0;
  int releaseHint_ = 0;
  bool frozen_ = false;
  int blockFrames_ = 0;
  float step_ = 1.0f;
  float blockStart_ = 0.0f;
  float blockEnd_ = 0.0f;
  LoopRecord blockLoop_;
  bool finished_ = true;
  std::uint32_t random_ = 1;
};
