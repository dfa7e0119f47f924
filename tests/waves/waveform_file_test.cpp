// Waveform files in the waveform library, as the instrument saves and loads
// them for a lane of the selected voice, while a note plays.
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "instrument/instrument_fixture.h"
#include "core/message_box.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

// Builds one 4096-sample cycle holding harmonic periods of a sine at amplitude 0.5; harmonic 3
// gives three periods, so sample 1024 lies at three quarters of a period, about -0.5.
std::vector<float> Cycle(float harmonic) {
  std::vector<float> samples(4096);
  for (std::size_t k = 0; k < samples.size(); ++k) {
    samples[k] = 0.5f * std::sin(harmonic * 2.0f * 3.14159265f * static_cast<float>(k) / 4096.0f);
  }
  return samples;
}
// Reads lane's sample k from level 0 of the voice's published tables, which interleave four lanes
// per sample, so sample k = 2 of lane 1 is entry 9.
float Sample(Zelvane& z, int voice, int lane, int k) {
  return z.voiceSettings(voice).waveSet().tables()->level(0)[4 * k + lane];
}

class WaveformFileTest : public InstrumentTest {
 protected:
  // The temporary home is exported before z is rebuilt, so the new instance sees the redirected
  // XDG_DATA_HOME, and any message box is answered yes without waiting.
  WaveformFileTest() : xdg_("XDG_DATA_HOME", home_.path().string()) {
    previous_ = SetMessageBoxHandler([](const std::string&, const std::string&, MessageBoxButtons) {
      return MessageBoxAnswer::kYes;
    });
    z = std::make_unique<Zelvane>(InstanceOptions{""});
  }
  ~WaveformFileTest() override { SetMessageBoxHandler(previous_); }
  // Members are built in declaration order, so the directory exists before the variable points at
  // it, and destroyed in reverse, so the variable is restored first.
  TempDir home_;
  ScopedEnv xdg_;
  MessageBoxHandler previous_ = nullptr;
};

TEST_F(WaveformFileTest, ALaneSavedAndLoadedComesBackIntoTheSelectedVoice) {
  z->SelectVoice(1);
  z->voiceSettings(1).waveSet().BuildFromSamples(2, Cycle(3.0f));
  // Lane 2 of voice 1 is saved; the library lists it with a (User) suffix, and later loads must
  // use that name.
  ASSERT_TRUE(z->SaveWaveform("Bells", "Third", 2));
  PresetLibrary& library = z->waveformLibrary();
  ASSERT_EQ(library.flatList().size(), 1u);
  EXPECT_EQ(library.flatList()[0], (PresetLibrary::Entry{"Bells", "Third(User)"}));
  ASSERT_TRUE(std::filesystem::exists(library.ItemPath("Bells", "Third(User)")));

  // Into another lane of another voice: the third harmonic arrives there.
  z->SelectVoice(3);
  ASSERT_EQ(z->LoadWaveform("Bells", "Third(User)", 0), WaveformLoad::kLoaded);
  EXPECT_EQ(z->voiceSettings(3).waveSet().kind(0), WaveSet::kUser);
  for (int k : {0, 100, 341, 2000}) EXPECT_NEAR(Sample(*z, 3, 0, k), Sample(*z, 1, 2, k), 1e-5f);
  // A built-in lane is stored by kind alone.
  ASSERT_TRUE(z->SaveWaveform("Bells", "Square", 2));
  ASSERT_EQ(z->LoadWaveform("Bells", "Square(User)", 0), WaveformLoad::kLoaded);
  EXPECT_EQ(z->voiceSettings(3).waveSet().kind(0), WaveSet::kSquare);
}

TEST_F(WaveformFileTest, MissingForeignAndDamagedFilesLeaveTheLaneAsItWas) {
  z->voiceSettings(0).waveSet().BuildFromSamples(1, Cycle(2.0f));
  ASSERT_TRUE(z->SaveWaveform("Keep", "Two", 1));
  ASSERT_TRUE(z->SavePatch("Keep", "NotAWave"));
  const std::string path = z->waveformLibrary().ItemPath("Keep", "Two(User)");
  std::ifstream in(path, std::ios::binary);
  // The saved file's bytes are kept whole as the source of the damaged copies below.
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const float before = Sample(*z, 0, 0, 77);

  EXPECT_EQ(z->LoadWaveform("Keep", "Missing", 0), WaveformLoad::kNotOpened);
  // A patch file renamed into the waveform library has the wrong type word.
  std::filesystem::copy_file(z->patchLibrary().ItemPath("Keep", "NotAWave(User)"),
                             z->waveformLibrary().ItemPath("Keep", "Patch"));
  EXPECT_EQ(z->LoadWaveform("Keep", "Patch", 0), WaveformLoad::kNotOpened);
  // Cut inside its samples, and a length no wave set can take.
  std::ofstream(z->waveformLibrary().ItemPath("Keep", "Cut"), std::ios::binary)
      << bytes.substr(0, bytes.size() - 9);
  std::string huge = bytes;
  huge[bytes.size() - 4 * 4096 - 12] = '\x7f';
  std::ofstream(z->waveformLibrary().ItemPath("Keep", "Huge"), std::ios::binary) << huge;
  EXPECT_EQ(z->LoadWaveform("Keep", "Cut", 0), WaveformLoad::kDamaged);
  EXPECT_EQ(z->LoadWaveform("Keep", "Huge", 0), WaveformLoad::kDamaged);
  // Each failed load left lane 0 of voice 0 with its ramp kind and its samples unchanged.
  EXPECT_EQ(z->voiceSettings(0).waveSet().kind(0), WaveSet::kRamp);
  EXPECT_EQ(Sample(*z, 0, 0, 77), before);
  // A name stepping out of its category with .. is refused even though it leads to an existing
  // file.
  EXPECT_EQ(z->LoadWaveform("Keep", "../Keep/Two(User)", 0), WaveformLoad::kNotOpened);
}

TEST_F(WaveformFileTest, LoadingWhileANotePlaysKeepsTheSoundClean) {
  z->voiceSettings(0).waveSet().BuildFromSamples(3, Cycle(5.0f));
  ASSERT_TRUE(z->SaveWaveform("Live", "Five", 3));
  z->NoteOn(0, 57, 100, 0);
  std::atomic<bool> done{false};
  std::atomic<int> bad{0};
  // The audio thread renders 128-frame blocks and counts non-finite left samples while the main
  // thread loads the file into lanes 0 to 3.
  std::thread audio([&] {
    std::vector<float> l(128), r(128);
    float* out[2] = {l.data(), r.data()};
    while (!done.load()) {
      z->Process(out, 128);
      for (float v : l) bad += std::isfinite(v) ? 0 : 1;
    }
  });
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(z->LoadWaveform("Live", "Five(User)", i % 4), WaveformLoad::kLoaded);
  }
  // The thread is stopped and joined before bad is read, so every block it rendered is counted.
  done = true;
  audio.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
