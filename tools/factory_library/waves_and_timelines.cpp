/*
 * Writes the factory waveform and timeline libraries. FactoryWaves lists 32 single-cycle waves as
 * callbacks that build lane 0 of a WaveSet, and FactoryTimelines lists 12 shaped lines, each with
 * flags for the lines its preset holds. WriteWaveforms builds each wave into a new WaveSet and
 * writes it as a .wfm file, while WriteTimelinePresets shapes the selected voice of one shared
 * instance and writes a .ztl file. Files go under folder/kind/category, with directories created
 * as needed, and both writers stop at the first file that fails, counting only files written.
 */
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "library_writer.h"
#include "persist/preset_library.h"
#include "persist/timeline_preset.h"
#include "persist/wave_record.h"
#include "sound_kit.h"

namespace factory {
namespace {

struct Wave {
  const char* category;
  const char* name;
  std::function<void(WaveSet&)> build;  // builds lane 0
};

std::function<void(WaveSet&)> Partials(std::vector<float> amplitudes) {
  // The amplitudes move into the lambda, so each callback owns its data and can run after
  // FactoryWaves has returned.
  return [a = std::move(amplitudes)](WaveSet& s) { s.BuildFromPartials(0, a); };
}
std::function<void(WaveSet&)> Drawn(std::vector<float> cycle) {
  return [c = std::move(cycle)](WaveSet& s) { s.BuildFromSamples(0, c); };
}

std::vector<Wave> FactoryWaves() {
  std::vector<Wave> w;
  // Each tilt yields one saw and one odd-harmonic wave, eight in all, from 128 and 127 harmonics.
  const float tilts[] = {0.7f, 1.0f, 1.4f, 2.0f};
  const char* sawNames[] = {"Bright Saw", "Classic Saw", "Mellow Saw", "Soft Saw"};
  const char* oddNames[] = {"Hard Square", "Classic Square", "Hollow Square", "Triangle-ish"};
  for (int i = 0; i < 4; ++i) {
    w.push_back({"Additive", sawNames[i], Partials(SawSpectrum(128, tilts[i]))});
    w.push_back({"Additive", oddNames[i], Partials(OddSpectrum(127, tilts[i]))});
  }
  w.push_back({"Additive", "Octave Stack", Partials({1.0f, 0.6f, 0.0f, 0.4f, 0.0f, 0.0f, 0.0f, 0.25f})});
  w.push_back({"Additive", "Fifth Stack", Partials({1.0f, 0.0f, 0.6f, 0.0f, 0.0f, 0.35f})});
  // All nine drawbars at full level, which fills harmonics 1 to 16 at the drawbar positions.
  w.push_back({"Additive", "Full Drawbars", Partials(OrganSpectrum({1, 1, 1, 1, 1, 1, 1, 1, 1}))});
  w.push_back({"Additive", "Flute Drawbars", Partials(OrganSpectrum({0.0f, 1.0f, 0.0f, 0.5f}))});
  const struct { const char* name; float f1, f2, f3; } vowels[] = {
      {"Vowel A", 730, 1090, 2440}, {"Vowel E", 530, 1840, 2480}, {"Vowel I", 270, 2290, 3010},
      {"Vowel O", 570, 840, 2410},  {"Vowel U", 300, 870, 2240},  {"Nasal Hum", 250, 1000, 2700}};
  for (const auto& v : vowels) {
    // Three formants at levels 1, 0.6 and 0.3 over a 110 Hz fundamental.
    w.push_back({"Formants", v.name, Partials(FormantSpectrum(110.0f, {{v.f1, 1.0f}, {v.f2, 0.6f}, {v.f3, 0.3f}}))});
  }
  const struct { const char* name; float spread, decay; } bells[] = {
      {"Small Bell", 1.25f, 0.85f}, {"Church Bell", 1.4f, 0.9f}, {"Glass Bowl", 1.6f, 0.8f},
      {"Tubular", 1.15f, 0.88f},    {"Gong Metal", 1.8f, 0.95f}, {"Kalimba", 1.3f, 0.6f}};
  for (const auto& b : bells) w.push_back({"Bells", b.name, Partials(BellSpectrum(b.spread, b.decay))});
  w.push_back({"Drawn", "Narrow Pulse", Drawn(DrawnPulse(0.12f))});
  w.push_back({"Drawn", "Quarter Pulse", Drawn(DrawnPulse(0.25f))});
  // Fixed seeds make the stepped cycles the same on every run.
  w.push_back({"Drawn", "Eight Steps", Drawn(DrawnSteps(8, 3))});
  w.push_back({"Drawn", "Sixteen Steps", Drawn(DrawnSteps(16, 11))});
  w.push_back({"Drawn", "Soft Fold", Drawn(DrawnFold(2.0f))});
  w.push_back({"Drawn", "Hard Fold", Drawn(DrawnFold(5.0f))});
  w.push_back({"Drawn", "Faceted Sine", Drawn(DrawnSineSegments(6, 1.0f))});
  w.push_back({"Drawn", "Bent Facets", Drawn(DrawnSineSegments(5, 2.5f))});
  return w;
}

std::string Folder(const std::string& root, const char* kind, const char* category) {
  const std::filesystem::path path = std::filesystem::path(root) / kind / category;
  // This overload of create_directories throws std::filesystem::filesystem_error on failure
  // instead of returning an error code.
  std::filesystem::create_directories(path);
  return path.string();
}

// A timeline preset: which lines it holds and how it shapes them on voice 1.
struct TimelineShape {
  const char* category;
  const char* name;
  TimelineItemFlags lines;
  std::vector<Point> amplitude, voice, wave, filter;
};

std::vector<TimelineShape> FactoryTimelines() {
  // The six flags pick lines in the order amplitude, pitch, wave, filter, then two more that no
  // shape here selects.
  const TimelineItemFlags amp{true, false, false, false, false, false};
  const TimelineItemFlags wave{false, false, true, false, false, false};
  const TimelineItemFlags filter{false, false, false, true, false, false};
  const TimelineItemFlags pitch{false, true, false, false, false, false};
  const TimelineItemFlags all{true, true, true, true, false, false};
  // Times are in seconds; gaps of 0.01 s, as in Corner Hops, make near-instant jumps between held
  // positions.
  return {
      {"Envelopes", "Pluck", amp, {{0, {0}}, {0.005f, {1}}, {0.4f, {0.1f}}, {2, {0}}}, {}, {}, {}},
      {"Envelopes", "Slow Swell", amp, {{0, {0}}, {2.5f, {1}}, {60, {0.9f}}, {60.5f, {0}}}, {}, {}, {}},
      {"Envelopes", "Tremolo Gate", amp, {{0, {1}}, {0.1f, {0.2f}}, {0.2f, {1}}, {0.3f, {0.2f}}, {0.4f, {1}}, {0.5f, {0.2f}}, {0.6f, {1}}, {60, {1}}}, {}, {}, {}},
      {"Envelopes", "Organ Hold", amp, {{0, {0}}, {0.01f, {1}}, {60, {1}}, {60.05f, {0}}}, {}, {}, {}},
      {"Vector Paths", "Circle", wave, {}, {}, {{0, {-1, 0, 1}}, {1, {0, -1, 1}}, {2, {1, 0, 1}}, {3, {0, 1, 1}}, {4, {-1, 0, 1}}}, {}},
      {"Vector Paths", "Figure Eight", wave, {}, {}, {{0, {0, 0, 1}}, {0.8f, {0.8f, 0.6f, 1}}, {1.6f, {0, 0, 1}}, {2.4f, {-0.8f, -0.6f, 1}}, {3.2f, {0, 0, 1}}}, {}},
      {"Vector Paths", "Corner Hops", wave, {}, {}, {{0, {-1, 0, 1}}, {0.5f, {-1, 0, 1}}, {0.51f, {0, 1, 1}}, {1, {0, 1, 1}}, {1.01f, {1, 0, 1}}, {1.5f, {1, 0, 1}}}, {}},
      {"Vector Paths", "Noise Fade In", wave, {}, {}, {{0, {0, 0, 0}}, {2, {0, 0, 1}}, {4, {0.5f, 0.5f, 1}}}, {}},
      {"Filter Moves", "Opening Sweep", filter, {}, {}, {}, {{0, {0.1f, 0, 4}}, {3, {0.9f, 0, 8}}}},
      {"Filter Moves", "Wah Wobble", filter, {}, {}, {}, {{0, {0.3f, 1, 12}}, {0.25f, {0.7f, 1, 12}}, {0.5f, {0.3f, 1, 12}}, {0.75f, {0.7f, 1, 12}}, {1, {0.3f, 1, 12}}}},
      {"Pitch", "Octave Drop", pitch, {}, {{0, {12, 0, 0, 0, 0}}, {0.15f, {0, 0, 0, 0, 0}}}, {}, {}},
      {"Complete", "Evolving Voice", all, {{0, {0}}, {1, {1}}, {8, {0.7f}}, {60, {0.7f}}, {60.5f, {0}}},
       {{0, {0, 0, -0.5f, 0.1f, 0.5f}}, {4, {0, 0.05f, 0.5f, 0.3f, 0.9f}}},
       {{0, {-1, 0, 1}}, {3, {0, 1, 0.9f}}, {6, {1, 0, 1}}}, {{0, {0.3f, 0, 3}}, {5, {0.8f, 0, 6}}}}};
}

}  // namespace

bool WriteWaveforms(const std::string& folder, Counts& counts) {
  for (const Wave& wave : FactoryWaves()) {
    WaveSet set;
    wave.build(set);
    // For example, folder/Waveforms/Additive/Bright Saw.wfm.
    const std::string path = Folder(folder, "Waveforms", wave.category) + "/" + wave.name + ".wfm";
    if (!WriteLibraryFile(path, WaveformLibraryKind(), [&set](ParameterFileWriter& w) { WriteWaveRecord(set, 0, w); })) {
      return false;
    }
    ++counts.waveforms;
  }
  return true;
}

bool WriteTimelinePresets(const std::string& folder, Counts& counts) {
  // One instance serves every preset, and each shape is applied to whichever voice is selected.
  Zelvane z(InstanceOptions{""});
  for (const TimelineShape& t : FactoryTimelines()) {
    VoiceSettings& v = z.voiceSettings(z.selectedVoice());
    // Lines a shape leaves empty are not cleared, so they keep what an earlier shape set; the
    // flags passed to WriteTimelinePreset choose the lines.
    if (!t.amplitude.empty()) SetLine(v.line(VoiceSettings::kAmplitude), t.amplitude);
    if (!t.voice.empty()) SetLine(v.line(VoiceSettings::kVoice), t.voice);
    if (!t.wave.empty()) SetLine(v.line(VoiceSettings::kWave), t.wave);
    if (!t.filter.empty()) SetLine(v.line(VoiceSettings::kFilter), t.filter);
    const std::string path = Folder(folder, "Timeline", t.category) + "/" + t.name + ".ztl";
    if (!WriteLibraryFile(path, TimelineLibraryKind(),
                          [&](ParameterFileWriter& w) { WriteTimelinePreset(z, t.lines, w); })) {
      return false;
    }
    ++counts.timelines;
  }
  return true;
}

}  // namespace factory
