// The stereo filter measured: quality factors, responses, ramps, the
// modulation path, rate changes, silence, the voices' direct path against a
// plain biquad, and the processor's wider path against the SSE2 one.
#include "engine/filter/stereo_filter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/filter/stereo_biquad.h"
#include "support/audio_analysis.h"

namespace {

// Every filter under test runs at this rate; Sine and PlainBiquad use it too, so it must match
// what SetSampleRate is given.
constexpr float kRate = 44100.0f;

// A unit-amplitude sine starting at phase zero, computed in double and rounded to float.
std::vector<float> Sine(float frequency, int frames) {
  std::vector<float> s(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    s[static_cast<std::size_t>(i)] =
        static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * i / kRate));
  }
  return s;
}

// Gain in dB of a sine through the filter, measured after it has settled.
double GainDb(StereoFilter& f, float frequency) {
  // 16384 frames in 512-frame blocks; only the second half is measured, so the start-up transient
  // has died away.
  const int frames = 16384;
  std::vector<float> in = Sine(frequency, frames), l(in.size()), r(in.size());
  // Cleared first, so the result does not depend on what the filter processed before.
  f.ClearState();
  for (int done = 0; done < frames; done += 512) {
    // The same mono buffer feeds both inputs, and only the left output is measured.
    f.Process(in.data() + done, in.data() + done, l.data() + done, r.data() + done, 512);
  }
  const std::span<const float> tail(l.data() + 8192, 8192);
  const std::span<const float> reference(in.data() + 8192, 8192);
  // Output RMS over input RMS of the same frames, in dB: 0 at unity gain and about -3 at the
  // cutoff of a q = 0.707 low-pass.
  return 20.0 * std::log10(analysis::Rms(tail) / analysis::Rms(reference));
}

// Sets the parameters through their public values, as a user would, with the filter switched on.
std::unique_ptr<StereoFilter> MakeFilter(int type, float cutoff, float resonance) {
  auto f = std::make_unique<StereoFilter>();
  f->SetSampleRate(kRate);
  f->enabled().SetValue(1.0f);
  f->type().SetValue(static_cast<float>(type));
  f->resonance().SetValue(resonance);
  f->cutoff().SetValue(cutoff);
  float l[64] = {}, r[64] = {};
  // Zeroed buffers processed in place, so only the ramp state moves and the caller's first block
  // runs at the target cutoff.
  f->Process(l, r, l, r, 64);  // settle the cutoff ramp
  return f;
}

// Resonance giving q = 1/sqrt(2): a flat two-pole response.
const float kButterworth = static_cast<float>(std::sqrt(150.0 / std::numbers::sqrt2) / 1.5);

TEST(StereoFilter, QualityFollowsResonanceWithLowCutoffDamping) {
  StereoFilter f;
  // Above the damping range, q = (1.5 r)^2 / 150: r = 10 gives 225 / 150 = 1.5, and r = 0.01 gives
  // 0.000225 / 150 = 0.0000015.
  EXPECT_FLOAT_EQ(f.Quality(1000.0f, 10.0f), 1.5f);
  EXPECT_NEAR(f.Quality(1000.0f, 0.01f), 0.0000015f, 1e-12);
  // At low cutoffs the same resonance yields less: a quarter of 1.5 at 40 Hz, and 0.1 at 20 Hz.
  EXPECT_FLOAT_EQ(f.Quality(40.0f, 10.0f), 0.375f);
  EXPECT_FLOAT_EQ(f.Quality(20.0f, 10.0f), 0.1f);
  f.SetLowCutoffDamping(false);
  // With damping off, 20 Hz gets the undamped 1.5.
  EXPECT_FLOAT_EQ(f.Quality(20.0f, 10.0f), 1.5f);
}

TEST(StereoFilter, ResponsesHaveTheirTwoPoleSlopes) {
  // kButterworth = sqrt(150 / sqrt2) / 1.5 makes (1.5 r)^2 / 150 = (150 / sqrt2) / 150 = 1 /
  // sqrt2, the q these flat-response checks rely on.
  auto low = MakeFilter(StereoFilter::kLowPass, 1000.0f, kButterworth);
  // With the cutoff at 1000 Hz, the response is flat two octaves below and -3 dB at the cutoff.
  EXPECT_NEAR(GainDb(*low, 250.0f), 0.0, 0.3);
  EXPECT_NEAR(GainDb(*low, 1000.0f), -3.0, 0.5);
  EXPECT_NEAR(GainDb(*low, 4000.0f), -24.0, 1.5);  // 12 dB per octave
  EXPECT_NEAR(GainDb(*low, 8000.0f), -38.0, 1.0);  // steeper near Nyquist

  auto high = MakeFilter(StereoFilter::kHighPass, 1000.0f, kButterworth);
  EXPECT_NEAR(GainDb(*high, 4000.0f), 0.0, 0.3);
  // The high-pass mirrors it: flat two octaves above the cutoff and -24 dB two octaves below.
  EXPECT_NEAR(GainDb(*high, 250.0f), -24.0, 1.5);

  auto band = MakeFilter(StereoFilter::kBandPass, 1000.0f, 20.0f);
  // The band-pass peaks at its quality factor: q = (1.5 x 20)^2 / 150 = 6.
  const double peak = GainDb(*band, 1000.0f);
  EXPECT_NEAR(peak, 20.0 * std::log10(6.0), 0.3);
  // Two octaves either side of the centre must sit more than 20 dB under the peak.
  EXPECT_LT(GainDb(*band, 250.0f), peak - 20.0);
  EXPECT_LT(GainDb(*band, 4000.0f), peak - 20.0);
}

TEST(StereoFilter, SwitchedOffCopiesUnchangedAlsoInPlace) {
  StereoFilter f;
  std::vector<float> in = Sine(300.0f, 100), l(100), r(100);
  // A default-constructed filter is off, so the output equals the input sample for sample.
  f.Process(in.data(), in.data(), l.data(), r.data(), 100);
  EXPECT_EQ(l, in);
  std::vector<float> io = in;
  // Processed in place, with all four pointers on one buffer, the samples must also come through
  // unchanged.
  f.Process(io.data(), io.data(), io.data(), io.data(), 100);
  EXPECT_EQ(io, in);
}

TEST(StereoFilter, CutoffChangesGlideInChunksAndArrive) {
  auto f = MakeFilter(StereoFilter::kLowPass, 500.0f, 10.0f);
  // The target rises from 500 to 4500 Hz, and the assertion after Process shows the whole glide
  // finishes within this one 512-frame block.
  f->cutoff().SetValue(4500.0f);
  std::vector<float> in = Sine(3000.0f, 512), l(512), r(512);
  f->Process(in.data(), in.data(), l.data(), r.data(), 512);
  EXPECT_FLOAT_EQ(f->currentCutoff(), 4500.0f);
  // The glide shows as a rising level of the 3 kHz tone across the block.
  const double early = analysis::Rms(std::span<const float>(l.data() + 32, 96));
  const double late = analysis::Rms(std::span<const float>(l.data() + 400, 96));
  // At a 500 Hz cutoff a 3 kHz tone is far down; it rises as the cutoff sweeps past it, so the
  // late frames are over four times the early ones.
  EXPECT_GT(late, 4.0 * early);
  // A short block (as the voices give) takes the new cutoff at once.
  f->cutoff().SetValue(800.0f);
  // Only 32 frames, yet currentCutoff is exactly the new target afterwards.
  f->Process(in.data(), in.data(), l.data(), r.data(), 32);
  EXPECT_FLOAT_EQ(f->currentCutoff(), 800.0f);
}

TEST(StereoFilter, ModulatedCutoffMovesByHalfTheModulationAboveDouble) {
  // With modulation value 0 the filter runs at twice its cutoff.
  auto modulated = MakeFilter(StereoFilter::kLowPass, 1000.0f, kButterworth);
  // The modulation is zero across the whole buffer and marked active, so the filter reads it.
  modulated->cutoff().modulationInput().buffer.fill(0.0f);
  modulated->cutoff().modulationInput().active = true;
  auto reference = MakeFilter(StereoFilter::kLowPass, 2000.0f, kButterworth);
  // A 1000 Hz filter with modulation 0 matches a plain 2000 Hz filter at 4 kHz: the cutoff is 2c +
  // (m / 2) c with c = 1000 and m = 0.
  EXPECT_NEAR(GainDb(*modulated, 4000.0f), GainDb(*reference, 4000.0f), 0.1);
  modulated->cutoff().modulationInput().buffer.fill(-2.0f);  // c + 0 x c: the cutoff itself
  auto plain = MakeFilter(StereoFilter::kLowPass, 1000.0f, kButterworth);
  // With m = -2 the cutoff is 2000 - 1000 = 1000 Hz, matching the unmodulated 1000 Hz filter.
  EXPECT_NEAR(GainDb(*modulated, 4000.0f), GainDb(*plain, 4000.0f), 0.1);
}

TEST(StereoFilter, SampleRateChangeMovesTheRangeAndKeepsTheCutoff) {
  auto f = MakeFilter(StereoFilter::kLowPass, 21000.0f, 7.0f);
  // At 48 kHz the top of the range is Nyquist less 50 Hz: 24000 - 50 = 23950, so 21000 is kept.
  f->SetSampleRate(48000.0f);
  EXPECT_FLOAT_EQ(f->cutoff().GetMinimum(), 20.0f);
  EXPECT_FLOAT_EQ(f->cutoff().GetMaximum(), 23950.0f);
  EXPECT_FLOAT_EQ(f->cutoff().GetValue(), 21000.0f);
  // At 22050 Hz the top becomes 11025 - 50 = 10975, which is below 21000, so both the stored value
  // and the running cutoff are clamped to it.
  f->SetSampleRate(22050.0f);
  EXPECT_FLOAT_EQ(f->cutoff().GetValue(), 10975.0f);
  EXPECT_FLOAT_EQ(f->currentCutoff(), 10975.0f);
}

TEST(StereoFilter, SilenceAfterSoundNeverTurnsSubnormal) {
  // All three responses; a 60 Hz cutoff at resonance 70 gives a long, slowly decaying ring.
  for (int type : {0, 1, 2}) {
    auto f = MakeFilter(type, 60.0f, 70.0f);
    std::vector<float> in = Sine(60.0f, 4410), l(4410), r(4410);
    f->Process(in.data(), in.data(), l.data(), r.data(), 4410);
    std::vector<float> zeros(8192, 0.0f), out(8192);
    // 200 blocks of 8192 zero frames, about 37 s at 44.1 kHz, give the decaying ring time to reach
    // the subnormal range; both outputs share one buffer.
    for (int block = 0; block < 200; ++block) {
      f->Process(zeros.data(), zeros.data(), out.data(), out.data(), 8192);
      ASSERT_EQ(analysis::CountSubnormals(out), 0u) << "type " << type << " block " << block;
      ASSERT_FALSE(analysis::HasNonFinite(out));
    }
  }
}

// The textbook two-pole filter, one channel at a time in double precision,
// for the settings a voice gives.
class PlainBiquad {
 public:
  // The two-pole cookbook coefficients for the filter's own q, normalised by a0; row 0 of b is a
  // low-pass, row 1 a band-pass peaking at gain q, and row 2 a high-pass, picked as b[type].
  void Set(const StereoFilter& f, float cutoff, float resonance, int type) {
    const double q = f.Quality(cutoff, resonance);
    const double w = 2.0 * std::numbers::pi * cutoff / kRate;
    const double cw = std::cos(w), sw = std::sin(w), alpha = sw / (2.0 * q), a0 = 1.0 + alpha;
    const double b[3][3] = {{(1 - cw) / 2, 1 - cw, (1 - cw) / 2},
                            {sw / 2, 0, -sw / 2},
                            {(1 + cw) / 2, -(1 + cw), (1 + cw) / 2}};
    for (int i = 0; i < 3; ++i) b_[i] = b[type][i] / a0;
    a1_ = -2.0 * cw / a0;
    a2_ = (1.0 - alpha) / a0;
  }
  // The order b0, b1, b2, a1, a2 is the one the SIMD runner's Coefficients takes.
  stereo_biquad::Coefficients coefficients() const { return {b_[0], b_[1], b_[2], a1_, a2_}; }
  // Direct form I, one sample at a time: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2, after which the
  // delays shift by one.
  float Step(int channel, float in) {
    double* s = state_[static_cast<std::size_t>(channel)].data();  // x1 x2 y1 y2
    const double y = b_[0] * in + b_[1] * s[0] + b_[2] * s[1] - a1_ * s[2] - a2_ * s[3];
    s[1] = s[0], s[0] = in, s[3] = s[2], s[2] = y;
    return static_cast<float>(y);
  }

 private:
  double b_[3] = {}, a1_ = 0, a2_ = 0;
  // Separate delay lines per channel start at zero; Set leaves them alone, so state runs on across
  // chunks, as it does in the filter.
  std::array<std::array<double, 4>, 2> state_{};
};

// Counts the changes a parameter reports.
struct Counter : ParamUpdateListener {
  int changes = 0;
  void ParameterChanged(float, Parameter*) override { ++changes; }
};

TEST(StereoFilter, DirectChunksMatchThePlainBiquadAndNotifyNothing) {
  StereoFilter f;
  f.SetSampleRate(kRate);
  Counter counter;
  // Subscribing to all three parameters catches any notification SetDirect might send.
  for (Parameter* p : {&f.cutoff(), &f.resonance(), &f.type()}) p->Subscribe(&counter);
  const float cutoffBefore = f.cutoff().GetValue();
  PlainBiquad plain;
  // Different settings on each chunk, the same ones twice, odd sizes, and
  // two channels that differ so a swap or a shared state shows.
  struct Chunk {
    int frames;
    float cutoff, resonance, type;
  };
  // The edge cases: type 1.4 rounds to 1, 5 clamps to 2 and -1 to 0; cutoff 30000 clamps to 22000
  // and 5 to 20; resonance 0 clamps to 0.01.
  const Chunk chunks[] = {{1, 300.0f, 10.0f, 0.0f},    {3, 300.0f, 10.0f, 0.0f},
                          {17, 2500.0f, 40.0f, 0.0f},  {511, 2500.0f, 40.0f, 1.4f},
                          {32, 60.0f, 70.0f, 0.0f},    {17, 9000.0f, 3.0f, 2.0f},
                          {511, 30000.0f, 0.0f, 5.0f}, {3, 5.0f, 20.0f, -1.0f}};
  std::vector<float> l = Sine(440.0f, 4096), r = Sine(1700.0f, 4096);
  // The right channel has another frequency and is inverted and scaled by 0.6, so a swapped or
  // shared state gives wrong numbers on one side.
  for (float& x : r) x *= -0.6f;
  const std::vector<float> inL = l, inR = r;
  int at = 0;
  for (const Chunk& c : chunks) {
    // Each chunk is compared with a reference that uses only that chunk's settings from its first
    // frame on.
    f.SetDirect(c.cutoff, c.resonance, c.type);
    f.Filter(l.data() + at, r.data() + at, c.frames);
    // As the parameters clamp and round: cutoff 20 .. 22000, resonance
    // 0.01 .. 70, type 0 .. 2 rounded half up.
    const float cutoff = std::clamp(c.cutoff, 20.0f, 22000.0f);
    const float resonance = std::clamp(c.resonance, 0.01f, 70.0f);
    const int type = std::clamp(static_cast<int>(std::floor(c.type + 0.5f)), 0, 2);
    // The reference takes its q from f.Quality, so this compares the filtering path and not the q
    // curve.
    plain.Set(f, cutoff, resonance, type);
    for (int i = at; i < at + c.frames; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const float wantL = plain.Step(0, inL[k]), wantR = plain.Step(1, inR[k]);
      // The tolerance is 2e-6 relative to the expected sample, with 2e-6 as the floor for samples
      // under 1 in size.
      ASSERT_NEAR(l[k], wantL, 2e-6f * std::max(1.0f, std::fabs(wantL))) << "left frame " << i;
      ASSERT_NEAR(r[k], wantR, 2e-6f * std::max(1.0f, std::fabs(wantR))) << "right frame " << i;
    }
    at += c.frames;
  }
  // SetDirect goes around the parameters: no listener was called, and the stored cutoff value is
  // unchanged.
  EXPECT_EQ(counter.changes, 0);
  EXPECT_EQ(f.cutoff().GetValue(), cutoffBefore);
  // Rules out both sides agreeing on silence, over all 1 + 3 + 17 + 511 + 32 + 17 + 511 + 3 = 1095
  // frames.
  EXPECT_GT(analysis::Rms(std::span<const float>(l.data(), static_cast<std::size_t>(at))), 0.05);
  for (Parameter* p : {&f.cutoff(), &f.resonance(), &f.type()}) p->Unsubscribe(&counter);
}

// Four filters of every type on odd runs, each alone on the SSE2 and the
// AVX path, in pairs, and four at once: every path gives the same bits.
TEST(StereoFilter, EveryPathAloneOrTogetherGivesTheSameBits) {
  // At least AVX is needed; AVX-512 is used only when it is also present.
  if (!stereo_biquad::Available(stereo_biquad::Path::kAvx)) GTEST_SKIP() << "no AVX here";
  using stereo_biquad::Path;
  StereoFilter f;
  std::vector<float> noise(4096);
  for (std::size_t i = 0; i < noise.size(); ++i)
    noise[i] = static_cast<float>((i * 7919) % 1013) / 506.5f - 1.0f;
  struct Filter {
    stereo_biquad::Coefficients c;
    stereo_biquad::State state;
    std::vector<float> left, right;
    stereo_biquad::Channels At(int at) {
      return {&c, &state, left.data() + at, right.data() + at};
    }
  };
  // The coefficients come from PlainBiquad at resonance 60, and each filter starts from a zeroed
  // state.
  auto make = [&](int type, float cutoff, std::vector<float> left, std::vector<float> right) {
    PlainBiquad plain;
    plain.Set(f, cutoff, 60.0f, type);
    return Filter{plain.coefficients(), {}, std::move(left), std::move(right)};
  };
  const std::vector<Filter> in = {
      make(StereoFilter::kLowPass, 700.0f, Sine(300.0f, 4096), noise),
      make(StereoFilter::kBandPass, 5000.0f, noise, Sine(2000.0f, 4096)),
      make(StereoFilter::kHighPass, 2500.0f, noise, noise),
      make(StereoFilter::kLowPass, 60.0f, Sine(90.0f, 4096), Sine(45.0f, 4096))};
  // Four copies of the same starting filters, one for each way of running them.
  std::vector<Filter> sse2 = in, avx = in, paired = in, four = in;
  const bool wide = stereo_biquad::Available(Path::kAvx512);
  int at = 0;
  // Tiny and odd run lengths, 1538 frames in all, exercise the vector loops' remainders, and the
  // state carries across runs.
  for (int frames : {1, 3, 17, 511, 4, 2, 1000}) {
    for (std::size_t k = 0; k < in.size(); ++k) {
      Filter& s = sse2[k];
      // The SSE2 path runs in place, over its own buffers.
      stereo_biquad::Run(Path::kSse2, s.c, s.state, s.left.data() + at, s.right.data() + at,
                         s.left.data() + at, s.right.data() + at, frames);
      // Out of place on one path.
      Filter& v = avx[k];
      stereo_biquad::Run(Path::kAvx, v.c, v.state, in[k].left.data() + at,
                         in[k].right.data() + at, v.left.data() + at, v.right.data() + at, frames);
    }
    // Filters 0 and 1 share one call, as do filters 2 and 3.
    for (std::size_t k = 0; k < in.size(); k += 2) {
      Filter& p = paired[k];
      Filter& q = paired[k + 1];
      stereo_biquad::RunPair(Path::kAvx, p.c, p.state, p.left.data() + at, p.right.data() + at,
                             q.c, q.state, q.left.data() + at, q.right.data() + at, frames);
    }
    const stereo_biquad::Channels all[4] = {four[0].At(at), four[1].At(at), four[2].At(at),
                                            four[3].At(at)};
    // All four filters at once, on the widest path available.
    stereo_biquad::RunFour(wide ? Path::kAvx512 : Path::kAvx, all, frames);
    at += frames;
  }
  for (std::size_t k = 0; k < in.size(); ++k) {
    for (const Filter* other : {&avx[k], &paired[k], &four[k]}) {
      for (std::size_t i = 0; i < static_cast<std::size_t>(at); ++i) {
        // Exact equality: every path must round the same way, not merely come close.
        ASSERT_EQ(sse2[k].left[i], other->left[i]) << "filter " << k << " left frame " << i;
        ASSERT_EQ(sse2[k].right[i], other->right[i]) << "filter " << k << " right frame " << i;
      }
      // The delay states must match as well, so a following run would still agree.
      for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(sse2[k].state.x1[ch], other->state.x1[ch]);
        EXPECT_EQ(sse2[k].state.x2[ch], other->state.x2[ch]);
        EXPECT_EQ(sse2[k].state.y1[ch], other->state.y1[ch]);
        EXPECT_EQ(sse2[k].state.y2[ch], other->state.y2[ch]);
      }
    }
    // The right channel must carry energy, so agreement on silent output cannot pass.
    EXPECT_GT(analysis::Rms(std::span<const float>(sse2[k].right.data(),
                                                   static_cast<std::size_t>(at))),
              0.01);
  }
}

}  // namespace
