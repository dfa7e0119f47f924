// WAV files: what our writer puts in comes back out through libsndfile
// within the resolution of the format, at the rate given, channels in order.
#include "wav_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <vector>

#include "support/temp_dir.h"

using namespace zhost;

namespace {

struct FormatCase {
  WavSampleFormat format;
  int sampleRate;
  float tolerance;  // largest error a round trip may add
  const char* name;
};

class WavRoundTrip : public ::testing::TestWithParam<FormatCase> {};

// The sine stays at 0.8 so it never clips, and the right channel is a different shape. Errors from
// quantising or from swapped channels both show up in the worst-case error.
TEST_P(WavRoundTrip, KeepsRateChannelsAndSamplesWithinResolution) {
  const FormatCase& c = GetParam();
  constexpr std::size_t kFrames = 9000;  // spans more than one internal chunk
  std::vector<float> left(kFrames), right(kFrames);
  for (std::size_t i = 0; i < kFrames; ++i) {
    left[i] = 0.8f * static_cast<float>(
                         std::sin(2.0 * std::numbers::pi * 997.0 * double(i) / c.sampleRate));
    // Frame 0 gives -1.0 exactly, and frame 8999 gives about 0.99978, so the ramp never reaches
    // +1.0.
    right[i] = -1.0f + 2.0f * static_cast<float>(i) / kFrames;  // a ramp across full scale
  }
  TempDir dir;
  const std::string path = dir.File("round.wav");
  WriteWav(path, left, right, c.sampleRate, c.format);

  const WavData read = ReadWav(path);
  EXPECT_EQ(read.sampleRate, c.sampleRate);
  ASSERT_EQ(read.channels.size(), 2u);
  // This is an ASSERT because the loop below indexes both read channels up to kFrames.
  ASSERT_EQ(read.frames(), kFrames);
  // This is an ASSERT so that format is checked for a value before it is dereferenced on the next
  // line.
  ASSERT_TRUE(read.format.has_value());
  EXPECT_EQ(*read.format, c.format);
  // worst is the largest absolute difference over both channels and every frame.
  float worst = 0.0f;
  for (std::size_t i = 0; i < kFrames; ++i) {
    worst = std::max({worst, std::fabs(read.channels[0][i] - left[i]),
                      std::fabs(read.channels[1][i] - right[i])});
  }
  EXPECT_LE(worst, c.tolerance);
}

// Each PCM tolerance is two quantisation steps of that format, while Float32 must match exactly.
// The name lambda turns each case's name into the test name's suffix.
INSTANTIATE_TEST_SUITE_P(
    Formats, WavRoundTrip,
    ::testing::Values(FormatCase{WavSampleFormat::kPcm16, 44100, 2.0f / 32768, "Pcm16"},
                      FormatCase{WavSampleFormat::kPcm24, 96000, 2.0f / 8388608, "Pcm24"},
                      FormatCase{WavSampleFormat::kFloat32, 22050, 0.0f, "Float32"},
                      FormatCase{WavSampleFormat::kPcm24, 12345, 2.0f / 8388608, "OddRate"}),
    [](const auto& info) { return std::string(info.param.name); });

// Input beyond ±1 is clipped by PCM: 1.5 reads back as 1.0 and -4.0 as -1.0, while 0.5 passes
// through. Float keeps every value exactly.
TEST(WavFile, PcmClipsBeyondFullScaleAndFloatKeepsIt) {
  const std::vector<float> hot = {1.5f, -1.5f, 4.0f, -4.0f, 0.5f};
  TempDir dir;
  for (WavSampleFormat format : {WavSampleFormat::kPcm16, WavSampleFormat::kPcm24}) {
    // Both PCM formats use the same path, so each WriteWav replaces the previous file.
    const std::string path = dir.File("hot.wav");
    WriteWav(path, hot, hot, 48000, format);
    const WavData read = ReadWav(path);
    ASSERT_EQ(read.frames(), hot.size());
    for (std::size_t i = 0; i < hot.size(); ++i) {
      const float expected = std::clamp(hot[i], -1.0f, 1.0f);
      EXPECT_NEAR(read.channels[0][i], expected, 1e-4f) << "sample " << i;
    }
  }
  const std::string path = dir.File("float.wav");
  WriteWav(path, hot, hot, 48000, WavSampleFormat::kFloat32);
  EXPECT_EQ(ReadWav(path).channels[1], hot);
}

// The piece sizes 1, 4095, 4097, 0 and 1807 add up to exactly 10000. A zero-length write is among
// them.
TEST(WavFile, PiecesMakeTheFileTheHeaderAnnouncedAndNoMore) {
  std::vector<float> left(10000), right(10000);
  for (std::size_t i = 0; i < left.size(); ++i) {
    left[i] = static_cast<float>(i) / 10000.0f;
    right[i] = -left[i];
  }
  TempDir dir;
  const std::string path = dir.File("pieces.wav");
  {
    // The unique_ptr closes the file only when the block ends, after Finish has run.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    // The last argument announces 10000 frames before any frame is written.
    WavWriter writer(file.get(), path, 44100, WavSampleFormat::kFloat32, 10000);
    std::size_t at = 0;
    for (std::size_t piece : {std::size_t{1}, std::size_t{4095}, std::size_t{4097}, std::size_t{0},
                              left.size() - 8193}) {
      writer.Write(left.data() + at, right.data() + at, piece);
      at += piece;
    }
    EXPECT_EQ(writer.framesWritten(), static_cast<std::int64_t>(left.size()));
    // Once all 10000 announced frames are written, even one more frame throws.
    EXPECT_THROW(writer.Write(left.data(), right.data(), 1), WavError) << "past the announced length";
    writer.Finish();
  }
  // The file size equals the computed size for 10000 float frames, so nothing follows the
  // announced data.
  EXPECT_EQ(std::filesystem::file_size(path), WavFileBytes(10000, WavSampleFormat::kFloat32));
  const WavData read = ReadWav(path);
  EXPECT_EQ(read.channels[0], left);
  EXPECT_EQ(read.channels[1], right);
  // Interleaved puts frame i's left sample at 2i and its right sample at 2i+1.
  const std::vector<float> interleaved = read.Interleaved();
  ASSERT_EQ(interleaved.size(), 2 * left.size());
  EXPECT_EQ(interleaved[2 * 777], left[777]);
  EXPECT_EQ(interleaved[2 * 777 + 1], right[777]);

  // Fewer frames than announced would leave a header that lies.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(dir.File("short.wav").c_str(), "wb"),
                                                       &std::fclose);
  WavWriter shortWriter(file.get(), "short.wav", 44100, WavSampleFormat::kPcm16, 3);
  // Only 2 of the 3 announced frames are written.
  shortWriter.Write(left.data(), right.data(), 2);
  EXPECT_THROW(shortWriter.Finish(), WavError);
}

TEST(WavFile, FailuresThrowWithTheReasonAndKeepTheEarlierFile) {
  TempDir dir;
  // The folder is never created, so opening the file fails. The message must carry both the path
  // and the system's reason text.
  const std::string nowhere = dir.File("no-such-folder/out.wav");
  const std::vector<float> one = {0.0f};
  try {
    WriteWav(nowhere, one, one, 44100, WavSampleFormat::kPcm16);
    ADD_FAILURE() << "wrote into a missing folder";
  } catch (const WavError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find(nowhere), std::string::npos) << what;
    EXPECT_NE(what.find("No such file"), std::string::npos) << what;
  }
  EXPECT_THROW(ReadWav(dir.File("missing.wav")), WavError);
  // A failure after the file was begun leaves the earlier one whole.
  const std::string kept = dir.File("kept.wav");
  WriteWav(kept, one, one, 44100, WavSampleFormat::kPcm16);
  const auto before = std::filesystem::file_size(kept);
  // The failures here are a rate of 0 and channels of unequal length (1 and 2). Each throws and
  // leaves kept.wav at its earlier size.
  EXPECT_THROW(WriteWav(kept, one, one, 0, WavSampleFormat::kPcm16), WavError);
  const std::vector<float> two = {0.0f, 0.0f};
  EXPECT_THROW(WriteWav(kept, one, two, 44100, WavSampleFormat::kPcm16), std::invalid_argument);
  EXPECT_EQ(std::filesystem::file_size(kept), before);
  // kept.wav is the only entry: the failed writes, the missing folder and missing.wav left
  // nothing.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
      << "a temporary file was left behind";
  // Sizes that a WAV header's 32-bit fields cannot describe are refused.
  EXPECT_THROW(WavWriter(nullptr, "huge.wav", 44100, WavSampleFormat::kPcm24,
                         MaxWavFrames(WavSampleFormat::kPcm24) + 1),
               WavError);
  // The RIFF size field is 32 bits and leaves out the 8 bytes of the RIFF id and the field itself.
  EXPECT_LE(WavFileBytes(MaxWavFrames(WavSampleFormat::kPcm16), WavSampleFormat::kPcm16),
            0xFFFFFFFFull + 8);
}

}  // namespace
