// The building blocks the factory content is made from: timeline lines in
// seconds, the modulation line's values, matrix rows, perform pads, the
// spectra and drawn cycles of the corner waves, and the chord render that
// sets a patch's level.
// Thread: the tool's one thread.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/instrument/zelvane.h"
#include "persist/preset_library.h"
#include "persist/streams.h"

namespace factory {

inline constexpr float kSecond = 44100.0f;

// The matrix's source and target identifiers used here.
enum Source { kLfo1 = 0, kLfo2 = 1, kModWheel = 10, kAftertouch = 11, kVelocity = 12, kPitch = 13 };
enum Target {
  kOscAmp = 0, kOscPitch, kOscPan, kVectorX, kVectorY, kFilterFreq, kFilterRes,
  kLfo1Rate, kLfo1Depth, kLfo2Rate, kLfo2Depth
};

// A breakpoint: time in seconds (bars with timeline sync) and its values.
using Point = std::pair<float, std::vector<float>>;
void SetLine(EventEnvelope& line, std::initializer_list<Point> points);
void SetLine(EventEnvelope& line, const std::vector<Point>& points);

// The modulation line's 23 values: both LFOs (depth, rate, shape), the five
// matrix depths, then the pad rows' amounts (not read from the line).
struct Lfos {
  float depth1 = 0.0f, rate1 = 1.0f, shape1 = 0.0f;
  float depth2 = 0.0f, rate2 = 1.0f, shape2 = 0.0f;
};
std::vector<float> Modulation(const Lfos& lfos, std::array<float, 5> depths);

void Route(Zelvane& z, int layer, int row, int source, int target);

// Spectra as harmonic amplitudes (entry i is harmonic i + 1).
std::vector<float> SawSpectrum(int count, float tilt);             // 1 / h^tilt
std::vector<float> OddSpectrum(int count, float tilt);             // odd harmonics only
std::vector<float> FormantSpectrum(float fundamentalHz, std::initializer_list<std::pair<float, float>> formants);
std::vector<float> BellSpectrum(float spread, float decay);        // sparse, stretched upper partials
std::vector<float> OrganSpectrum(std::initializer_list<float> drawbars);  // 16', 8', 5 1/3', 4', 2 2/3', 2'...
// Drawn cycles of WaveSet::kMaxLength samples.
std::vector<float> DrawnPulse(float width);
std::vector<float> DrawnSteps(int steps, unsigned seed);
std::vector<float> DrawnFold(float drive);
std::vector<float> DrawnSineSegments(int segments, float bend);

// The loudest sample of a six-key chord at velocity 100 held for holdSeconds
// and rendered for seconds in all, at 44.1 kHz.
float ChordPeak(Zelvane& z, float holdSeconds, float seconds);
// Sets the master volume so that the chord peaks near target (never above
// full volume).
void SetChordLevel(Zelvane& z, float target);

// Writes a library file of the kind: its header, then what body writes;
// false with a message on failure.
bool WriteLibraryFile(const std::string& path, const FileKind& kind,
                      const std::function<void(ParameterFileWriter&)>& body);
// Writes the instrument's sound as a patch file; false with a message on failure.
bool WritePatchFile(Zelvane& z, const std::string& path);

}  // namespace factory
