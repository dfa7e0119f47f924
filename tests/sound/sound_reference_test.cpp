// The sound stays the same: each reference case rendered through the
// plug-in matches the render kept in references/ (24-bit FLAC, stored at
// 1/kStoredScale so that the effects' peaks above full scale fit), sample by
// sample within 1e-5 (-100 dB of full scale), or by third-octave bands and
// 10 ms level envelope within 0.1 dB for cases marked so.
// ZELVANE_UPDATE_SOUND_REFERENCES=1 writes the references afresh from the
// current build.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sound_cases.h"
#include "support/audio_analysis.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "wav_file.h"

namespace {

constexpr float kSampleTolerance = 1e-5f;
// Stored samples are the render's divided by this: renders may reach 8
// times full scale, and the step of 24 bits grows to 2^-20, still a tenth of
// the tolerance.
constexpr float kStoredScale = 8.0f;
constexpr double kLevelToleranceDb = 0.1;
constexpr double kLevelFloorDb = -80.0;

std::string ReferencePath(const std::string& name) {
  return std::string(ZELVANE_SOURCE_DIR) + "/tests/sound/references/" + name + ".flac";
}

bool Updating() {
  const char* v = std::getenv("ZELVANE_UPDATE_SOUND_REFERENCES");
  return v != nullptr && std::string(v) == "1";
}

void WriteReference(const std::string& path, const sound::StereoRender& r) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(sound::kSampleRate);
  info.channels = 2;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_WRITE, &info), sf_close);
  ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
  std::vector<float> interleaved;
  for (std::size_t i = 0; i < r.left.size(); ++i) {
    interleaved.insert(interleaved.end(), {r.left[i] / kStoredScale, r.right[i] / kStoredScale});
  }
  const auto frames = static_cast<sf_count_t>(r.left.size());
  ASSERT_EQ(sf_writef_float(file.get(), interleaved.data(), frames), frames) << sf_strerror(file.get());
}

struct Differences {
  float largestSample = 0.0f;
  std::size_t where = 0;
  analysis::LevelDifference bands, envelope;
};

Differences Compare(const sound::StereoRender& reference, const sound::StereoRender& render) {
  Differences d;
  for (const auto& [ref, got] : {std::pair{&reference.left, &render.left}, std::pair{&reference.right, &render.right}}) {
    for (std::size_t i = 0; i < std::min(ref->size(), got->size()); ++i) {
      const float difference = std::fabs((*ref)[i] - (*got)[i]);
      if (!(difference <= d.largestSample)) {  // NaN counts as the largest
        d.largestSample = std::isnan(difference) ? INFINITY : difference;
        d.where = i;
      }
    }
    const auto worse = [](analysis::LevelDifference& into, const analysis::LevelDifference& x) {
      if (x.largestDb > into.largestDb || !x.sameLength) into = x;
    };
    worse(d.bands, analysis::CompareBands(analysis::ThirdOctaveBands(*ref, sound::kSampleRate),
                                          analysis::ThirdOctaveBands(*got, sound::kSampleRate), kLevelFloorDb));
    worse(d.envelope, analysis::CompareLevels(analysis::LevelEnvelope(*ref, sound::kSampleRate),
                                              analysis::LevelEnvelope(*got, sound::kSampleRate), kLevelFloorDb));
  }
  return d;
}

// Instances made here find an empty data folder of their own, so that no
// MIDI learn mapping of the user's changes what the controllers do.
class SoundReference : public ::testing::TestWithParam<std::string> {
 protected:
  TempDir dataHome;
  ScopedEnv env{"XDG_DATA_HOME", dataHome.path().string()};
};

TEST_P(SoundReference, RenderMatchesItsReference) {
  const sound::SoundCase c = sound::ReferenceCase(GetParam());
  static const zhost::PluginLibrary library(ZELVANE_PLUGIN_PATH);
  const sound::StereoRender render = sound::Render(library, c);

  // A reference is worth keeping only when the render is sound, is whole
  // and comes out the same every time.
  for (const std::vector<float>* channel : {&render.left, &render.right}) {
    ASSERT_FALSE(analysis::HasNonFinite(*channel));
    EXPECT_GT(analysis::Peak(*channel), 0.05f) << "a nearly silent render proves little";
    EXPECT_LT(analysis::Peak(*channel), kStoredScale) << "beyond what a reference can hold";
  }
  const sound::StereoRender again = sound::Render(library, c);
  ASSERT_TRUE(again.left == render.left && again.right == render.right) << "the render differs run to run";

  const std::string path = ReferencePath(c.name);
  if (Updating()) {
    WriteReference(path, render);
    std::printf("[ sound    ] wrote %s\n", path.c_str());
  }
  ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: run with ZELVANE_UPDATE_SOUND_REFERENCES=1";
  const zhost::WavData stored = zhost::ReadWav(path);
  ASSERT_EQ(stored.sampleRate, static_cast<int>(sound::kSampleRate));
  ASSERT_EQ(stored.channels.size(), 2u);
  ASSERT_EQ(stored.frames(), render.left.size()) << "the render's length changed";
  sound::StereoRender reference{stored.channels[0], stored.channels[1]};
  for (std::vector<float>* channel : {&reference.left, &reference.right}) {
    for (float& x : *channel) x *= kStoredScale;
  }

  const Differences d = Compare(reference, render);
  std::printf("[ sound    ] %s: largest sample difference %.3g (%.1f dB) at frame %zu; bands %.4f dB, "
              "envelope %.4f dB\n",
              c.name.c_str(), d.largestSample, 20.0 * std::log10(std::max(d.largestSample, 1e-30f)), d.where,
              d.bands.largestDb, d.envelope.largestDb);
  if (c.comparison == sound::Comparison::kSamples) {
    EXPECT_LE(d.largestSample, kSampleTolerance) << "at frame " << d.where;
  } else {
    EXPECT_TRUE(d.bands.sameLength && d.envelope.sameLength);
    EXPECT_LE(d.bands.largestDb, kLevelToleranceDb) << "in band " << d.bands.where;
    EXPECT_LE(d.envelope.largestDb, kLevelToleranceDb) << "in 10 ms frame " << d.envelope.where;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundReference, ::testing::ValuesIn(sound::ReferenceCaseNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
