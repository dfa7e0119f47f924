// The LV2 plug-in's run on the host's audio thread allocates nothing, even
// under dense MIDI: sixteen keys, pitch bend and the mod wheel every block,
// the pedal down while keys are released and struck again, the host's
// control ports moving, and the worker's turn coming round. A program of its
// own: it links the counting operator new.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "lv2/lv2_host.h"
#include "support/allocation_counter.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using allocation_counter::allocations;
using allocation_counter::OnAudioThread;

TEST(Lv2Realtime, RunAllocatesNothingUnderDenseMidiAndMovingPorts) {
  TempDir home;
  ScopedEnv data("XDG_DATA_HOME", home.path().string());
  lv2test::World world;
  lv2test::Instance lv2(world, 44100.0, 64);
  ASSERT_TRUE(lv2.ok());
  std::vector<float> l(64), r(64);
  lv2.SetControl(15, 1.0f);  // delay, reverb and distortion on
  lv2.SetControl(20, 1.0f);
  lv2.SetControl(24, 1.0f);
  lv2.Run(64, {}, l.data(), r.data());  // the first block may build what it needs

  std::vector<std::vector<lv2test::Midi>> blocks(3000);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    auto& e = blocks[b];
    const auto key = static_cast<std::uint8_t>(36 + (b * 7) % 48);
    if (b % 40 == 0) e.push_back({0, {0xB0, 64, static_cast<std::uint8_t>(b % 80 == 0 ? 127 : 0)}});
    e.push_back({static_cast<int>(b % 64), {0x90, key, 100}});
    e.push_back({static_cast<int>((b + 31) % 64), {0x80, static_cast<std::uint8_t>(36 + ((b + 33) * 7) % 48), 0}});
    e.push_back({10, {0xE0, 0, static_cast<std::uint8_t>(b % 128)}});
    e.push_back({20, {0xB0, 1, static_cast<std::uint8_t>((b * 3) % 128)}});
  }
  float peak = 0.0f;
  const long before = allocations.load();
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    lv2.SetControl(0, static_cast<float>(b % 200) / 100.0f - 1.0f);  // a pad the host automates
    OnAudioThread() = true;
    lv2.Run(64, blocks[b], l.data(), r.data());
    OnAudioThread() = false;
    for (float v : l) peak = std::max(peak, std::abs(v));
  }
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_GT(peak, 0.001f) << "it played";
}

}  // namespace
