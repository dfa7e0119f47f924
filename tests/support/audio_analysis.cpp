#include "support/audio_analysis.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

#include "engine/oscillators/wave_builder.h"

namespace analysis {
namespace {

// Vertex offset (-1..1) of the parabola through three equally spaced points.
double ParabolicOffset(double left, double centre, double right) {
  const double curvature = left - 2.0 * centre + right;
  if (curvature == 0.0) return 0.0;
  return std::clamp(0.5 * (left - right) / curvature, -1.0, 1.0);
}

// Normalised correlation of the signal with itself shifted by lag.
double Correlation(std::span<const float> x, std::size_t lag) {
  double xy = 0.0, xx = 0.0, yy = 0.0;
  for (std::size_t i = 0; i + lag < x.size(); ++i) {
    const double a = x[i], b = x[i + lag];
    xy += a * b;
    xx += a * a;
    yy += b * b;
  }
  return xx > 0.0 && yy > 0.0 ? xy / std::sqrt(xx * yy) : 0.0;
}

// Period in samples, to within a fraction of a sample, from the dips of the
// cumulative-mean-normalised difference function (as in YIN). 0 when nothing
// is periodic.
double CoarsePeriod(std::span<const float> x, std::size_t minLag, std::size_t maxLag) {
  const std::size_t window = std::min<std::size_t>(x.size() - maxLag - 2, 16384);
  std::vector<double> normalised(maxLag + 2, 1.0);
  double runningSum = 0.0;
  for (std::size_t lag = 1; lag <= maxLag + 1; ++lag) {
    double d = 0.0;
    for (std::size_t i = 0; i < window; ++i) {
      const double diff = double{x[i]} - x[i + lag];
      d += diff * diff;
    }
    runningSum += d;
    normalised[lag] = runningSum > 0.0 ? d * lag / runningSum : 1.0;
  }

  // The deepest dip may be at a multiple of the period, and a strong even
  // harmonic makes a shallower dip at half of it; the first dip nearly as
  // deep as the deepest is the fundamental.
  const double deepest =
      *std::min_element(normalised.begin() + minLag, normalised.begin() + maxLag + 1);
  if (deepest > 0.5) return 0.0;
  std::size_t best = minLag;
  while (normalised[best] > deepest + 0.05) ++best;
  while (best < maxLag && normalised[best + 1] < normalised[best]) ++best;
  return best + ParabolicOffset(normalised[best - 1], normalised[best], normalised[best + 1]);
}

double Decibels(double meanSquare) {
  // Twice the mean square: a full-scale sine (mean square 1/2) reads 0 dB.
  return meanSquare > 0.0 ? std::max(kSilenceDb, 10.0 * std::log10(2.0 * meanSquare)) : kSilenceDb;
}

// |X_k|^2 of the real FFT of x, bins 0 .. n/2.
std::vector<double> PowerSpectrum(std::vector<float> x) {
  const int n = static_cast<int>(x.size());
  std::vector<fftwf_complex> bins(static_cast<std::size_t>(n / 2 + 1));
  fftwf_plan plan;
  {
    std::lock_guard lock(FftPlannerMutex());
    plan = fftwf_plan_dft_r2c_1d(n, x.data(), bins.data(), FFTW_ESTIMATE);
  }
  fftwf_execute(plan);
  {
    std::lock_guard lock(FftPlannerMutex());
    fftwf_destroy_plan(plan);
  }
  std::vector<double> power(bins.size());
  for (std::size_t k = 0; k < bins.size(); ++k) {
    power[k] = double{bins[k][0]} * bins[k][0] + double{bins[k][1]} * bins[k][1];
  }
  return power;
}

}  // namespace

float Peak(std::span<const float> samples) {
  float peak = 0.0f;
  for (float x : samples) peak = std::max(peak, std::fabs(x));  // max keeps peak when x is NaN
  return peak;
}

double Rms(std::span<const float> samples) {
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  for (float x : samples) sum += double{x} * x;
  return std::sqrt(sum / samples.size());
}

bool HasNonFinite(std::span<const float> samples) {
  return std::any_of(samples.begin(), samples.end(), [](float x) { return !std::isfinite(x); });
}

std::size_t CountSubnormals(std::span<const float> samples) {
  return static_cast<std::size_t>(std::count_if(
      samples.begin(), samples.end(), [](float x) { return std::fpclassify(x) == FP_SUBNORMAL; }));
}

double EstimateFundamental(std::span<const float> samples, double sampleRate, double minHz,
                           double maxHz) {
  if (!(sampleRate > 0.0 && minHz > 0.0 && maxHz > minHz)) return 0.0;
  const auto minLag = std::max<std::size_t>(2, static_cast<std::size_t>(sampleRate / maxHz));
  const auto maxLag = static_cast<std::size_t>(std::ceil(sampleRate / minHz));
  if (samples.size() < 3 * maxLag + 2) return 0.0;

  double period = CoarsePeriod(samples, minLag, maxLag);
  if (period <= 0.0) return 0.0;

  // Refine on the correlation peak near k periods for k = 2, 4, 8, ...: the
  // same sub-sample error there is divided by k. Each step's estimate is
  // good enough that the peak searched for is the k-th one and not its
  // neighbour.
  for (std::size_t k = 2;; k *= 2) {
    const double centre = period * static_cast<double>(k);
    if (centre + period > static_cast<double>(samples.size()) / 2) break;
    const auto low = static_cast<std::size_t>(std::floor(centre - period / 4));
    const auto high = static_cast<std::size_t>(std::ceil(centre + period / 4));
    std::size_t best = low;
    double bestValue = -2.0;
    for (std::size_t lag = low; lag <= high; ++lag) {
      const double value = Correlation(samples, lag);
      if (value > bestValue) {
        bestValue = value;
        best = lag;
      }
    }
    if (best == low || best == high) break;  // no clear peak: keep what we have
    const double offset =
        ParabolicOffset(Correlation(samples, best - 1), bestValue, Correlation(samples, best + 1));
    period = (static_cast<double>(best) + offset) / static_cast<double>(k);
  }
  return sampleRate / period;
}

std::vector<Band> ThirdOctaveBands(std::span<const float> samples, double sampleRate) {
  std::vector<Band> bands;
  if (samples.size() < 2 || !(sampleRate > 0.0)) return bands;
  // Hann window, zero-padded to a power of two of at least the length.
  std::size_t n = 1;
  while (n < samples.size()) n *= 2;
  std::vector<float> x(n, 0.0f);
  double windowEnergy = 0.0;
  const double m = static_cast<double>(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (static_cast<double>(i) + 0.5) / m);
    x[i] = static_cast<float>(samples[i] * w);
    windowEnergy += w * w;
  }
  const std::vector<double> power = PowerSpectrum(std::move(x));
  // Parseval: sum |X_k|^2 over all n bins = n x sum (x w)^2; the one-sided
  // bins between 0 and n/2 stand for two. Divided by the window's energy,
  // a band's sum is the mean square the band holds.
  const double scale = 1.0 / (static_cast<double>(n) * windowEnergy);
  const double binHz = sampleRate / static_cast<double>(n);
  for (int k = -16; k <= 13; ++k) {
    const double centre = 1000.0 * std::exp2(k / 3.0);
    if (centre >= sampleRate / 2.0) break;
    const double low = centre * std::exp2(-1.0 / 6.0), high = centre * std::exp2(1.0 / 6.0);
    double sum = 0.0;
    const auto first = static_cast<std::size_t>(std::ceil(low / binHz));
    for (std::size_t b = first; b < power.size() && static_cast<double>(b) * binHz < high; ++b) {
      sum += (b == 0 || b == n / 2 ? 1.0 : 2.0) * power[b];
    }
    bands.push_back({centre, Decibels(sum * scale)});
  }
  return bands;
}

std::vector<double> LevelEnvelope(std::span<const float> samples, double sampleRate, double frameSeconds) {
  std::vector<double> levels;
  const auto frame = static_cast<std::size_t>(std::lround(sampleRate * frameSeconds));
  if (frame == 0) return levels;
  for (std::size_t start = 0; start + frame <= samples.size(); start += frame) {
    const double rms = Rms(samples.subspan(start, frame));
    levels.push_back(Decibels(rms * rms));
  }
  return levels;
}

LevelDifference CompareLevels(std::span<const double> reference, std::span<const double> measured,
                              double floorDb) {
  LevelDifference d;
  d.sameLength = reference.size() == measured.size();
  for (std::size_t i = 0; i < std::min(reference.size(), measured.size()); ++i) {
    if (reference[i] <= floorDb && measured[i] <= floorDb) continue;
    ++d.compared;
    const double difference = std::fabs(reference[i] - measured[i]);
    if (difference > d.largestDb) {
      d.largestDb = difference;
      d.where = i;
    }
  }
  return d;
}

LevelDifference CompareBands(std::span<const Band> reference, std::span<const Band> measured, double floorDb) {
  std::vector<double> a, b;
  for (const Band& band : reference) a.push_back(band.levelDb);
  for (const Band& band : measured) b.push_back(band.levelDb);
  return CompareLevels(a, b, floorDb);
}

}  // namespace analysis
