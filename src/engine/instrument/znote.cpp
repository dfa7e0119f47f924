/*
 * Plays one key through four Voice layers, layer k following the instrument's voice settings k.
 * NoteOn starts every layer. NoteOff either parks the note as sustained while the pedal is down or
 * releases it. Each Render block runs the layers' oscillators, then their filters (together when
 * several filter), then their sends and output. A note that is released or fading becomes free
 * once every layer is finished. Layers that are switched off are marked finished when the note
 * ends, so they never hold it open.
 */
#include "engine/instrument/znote.h"

#include <algorithm>
#include <cmath>

#include "engine/instrument/zelvane.h"

ZNote::ZNote(Zelvane& instrument, int index) : instrument_(instrument), index_(index) {
  for (auto& l : layers_) l = std::make_unique<Voice>();
}

void ZNote::Initialise() {
  for (int k = 0; k < kLayers; ++k) {
    // The seed is (index*4 + k + 1) * 2654435761, wrapping in 32 bits, so each layer of each note
    // differs. For note 0, layer 0 gets 2654435761 and layer 1 gets 1013904226; the +1 keeps note
    // 0, layer 0 off a zero seed.
    layer(k).Start(instrument_, k, static_cast<std::uint32_t>(index_ * kLayers + k + 1) * 2654435761u);
  }
}

bool ZNote::LayerOn(int k) const {
  return instrument_.voiceSettings(k).setting(VoiceSettings::kLayerOn).GetBool();
}

bool ZNote::AllFinished() const {
  for (int k = 0; k < kLayers; ++k) {
    if (!layer(k).finished()) return false;
  }
  return true;
}

void ZNote::NoteOn(int key, int velocity) {
  state_ = kHeld;
  key_ = key;
  velocity_ = velocity;
  age_ = 0.0f;
  // Every layer prefetches before any layer starts, so the starts run after all the prefetching is
  // done.
  for (const auto& l : layers_) l->PrefetchState();
  for (int k = 0; k < kLayers; ++k) {
    float phases[2];
    // The instrument gives the starting phase of each of the layer's two LFOs for this layer
    // index.
    for (int lfo = 0; lfo < 2; ++lfo) phases[lfo] = instrument_.StartingLfoPhase(k, lfo);
    layer(k).NoteOn(key, velocity, phases[0], phases[1]);
  }
}

void ZNote::SetKey(int key) {
  key_ = key;
  for (auto& l : layers_) l->SetKey(key);
}

void ZNote::NoteOff(int offset) {
  // With the pedal down the note keeps sounding as kSustained; Render releases it in the first
  // block after the pedal comes up.
  if (instrument_.sustainHeld()) {
    state_ = kSustained;
  } else {
    Release(offset);
  }
}

void ZNote::Release(int offset) {
  state_ = kReleased;
  for (int k = 0; k < kLayers; ++k) {
    layer(k).Release(offset);
    // A switched-off layer is marked finished at once, so AllFinished does not wait on a layer
    // that never plays.
    layer(k).SetFinished(!LayerOn(k));
  }
}

void ZNote::Fade(int offset) {
  state_ = kFading;
  for (int k = 0; k < kLayers; ++k) {
    layer(k).Fade(offset);
    layer(k).SetFinished(!LayerOn(k));
  }
}

void ZNote::GlideFrom(float from, int offset, float portamento) {
  // frames = trunc(|key - from| * (portamento + 0.001) * 8810). Gliding from 60 to key 62 with
  // portamento 0.5 gives 2 * 0.501 * 8810 = 8827.62, so 8827 frames; each layer then gets a start
  // offset of from - key = -2.
  const int frames = static_cast<int>(std::trunc(std::fabs(static_cast<float>(key_) - from) *
                                                 (portamento + 0.001f) * kGlideFrames));
  for (auto& l : layers_) l->Glide(from - static_cast<float>(key_), offset, frames);
}

void ZNote::Cut() {
  state_ = kFree;
  // Cut sets the state to free and finishes every layer with no release stage.
  for (auto& l : layers_) l->SetFinished(true);
}

float ZNote::CurrentPitch() const {
  for (int k = 0; k < kLayers; ++k) {
    // The pitch is taken from the lowest-numbered layer that is on; with none on, it is the bare
    // key.
    if (LayerOn(k)) return static_cast<float>(key_) + layer(k).GlideOffset();
  }
  return static_cast<float>(key_);
}

void ZNote::Render(float* left, float* right, int frames) {
  if (state_ == kFree) return;
  // The pedal was lifted while the note was sustained, so the release starts at frame 0 of this
  // block.
  if (state_ == kSustained && !instrument_.sustainHeld()) Release(0);
  const bool ending = state_ == kReleased || state_ == kFading;
  // Every layer's oscillators first, then the filters, side by side where
  // several filter, then each layer's release, sends and output.
  std::array<bool, kLayers> playing{};
  for (int k = 0; k < kLayers; ++k) {
    if (LayerOn(k)) {
      // Begin's result decides whether this layer takes part in the filter, send and output steps
      // below.
      playing[static_cast<std::size_t>(k)] = layer(k).Begin(frames);
    } else if (ending) {
      layer(k).SetFinished(true);  // switched off while ending: nothing left to play
    }
  }
  Voice* filtering[kLayers];
  int count = 0;
  for (int k = 0; k < kLayers; ++k) {
    if (playing[static_cast<std::size_t>(k)] && layer(k).filterOn()) filtering[count++] = &layer(k);
  }
  // A single filtering layer filters on its own; two or more are filtered in one shared call.
  if (count == 1) {
    filtering[0]->FilterAlone();
  } else if (count > 1) {
    Voice::FilterTogether(filtering, count);
  }
  // Layers whose sends hold over the block are mixed in one pass.
  std::array<LayerMix, kLayers> mix;
  std::array<bool, kLayers> mixed{};
  count = 0;
  for (int k = 0; k < kLayers; ++k) {
    if (!playing[static_cast<std::size_t>(k)]) continue;
    layer(k).PrepareOutput();
    // HeldSends fills the next free mix slot; count only advances when it succeeds.
    if (layer(k).HeldSends(mix[static_cast<std::size_t>(count)])) {
      mixed[static_cast<std::size_t>(k)] = true;
      ++count;
    }
  }
  // The joint mix is used only for two or more such layers, and its frame count is capped at
  // Voice::kMaxFrames. With one, that layer goes through its own SendAndOutput below.
  if (count >= 2) {
    float* const sendLeft[3] = {instrument_.sendLeft(Zelvane::kReverbSend),
                                instrument_.sendLeft(Zelvane::kDelaySend),
                                instrument_.sendLeft(Zelvane::kDistortionSend)};
    float* const sendRight[3] = {instrument_.sendRight(Zelvane::kReverbSend),
                                 instrument_.sendRight(Zelvane::kDelaySend),
                                 instrument_.sendRight(Zelvane::kDistortionSend)};
    MixLayers(mix.data(), count, sendLeft, sendRight, left, right, std::min(frames, Voice::kMaxFrames));
  }
  for (int k = 0; k < kLayers; ++k) {
    if (!playing[static_cast<std::size_t>(k)]) continue;
    if (count < 2 || !mixed[static_cast<std::size_t>(k)]) layer(k).SendAndOutput(left, right);
    layer(k).AdvanceBlock();
  }
  // Only an ending note can become free here; a held or sustained note stays busy however quiet it
  // is.
  if ((state_ == kReleased || state_ == kFading) && AllFinished()) state_ = kFree;
  age_ += static_cast<float>(frames);
}
