/*
 * Implements the helpers the factory content is built from: writing breakpoint lines, packing
 * modulation-line values, matrix routing, harmonic spectra and drawn single cycles, and the chord
 * render that levels a patch. Spectra come back as harmonic amplitudes whose loudest entry is 1,
 * and drawn cycles are kCycle samples within ±0.8. SetChordLevel copies the patch through a string
 * into a fresh instance, measures it with ChordPeak and rescales the master volume.
 * WriteLibraryFile opens the file, writes the header and the body, then closes it, and
 * WritePatchFile uses it with the patch writer.
 */
#include "sound_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/oscillators/wave_set.h"
#include "persist/patch.h"
#include "persist/preset_library.h"

namespace factory {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr std::size_t kCycle = WaveSet::kMaxLength;

// The spectra are shaped relative to their loudest partial.
std::vector<float> Normalised(std::vector<float> v) {
  // With top ≤ 0 (all zero or all negative) the vector comes back unscaled.
  const float top = *std::max_element(v.begin(), v.end());
  if (top > 0.0f) {
    for (float& a : v) a /= top;
  }
  return v;
}

}  // namespace

void SetLine(EventEnvelope& line, const std::vector<Point>& points) {
  // Clearing first makes the points replace the whole line rather than add to it.
  line.Clear();
  for (const auto& [seconds, values] : points) {
    // Each point becomes a breakpoint at seconds × kSecond (0.25 s at 11025). Slots past the
    // point's own values keep what Append gave them, and values beyond the breakpoint's slots are
    // dropped.
    Breakpoint& p = line.Append(seconds * kSecond, 0.0f);
    for (std::size_t i = 0; i < values.size() && i < p.values.size(); ++i) p.values[i] = values[i];
  }
}

void SetLine(EventEnvelope& line, std::initializer_list<Point> points) {
  SetLine(line, std::vector<Point>(points));
}

std::vector<float> Modulation(const Lfos& l, std::array<float, 5> depths) {
  std::vector<float> v = {l.depth1, l.rate1, l.shape1, l.depth2, l.rate2, l.shape2};
  v.insert(v.end(), depths.begin(), depths.end());
  // Six LFO values plus five depths fill 11 slots; the remaining 12, up to 23, are set to 1.
  v.resize(23, 1.0f);
  return v;
}

void Route(Zelvane& z, int layer, int row, int source, int target) {
  z.SetRoutingSource(layer, row, source);
  z.SetRoutingTarget(layer, row, target);
  z.SetRoutingEnabled(layer, row, true);
}

std::vector<float> SawSpectrum(int count, float tilt) {
  std::vector<float> v(static_cast<std::size_t>(count));
  // Harmonic h gets h^-tilt: tilt 1 gives 1, 0.5, 0.333…, tilt 2 gives 1, 0.25, 0.111…; the first
  // entry is already 1.
  for (int h = 1; h <= count; ++h) v[static_cast<std::size_t>(h - 1)] = std::pow(float(h), -tilt);
  return v;
}

std::vector<float> OddSpectrum(int count, float tilt) {
  std::vector<float> v = SawSpectrum(count, tilt);
  // Odd indices hold the even harmonics (index 1 is harmonic 2), so those are zeroed.
  for (std::size_t i = 1; i < v.size(); i += 2) v[i] = 0.0f;
  return v;
}

std::vector<float> FormantSpectrum(float fundamentalHz,
                                   std::initializer_list<std::pair<float, float>> formants) {
  // Resonances (centre Hz, level) over a gently falling source spectrum.
  std::vector<float> v(96);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const float f = fundamentalHz * float(i + 1);
    float a = 0.08f / std::sqrt(float(i + 1));
    for (const auto& [centre, level] : formants) {
      const float octaves = std::log2(f / centre);
      // Each formant adds a bell curve in octaves: at 110 Hz, harmonic 6 (660 Hz) lies 0.085
      // octave below a 700 Hz centre and gets about 0.88 of its level, while a whole octave away
      // gets only e^-18 of it.
      a += level * std::exp(-octaves * octaves * 18.0f);
    }
    v[i] = a;
  }
  return Normalised(std::move(v));
}

std::vector<float> BellSpectrum(float spread, float decay) {
  // Partial n lands on harmonic round(n^spread): the upper ones thin out and
  // stretch as in a struck bar or bell.
  std::vector<float> v(128, 0.0f);
  for (int n = 1; n <= 12; ++n) {
    // With spread 1.3, partial 2 lands on harmonic 2 (2.46), partial 3 on 4 (4.17) and partial 12
    // on 25 (25.3).
    const auto h = static_cast<std::size_t>(std::lround(std::pow(float(n), spread)));
    // Partials 2, 5, 8 and 11 are scaled by 0.6; partials landing on the same harmonic add up, and
    // harmonics past 128 are dropped.
    if (h >= 1 && h <= v.size()) v[h - 1] += std::pow(decay, float(n - 1)) * (n % 3 == 2 ? 0.6f : 1.0f);
  }
  return Normalised(std::move(v));
}

std::vector<float> OrganSpectrum(std::initializer_list<float> drawbars) {
  // Footages as harmonics of the 16' pipe.
  constexpr std::array<int, 9> kHarmonic = {1, 2, 3, 4, 6, 8, 10, 12, 16};
  std::vector<float> v(16, 0.0f);
  std::size_t i = 0;
  for (float level : drawbars) {
    if (i >= kHarmonic.size()) break;
    // The drawbars fill harmonics 1, 2, 3, 4, 6, 8, 10, 12, 16 in order; any past the ninth are
    // ignored.
    v[static_cast<std::size_t>(kHarmonic[i++] - 1)] = level;
  }
  return Normalised(std::move(v));
}

std::vector<float> DrawnPulse(float width) {
  std::vector<float> v(kCycle);
  // Width 0.25 gives +0.8 over the first quarter of the cycle and -0.8 over the rest.
  for (std::size_t i = 0; i < kCycle; ++i) v[i] = float(i) < width * float(kCycle) ? 0.8f : -0.8f;
  return v;
}

std::vector<float> DrawnSteps(int steps, unsigned seed) {
  std::vector<float> v(kCycle);
  unsigned state = seed * 2654435761u + 1u;
  std::vector<float> levels(static_cast<std::size_t>(steps));
  for (float& l : levels) {
    state = state * 1664525u + 1013904223u;
    // A given seed always draws the same levels; each level is the updated state shifted right by
    // 8, divided by 2^24 and mapped into [-0.8, 0.8).
    l = float(state >> 8) / float(1u << 24) * 1.6f - 0.8f;
  }
  // Sample i takes level i × steps / kCycle, so the cycle is cut into plateaus of equal width.
  for (std::size_t i = 0; i < kCycle; ++i) v[i] = levels[i * levels.size() / kCycle];
  return v;
}

std::vector<float> DrawnFold(float drive) {
  std::vector<float> v(kCycle);
  // Drive 2 keeps a rounded wave, while drive 5 pushes the inner sine past π/2, so the shape folds
  // back within each half cycle.
  for (std::size_t i = 0; i < kCycle; ++i) v[i] = 0.8f * std::sin(drive * std::sin(2.0f * kPi * float(i) / kCycle));
  return v;
}

std::vector<float> DrawnSineSegments(int segments, float bend) {
  // A sine redrawn in straight segments whose ends are bent toward the peaks.
  std::vector<float> v(kCycle);
  for (std::size_t i = 0; i < kCycle; ++i) {
    const float phase = float(i) / kCycle;
    const float at = std::floor(phase * float(segments)) / float(segments);
    const float next = at + 1.0f / float(segments);
    const float a = std::sin(2.0f * kPi * at), b = std::sin(2.0f * kPi * next);
    const float t = (phase - at) * float(segments);
    // Segment ends lie on the sine, and t^bend sets how the line runs between them: bend 1 is
    // straight, bend 2.5 lingers near each segment's start and then rushes to its end; with 6
    // segments the ends are 0, 0.866, 0.866, 0, -0.866….
    const float s = a + (b - a) * std::pow(t, bend);
    v[i] = 0.8f * std::clamp(s, -1.0f, 1.0f);
  }
  return v;
}

float ChordPeak(Zelvane& z, float holdSeconds, float seconds) {
  constexpr std::array<int, 6> kChord = {48, 55, 60, 64, 67, 72};
  constexpr int kBlock = 512;
  z.CutAllNotes();
  for (int key : kChord) z.NoteOn(0, key, 100, 0);
  std::vector<float> l(kBlock), r(kBlock);
  float* out[2] = {l.data(), r.data()};
  float peak = 0.0f;
  const int hold = static_cast<int>(holdSeconds * kSecond), total = static_cast<int>(seconds * kSecond);
  bool released = false;
  // Release and stop are checked only at block starts: holding 1.5 s (66150 samples) releases at
  // 66560, and 3 s renders 259 blocks, 132608 samples.
  for (int done = 0; done < total; done += kBlock) {
    if (!released && done >= hold) {
      for (int key : kChord) z.NoteOff(0, key, 0);
      released = true;
    }
    z.Process(out, kBlock);
    // The peak is taken over both channels as absolute values.
    for (int i = 0; i < kBlock; ++i) peak = std::max({peak, std::fabs(l[i]), std::fabs(r[i])});
  }
  z.CutAllNotes();
  return peak;
}

void SetChordLevel(Zelvane& z, float target) {
  // Measured as a host plays it: the patch loaded into a fresh instance,
  // whose first chord can peak higher than later ones (its filters start
  // from their initial settings), then two more chords, as random LFOs and
  // unison phases differ from note to note. Twice: the distortion makes the
  // level bend.
  for (int pass = 0; pass < 2; ++pass) {
    std::string body;
    StringWriter writer(body);
    patch::WritePatch(z, writer);
    Zelvane fresh(InstanceOptions{""});
    StringReader reader(body.data(), body.size());
    std::string why;
    // If the patch cannot be read back, or the chord is silent, the volume is left as it is.
    if (!patch::ReadPatch(fresh, reader, why)) return;
    const float peak = std::max({ChordPeak(fresh, 1.5f, 3.0f), ChordPeak(fresh, 1.5f, 2.0f),
                                 ChordPeak(fresh, 1.5f, 2.0f)});
    if (peak <= 0.0f) return;
    const float volume = z.masterVolume().GetValue();
    // Volume scales by target / peak and is capped at 1: volume 0.5, peak 0.8 and target 0.5 give
    // 0.3125.
    z.masterVolume().SetValue(std::min(1.0f, volume * target / peak));
  }
}

bool WriteLibraryFile(const std::string& path, const FileKind& kind,
                      const std::function<void(ParameterFileWriter&)>& body) {
  ParameterFileWriter writer;
  writer.kind = kind;
  if (!writer.Open(path)) {
    std::fprintf(stderr, "zelvane-factory-library: cannot create %s\n", path.c_str());
    return false;
  }
  writer.WriteHeader();
  body(writer);
  if (!writer.Close()) {
    std::fprintf(stderr, "zelvane-factory-library: writing %s failed\n", path.c_str());
    return false;
  }
  return true;
}

bool WritePatchFile(Zelvane& z, const std::string& path) {
  return WriteLibraryFile(path, PatchLibraryKind(), [&z](ParameterFileWriter& w) { patch::WritePatch(z, w); });
}

}  // namespace factory
