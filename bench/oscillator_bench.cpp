// Nanoseconds per output frame of one vector oscillator (512-frame blocks
// with a few segments, as a voice fills them), of each copy of a four-copy
// unison stack (weights held, so mixed tables, or sliding, so every frame
// mixes the corners) and of one noise oscillator.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/oscillators/noise_osc.h"
#include "engine/oscillators/unison_osc.h"
#include "engine/oscillators/vector_osc.h"
#include "engine/oscillators/wave_set.h"

namespace {

// The block length; breakpoints placed at 512 mark each line's end.
constexpr int kBlock = 512;

// Every level holds the same four waves interleaved: corner c is the sine of harmonic c + 1,
// stored at x[4 * i + c], so at i = length / 4 corner 0 reads 1 and corner 1 reads about 0.
std::unique_ptr<WaveTables> Tables() {
  auto t = std::make_unique<WaveTables>(WaveSet::kBuiltInLength, WaveSet::kLevels);
  for (int level = 0; level < t->levels(); ++level) {
    float* x = t->mutableLevel(level);
    for (int i = 0; i < t->length(); ++i) {
      const double phase = 2.0 * std::numbers::pi * i / t->length();
      for (int c = 0; c < 4; ++c) x[4 * i + c] = static_cast<float>(std::sin((c + 1) * phase));
    }
  }
  return t;
}

// A block with an amplitude corner, a weight crossfade, a slight glide and a pan sweep.
void FillBlock(VectorOsc& osc, float hz) {
  // Each line is cleared before it is filled, and its breakpoints go in rising time from 0 to the
  // block's end.
  osc.amplitude().Clear();
  osc.amplitude().Append(0.0f, 0.2f);
  osc.amplitude().Append(100.0f, 0.9f);
  osc.amplitude().Append(300.0f, 0.7f);
  osc.amplitude().Append(static_cast<float>(kBlock), 0.6f);
  osc.weights().Clear();
  // Append returns the new breakpoint; its four weights sum to 1 at every breakpoint here.
  Breakpoint& w0 = osc.weights().Append(0.0f);
  w0.values = {0.7f, 0.1f, 0.1f, 0.1f};
  Breakpoint& w1 = osc.weights().Append(256.0f);
  w1.values = {0.25f, 0.25f, 0.25f, 0.25f};
  Breakpoint& w2 = osc.weights().Append(static_cast<float>(kBlock));
  w2.values = {0.1f, 0.1f, 0.1f, 0.7f};
  osc.frequency().Clear();
  osc.frequency().Append(0.0f, hz);
  // A 1% rise across the block: 440 Hz ends at 444.4 Hz.
  osc.frequency().Append(static_cast<float>(kBlock), hz * 1.01f);
  osc.pan().Clear();
  osc.pan().Append(0.0f, -0.5f);
  osc.pan().Append(static_cast<float>(kBlock), 0.5f);
}

void Vector(benchmark::State& state, float hz) {
  WaveSet set;
  set.Publish(Tables());
  VectorOsc osc;
  osc.SetWaveSet(&set);
  FillBlock(osc, hz);
  std::vector<float> l(kBlock), r(kBlock);
  // The lines are filled once, so every iteration renders the same segments into the same buffers.
  for (auto _ : state) {
    osc.Process(nullptr, nullptr, l.data(), r.data(), kBlock);
    benchmark::DoNotOptimize(l.data());
    benchmark::DoNotOptimize(r.data());
    benchmark::ClobberMemory();
    if (std::fabs(l[0]) > 1.0e6f) std::fill(l.begin(), l.end(), 0.0f);  // keep the sums bounded
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
  // The rate of frames, inverted, is seconds per frame; the report prints it with a prefix, as
  // 2.5n for 2.5 ns.
  state.counters["ns/frame"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kBlock),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VectorOsc440(benchmark::State& state) {
  Vector(state, 440.0f);
}
void BM_VectorOsc3520(benchmark::State& state) {
  Vector(state, 3520.0f);
}
BENCHMARK(BM_VectorOsc440);
BENCHMARK(BM_VectorOsc3520);

// Four copies a little apart in pitch and pan; the weights held or sliding.
void Unison(benchmark::State& state, float hz, bool sliding) {
  WaveSet set;
  set.Publish(Tables());
  UnisonOsc osc;
  osc.SetSampleRate(44100.0f);
  osc.SetWaveSet(&set);
  // All kMaxCopies copies sound, the four-copy stack the benchmark measures.
  osc.SetCopies(UnisonOsc::kMaxCopies);
  osc.amplitude().Append(0.0f, 0.5f);
  osc.amplitude().Append(static_cast<float>(kBlock), 0.5f);
  osc.weights().Append(0.0f).values = {0.7f, 0.1f, 0.1f, 0.1f};
  // Held, the weights end where they start; sliding, the first falls from 0.7 to 0.1, so the mix
  // changes every frame.
  osc.weights().Append(static_cast<float>(kBlock)).values = {sliding ? 0.1f : 0.7f, 0.1f, 0.1f,
                                                             0.1f};
  // Both breakpoints get the same pitches and pans, so only the weights can move across the block.
  for (float t : {0.0f, static_cast<float>(kBlock)}) {
    Breakpoint& f = osc.frequency().Append(t);
    Breakpoint& p = osc.pan().Append(t);
    for (int k = 0; k < UnisonOsc::kMaxCopies; ++k) {
      // Copy k sits 0.3% × k below hz and at pan -0.6 + 0.4k: for 440 Hz that is 440, 438.68,
      // 437.36 and 436.04 Hz at pans -0.6, -0.2, 0.2 and 0.6.
      f.values[static_cast<std::size_t>(k)] = hz * (1.0f - 0.003f * static_cast<float>(k));
      p.values[static_cast<std::size_t>(k)] = -0.6f + 0.4f * static_cast<float>(k);
    }
  }
  std::vector<float> l(kBlock), r(kBlock);
  for (auto _ : state) {
    osc.Process(nullptr, nullptr, l.data(), r.data(), kBlock);
    benchmark::DoNotOptimize(l.data());
    benchmark::DoNotOptimize(r.data());
    benchmark::ClobberMemory();
    if (std::fabs(l[0]) > 1.0e6f) std::fill(l.begin(), l.end(), 0.0f);
  }
  // Counted per copy-frame, 512 × 4 per block, so the figure compares with one vector oscillator's
  // frame.
  const double copyFrames =
      static_cast<double>(state.iterations()) * kBlock * UnisonOsc::kMaxCopies;
  state.counters["ns/frame"] =
      benchmark::Counter(copyFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_UnisonHeld440(benchmark::State& state) {
  Unison(state, 440.0f, false);
}
void BM_UnisonHeld3520(benchmark::State& state) {
  Unison(state, 3520.0f, false);
}
void BM_UnisonSliding440(benchmark::State& state) {
  Unison(state, 440.0f, true);
}
BENCHMARK(BM_UnisonHeld440);
BENCHMARK(BM_UnisonHeld3520);
BENCHMARK(BM_UnisonSliding440);

// The noise oscillator is given no wave set or sample rate, only an amplitude rising from 0.5 to
// 0.6 and a pan held at 0.2.
void BM_NoiseOsc(benchmark::State& state) {
  ZNoiseOsc osc;
  osc.amplitude().Append(0.0f, 0.5f);
  osc.amplitude().Append(static_cast<float>(kBlock), 0.6f);
  osc.pan().Append(0.0f, 0.2f);
  osc.pan().Append(static_cast<float>(kBlock), 0.2f);
  std::vector<float> l(kBlock), r(kBlock);
  for (auto _ : state) {
    osc.Process(nullptr, nullptr, l.data(), r.data(), kBlock);
    benchmark::DoNotOptimize(l.data());
    benchmark::DoNotOptimize(r.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
  state.counters["ns/frame"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kBlock),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NoiseOsc);

}  // namespace
