/*
 * Helpers that factory patch recipes call to build one layer at a time. StartLayer switches a
 * layer on, fills each wave lane and also resets key mode, polyphony and master volume for the
 * whole instrument, so any later StartLayer call overwrites those three. Envelope, Orbit, Tune,
 * Filter and Sends each replace one timeline line of a layer through SetLine, and Effects sets the
 * instrument-wide reverb, delay and distortion.
 */
#include "patch_layers.h"

#include <cmath>
#include <numbers>

namespace factory {

VoiceSettings& StartLayer(Zelvane& z, int k, float level, const Corners& corners) {
  VoiceSettings& v = z.voiceSettings(k);
  v.setting(VoiceSettings::kLayerOn).SetValue(1.0f);
  v.setting(VoiceSettings::kLevel).SetValue(level);
  for (int lane = 0; lane < WaveSet::kLanes; ++lane) {
    const Spectrum& s = corners[static_cast<std::size_t>(lane)];
    // An empty spectrum gives the lane the built-in sine, so a recipe only lists the corners it
    // shapes.
    if (s.empty()) {
      v.waveSet().BuildBuiltIn(lane, WaveSet::kSine);
    } else {
      v.waveSet().BuildFromPartials(lane, s);
    }
  }
  z.keyMode().SetValue(0.0f);
  z.polyphony().SetValue(12.0f);
  z.masterVolume().SetValue(0.5f);
  return v;
}

void Envelope(VoiceSettings& v, float attack, float decay, float sustain, float holdSeconds) {
  // Five points: silence at 0, full at attack, sustain at attack+decay, held to holdSeconds, then
  // silent half a second later; e.g. attack 0.1 and decay 0.3 put the sustain point at 0.4 s.
  SetLine(v.line(VoiceSettings::kAmplitude), {{0.0f, {0.0f}},
                                              {attack, {1.0f}},
                                              {attack + decay, {sustain}},
                                              {holdSeconds, {sustain}},
                                              {holdSeconds + 0.5f, {0.0f}}});
}

void Orbit(VoiceSettings& v, float period, float angle, float radius, float until, float balance) {
  std::vector<Point> points;
  constexpr int kPerTurn = 6;
  // Six points per turn until the time passes until; e.g. period 4 and until 8 give times 0, 0.67
  // … 8, thirteen points and two full circles.
  for (int i = 0; float(i) * period / kPerTurn <= until; ++i) {
    const float a = angle + 2.0f * std::numbers::pi_v<float> * float(i) / kPerTurn;
    points.push_back({float(i) * period / kPerTurn, {radius * std::cos(a), radius * std::sin(a), balance}});
  }
  SetLine(v.line(VoiceSettings::kWave), points);
}

void Tune(VoiceSettings& v, float pitch, float fine, float pan, float detune, float spread) {
  SetLine(v.line(VoiceSettings::kVoice), {{0.0f, {pitch, fine, pan, detune, spread}}});
}

void Filter(VoiceSettings& v, int type, float from, float to, float seconds, float resonance) {
  v.setting(VoiceSettings::kFilterOn).SetValue(1.0f);
  // The type is stored as a float on both points, so only the cutoff ramps from from to to over
  // seconds.
  SetLine(v.line(VoiceSettings::kFilter),
          {{0.0f, {from, float(type), resonance}}, {seconds, {to, float(type), resonance}}});
}

void Sends(VoiceSettings& v, float reverb, float delay, float distortion) {
  SetLine(v.line(VoiceSettings::kEffects), {{0.0f, {0.0f, reverb, delay, distortion}}});
}

void Effects(Zelvane& z, float reverbMix, float delayTime, float delayFeedback, float drive) {
  // A mix of zero switches the reverb off; time and size grow with the mix, e.g. mix 0.5 gives
  // time 0.65 and size 0.7.
  z.reverb().enabled().SetValue(reverbMix > 0.0f ? 1.0f : 0.0f);
  z.reverb().mix().SetValue(reverbMix);
  z.reverb().time().SetValue(0.4f + 0.5f * reverbMix);
  z.reverb().size().SetValue(0.5f + 0.4f * reverbMix);
  z.delay().enabled().SetValue(delayTime > 0.0f ? 1.0f : 0.0f);
  // Delay time and drive are written only when positive, so a zero keeps the instrument's existing
  // value while the effect is switched off; feedback is always written.
  if (delayTime > 0.0f) z.delay().time().SetValue(delayTime);
  z.delay().feedback().SetValue(delayFeedback);
  z.distortion().enabled().SetValue(drive > 0.0f ? 1.0f : 0.0f);
  if (drive > 0.0f) z.distortion().drive().SetValue(drive);
}

}  // namespace factory
