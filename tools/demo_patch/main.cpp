// zelvane-demo-patch FILE.zel: writes "Glass Vector Pad", a patch whose first
// voice moves on every timeline line (amplitude, voice, wave, filter,
// modulation, effects), with a loop, routed modulation and the effects on,
// and whose second voice adds a quiet octave below.
#include <cmath>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "engine/instrument/zelvane.h"
#include "persist/patch.h"
#include "persist/preset_library.h"

namespace {

// Samples per second; breakpoint times and loop bounds are seconds times this, e.g. 1.5 s becomes
// 66150.
constexpr float kSecond = 44100.0f;

// Breakpoints (time in seconds, values) replacing the line's.
void SetLine(EventEnvelope& line, std::initializer_list<std::pair<float, std::vector<float>>> points) {
  // Clearing first makes the given points replace the line rather than add to it.
  line.Clear();
  for (const auto& [seconds, values] : points) {
    // Values are copied only up to the shorter of the given list and the breakpoint's own values;
    // extra given values are ignored and the rest stay as Append left them.
    Breakpoint& p = line.Append(seconds * kSecond, 0.0f);
    for (std::size_t i = 0; i < values.size() && i < p.values.size(); ++i) p.values[i] = values[i];
  }
}

// The modulation line's 23 values: two LFOs (depth, rate, shape), five
// matrix depths, twelve pad amounts.
std::vector<float> Modulation(float lfo1Depth, float lfo1Rate, float lfo2Rate, std::array<float, 5> depths) {
  // Six LFO values, the five depths make eleven, and resize pads the twelve pad amounts with 1.
  std::vector<float> v = {lfo1Depth, lfo1Rate, 0.0f, 1.0f, lfo2Rate, 1.0f};
  v.insert(v.end(), depths.begin(), depths.end());
  v.resize(23, 1.0f);
  return v;
}

void Route(Zelvane& z, int layer, int row, int source, int target) {
  // Source and target are set before the row is enabled.
  z.SetRoutingSource(layer, row, source);
  z.SetRoutingTarget(layer, row, target);
  z.SetRoutingEnabled(layer, row, true);
}

void MakeFirstVoice(Zelvane& z) {
  VoiceSettings& v = z.voiceSettings(0);
  // Ramp, sine, square and a triangle from its odd partials.
  v.waveSet().BuildBuiltIns({WaveSet::kRamp, WaveSet::kSine, WaveSet::kSquare, WaveSet::kSilence});
  // Sixty-three harmonics with only the odd ones set to 8/(π²h²): h=1 gives about 0.81, h=3 about
  // 0.09.
  std::vector<float> triangle(63, 0.0f);
  for (std::size_t h = 1; h <= triangle.size(); h += 2) {
    triangle[h - 1] = 8.0f / (std::numbers::pi_v<float> * std::numbers::pi_v<float> * h * h);
  }
  std::vector<float> phases(triangle.size(), 0.0f);
  // A phase of π at h = 3, 7, 11 … flips every other odd partial, as the triangle series needs.
  for (std::size_t h = 3; h <= phases.size(); h += 4) phases[h - 1] = std::numbers::pi_v<float>;
  // Lane 3 was built as silence above and is overwritten here by the triangle.
  v.waveSet().BuildFromPartials(3, triangle, phases);

  SetLine(v.line(VoiceSettings::kAmplitude),
          {{0.0f, {0.0f}}, {0.25f, {1.0f}}, {1.2f, {0.75f}}, {3.5f, {0.8f}}, {5.5f, {0.45f}}, {7.0f, {0.0f}}});
  // Values in Tune's order (pitch, fine, pan, detune, spread); the pitch jumps to 12 at 4 s.
  SetLine(v.line(VoiceSettings::kVoice), {{0.0f, {0, 0, 0, 0.15f, 0.3f}},
                                          {1.0f, {0, 0.05f, -0.3f, 0.25f, 0.6f}},
                                          {2.5f, {0, -0.05f, 0.3f, 0.35f, 0.9f}},
                                          {4.0f, {12, 0, 0, 0.2f, 0.5f}}});
  // Values in Orbit's order (x, y, balance), walking the wave position around the corners.
  SetLine(v.line(VoiceSettings::kWave), {{0.0f, {-1.0f, 0.0f, 1.0f}},
                                         {1.5f, {0.0f, -1.0f, 1.0f}},
                                         {3.0f, {1.0f, 0.0f, 0.9f}},
                                         {4.5f, {0.0f, 1.0f, 0.8f}},
                                         {6.0f, {-0.5f, 0.2f, 1.0f}}});
  // Values in Filter's order (cutoff, type, resonance); the type changes from 0 to 1 at 5.2 s.
  SetLine(v.line(VoiceSettings::kFilter), {{0.0f, {0.35f, 0, 4.0f}},
                                           {2.0f, {0.75f, 0, 9.0f}},
                                           {3.8f, {0.5f, 0, 6.0f}},
                                           {5.2f, {0.6f, 1, 3.0f}}});
  SetLine(v.line(VoiceSettings::kModulation),
          {{0.0f, Modulation(0.6f, 0.8f, 0.2f, {0.3f, 0.8f, -0.7f, 0.0f, 0.0f})},
           {2.2f, Modulation(0.9f, 1.6f, 0.4f, {0.5f, 0.8f, -0.4f, 0.0f, 0.0f})},
           {4.8f, Modulation(0.4f, 0.5f, 0.3f, {0.2f, 0.8f, 0.2f, 0.0f, 0.0f})}});
  // Values in Sends' order with a leading 0, then reverb, delay and distortion.
  SetLine(v.line(VoiceSettings::kEffects), {{0.0f, {0, 0.35f, 0.15f, 0.0f}},
                                            {1.8f, {0, 0.5f, 0.3f, 0.05f}},
                                            {3.3f, {0, 0.3f, 0.25f, 0.1f}},
                                            {5.0f, {0, 0.6f, 0.1f, 0.0f}}});
  LoopRecord& loop = v.loop();
  loop.on = true;
  // The loop runs from 66150 to 132300 samples, inside the 7-second amplitude line.
  loop.start = 1.5f * kSecond;
  loop.end = 3.0f * kSecond;
  v.setting(VoiceSettings::kUnisonCount).SetValue(3.0f);
  // The release length is in samples: 1.2 s gives 52920.
  v.setting(VoiceSettings::kReleaseLength).SetValue(1.2f * kSecond);
  Route(z, 0, 0, 0, 5);    // LFO1 moves the filter cutoff
  Route(z, 0, 1, 12, 0);   // velocity, the amplitude
  Route(z, 0, 2, 10, 3);   // the mod wheel, vector X
}

void MakeSecondVoice(Zelvane& z) {
  VoiceSettings& v = z.voiceSettings(1);
  // The second layer is switched on explicitly and held at 0.35 of full level.
  v.setting(VoiceSettings::kLayerOn).SetValue(1.0f);
  v.setting(VoiceSettings::kLevel).SetValue(0.35f);
  // A single breakpoint holds the line constant; -12 sits in the pitch slot.
  SetLine(v.line(VoiceSettings::kVoice), {{0.0f, {-12, 0, 0, 0.1f, 0.1f}}});
  SetLine(v.line(VoiceSettings::kWave), {{0.0f, {0.0f, 0.0f, 1.0f}}, {4.0f, {1.0f, 0.0f, 1.0f}}});
  SetLine(v.line(VoiceSettings::kFilter), {{0.0f, {0.45f, 0, 2.0f}}});
}

int Run(const char* path) {
  Zelvane z(InstanceOptions{""});
  MakeFirstVoice(z);
  MakeSecondVoice(z);
  z.masterVolume().SetValue(0.6f);
  z.reverb().enabled().SetValue(1.0f);
  z.reverb().mix().SetValue(0.6f);
  z.delay().enabled().SetValue(1.0f);
  z.delay().time().SetValue(0.35f);
  z.delay().feedback().SetValue(0.35f);
  z.SetPatchName("Glass Vector Pad");
  ParameterFileWriter writer;
  // The kind is set before Open, then the header is written before the patch.
  writer.kind = PatchLibraryKind();
  if (!writer.Open(path)) {
    std::fprintf(stderr, "zelvane-demo-patch: cannot create %s\n", path);
    return 1;
  }
  writer.WriteHeader();
  patch::WritePatch(z, writer);
  // The result of Close is checked because buffered writes can still fail there.
  if (!writer.Close()) {
    std::fprintf(stderr, "zelvane-demo-patch: writing %s failed\n", path);
    return 1;
  }
  std::printf("wrote %s\n", path);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 marks a usage error, 1 a failed write or exception.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.zel\n", argv[0]);
    return 2;
  }
  try {
    // Exceptions thrown while building or writing become a message and exit code 1.
    return Run(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelvane-demo-patch: %s\n", e.what());
    return 1;
  }
}
