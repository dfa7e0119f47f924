// A held note keeps sounding while the editor's thread rebuilds the lanes it
// reads in every way the wave dialogs do, holding only the edit lock as they
// do: built-in shapes, partials, drawn cycles of another length, WAV imports,
// waveform records and normalising. Under ThreadSanitizer any race fails;
// every sample must stay finite and the note must stay audible.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/instrument/zelvane.h"
#include "engine/oscillators/wave_set.h"
#include "persist/streams.h"
#include "persist/wav_import.h"
#include "persist/wave_record.h"

namespace {

// A 16-bit mono WAV file of a few cycles of a bright wave.
std::vector<std::uint8_t> WavBytes() {
  const std::uint32_t frames = 2000;
  std::vector<std::uint8_t> b;
  b.reserve(44 + 2 * frames);
  auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i])); };
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
  auto u16 = [&](std::uint16_t v) { b.push_back(static_cast<std::uint8_t>(v)); b.push_back(static_cast<std::uint8_t>(v >> 8)); };
  tag("RIFF"), u32(36 + 2 * frames), tag("WAVE"), tag("fmt ");
  u32(16), u16(1), u16(1), u32(44100), u32(88200), u16(2), u16(16);
  tag("data"), u32(2 * frames);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double x = std::sin(0.05 * i) + 0.3 * std::sin(0.15 * i);
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(20000.0 * x)));
  }
  return b;
}

TEST(WaveLaneThreads, LanesRebuiltWhileANotePlaysStayCleanAndAudible) {
  Zelvane z(InstanceOptions{""});
  z.SetSampleRate(44100.0f);
  WaveSet& set = z.voiceSettings(0).waveSet();

  // A waveform record of a 2048-sample cycle, as a file would hold it.
  std::string record;
  {
    WaveSet source;
    std::vector<float> cycle(2048);
    for (std::size_t i = 0; i < cycle.size(); ++i) cycle[i] = i < 1024 ? 0.8f : -0.8f;
    source.BuildFromSamples(2, cycle);
    StringWriter writer(record);
    WriteWaveRecord(source, 2, writer);
  }
  const std::vector<std::uint8_t> wav = WavBytes();

  std::atomic<bool> stop{false};
  std::atomic<int> rebuilds{0};
  std::thread editor([&] {
    std::vector<float> drawn(4096), amplitudes(256, 0.0f), phases(256, 0.0f);
    for (int i = 0; !stop.load(std::memory_order_relaxed); ++i) {
      std::lock_guard edit(z.editMutex());  // never the block mutex, as the dialogs
      const int lane = i % WaveSet::kLanes;
      switch (i % 6) {
        case 0: set.BuildBuiltIn(lane, i % 12 < 6 ? WaveSet::kSquare : WaveSet::kSine); break;
        case 1:
          for (std::size_t h = 0; h < amplitudes.size(); ++h) amplitudes[h] = (h + i) % 3 == 0 ? 1.0f / (h + 1) : 0.0f;
          set.BuildFromPartials(lane, amplitudes, phases);
          break;
        case 2:
          for (std::size_t k = 0; k < drawn.size(); ++k) drawn[k] = k < drawn.size() / 2 ? 1.0f : -1.0f;
          set.BuildFromSamples(lane, drawn, WaveSet::kEditorCap);
          break;
        case 3: ImportWav(set, lane, wav); set.NormaliseLane(lane); break;
        case 4: {
          StringReader reader(record.data(), record.size());
          ReadWaveRecord(set, lane, reader);  // resizes the set to 2048
          break;
        }
        default: set.Resize(4096, WaveSet::kLevels); break;
      }
      rebuilds.fetch_add(1, std::memory_order_relaxed);
    }
  });

  z.HandleEvent(0, 0x90, 48, 110, 0);
  std::vector<float> l(256), r(256);
  float* out[2] = {l.data(), r.data()};
  long bad = 0, blocks = 0;
  double loudest = 0.0;
  while (blocks < 300 || rebuilds.load() < 24) {
    z.Process(out, 256);
    for (std::size_t i = 0; i < l.size(); ++i) {
      bad += std::isfinite(l[i]) && std::isfinite(r[i]) ? 0 : 1;
      loudest = std::max(loudest, static_cast<double>(std::fabs(l[i])));
    }
    ++blocks;
  }
  stop = true;
  editor.join();
  EXPECT_EQ(bad, 0);
  EXPECT_GT(loudest, 1e-3);
  EXPECT_LT(loudest, 16.0);
}

}  // namespace
