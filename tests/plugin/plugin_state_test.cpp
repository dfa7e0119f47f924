// The state chunk as a host hands it over, through the built .so: a chunk
// the plug-in refuses changes nothing (not even the note playing), is
// answered 0 and said once; a chunk whose sound is whole is taken, whatever
// follows it or is missing of its category at the very end.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "plugin_host.h"
#include "support/audio_analysis.h"

using namespace zhost;

namespace {

PluginLibrary& Library() {
  static PluginLibrary library(ZELVANE_PLUGIN_PATH);
  return library;
}

std::string Chunk(PluginInstance& p) {
  void* data = nullptr;
  const auto size = p.Dispatch(vst2::effGetChunk, 0, 0, &data);
  return size > 0 ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : "";
}

struct Answer {
  vst2::VstIntPtr result;
  std::vector<std::string> printed;  // the plug-in's lines on stderr
};

Answer SetChunk(PluginInstance& p, std::string bytes) {
  testing::internal::CaptureStderr();
  const auto result = p.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(bytes.size()),
                                 bytes.data());
  std::istringstream lines(testing::internal::GetCapturedStderr());
  Answer answer{result, {}};
  for (std::string line; std::getline(lines, line);) answer.printed.push_back(line);
  return answer;
}

float Peak(PluginInstance& p) {
  std::vector<float> left(512), right(512);
  p.Process(left.data(), right.data(), 512);
  return std::max(analysis::Peak(left), analysis::Peak(right));
}

TEST(PluginState, ARefusedChunkChangesNothingAndAWholeOneLoads) {
  PluginInstance source(Library());
  source.Start(44100.0, 512);
  source.SetParameter(13, 0.8f);  // master volume
  source.SetParameter(16, 0.3f);  // delay time
  source.SetParameter(33, 0.7f);  // level of voice 1
  source.SetParameter(38, 1.0f);  // polyphony
  const std::string good = Chunk(source);
  ASSERT_GT(good.size(), 100u);

  PluginInstance target(Library());
  target.Start(44100.0, 512);
  target.SetParameter(13, 0.5f);
  target.SendMidi({{0, {0x90, 60, 100}}});
  ASSERT_GT(Peak(target), 0.0f);
  const std::string before = Chunk(target);

  auto refused = [&](const std::string& bytes, const std::string& what) {
    const Answer a = SetChunk(target, bytes);
    EXPECT_EQ(a.result, 0) << what;
    EXPECT_EQ(Chunk(target), before) << what;
    ASSERT_EQ(a.printed.size(), 1u) << what;
    const std::string& said = a.printed[0];
    EXPECT_TRUE(said.find("Aborting") != std::string::npos ||
                said.find("nothing changed") != std::string::npos)
        << what << ": " << said;
  };
  std::mt19937 random(11);
  std::string garbage(3000, '\0');
  for (char& c : garbage) c = static_cast<char>(random());
  refused(garbage, "garbage");
  refused("ZelvanePatch\r" + garbage, "a patch file's type word, then garbage");
  for (std::size_t n : {std::size_t{3}, std::size_t{40}, good.size() / 2, good.size() - 6}) {
    refused(good.substr(0, n), "cut to " + std::to_string(n) + " bytes");
  }
  std::string newer = good;
  newer[0] = static_cast<char>(newer[0] + 1);  // a version just above the current
  refused(newer, "a newer version");
  EXPECT_GT(Peak(target), 0.0f) << "the note plays on";

  // Flipped bytes: whatever the plug-in answers agrees with what it did.
  int refusals = 0;
  for (std::size_t i = 0; i < good.size(); i += 7) {
    std::string flipped = good;
    flipped[i] = static_cast<char>(~flipped[i]);
    const std::string was = Chunk(target);
    const Answer a = SetChunk(target, flipped);
    if (a.result == 0) {
      ++refusals;
      EXPECT_EQ(Chunk(target), was) << "byte " << i;
      EXPECT_EQ(a.printed.size(), 1u) << "byte " << i;
    } else {
      EXPECT_TRUE(a.printed.empty()) << "byte " << i << ": " << a.printed[0];
    }
  }
  EXPECT_GT(refusals, 10);

  // Whole: taken silently, trailing bytes ignored.
  Answer a = SetChunk(target, good + "trailing");
  EXPECT_EQ(a.result, 1);
  EXPECT_TRUE(a.printed.empty());
  EXPECT_EQ(Chunk(target), good);
  // The category (the last text) cut short: the sound is whole, the
  // category becomes "<untitled>".
  const std::size_t soundEnd = good.size() - 5;  // an empty category: length 1 and its zero
  ASSERT_EQ(good.substr(soundEnd), std::string("\x01\x00\x00\x00\x00", 5));
  for (std::size_t cut = 1; cut <= 5; ++cut) {
    target.SetParameter(13, 0.1f);
    a = SetChunk(target, good.substr(0, good.size() - cut));
    EXPECT_EQ(a.result, 1) << cut;
    EXPECT_TRUE(a.printed.empty()) << cut;
    const std::string now = Chunk(target);
    EXPECT_EQ(now.substr(0, soundEnd), good.substr(0, soundEnd)) << cut;
    EXPECT_EQ(now.substr(soundEnd), std::string("\x0b\x00\x00\x00<untitled>\x00", 15)) << cut;
  }
}

}  // namespace
