// Offline rendering: event placement in blocks, render length, and a real
// third-party instrument played through the render loop and the job.
#include "render_job.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "output_file.h"
#include "support/audio_analysis.h"
#include "support/temp_dir.h"
#include "third_party.h"

using namespace zhost;

namespace {

// Builds a MIDI event at a time in seconds; data2 defaults to 0 for two-byte messages.
MidiEvent At(double seconds, std::uint8_t status, std::uint8_t data1, std::uint8_t data2 = 0) {
  MidiEvent e;
  e.seconds = seconds;
  e.status = status;
  e.data1 = data1;
  e.data2 = data2;
  return e;
}

// A single note from `on` to `off` seconds.
MidiSequence HeldNote(std::uint8_t note, double on, double off) {
  MidiSequence s;
  s.events = {At(on, 0x90, note, 100), At(off, 0x80, note, 0)};
  return s;
}

// Seven note-ons, each tagged by its note number, are pulled in 512-frame blocks until frame 2048,
// so four blocks are drawn and the last one must be empty.
TEST(EventScheduling, EachEventArrivesOnceInItsBlockAtItsOffset) {
  // At 1000 Hz an event at f/1000 s falls on frame f.
  const int frames[] = {0, 511, 512, 1000, 1023, 1024, 1500};
  MidiSequence s;
  for (int i = 0; i < 7; ++i) s.events.push_back(At(frames[i] / 1000.0, 0x90, std::uint8_t(i), 1));
  EventScheduler scheduler(s, 1000);

  std::vector<std::vector<std::pair<int, int>>> blocks;  // (offset, note) per block
  while (scheduler.position() < 2048) {
    std::vector<std::pair<int, int>> block;
    for (const MidiMessage& m : scheduler.NextBlock(512)) {
      EXPECT_EQ(m.bytes[0], 0x90);
      EXPECT_EQ(m.bytes[2], 1);
      block.emplace_back(m.deltaFrames, m.bytes[1]);
    }
    blocks.push_back(block);
  }
  using B = std::vector<std::pair<int, int>>;
  // Block 1 covers frames 512 to 1023, so frames 512, 1000 and 1023 arrive at offsets 0, 488 and
  // 511; block 2 starts at 1024, so frame 1500 arrives at offset 476.
  EXPECT_EQ(blocks, (std::vector<B>{
                        {{0, 0}, {511, 1}}, {{0, 2}, {488, 3}, {511, 4}}, {{0, 5}, {476, 6}}, {}}));
}

// Blocks of three and then five frames check that offsets are counted from each block's own start
// and that event times round to the nearest frame rather than down.
TEST(EventScheduling, RoundsToTheNearestFrameAndHandlesUnevenBlocks) {
  MidiSequence s;
  s.events = {At(2.4 / 48000, 0x90, 1, 1), At(2.6 / 48000, 0x90, 2, 1), At(7.0 / 48000, 0xC0, 3)};
  EventScheduler scheduler(s, 48000);
  const auto first = scheduler.NextBlock(3);  // frames 0..2
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].deltaFrames, 2);
  const auto second = scheduler.NextBlock(5);  // frames 3..7
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].deltaFrames, 0);  // 2.6 rounds up to frame 3
  // Frame 7 is the fifth frame of the block that starts at frame 3, so the offset is 4.
  EXPECT_EQ(second[1].deltaFrames, 4);
  EXPECT_EQ(second[1].bytes[2], 0) << "a two-byte message has no third byte";
  // With every event delivered, later blocks are empty however long they are.
  EXPECT_TRUE(scheduler.NextBlock(100).empty());
}

// At 1000 Hz the note-off at 1.5 s is frame 1500 and a 0.25 s tail adds 250 frames; the block size
// of 64 does not change the length.
TEST(RenderLength, IsTheLastEventPlusTheTail) {
  const MidiSequence note = HeldNote(60, 0.25, 1.5);
  EXPECT_EQ(RenderLengthFrames(note, {1000, 64, 0.25}), 1500 + 250);
  // With no tail the last event still needs its own frame.
  EXPECT_EQ(RenderLengthFrames(note, {1000, 64, 0.0}), 1501);
  // An empty sequence renders only its tail: 2.0 s at 1000 Hz is 2000 frames.
  EXPECT_EQ(RenderLengthFrames(MidiSequence{}, {1000, 64, 2.0}), 2000);
}

TEST(ParameterAssignments, ParseIndexOrNameAndRefuseBadValues) {
  const ParameterAssignment byIndex = ParseParameterAssignment("3=0.5");
  EXPECT_EQ(byIndex.target, "3");
  EXPECT_FLOAT_EQ(byIndex.value, 0.5f);
  const ParameterAssignment byName = ParseParameterAssignment("Filter Cutoff=1");
  EXPECT_EQ(byName.target, "Filter Cutoff");
  EXPECT_FLOAT_EQ(byName.value, 1.0f);
  // The split is at the last '=', so a target may itself contain '='.
  EXPECT_EQ(ParseParameterAssignment("a=b=0").target, "a=b");
  for (const char* bad :
       {"novalue", "=0.5", "x=", "x=1.5", "x=-0.1", "x=abc", "x=0.5junk", "x=nan"}) {
    // Each bad form must throw RenderError: no '=', an empty target or value, a value outside
    // 0..1, a value that is not a number, trailing text, or nan.
    EXPECT_THROW(ParseParameterAssignment(bad), RenderError) << bad;
  }
}

// A real instrument from outside the project, played through our host.
class ThirdPartyRender : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = ThirdPartyLibrary();
    if (library_ == nullptr) {
      GTEST_SKIP() << kThirdPartyPlugin << " is missing; install the amsynth package";
    }
  }

  struct Audio {
    std::vector<float> left, right;
    RenderStats stats;
  };
  // Starts a fresh instance at the settings' rate and block size, collects both channels from
  // every output call, and checks the progress reports as it goes.
  Audio Render(const MidiSequence& sequence, const RenderSettings& settings) {
    PluginInstance plugin(*library_);
    plugin.Start(settings.sampleRate, settings.blockSize);
    Audio audio;
    int calls = 0;
    audio.stats = RenderSequence(
        plugin, sequence, settings,
        [&](const float* l, const float* r, int n) {
          // No output call may hand over more frames than one block.
          EXPECT_LE(n, settings.blockSize);
          audio.left.insert(audio.left.end(), l, l + n);
          audio.right.insert(audio.right.end(), r, r + n);
        },
        [&](std::int64_t done, std::int64_t total) {
          ++calls;
          // Progress must be reported after that block's audio has been passed on, so the frames
          // done equal the frames received so far.
          EXPECT_EQ(done, static_cast<std::int64_t>(audio.left.size()));
          EXPECT_EQ(total, RenderLengthFrames(sequence, settings));
        });
    EXPECT_GT(calls, 0);
    // The transport's sample position must have advanced by exactly the frames rendered, neither
    // skipping nor repeating a block.
    EXPECT_DOUBLE_EQ(plugin.transport().samplePos, static_cast<double>(audio.left.size()));
    return audio;
  }

  PluginLibrary* library_ = nullptr;
};

struct RateCase {
  int rate;
  int block;
};

// The same pitch test runs once per rate and block pair.
class ThirdPartyPitch : public ThirdPartyRender, public ::testing::WithParamInterface<RateCase> {};

// MIDI note 69 is A4, which sounds at 440 Hz in standard tuning; the note is held for two seconds
// and followed by a 0.25 s tail.
TEST_P(ThirdPartyPitch, HeldA4SoundsAt440Hz) {
  const RenderSettings settings{GetParam().rate, GetParam().block, 0.25};
  const Audio audio = Render(HeldNote(69, 0.0, 2.0), settings);
  const auto expected =
      static_cast<std::size_t>(RenderLengthFrames(HeldNote(69, 0.0, 2.0), settings));
  ASSERT_EQ(audio.left.size(), expected);
  EXPECT_EQ(audio.stats.frames, static_cast<std::int64_t>(expected));
  EXPECT_FALSE(analysis::HasNonFinite(audio.left));
  EXPECT_FALSE(analysis::HasNonFinite(audio.right));
  EXPECT_EQ(audio.stats.nonFinite, 0);
  EXPECT_FALSE(audio.stats.silent);
  EXPECT_FLOAT_EQ(audio.stats.peak,
                  std::max(analysis::Peak(audio.left), analysis::Peak(audio.right)));

  // The middle second, after any attack.
  const std::span<const float> middle(audio.left.data() + settings.sampleRate / 2,
                                      static_cast<std::size_t>(settings.sampleRate));
  // The window from 0.5 s to 1.5 s lies inside the held note, so it must be loud enough to measure
  // and pitched within 1 Hz of 440.
  EXPECT_GT(analysis::Rms(middle), 0.01);
  EXPECT_NEAR(analysis::EstimateFundamental(middle, settings.sampleRate), 440.0, 1.0);
}

// A block of 100 at 48000 Hz tests a block size that is not a power of two; test names come out as
// "44100_512" and "48000_100".
INSTANTIATE_TEST_SUITE_P(RatesAndBlocks, ThirdPartyPitch,
                         ::testing::Values(RateCase{44100, 512}, RateCase{48000, 100}),
                         [](const auto& info) {
                           return std::to_string(info.param.rate) + "_" +
                                  std::to_string(info.param.block);
                         });

// At 44100 Hz, 0.3 s is frame 13230; block 25 starts at frame 12800, so the note-on must be
// delivered at offset 430 within that block, not at its start.
TEST_F(ThirdPartyRender, NoteStartsOnItsFrameNotAtItsBlock) {
  // Frame 13230 lies 430 frames into the 26th block of 512.
  const RenderSettings settings{44100, 512, 0.1};
  const Audio audio = Render(HeldNote(69, 0.3, 0.6), settings);
  const std::size_t onset = 13230;
  const std::span<const float> before(audio.left.data(), onset);
  // Any sample before the note-on, even a tiny one, means the note started early.
  EXPECT_EQ(analysis::Peak(before), 0.0f) << "sound before the note-on frame";
  const std::span<const float> after(audio.left.data() + onset, 2205);
  // 2205 frames are 50 ms at 44100 Hz.
  EXPECT_GT(analysis::Peak(after), 0.0f) << "no sound within 50 ms of the note-on";
}

TEST_F(ThirdPartyRender, JobAppliesParametersAndWritesWhatItMeasured) {
  TempDir dir;
  RenderJobOptions options;
  options.pluginPath = kThirdPartyPlugin;
  options.outputPath = dir.File("job.wav");
  options.settings = {32000, 256, 0.2};
  options.format = WavSampleFormat::kFloat32;
  {
    // A first job only reads the parameter names; it is destroyed before the real job is built
    // with assignments by index ("1") and by name (parameter 0's name).
    RenderJob probe(options);
    const auto parameters = probe.Parameters();
    ASSERT_GE(parameters.size(), 2u);
    options.parameters = {{"1", 0.25f}, {parameters[0].name, 0.75f}};
  }
  RenderJob job(options);
  const auto parameters = job.Parameters();
  EXPECT_NEAR(parameters[1].value, 0.25f, 1e-3f);
  // Both assignments must already be applied when the job has been constructed, before any render.
  EXPECT_NEAR(parameters[0].value, 0.75f, 1e-3f);

  const MidiSequence note = HeldNote(57, 0.0, 0.5);
  const RenderReport report = job.Render(note);
  EXPECT_EQ(report.outputPath, options.outputPath);
  EXPECT_EQ(report.stats.frames, RenderLengthFrames(note, options.settings));
  EXPECT_GT(report.wallSeconds, 0.0);
  // A real-time factor above 1 asserts the render ran faster than the audio it produced lasts.
  EXPECT_GT(report.RealTimeFactor(), 1.0);
  EXPECT_DOUBLE_EQ(report.AudioSeconds(), double(report.stats.frames) / 32000);

  const WavData wav = ReadWav(options.outputPath);
  EXPECT_EQ(wav.sampleRate, 32000);
  ASSERT_EQ(wav.frames(), static_cast<std::size_t>(report.stats.frames));
  const float peak = std::max(analysis::Peak(wav.channels[0]), analysis::Peak(wav.channels[1]));
  EXPECT_FLOAT_EQ(peak, report.stats.peak);
  // PeakDbfs must be 20·log10 of the linear peak that was measured from the written WAV.
  EXPECT_NEAR(report.PeakDbfs(), 20.0 * std::log10(peak), 1e-6);
}

// Each failure must surface in the constructor: unknown names and out-of-range indexes as
// RenderError, a plug-in that cannot be loaded as HostError.
TEST_F(ThirdPartyRender, JobRefusesUnknownParametersAndMissingPlugins) {
  RenderJobOptions options;
  options.pluginPath = kThirdPartyPlugin;
  options.parameters = {{"no such parameter", 0.5f}};
  EXPECT_THROW(RenderJob{options}, RenderError);
  options.parameters = {{"100000", 0.5f}};
  EXPECT_THROW(RenderJob{options}, RenderError);
  // The assignments are cleared first so that the last throw can only come from the plug-in path.
  options.parameters.clear();
  options.pluginPath = "/nonexistent/plugin.so";
  EXPECT_THROW(RenderJob{options}, HostError);
}

TEST_F(ThirdPartyRender, FailedOutputLeavesNoFileBehind) {
  TempDir dir;
  RenderJobOptions options;
  options.pluginPath = kThirdPartyPlugin;
  options.outputPath = dir.File("missing-folder/out.wav");
  // Constructing the job does not touch the output; the missing folder is only found when the
  // render writes, as an OutputError, and no file may remain.
  RenderJob job(options);
  EXPECT_THROW(job.Render(HeldNote(60, 0.0, 0.1)), OutputError);
  EXPECT_FALSE(std::filesystem::exists(options.outputPath));
}

}  // namespace
