/*
 * Builds the factory patch list: six recipe functions (pads, keys, basses, leads, sequences,
 * textures) each shape an instrument from one voicing record, and FactoryPatches pairs every entry
 * of six eight-entry tables with its recipe as a PatchRecipe build callback. Each recipe first
 * switches all layers off, then starts its layers through StartLayer with corner waves chosen by
 * CornerSet. It then fills their timeline lines, modulation values and matrix rows, and finishes
 * with pad assignments and the global effects. The callbacks hold references into static tables,
 * so they stay callable after FactoryPatches returns.
 */
#include "patch_recipes.h"

#include <cmath>

#include "patch_layers.h"

namespace factory {
namespace {

// Eight families of four corner waves; the vector position moves between them.
Corners CornerSet(int id) {
  // The id wraps modulo 8, so recipes can offset it per layer: waves 6 plus k = 3 gives 9, which
  // picks the formant set of case 1.
  switch (id % 8) {
    case 0: return {SawSpectrum(64, 1.0f), OddSpectrum(63, 2.0f), SawSpectrum(32, 2.2f), OddSpectrum(63, 1.0f)};
    // Four vowel-like spectra over a 110 Hz fundamental, each with two resonances given as centre
    // Hz and level.
    case 1: return {FormantSpectrum(110.0f, {{700, 1.0f}, {1200, 0.5f}}), FormantSpectrum(110.0f, {{300, 1.0f}, {2300, 0.4f}}),
                    FormantSpectrum(110.0f, {{450, 1.0f}, {800, 0.6f}}), FormantSpectrum(110.0f, {{350, 1.0f}, {1900, 0.5f}})};
    case 2: return {BellSpectrum(1.3f, 0.8f), SawSpectrum(8, 1.5f), BellSpectrum(1.55f, 0.7f), OddSpectrum(15, 1.5f)};
    case 3: return {OrganSpectrum({0.8f, 1.0f, 0.6f, 0.3f}), OrganSpectrum({0.0f, 1.0f, 0.0f, 0.8f, 0.0f, 0.6f}),
                    OrganSpectrum({1.0f, 0.4f, 0.8f, 0.2f, 0.6f, 0.1f, 0.4f}), OrganSpectrum({0.0f, 0.7f, 0.3f, 1.0f, 0.2f, 0.8f, 0.1f, 0.5f, 0.3f})};
    case 4: return {SawSpectrum(96, 0.8f), SawSpectrum(96, 1.2f), OddSpectrum(95, 0.9f), SawSpectrum(48, 1.6f)};
    // Corner 0 is a lone fundamental; corner 3 has harmonic 3 at half level with harmonic 2
    // silent.
    case 5: return {Spectrum{1.0f}, SawSpectrum(6, 1.0f), OddSpectrum(9, 2.0f), Spectrum{1.0f, 0.0f, 0.5f}};
    case 6: return {BellSpectrum(1.2f, 0.85f), FormantSpectrum(220.0f, {{900, 1.0f}, {2600, 0.6f}}), OddSpectrum(31, 1.3f),
                    BellSpectrum(1.45f, 0.9f)};
    // Only id % 8 == 7 reaches here; corner 1 is four harmonics at 1/h.
    default: return {SawSpectrum(24, 1.8f), Spectrum{1.0f, 0.5f, 0.33f, 0.25f}, OddSpectrum(47, 1.1f), SawSpectrum(80, 1.05f)};
  }
}

// Clears the on switch of all Zelvane::kVoices layers, so only the layers a recipe starts
// afterwards are on, whatever the instrument held before.
void AllLayersOff(Zelvane& z) {
  for (int k = 0; k < Zelvane::kVoices; ++k) z.voiceSettings(k).setting(VoiceSettings::kLayerOn).SetValue(0.0f);
}

// Pads: four layers, slow envelopes, each layer orbiting the bowl at its own
// speed inside a loop, reverb; the mod wheel pushes vector Y, a pad opens the filters.
struct PadVoicing { const char* name; int waves; float attack, period, cutoff, detune, reverb; int octave; };
void Pad(Zelvane& z, const PadVoicing& p) {
  AllLayersOff(z);
  for (int k = 0; k < 4; ++k) {
    // Layer 0 leads at 0.6 and the other three sit at 0.35; each takes the next corner family, so
    // waves 7 gives families 7, 0, 1, 2.
    VoiceSettings& v = StartLayer(z, k, k == 0 ? 0.6f : 0.35f, CornerSet(p.waves + k));
    // Later layers fade in more slowly: attack 1.2 gives 1.2, 1.56, 1.92 and 2.28 seconds for
    // layers 0 to 3.
    Envelope(v, p.attack * (1.0f + 0.3f * float(k)), 1.5f, 0.8f);
    // Each layer orbits more slowly, from a further start angle and at a wider radius: period 6
    // gives 6, 8.22, 10.44 and 12.66 seconds, the radius runs from 0.6 to 0.9, and every orbit
    // repeats until 12 seconds.
    Orbit(v, p.period * (1.0f + 0.37f * float(k)), 0.8f * float(k), 0.6f + 0.1f * float(k), 12.0f);
    // Layer 1 sits a fifth up (7), layer 2 an octave down (-12), and layer 3 up by octave × 12 (0,
    // 12 or 24 in the table); pans step -0.6, -0.2, 0.2, 0.6 and fine grows by 0.03 per layer.
    Tune(v, float(k == 3 ? 12 * p.octave : k == 2 ? -12 : 0) + (k == 1 ? 7.0f : 0.0f), 0.03f * float(k),
         -0.6f + 0.4f * float(k), p.detune, 0.7f);
    // The filter opens from 60% of the cutoff to the cutoff over 4 seconds, with resonance 2 to 5
    // by layer.
    Filter(v, 0, p.cutoff * 0.6f, p.cutoff, 4.0f, 2.0f + float(k));
    Sends(v, 0.3f + 0.1f * float(k), k == 3 ? 0.2f : 0.0f, 0.0f);
    // Layers 0 and 1 get three unison voices, layers 2 and 3 one.
    v.setting(VoiceSettings::kUnisonCount).SetValue(k < 2 ? 3.0f : 1.0f);
    v.setting(VoiceSettings::kReleaseLength).SetValue(2.0f * kSecond);
    // The loop runs from 4 s to 4 + 2 × period seconds, in samples like the times SetLine writes:
    // period 6 loops 4 to 16 s. It uses the voicing's period, not the layer's scaled one.
    v.loop() = {true, 4.0f * kSecond, (4.0f + 2.0f * p.period) * kSecond};
    // LFO1 has depth 0.2 at rate 1, LFO2 depth 0.3 at rate 2 with shape 1; matrix row 0 (LFO1 to
    // filter) gets depth 0.3 and row 1 (mod wheel to vector Y) gets 0.6, matching the two Route
    // calls below.
    SetLine(v.line(VoiceSettings::kModulation), {{0.0f, Modulation({0.2f, 1.0f, 0.0f, 0.3f, 2.0f, 1.0f}, {0.3f, 0.6f, 0.0f, 0.0f, 0.0f})}});
    Route(z, k, 0, kLfo1, kFilterFreq);
    Route(z, k, 1, kModWheel, kVectorY);
  }
  z.SetPadAssignment(0, 0, true, 4, kFilterFreq);
  z.SetPadAssignment(0, 1, true, 4, kVectorX);
  // Reverb only: zero delay time and zero drive leave delay and distortion off.
  Effects(z, p.reverb, 0.0f, 0.0f, 0.0f);
}

// Keys: a struck layer and a body layer, velocity to level and brightness,
// a short vector move at the strike.
struct KeyVoicing { const char* name; int waves; float decay, sustain, cutoff, strikeX, body; bool delay; };
void Key(Zelvane& z, const KeyVoicing& p) {
  AllLayersOff(z);
  // The strike layer takes the voicing's family as it is; the body below takes the family three
  // further on.
  VoiceSettings& strike = StartLayer(z, 0, 0.7f, CornerSet(p.waves));
  Envelope(strike, 0.005f, p.decay, p.sustain);
  // The vector starts at (strikeX, -0.8), reaches the centre at 0.25 s and ends mirrored at
  // (-strikeX, 0.5) at the decay time.
  SetLine(strike.line(VoiceSettings::kWave), {{0.0f, {p.strikeX, -0.8f, 1.0f}}, {0.25f, {0.0f, 0.0f, 1.0f}}, {p.decay, {-p.strikeX, 0.5f, 1.0f}}});
  Tune(strike, 0.0f, 0.0f, 0.0f, 0.05f, 0.3f);
  // From and to are the other way round from Pad: the filter closes from the cutoff to 60% of it
  // over the decay time.
  Filter(strike, 0, p.cutoff, p.cutoff * 0.6f, p.decay, 1.5f);
  Sends(strike, 0.2f, p.delay ? 0.25f : 0.0f, 0.0f);
  strike.setting(VoiceSettings::kReleaseLength).SetValue(0.3f * kSecond);
  // Velocity drives matrix rows 0 and 1 (level and filter); their depths 0.4 and 0.5 come from the
  // modulation line set below, with both LFOs left at their defaults.
  Route(z, 0, 0, kVelocity, kOscAmp);
  Route(z, 0, 1, kVelocity, kFilterFreq);
  SetLine(strike.line(VoiceSettings::kModulation), {{0.0f, Modulation({}, {0.4f, 0.5f, 0.0f, 0.0f, 0.0f})}});
  // The body plays at the voicing's body level, decays twice as long and holds 80% of the sustain,
  // an octave up (Tune 12 below), with a slow 3 s orbit.
  VoiceSettings& body = StartLayer(z, 1, p.body, CornerSet(p.waves + 3));
  Envelope(body, 0.02f, p.decay * 2.0f, p.sustain * 0.8f);
  Orbit(body, 3.0f, 0.0f, 0.5f, 20.0f);
  Tune(body, 12.0f, 0.07f, 0.0f, 0.1f, 0.6f);
  Filter(body, 0, p.cutoff * 0.7f, p.cutoff * 0.5f, 2.0f, 1.0f);
  body.setting(VoiceSettings::kReleaseLength).SetValue(0.4f * kSecond);
  z.SetPadAssignment(1, 0, true, 1, kVectorX);
  z.SetPadAssignment(1, 1, true, 0, kFilterRes);
  // Delay at time 0.5 and feedback 0.3 only when the voicing asks; the strike layer's delay send
  // follows the same flag.
  Effects(z, 0.25f, p.delay ? 0.5f : 0.0f, 0.3f, 0.0f);
}

// Basses: one or two low layers, a filter that closes after the attack,
// optional drive; mono with glide for some.
struct BassVoicing { const char* name; int waves; float cutoff, sweep, resonance, drive; bool mono, sub; };
void Bass(Zelvane& z, const BassVoicing& p) {
  AllLayersOff(z);
  VoiceSettings& v = StartLayer(z, 0, 0.8f, CornerSet(p.waves));
  Envelope(v, 0.004f, 0.3f, 0.7f);
  // A fixed vector move from (-1, 0) to (0.3, -0.6) over the first 0.4 s.
  SetLine(v.line(VoiceSettings::kWave), {{0.0f, {-1.0f, 0.0f, 1.0f}}, {0.4f, {0.3f, -0.6f, 1.0f}}});
  Tune(v, -12.0f, 0.0f, 0.0f, 0.08f, 0.2f);
  // The cutoff starts sweep above its rest value and closes to it at sweep × 0.8 + 0.05 s: Acid
  // Line (0.2, sweep 0.45, resonance 18) falls from 0.65 to 0.2 by 0.41 s.
  SetLine(v.line(VoiceSettings::kFilter), {{0.0f, {p.cutoff + p.sweep, 0.0f, p.resonance}}, {p.sweep * 0.8f + 0.05f, {p.cutoff, 0.0f, p.resonance}}});
  v.setting(VoiceSettings::kFilterOn).SetValue(1.0f);
  v.setting(VoiceSettings::kKeyFollow).SetValue(1.0f);
  // The distortion send is fixed at 0.6 whenever drive is positive; the drive amount itself goes
  // to the global effect at the end.
  Sends(v, 0.05f, 0.0f, p.drive > 0.0f ? 0.6f : 0.0f);
  v.setting(VoiceSettings::kReleaseLength).SetValue(0.15f * kSecond);
  Route(z, 0, 0, kVelocity, kFilterFreq);
  Route(z, 0, 1, kAftertouch, kFilterRes);
  SetLine(v.line(VoiceSettings::kModulation), {{0.0f, Modulation({}, {0.5f, 0.4f, 0.0f, 0.0f, 0.0f})}});
  if (p.sub) {
    // Near-sine corners with at most a faint second or third harmonic; the layer plays two octaves
    // down with its filter switched off.
    VoiceSettings& sub = StartLayer(z, 1, 0.5f, {Spectrum{1.0f}, Spectrum{1.0f, 0.1f}, Spectrum{1.0f}, Spectrum{1.0f, 0.0f, 0.1f}});
    Envelope(sub, 0.004f, 0.2f, 0.9f);
    Tune(sub, -24.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    sub.setting(VoiceSettings::kFilterOn).SetValue(0.0f);
  }
  if (p.mono) {
    // Key mode 2 and a 0.05 portamento time replace the key mode StartLayer set; Lead uses the
    // same key mode value for its legato voicings.
    z.keyMode().SetValue(2.0f);
    z.portamentoTime().SetValue(0.05f);
  }
  z.SetPadAssignment(2, 0, true, 0, kFilterFreq);
  Effects(z, 0.1f, 0.0f, 0.0f, p.drive);
}

// Leads: wide unison, vibrato from LFO1 that the mod wheel deepens,
// aftertouch on the filter, a vector sweep on each note, delay.
struct LeadVoicing { const char* name; int waves; int unison; float detune, cutoff, vibrato, delayTime; bool legato; };
void Lead(Zelvane& z, const LeadVoicing& p) {
  AllLayersOff(z);
  VoiceSettings& v = StartLayer(z, 0, 0.7f, CornerSet(p.waves));
  Envelope(v, 0.01f, 0.4f, 0.85f);
  SetLine(v.line(VoiceSettings::kWave), {{0.0f, {0.0f, -1.0f, 1.0f}}, {0.6f, {0.9f, 0.2f, 1.0f}}, {1.4f, {-0.4f, 0.8f, 1.0f}}});
  Tune(v, 12.0f, 0.0f, 0.0f, p.detune, 0.8f);
  // Filter type 1 for families with waves % 3 == 2 (Square Whistle on 5, Bell Lead on 2), type 0
  // otherwise; it opens from half the cutoff to the cutoff in 0.3 s.
  Filter(v, p.waves % 3 == 2 ? 1 : 0, p.cutoff * 0.5f, p.cutoff, 0.3f, 4.0f);
  Sends(v, 0.15f, 0.35f, 0.0f);
  v.setting(VoiceSettings::kUnisonCount).SetValue(float(p.unison));
  v.setting(VoiceSettings::kReleaseLength).SetValue(0.4f * kSecond);
  v.setting(VoiceSettings::kLfo1Sync).SetValue(0.0f);
  // With LFO1 sync off (set above), LFO1 runs at rate 4.4 with the voicing's vibrato depth; row
  // depths 0.02, 0.5 and 0.6 go to the three routes below, so the mod wheel works on LFO1's depth
  // on top of a light pitch wobble.
  SetLine(v.line(VoiceSettings::kModulation), {{0.0f, Modulation({p.vibrato, 5.5f / 5.0f * 4.0f, 0.0f}, {0.02f, 0.5f, 0.6f, 0.0f, 0.0f})}});
  Route(z, 0, 0, kLfo1, kOscPitch);
  Route(z, 0, 1, kModWheel, kLfo1Depth);
  Route(z, 0, 2, kAftertouch, kFilterFreq);
  // The edge layer takes the family four further on (4 + 4 = 8 wraps to 0) at a quarter level,
  // plays 19 semitones up panned 0.3, and orbits every 0.8 s until 10 s.
  VoiceSettings& edge = StartLayer(z, 1, 0.25f, CornerSet(p.waves + 4));
  Envelope(edge, 0.05f, 0.5f, 0.6f);
  Tune(edge, 19.0f, -0.05f, 0.3f, 0.0f, 0.0f);
  Orbit(edge, 0.8f, 1.0f, 0.9f, 10.0f);
  if (p.legato) z.keyMode().SetValue(2.0f);
  z.SetPadAssignment(3, 0, true, 0, kOscPitch);
  z.SetPadAssignment(3, 1, true, 4, kVectorY);
  Effects(z, 0.2f, p.delayTime, 0.4f, 0.0f);
}

// Sequences and motion: the timeline runs in bars (tempo sync), a looped
// pattern of pitch, filter and vector steps, synced LFOs.
struct SequenceVoicing { const char* name; int waves; std::array<float, 8> steps; float cutoff; int lfoRate; float gate; };
void Sequence(Zelvane& z, const SequenceVoicing& p) {
  AllLayersOff(z);
  for (int k = 0; k < 2; ++k) {
    VoiceSettings& v = StartLayer(z, k, k == 0 ? 0.7f : 0.35f, CornerSet(p.waves + 2 * k));
    // With timeline sync on, the line times below count bars instead of seconds.
    v.setting(VoiceSettings::kTimelineSync).SetValue(1.0f);
    const float step = 1.0f / 16.0f;  // a sixteenth of a bar
    std::vector<Point> amp, pitch, filter, wave;
    // Eight sixteenth steps fill half a bar; steps 0 and 4 are accented at 1, the rest at 0.6.
    for (int i = 0; i < 8; ++i) {
      const float t = float(i) * step;
      const float accent = i % 4 == 0 ? 1.0f : 0.6f;
      amp.push_back({t, {accent}});
      // The gate drops the level to 0.05 after that fraction of a step: with gate 0.5, step 1
      // rises at 0.0625 and falls at 0.09375.
      amp.push_back({t + step * p.gate, {0.05f}});
      // Two equal pitch points per step, at its start and at 99% of it, so the value stays the
      // same across the step and moves to the next step's value only in the last 1%; layer 1 plays
      // the pattern 12 higher.
      pitch.push_back({t, {p.steps[static_cast<std::size_t>(i)] + (k == 1 ? 12.0f : 0.0f), 0.0f, k == 0 ? -0.3f : 0.3f, 0.05f, 0.3f}});
      pitch.push_back({t + step * 0.99f, {p.steps[static_cast<std::size_t>(i)] + (k == 1 ? 12.0f : 0.0f), 0.0f, k == 0 ? -0.3f : 0.3f, 0.05f, 0.3f}});
      // Accented steps get the full cutoff and the others 0.84 of it, with resonance 6 throughout.
      filter.push_back({t, {p.cutoff * (0.6f + 0.4f * accent), 0.0f, 6.0f}});
      // Vector positions come from sin(i + k) and cos(3i), a fixed scatter in which the two layers
      // differ only in X.
      wave.push_back({t, {std::sin(float(i + k)), std::cos(float(i * 3)), 1.0f}});
    }
    // A closing amplitude point at the half-bar mark, where the loop below ends.
    amp.push_back({8.0f * step, {1.0f}});
    SetLine(v.line(VoiceSettings::kAmplitude), amp);
    SetLine(v.line(VoiceSettings::kVoice), pitch);
    SetLine(v.line(VoiceSettings::kFilter), filter);
    SetLine(v.line(VoiceSettings::kWave), wave);
    v.setting(VoiceSettings::kFilterOn).SetValue(1.0f);
    // The loop spans 0 to 8 × step × kSecond, the same scaling SetLine gives the final point at
    // 0.5, so the loop end and the last breakpoint coincide.
    v.loop() = {true, 0.0f, 8.0f * step * kSecond};
    v.setting(VoiceSettings::kLoopAfterRelease).SetValue(1.0f);
    v.setting(VoiceSettings::kReleaseLength).SetValue(0.5f * kSecond);
    // LFO1 has depth 0.4 at the voicing's integer rate with shape 1, and LFO2 stays at its
    // defaults; row 0 depth 0.5 feeds the LFO1-to-filter route.
    SetLine(v.line(VoiceSettings::kModulation), {{0.0f, Modulation({0.4f, float(p.lfoRate), 1.0f}, {0.5f, 0.0f, 0.0f, 0.0f, 0.0f})}});
    Route(z, k, 0, kLfo1, kFilterFreq);
    Sends(v, 0.15f, k == 1 ? 0.4f : 0.15f, 0.0f);
  }
  z.SetPadAssignment(4, 0, true, 4, kFilterFreq);
  z.SetPadAssignment(4, 1, true, 1, kOscAmp);
  // Delay time 0.75 with feedback 0.45 for every sequence; layer 1 sends more to it (0.4 against
  // 0.15).
  Effects(z, 0.2f, 0.75f, 0.45f, 0.0f);
}

// Effects and textures: noise against the oscillators, time freeze holding
// a point of a long timeline, drive and high-pass colours, pads on every layer.
struct TextureVoicing { const char* name; int waves; float noise; int filterType; float cutoff, drive; bool freeze; float pitch; };
void Texture(Zelvane& z, const TextureVoicing& p) {
  AllLayersOff(z);
  for (int k = 0; k < 3; ++k) {
    VoiceSettings& v = StartLayer(z, k, 0.45f, CornerSet(p.waves + k));
    // With time freeze the level must already sound at the frozen start.
    SetLine(v.line(VoiceSettings::kAmplitude), {{0.0f, {p.freeze ? 0.8f : 0.0f}}, {1.0f + float(k), {1.0f}}, {6.0f, {0.5f}}, {30.0f, {0.7f}}, {30.5f, {0.0f}}});
    // The third wave value is 1 minus the noise amount, easing to 1 minus half of it at 3 s: noise
    // 0.9 gives 0.1, 0.55, 0.1.
    SetLine(v.line(VoiceSettings::kWave), {{0.0f, {-0.8f, 0.0f, 1.0f - p.noise}}, {3.0f, {0.7f, 0.7f, 1.0f - p.noise * 0.5f}}, {8.0f, {0.0f, -0.9f, 1.0f - p.noise}}});
    // Layers sit a fifth below, at, and a fifth above the voicing pitch (-7, 0, +7), panned -0.7,
    // 0, 0.7.
    Tune(v, p.pitch + float(k * 7 - 7), 0.1f * float(k), -0.7f + 0.7f * float(k), 0.4f, 1.0f);
    // The filter ends at 0.7 × cutoff + 0.2 after 5 s, so cutoff 0.5 opens slightly to 0.55 while
    // 0.8 closes to 0.76.
    Filter(v, p.filterType, p.cutoff, p.cutoff * 0.7f + 0.2f, 5.0f, 3.0f);
    Sends(v, 0.5f, 0.3f, p.drive > 0.0f ? 0.5f : 0.0f);
    v.setting(VoiceSettings::kUnisonCount).SetValue(2.0f);
    v.setting(VoiceSettings::kReleaseLength).SetValue(3.0f * kSecond);
    // LFO1 has depth 0.6, rate 0.3 + 0.2k and shape 3; LFO2 has depth 0.5, rate 2 and shape 0;
    // rows 0 to 2 get 0.4, 0.3 and 0.15 for the three routes below.
    SetLine(v.line(VoiceSettings::kModulation), {{0.0f, Modulation({0.6f, 0.3f + 0.2f * float(k), 3.0f, 0.5f, 2.0f, 0.0f}, {0.4f, 0.3f, 0.15f, 0.0f, 0.0f})}});
    v.setting(VoiceSettings::kLfo1Sync).SetValue(0.0f);
    Route(z, k, 0, kLfo1, kVectorX);
    Route(z, k, 1, kLfo2, kOscPan);
    Route(z, k, 2, kLfo2, kFilterFreq);
  }
  z.timeFreeze().SetValue(p.freeze ? 1.0f : 0.0f);
  z.SetPadAssignment(5, 0, true, 4, kVectorX);
  z.SetPadAssignment(5, 1, true, 4, kFilterFreq);
  // The high cut (the second master filter): the first is the low cut.
  z.masterFilter(1).enabled().SetValue(1.0f);
  // Textures with filterType 2 (Sea Spray, Night Insects) get a 12000 high cut, the rest 9000.
  z.masterFilter(1).cutoff().SetValue(p.filterType == 2 ? 12000.0f : 9000.0f);
  Effects(z, 0.6f, 1.5f, 0.55f, p.drive);
}

}  // namespace

// Builds the list afresh on each call: 48 recipes, eight per category in table order.
std::vector<PatchRecipe> FactoryPatches() {
  std::vector<PatchRecipe> all;
  // The build argument is a lambda holding a reference to one static table entry; the tables are
  // static, so those references outlive this call.
  const auto add = [&](const char* category, const char* name, auto build) {
    all.push_back({category, name, std::move(build)});
  };
  static const PadVoicing pads[] = {
      {"Glass Horizon", 2, 1.2f, 6.0f, 0.7f, 0.15f, 0.5f, 1}, {"Warm Choir Cloud", 1, 0.8f, 9.0f, 0.55f, 0.1f, 0.6f, 0},
      {"Slow Strings", 0, 1.5f, 7.0f, 0.6f, 0.25f, 0.45f, 1}, {"Organ Haze", 3, 0.6f, 11.0f, 0.65f, 0.08f, 0.55f, 1},
      {"Dark Tide", 7, 2.5f, 13.0f, 0.35f, 0.2f, 0.7f, 0}, {"Bright Vector Sweep", 4, 0.4f, 3.0f, 0.85f, 0.3f, 0.4f, 1},
      {"Hollow Winds", 5, 1.8f, 5.0f, 0.5f, 0.05f, 0.65f, 2}, {"Bell Garden", 6, 0.3f, 8.0f, 0.75f, 0.12f, 0.6f, 2}};
  for (const PadVoicing& p : pads) add("Pads", p.name, [&p](Zelvane& z) { Pad(z, p); });
  static const KeyVoicing keys[] = {
      {"Vector Electric Piano", 2, 1.2f, 0.25f, 0.7f, 0.8f, 0.25f, false}, {"Tine Bells", 6, 2.5f, 0.1f, 0.9f, -0.6f, 0.2f, true},
      {"Drawbar Organ", 3, 0.2f, 0.9f, 0.8f, 0.2f, 0.3f, false}, {"Pluck Harp", 5, 0.6f, 0.0f, 0.85f, 1.0f, 0.15f, true},
      {"Soft Clav", 0, 0.35f, 0.2f, 0.6f, -1.0f, 0.1f, false}, {"Vowel Keys", 1, 0.9f, 0.4f, 0.75f, 0.5f, 0.3f, false},
      {"Mallet Wood", 7, 0.45f, 0.0f, 0.5f, -0.3f, 0.35f, false}, {"Crystal Celesta", 6, 1.6f, 0.05f, 0.95f, 0.9f, 0.4f, true}};
  for (const KeyVoicing& p : keys) add("Keys", p.name, [&p](Zelvane& z) { Key(z, p); });
  static const BassVoicing basses[] = {
      {"Round Sub", 5, 0.3f, 0.1f, 1.5f, 0.0f, false, true}, {"Acid Line", 0, 0.2f, 0.45f, 18.0f, 0.0f, true, false},
      {"Growl Bass", 4, 0.35f, 0.3f, 6.0f, 1.8f, false, false}, {"Fingered Bass", 7, 0.25f, 0.15f, 2.0f, 0.0f, false, true},
      {"Vowel Bass", 1, 0.4f, 0.2f, 8.0f, 0.0f, true, false}, {"Organ Pedal", 3, 0.45f, 0.05f, 1.0f, 0.0f, false, true},
      {"Fuzz Pulse Bass", 2, 0.3f, 0.35f, 4.0f, 2.6f, true, false}, {"Deep Reso Sweep", 0, 0.15f, 0.55f, 30.0f, 0.0f, false, true}};
  for (const BassVoicing& p : basses) add("Basses", p.name, [&p](Zelvane& z) { Bass(z, p); });
  static const LeadVoicing leads[] = {
      {"Supersaw Lead", 4, 4, 0.35f, 0.85f, 0.05f, 0.5f, false}, {"Singing Vowel Lead", 1, 2, 0.1f, 0.7f, 0.1f, 0.75f, true},
      {"Square Whistle", 5, 1, 0.0f, 0.9f, 0.08f, 0.25f, true}, {"Glassy Lead", 6, 3, 0.15f, 0.8f, 0.04f, 1.0f, false},
      {"Reed Lead", 3, 2, 0.05f, 0.6f, 0.12f, 0.4f, true}, {"Hollow Sync Lead", 0, 3, 0.2f, 0.75f, 0.06f, 0.6f, false},
      {"Soft Flute Lead", 7, 1, 0.0f, 0.5f, 0.15f, 0.3f, true}, {"Bell Lead", 2, 2, 0.08f, 0.95f, 0.03f, 0.9f, false}};
  for (const LeadVoicing& p : leads) add("Leads", p.name, [&p](Zelvane& z) { Lead(z, p); });
  static const SequenceVoicing sequences[] = {
      {"Pulse Arpeggio", 0, {0, 7, 12, 7, 3, 7, 12, 15}, 0.6f, 2, 0.5f}, {"Vowel Steps", 1, {0, 0, 12, 0, 10, 0, 7, 5}, 0.7f, 1, 0.7f},
      {"Bell Ripple", 6, {0, 12, 7, 19, 5, 17, 12, 24}, 0.85f, 3, 0.3f}, {"Dark Pattern", 7, {0, -5, 0, 3, 0, -2, 5, 0}, 0.4f, 2, 0.8f},
      {"Organ Pulse", 3, {0, 0, 0, 12, 0, 0, 12, 0}, 0.65f, 1, 0.4f}, {"Vector Walk", 4, {0, 2, 3, 5, 7, 5, 3, 2}, 0.75f, 4, 0.6f},
      {"Gated Choir", 2, {0, 0, 0, 0, 0, 0, 0, 0}, 0.5f, 2, 0.45f}, {"Minor Cascade", 5, {15, 12, 10, 7, 3, 0, -2, -5}, 0.8f, 3, 0.55f}};
  for (const SequenceVoicing& p : sequences) add("Sequences and Motion", p.name, [&p](Zelvane& z) { Sequence(z, p); });
  static const TextureVoicing textures[] = {
      {"Frozen Breath", 1, 0.5f, 1, 0.6f, 0.0f, true, 0.0f}, {"Wind Tunnel", 5, 0.9f, 1, 0.5f, 0.0f, false, 0.0f},
      {"Rust Drone", 4, 0.2f, 0, 0.5f, 2.2f, false, -12.0f}, {"Held Moment", 6, 0.1f, 0, 0.7f, 0.0f, true, 12.0f},
      {"Sea Spray", 7, 0.7f, 2, 0.55f, 0.0f, false, 12.0f}, {"Broken Radio", 2, 0.4f, 1, 0.65f, 2.8f, true, 0.0f},
      {"Night Insects", 3, 0.3f, 2, 0.8f, 0.0f, false, 24.0f}, {"Glacier Hum", 0, 0.25f, 0, 0.45f, 0.0f, true, -12.0f}};
  for (const TextureVoicing& p : textures) add("Effects and Textures", p.name, [&p](Zelvane& z) { Texture(z, p); });
  return all;
}

}  // namespace factory
