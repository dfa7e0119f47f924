// The measures by which renders are compared when samples may move: levels
// of third-octave bands and of 10 ms frames, and their comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "support/audio_analysis.h"

namespace {

constexpr double kRate = 44100.0;

// One second: 1 kHz at 0.5 for the first half and 0.25 for the second, over
// 100 Hz at 0.1 (times lowGain in the second half). A tail adds 0.1 s of
// near silence (+-1e-6).
std::vector<float> TwoTones(double gain, double lowGain = 1.0, bool tail = false) {
  std::vector<float> x;
  for (int i = 0; i < 44100; ++i) {
    const double t = i / kRate;
    const bool first = i < 22050;
    const double high = (first ? 0.5 : 0.25) * std::sin(2.0 * std::numbers::pi * 1000.0 * t);
    const double low = (first ? 0.1 : 0.1 * lowGain) * std::sin(2.0 * std::numbers::pi * 100.0 * t);
    x.push_back(static_cast<float>(gain * (high + low)));
  }
  for (int i = 0; tail && i < 4410; ++i) x.push_back(i % 2 == 0 ? 1e-6f : -1e-6f);
  return x;
}

std::vector<analysis::Band> Bands(const std::vector<float>& x) { return analysis::ThirdOctaveBands(x, kRate); }
std::vector<double> Envelope(const std::vector<float>& x) { return analysis::LevelEnvelope(x, kRate); }

double BandLevel(const std::vector<analysis::Band>& bands, double hz) {
  for (const analysis::Band& b : bands) {
    if (std::fabs(std::log2(b.centreHz / hz)) < 1.0 / 6.0) return b.levelDb;
  }
  return NAN;
}

TEST(AudioComparison, LevelsReadInDecibelsOfFullScale) {
  const std::vector<analysis::Band> bands = Bands(TwoTones(1.0));
  ASSERT_EQ(bands.size(), 30u);  // 25 Hz to 20 kHz
  EXPECT_NEAR(bands.front().centreHz, 24.8, 0.1);
  EXPECT_NEAR(bands.back().centreHz, 20158.7, 0.1);
  // Over the whole second: the 1 kHz tone at 0.5 and 0.25 half the time
  // each, 100 Hz at 0.1; a full-scale sine would read 0 dB.
  EXPECT_NEAR(BandLevel(bands, 1000.0), 10.0 * std::log10((0.25 + 0.0625) / 2.0), 0.05);
  EXPECT_NEAR(BandLevel(bands, 100.0), 10.0 * std::log10(0.01), 0.05);
  EXPECT_LT(BandLevel(bands, 10000.0), -80.0);

  const std::vector<double> envelope = Envelope(TwoTones(1.0, 1.0, true));
  ASSERT_EQ(envelope.size(), 110u);
  EXPECT_NEAR(envelope[10], 10.0 * std::log10(0.25 + 0.01), 0.01);
  EXPECT_NEAR(envelope[60], 10.0 * std::log10(0.0625 + 0.01), 0.01);
  EXPECT_NEAR(envelope[105], 10.0 * std::log10(2e-12), 0.01);  // a square wave of 1e-6
  EXPECT_EQ(Envelope(std::vector<float>(441, 0.0f)).front(), analysis::kSilenceDb);
}

TEST(AudioComparison, SmallLevelChangesPassAndLargerOnesAreFoundWhereTheyAre) {
  const std::vector<float> reference = TwoTones(1.0, 1.0, true);

  // 1 % louder is 0.086 dB: within 0.1 dB in every band and frame; the
  // silent tail is below the floor in both and not compared.
  const std::vector<float> louder = TwoTones(1.01, 1.0, true);
  analysis::LevelDifference d = analysis::CompareBands(Bands(reference), Bands(louder), -80.0);
  EXPECT_NEAR(d.largestDb, 0.086, 0.002);
  d = analysis::CompareLevels(Envelope(reference), Envelope(louder), -80.0);
  EXPECT_NEAR(d.largestDb, 0.086, 0.002);
  EXPECT_EQ(d.compared, 100u);
  EXPECT_TRUE(d.sameLength);

  // The low tone 10 % louder in the second half: its band gains 0.43 dB
  // over the whole signal (without the tail, so that the window weighs both
  // halves alike), each frame of the second half 0.12 dB.
  const std::vector<float> changed = TwoTones(1.0, 1.1, true);
  const std::vector<analysis::Band> before = Bands(TwoTones(1.0)), after = Bands(TwoTones(1.0, 1.1));
  d = analysis::CompareBands(before, after, -80.0);
  EXPECT_NEAR(BandLevel(after, 100.0) - BandLevel(before, 100.0), 10.0 * std::log10(1.105), 0.01);
  EXPECT_GE(d.largestDb, BandLevel(after, 100.0) - BandLevel(before, 100.0));
  d = analysis::CompareLevels(Envelope(reference), Envelope(changed), -80.0);
  EXPECT_NEAR(d.largestDb, 10.0 * std::log10((0.0625 + 0.0121) / 0.0725), 0.01);
  EXPECT_GE(d.where, 50u);
  EXPECT_LT(d.where, 100u);

  // A tail that rises above the floor is compared; a shorter render is told.
  std::vector<float> loudTail = reference;
  for (std::size_t i = 44100; i < loudTail.size(); ++i) loudTail[i] = 0.001f;
  d = analysis::CompareLevels(Envelope(reference), Envelope(loudTail), -80.0);
  EXPECT_GT(d.largestDb, 50.0);
  EXPECT_GE(d.where, 100u);
  const std::vector<float> shorter(reference.begin(), reference.begin() + 44100);
  EXPECT_FALSE(analysis::CompareLevels(Envelope(reference), Envelope(shorter), -80.0).sameLength);
}

}  // namespace
