// Measurements of rendered sound for tests: level, pitch, numeric health,
// and the spectrum and level envelope by which two renders are compared.
// Thread: pure functions; any thread (FFT plans are made under the process's
// planner lock).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace analysis {

float Peak(std::span<const float> samples);  // largest |x|; NaN is ignored
double Rms(std::span<const float> samples);
bool HasNonFinite(std::span<const float> samples);
std::size_t CountSubnormals(std::span<const float> samples);

// Fundamental frequency in Hz of a steady periodic signal, searched between
// minHz and maxHz; 0 when no periodicity is found or the signal is too short
// (it needs a few periods of minHz). From about a second of audio the error
// is a small fraction of a hertz.
double EstimateFundamental(std::span<const float> samples, double sampleRate, double minHz = 40.0,
                           double maxHz = 4000.0);

// Levels are in dB of full scale: a full-scale sine reads 0 dB, and silence
// kSilenceDb rather than minus infinity.
inline constexpr double kSilenceDb = -300.0;

// The third-octave bands from 25 Hz to 20 kHz (centres 1000 x 2^(k/3) Hz,
// edges a sixth of an octave either side) with the level of each in the
// power spectrum of the whole signal (Hann window). Bands whose centre is
// not below half the sample rate are left out; the last one kept may be cut
// off there.
struct Band {
  double centreHz;
  double levelDb;
};
std::vector<Band> ThirdOctaveBands(std::span<const float> samples, double sampleRate);

// The level of each whole frame of frameSeconds (10 ms by default), from its
// RMS; a last partial frame is left out.
std::vector<double> LevelEnvelope(std::span<const float> samples, double sampleRate,
                                  double frameSeconds = 0.01);

// Two lists of levels compared entry by entry, where either is above
// floorDb (entries below it in both are inaudible detail, not sound).
struct LevelDifference {
  double largestDb = 0.0;     // the largest |difference| found
  std::size_t where = 0;      // the entry it is at
  std::size_t compared = 0;   // entries above the floor
  bool sameLength = true;     // false: the lists differ in length
};
LevelDifference CompareLevels(std::span<const double> reference, std::span<const double> measured,
                              double floorDb);
LevelDifference CompareBands(std::span<const Band> reference, std::span<const Band> measured,
                             double floorDb);

}  // namespace analysis
