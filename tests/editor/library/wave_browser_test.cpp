// The wave browser's lane actions and standard wave strip on the selected
// voice: shapes chosen by the release position, WAV imports normalised to
// full scale or refused with a message, damaged waveform files refused with
// the category named, the offered name of an imported file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "editor/editor_fixture.h"
#include "editor/library/standard_wave_buttons.h"
#include "editor/library/wave_lane_actions.h"
#include "engine/oscillators/wave_set.h"

namespace {

class WaveBrowserTest : public EditorTest {
 protected:
  // A 16-bit mono WAV file of one value per sample.
  std::string WriteWav(const std::string& name, const std::vector<std::int16_t>& samples) {
    const std::string path = (home_.path() / name).string();
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(2 * samples.size());
    out << "RIFF", u32(36 + bytes), out << "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(44100), u32(88200), u16(2), u16(16);
    out << "data", u32(bytes);
    for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
    return path;
  }
  static float Peak(const WaveSet& set, int lane) {
    float peak = 0.0f;
    for (int k = 0; k < set.length(); ++k) peak = std::max(peak, std::fabs(set.tables()->level(0)[4 * k + lane]));
    return peak;
  }
};

TEST_F(WaveBrowserTest, StandardWavesActOnTheReleasePositionOfTheSelectedVoice) {
  PutTopBar();
  Open();
  z->SelectVoice(1);
  StandardWaveButtons strip;
  strip.Create(editor.get(), 348, 240, [&](WaveSet::Kind k) { wave_lane::SetStandard(*z, 2, k); });
  headless->MouseMove(native(), 348 + 5, 245);
  EXPECT_EQ(strip.hovered(), 1);
  headless->MouseDown(native(), 348 + 5, 245);
  headless->MouseMove(native(), 348 + 37, 245);
  headless->MouseUp(native(), 348 + 37, 245);  // pressed on the ramp, released on the sine
  EXPECT_EQ(z->voiceSettings(1).waveSet().kind(2), WaveSet::kSine);
  EXPECT_NE(z->voiceSettings(0).waveSet().kind(2), WaveSet::kSine);
  EXPECT_EQ(StandardWaveButtons::ButtonAt(65, 3), 4);  // the strip's last pixels: silence, not a fifth
  headless->MouseUp(native(), 348 + 65, 245);
  EXPECT_EQ(z->voiceSettings(1).waveSet().kind(2), WaveSet::kSilence);
  headless->MouseMove(native(), 348 + 30, 270);  // off the strip: nothing marked, nothing chosen
  EXPECT_EQ(strip.hovered(), 0);
  headless->MouseUp(native(), 348 + 30, 270);
  EXPECT_EQ(z->voiceSettings(1).waveSet().kind(2), WaveSet::kSilence);
  strip.RemoveFromParent();
}

TEST_F(WaveBrowserTest, ImportsNormaliseAndFailuresChangeNothingAndSaySo) {
  PutTopBar();
  Open();
  WaveSet& set = z->voiceSettings(0).waveSet();
  std::vector<std::int16_t> quiet(8000), negative(8000);
  for (std::size_t i = 0; i < quiet.size(); ++i) {
    const double x = std::sin(2.0 * M_PI * 100.0 * static_cast<double>(i) / 44100.0);
    quiet[i] = static_cast<std::int16_t>(3000.0 * x);
    negative[i] = static_cast<std::int16_t>(-3000.0 - 9000.0 * std::fabs(x));  // never above zero
  }
  ASSERT_TRUE(wave_lane::Import(*z, 1, WriteWav("Bell.tone.wav", quiet)));
  EXPECT_EQ(set.kind(1), WaveSet::kUser);
  EXPECT_NEAR(Peak(set, 1), 1.0f, 1e-4f);
  ASSERT_TRUE(wave_lane::Import(*z, 3, WriteWav("Low.wav", negative)));
  EXPECT_NEAR(Peak(set, 3), 1.0f, 1e-4f);  // scaled by its deepest trough, so it never clips
  EXPECT_EQ(wave_lane::NameFromPath("C:\\Waves\\Bell.tone.wav"), "Bell.tone");
  EXPECT_EQ(wave_lane::NameFromPath("/home/u/Bell.tone.wav"), "Bell.tone");

  // Neither a WAV file that cannot be read nor a damaged waveform touches the lane.
  const std::vector<float> before(set.tables()->level(0), set.tables()->level(0) + 4 * set.length());
  const std::string junk = (home_.path() / "junk.wav").string();
  std::ofstream(junk) << "not a wave";
  EXPECT_FALSE(wave_lane::Import(*z, 1, junk));
  const auto bells = home_.path() / "Tarvenn Audio/Zelvane/Waveforms/Bells";
  std::filesystem::create_directories(bells);
  ASSERT_TRUE(z->SaveWaveform("Bells", "Bell", 1));
  std::filesystem::resize_file(bells / "Bell(User).wfm", 60);
  z->waveformLibrary().Rescan();
  EXPECT_FALSE(wave_lane::Load(*z, 1, "Bells", "Bell(User)"));
  EXPECT_FALSE(wave_lane::Load(*z, 1, "Bells", "Missing"));  // not there: nothing said
  EXPECT_TRUE(std::equal(before.begin(), before.end(), set.tables()->level(0)));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "File error|Error: Could not read the WAV file " + junk);
  EXPECT_EQ(boxes[1], "File error|Error: Could not load waveform file Bells");
}

}  // namespace
