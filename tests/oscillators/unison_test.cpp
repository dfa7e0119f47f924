// The unison stacks against one plain oscillator per copy: the vector copies
// (four frames a step, from the corners or from mixed tables) and the noise
// copies, at every copy count and on odd block sizes, with lines that hold,
// ramp and jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "engine/oscillators/noise_osc.h"
#include "engine/oscillators/unison_noise.h"
#include "engine/oscillators/unison_osc.h"
#include "engine/oscillators/vector_osc.h"
#include "engine/oscillators/wave_set.h"
#include "support/audio_analysis.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr int kBlocks[] = {1, 3, 17, 511, 64, 511, 17, 3, 1, 200};

// Four different corners on every level, each a few partials that fade
// with the level so that the levels differ too.
std::unique_ptr<WaveTables> Corners() {
  auto t = std::make_unique<WaveTables>(WaveSet::kBuiltInLength, WaveSet::kLevels);
  for (int m = 0; m < t->levels(); ++m) {
    float* x = t->mutableLevel(m);
    for (int i = 0; i < t->length(); ++i) {
      const double phase = 2.0 * M_PI * i / t->length();
      for (int c = 0; c < 4; ++c) {
        x[4 * i + c] = static_cast<float>(std::sin((c + 1) * phase) +
                                          (128 - m) / 256.0 * std::cos((c + 3) * phase));
      }
    }
  }
  return t;
}

// The lists of one block: where they stand at the start, middle and end.
struct Shape {
  float amplitude[3];
  std::array<float, 4> weights[3];
  float hz[3];
  float pan[3];
};

// Block b's lists: amplitude, pitch and pan ramp or hold (every copy's
// pitch and pan hold in every other block), the weights hold for several
// blocks, then slide, then jump.
Shape BlockShape(int b, int copy) {
  const auto k = static_cast<float>(copy);
  const float hz =
      180.0f * (1.0f + 0.013f * k) * (b % 7 == 3 ? 1.5f : 1.0f) + 2.0f * static_cast<float>(b % 5);
  const bool slide = b % 6 == 5;
  const bool hold = b % 2 == 0;
  const std::array<float, 4> still =
      b % 12 < 6 ? std::array{0.4f, 0.3f, 0.2f, 0.1f} : std::array{0.1f, 0.0f, 0.6f, 0.3f};
  const std::array<float, 4> other{0.25f, 0.25f, 0.25f, 0.25f};
  const float a = b % 4 == 1 ? 0.0f : 0.6f;
  const float pan = -0.8f + 0.5f * k;
  return {{a, b % 3 == 0 ? 0.9f : a, b % 4 == 2 ? 0.2f : a},
          {still, slide ? other : still, still},
          {hz, hold ? hz : hz * 1.02f, hz},
          {pan, hold ? pan : 0.3f * k - 0.5f, hold ? pan : 0.9f - 0.4f * k}};
}

// Three points: the start, the middle (when the block has one) and the end.
template <class F>
void Points(int frames, F&& each) {
  each(0.0f, 0);
  if (frames >= 2) each(static_cast<float>(frames / 2), 1);
  each(static_cast<float>(frames), 2);
}

struct Stereo {
  std::vector<float> left, right;
  explicit Stereo(std::size_t n) : left(n), right(n) {}
};

void ExpectClose(const Stereo& got, const Stereo& want, float tolerance, const char* what) {
  for (std::size_t i = 0; i < got.left.size(); ++i) {
    ASSERT_NEAR(got.left[i], want.left[i], tolerance) << what << " left frame " << i;
    ASSERT_NEAR(got.right[i], want.right[i], tolerance) << what << " right frame " << i;
  }
}

TEST(UnisonOsc, CopiesSoundAsOneVectorOscEachAtEveryCountAndBlockSize) {
  WaveSet set;
  set.Publish(Corners());
  for (int copies = 1; copies <= UnisonOsc::kMaxCopies; ++copies) {
    for (bool mixed : {true, false}) {
      // The stack on its widest path, and one on the four-frame path.
      UnisonOsc stack, narrow;
      for (UnisonOsc* s : {&stack, &narrow}) {
        s->SetSampleRate(kRate);
        s->SetWaveSet(&set);
        s->SetCopies(copies);
        s->SetMixedTables(mixed);
      }
      narrow.SetWidePath(false);
      std::vector<std::unique_ptr<VectorOsc>> plain;
      for (int k = 0; k < copies; ++k) {
        plain.push_back(std::make_unique<VectorOsc>());
        plain.back()->SetSampleRate(kRate);
        plain.back()->SetWaveSet(&set);
        const float start = 1000.0f * static_cast<float>(k) + 0.37f;
        plain.back()->SetPhase(start);
        stack.SetPhase(k, start);
        narrow.SetPhase(k, start);
      }
      int total = 0;
      for (int round = 0; round < 6; ++round)
        total += std::accumulate(std::begin(kBlocks), std::end(kBlocks), 0);
      Stereo got(static_cast<std::size_t>(total)), want(got.left.size()), slow(got.left.size());
      int at = 0, b = 0;
      for (int round = 0; round < 6; ++round) {
        for (int frames : kBlocks) {
          for (Envelope* l :
               {&stack.amplitude(), &stack.weights(), &stack.frequency(), &stack.pan()})
            l->Clear();
          Points(frames, [&](float t, int i) {
            const Shape s = BlockShape(b, 0);
            stack.amplitude().Append(t, s.amplitude[i]);
            std::ranges::copy(s.weights[i], stack.weights().Append(t).values.begin());
            Breakpoint& hz = stack.frequency().Append(t);
            Breakpoint& pan = stack.pan().Append(t);
            for (int k = 0; k < copies; ++k) {
              hz.values[static_cast<std::size_t>(k)] = BlockShape(b, k).hz[i];
              pan.values[static_cast<std::size_t>(k)] = BlockShape(b, k).pan[i];
            }
          });
          stack.Process(nullptr, nullptr, got.left.data() + at, got.right.data() + at, frames);
          for (Envelope* l : {&narrow.amplitude(), &narrow.weights(), &narrow.frequency(),
                              &narrow.pan()}) {
            const Envelope& from = l == &narrow.amplitude() ? stack.amplitude()
                                   : l == &narrow.weights() ? stack.weights()
                                   : l == &narrow.frequency() ? stack.frequency()
                                                              : stack.pan();
            l->CopyFrom(from);
          }
          narrow.Process(nullptr, nullptr, slow.left.data() + at, slow.right.data() + at, frames);
          for (int k = 0; k < copies; ++k) {
            VectorOsc& o = *plain[static_cast<std::size_t>(k)];
            for (Envelope* l : {&o.amplitude(), &o.weights(), &o.frequency(), &o.pan()}) l->Clear();
            Points(frames, [&](float t, int i) {
              const Shape s = BlockShape(b, k);
              o.amplitude().Append(t, s.amplitude[i]);
              std::ranges::copy(s.weights[i], o.weights().Append(t).values.begin());
              o.frequency().Append(t, s.hz[i]);
              o.pan().Append(t, s.pan[i]);
            });
            o.Process(nullptr, nullptr, want.left.data() + at, want.right.data() + at, frames);
            // The phase is whole 16.16 steps: any slip in a copy's cycles shows here.
            ASSERT_EQ(stack.phase(k), o.phase())
                << copies << " copies, copy " << k << ", block " << b;
          }
          at += frames;
          ++b;
        }
      }
      ASSERT_GT(analysis::Rms(got.left), 0.1);
      ASSERT_EQ(got.left, slow.left) << copies << " copies: the paths differ";
      ASSERT_EQ(got.right, slow.right) << copies << " copies: the paths differ";
      // The corners path sums as the plain oscillator does, but the plain one
      // steps its level ramps by adding; mixed tables mix before interpolating.
      ExpectClose(got, want, mixed ? 2e-5f : 5e-6f, mixed ? "mixed" : "corners");
    }
  }
}

TEST(UnisonNoise, CopiesSoundAsOneNoiseOscEachAlsoApartAndAcrossTheTableEnd) {
  constexpr int kCopies = UnisonNoise::kMaxCopies;
  UnisonNoise stack;
  std::vector<std::unique_ptr<ZNoiseOsc>> plain;
  for (int k = 0; k < kCopies; ++k) plain.push_back(std::make_unique<ZNoiseOsc>());
  // Past the end of the table, with the count changing on the way so that
  // the copies read from different places for a while.
  int b = 0;
  for (int done = 0; done < UnisonNoise::kTableSize + 3000; ++b) {
    const int frames = kBlocks[static_cast<std::size_t>(b) % std::size(kBlocks)];
    const int copies = b < 300 ? 4 : b < 320 ? 2 : b < 400 ? 3 : 4;
    Stereo got(static_cast<std::size_t>(frames)), want(got.left.size());
    std::fill(got.left.begin(), got.left.end(), 0.25f);
    want = got;
    stack.SetCopies(copies);
    stack.amplitude().Clear();
    stack.pan().Clear();
    Points(frames, [&](float t, int i) {
      stack.amplitude().Append(t, i == 1 ? 0.9f : 0.4f + 0.001f * static_cast<float>(b % 100));
      Breakpoint& pan = stack.pan().Append(t);
      for (int k = 0; k < copies; ++k)
        pan.values[static_cast<std::size_t>(k)] = 0.3f * static_cast<float>(k) - 0.6f + 0.1f * i;
    });
    stack.Process(nullptr, nullptr, got.left.data(), got.right.data(), frames);
    for (int k = 0; k < copies; ++k) {
      ZNoiseOsc& o = *plain[static_cast<std::size_t>(k)];
      o.amplitude().CopyFrom(stack.amplitude());
      o.pan().Clear();
      for (int i = 0; i < stack.pan().size(); ++i)
        o.pan().Append(stack.pan()[i].time, stack.pan()[i].values[static_cast<std::size_t>(k)]);
      o.Process(nullptr, nullptr, want.left.data(), want.right.data(), frames);
      ASSERT_EQ(stack.readIndex(k), o.readIndex()) << "copy " << k << ", block " << b;
    }
    // Copies reading the same noise sum their gains before scaling it.
    ExpectClose(got, want, 1e-6f, "noise");
    done += frames;
  }
}

}  // namespace
