// Layer-level helpers shared by the patch recipes: a layer switched on with
// its four corner waves, an amplitude shape, a vector path on the "Wave"
// line and the global effects.
// Thread: the tool's one thread.
#pragma once

#include <array>
#include <vector>

#include "sound_kit.h"

namespace factory {

using Spectrum = std::vector<float>;
using Corners = std::array<Spectrum, 4>;

// Switches layer k on at level, with the corners built from their spectra,
// poly key mode and a sensible master volume for the level pass.
VoiceSettings& StartLayer(Zelvane& z, int k, float level, const Corners& corners);
// Attack, decay to sustain, held until holdSeconds; the line then falls to 0.
void Envelope(VoiceSettings& v, float attack, float decay, float sustain, float holdSeconds = 60.0f);
// A closed vector path around the bowl: count points over period seconds,
// starting at angle, radius r, repeated until until seconds; balance fixed.
void Orbit(VoiceSettings& v, float period, float angle, float radius, float until, float balance = 1.0f);
// Pitch (semitones), fine, pan, detune, spread held over the timeline.
void Tune(VoiceSettings& v, float pitch, float fine, float pan, float detune, float spread);
// A filter held over the timeline, or opening from `from` to `to` in seconds.
void Filter(VoiceSettings& v, int type, float from, float to, float seconds, float resonance);
// Reverb, delay and distortion sends for the whole timeline.
void Sends(VoiceSettings& v, float reverb, float delay, float distortion);
// The global effects: reverb (0 off), delay time/feedback (0 off), distortion drive (0 off).
void Effects(Zelvane& z, float reverbMix, float delayTime, float delayFeedback, float drive);

}  // namespace factory
