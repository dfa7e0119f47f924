// The audio thread's work never allocates and never opens a file. This
// program counts every heap allocation and every file opened while the
// instrument's audio-thread entry points run (MIDI intake and blocks): busy
// playing, learned controllers, patch and state loads between blocks, a long
// run, dense MIDI through the host interface from the first block on, and
// hundreds of events in blocks of the largest size.
#include <dlfcn.h>
#include <fcntl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "persist/streams.h"
#include "playing.h"
#include "core/message_box.h"
#include "support/allocation_counter.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {
using allocation_counter::allocations;
using allocation_counter::OnAudioThread;
std::atomic<long> filesOpened{0};
}  // namespace

// Every way a file is opened passes through here first.
namespace {
template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
void CountFile() {
  if (OnAudioThread()) filesOpened.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace
extern "C" {
FILE* fopen(const char* path, const char* mode) {
  CountFile();
  return Next<FILE* (*)(const char*, const char*)>("fopen")(path, mode);
}
FILE* fopen64(const char* path, const char* mode) {
  CountFile();
  return Next<FILE* (*)(const char*, const char*)>("fopen64")(path, mode);
}
int open(const char* path, int flags, ...) {
  CountFile();
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
  va_end(args);
  return Next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}
int open64(const char* path, int flags, ...) {
  CountFile();
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
  va_end(args);
  return Next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}
int openat(int dir, const char* path, int flags, ...) {
  CountFile();
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
  va_end(args);
  return Next<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
}
}

namespace {

class RenderSafety : public PlayingTest {
 protected:
  RenderSafety() : xdg_("XDG_DATA_HOME", home_.path().string()) {
    previous_ = SetMessageBoxHandler([](const std::string&, const std::string&, MessageBoxButtons) {
      return MessageBoxAnswer::kYes;
    });
    z = std::make_unique<Zelvane>(InstanceOptions{""});
    automation.reserve(1 << 16);  // the test host's own log must not count
  }
  ~RenderSafety() override { SetMessageBoxHandler(previous_); }

  void BusyPatch() {
    for (int k = 0; k < 4; ++k) {
      VoiceSettings& s = z->voiceSettings(k);
      s.setting(VoiceSettings::kLayerOn).SetValue(1.0f);
      s.setting(VoiceSettings::kUnisonCount).SetValue(4.0f);
      s.setting(VoiceSettings::kFilterOn).SetValue(1.0f);
      s.setting(VoiceSettings::kReleaseLength).SetValue(3000.0f);
      SetLine(k, VoiceSettings::kWave, {0.3f, -0.2f, 0.6f});
      SetLine(k, VoiceSettings::kEffects, {0, 0.3f, 0.3f, 0.3f});
      // Matrix row 0: LFO1 to the vector X.
      s.routing(0) = ModRouting{true, nullptr, 0, nullptr, kVectorX, 0.0f, false, true};
      s.routing(0).amount = 0.5f;
    }
    for (int i = 0; i < 16; ++i) {
      for (int k = 0; k < 4; ++k) z->znote(i).layer(k).SyncRoutings();
    }
    z->delay().enabled().SetValue(1.0f);
    z->reverb().enabled().SetValue(1.0f);
    z->distortion().enabled().SetValue(1.0f);
    z->masterFilter(0).enabled().SetValue(1.0f);
  }

  // What the host does on its audio thread for one block.
  void AudioBlock(int b, int frames) {
    OnAudioThread() = true;
    const int key = 40 + (b * 7) % 40;
    Key(key, 60 + b % 60, b % frames);
    if (b % 3 == 0) KeyUp(40 + ((b - 9) * 7 % 40 + 40) % 40, 17 % frames);
    if (b % 50 == 0) z->HandleEvent(0, 0xE0, 0, b % 128, 0);
    if (b % 97 == 0) z->HandleEvent(0, 0xB0, 64, b % 2 ? 127 : 0, 0);
    if (b % 5 == 0) z->HandleEvent(b % 16, 0xB0, 21 + b % 3, b % 128, 0);  // learned
    float* out[2] = {bufferL_.data(), bufferR_.data()};
    z->Process(out, frames);
    OnAudioThread() = false;
  }
  void Busy(int blocks, int frames = 256) {
    for (int b = 0; b < blocks; ++b) AudioBlock(b, frames);
  }

  TempDir home_;
  ScopedEnv xdg_;
  MessageBoxHandler previous_ = nullptr;
  std::vector<float> bufferL_ = std::vector<float>(256), bufferR_ = std::vector<float>(256);
};

TEST_F(RenderSafety, BusyPlayingWithLearnedControllersAllocatesNothing) {
  BusyPatch();
  // Controllers 21 to 23 drive two pads and the freeze position; one more
  // is learned while playing (the mapping waits for the user-interface thread).
  MidiLearnManager& learn = z->learnManager();
  for (auto [p, c] : {std::pair{&z->performSource(0).x(), 21}, {&z->performSource(3).y(), 22},
                      {&z->freezePosition(), 23}}) {
    learn.SetLearnTarget(p);
    z->HandleEvent(0, 0xB0, c, 0, 0);
  }
  Busy(500);  // warm-up: lists reach their working sizes
  const long before = allocations.load();
  learn.SetLearnTarget(&z->performSource(5).x());
  Busy(3000);
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_EQ(filesOpened.load(), 0);
  EXPECT_EQ(learn.Mappings().size(), 4u);
  EXPECT_NE(z->performSource(0).x().GetValue(), 0.0f);
}

TEST_F(RenderSafety, PatchAndStateLoadsBetweenBlocksLeaveTheAudioThreadAlone) {
  BusyPatch();
  z->voiceSettings(2).waveSet().BuildFromSamples(3, std::vector<float>(4096, 0.1f));
  ASSERT_TRUE(z->SavePatch("Safe", "Busy"));
  const std::string state = z->GetState();
  Busy(500);
  const long before = allocations.load();
  for (int round = 0; round < 40; ++round) {
    // The user-interface thread's work, between the audio thread's blocks.
    if (round % 2 == 0) {
      ASSERT_TRUE(z->LoadPatch("Safe", "Busy(User)"));
    } else {
      z->SetState(state.data(), state.size());
    }
    z->GetState();
    z->SelectVoice(round % 4);
    Busy(50);
  }
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_EQ(filesOpened.load(), 0);
}

TEST_F(RenderSafety, AHundredThousandBlocksAllocateNothing) {
  BusyPatch();
  z->voiceSettings(1).setting(VoiceSettings::kUnisonCount).SetValue(1.0f);
  z->voiceSettings(2).setting(VoiceSettings::kLayerOn).SetValue(0.0f);
  z->voiceSettings(3).setting(VoiceSettings::kLayerOn).SetValue(0.0f);
  Busy(500, 16);
  const long before = allocations.load();
  Busy(100000, 16);
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_EQ(filesOpened.load(), 0);
}

// The host's audio thread: one block's MIDI, then the block. Events are
// built beforehand.
class DenseMidi : public RenderSafety {
 protected:
  static constexpr int kMaxEvents = 1024;
  void Add(int offset, int status, int data1, int data2) {
    ASSERT_LT(count_, kMaxEvents);
    events_[static_cast<std::size_t>(count_++)] = {offset, status, data1, data2};
  }
  // Sends the events added since the last block, renders, answers the peak.
  float HostBlock(int frames) {
    OnAudioThread() = true;
    for (int i = 0; i < count_; ++i) {
      const Event& e = events_[static_cast<std::size_t>(i)];
      z->Midi(static_cast<std::uint8_t>(e.status), static_cast<std::uint8_t>(e.data1),
              static_cast<std::uint8_t>(e.data2), e.offset);
    }
    float* out[2] = {left_.data(), right_.data()};
    z->Process(out, frames);
    OnAudioThread() = false;
    count_ = 0;
    const auto [lo, hi] = std::minmax_element(left_.begin(), left_.begin() + frames);
    return std::max(-*lo, *hi);
  }
  // Notes whose key is down, or held by the pedal.
  int NotesHeld() {
    int held = 0;
    for (int i = 0; i < Zelvane::kNoteCount; ++i) {
      held += z->znote(i).state() == ZNote::kHeld || z->znote(i).state() == ZNote::kSustained;
    }
    return held;
  }

  struct Event {
    int offset, status, data1, data2;
  };
  std::vector<Event> events_ = std::vector<Event>(kMaxEvents);
  int count_ = 0;
  std::vector<float> left_ = std::vector<float>(8192), right_ = std::vector<float>(8192);
  const long allocationsBefore_ = allocations.load();
  const long droppedBefore_ = Envelope::DroppedPoints();
};

TEST_F(DenseMidi, TwentySecondsOfKeysBendWheelAndPedalAllocateNothingFromTheFirstBlock) {
  // Every layer on with the initial release of eight seconds, a curve point
  // every 1024 frames; sixteen notes.
  for (int k = 0; k < 4; ++k) z->voiceSettings(k).setting(VoiceSettings::kLayerOn).SetValue(1.0f);
  z->polyphony().SetValue(16.0f);
  float peak = 0.0f;
  for (int frame = 0; frame < 20 * 44100; frame += 512) {
    // Each second: pedal down, the sixteen keys released and struck again
    // under it, pedal up, one key released and struck without it; the bend
    // every 10 ms, the wheel every 20 ms.
    for (int t = frame; t < frame + 512; ++t) {
      const int f = t - frame, s = t % 44100, key = 48 + (s / 2205 + 15) % 16;
      for (int k = 0; t == 0 && k < 16; ++k) Add(f, 0x90, 48 + k, 100);
      if (t % 441 == 0) Add(f, 0xE0, 0, t / 441 * 9 % 128);
      if (t % 882 == 0) Add(f, 0xB0, 1, t / 882 * 5 % 128);
      if (s == 100 || s == 37000) Add(f, 0xB0, 64, s == 100 ? 127 : 0);
      if ((s > 0 && s <= 16 * 2205 && s % 2205 == 0) || s == 40000) {
        Add(f, 0x80, s == 40000 ? 48 + t / 44100 % 16 : key, 0);
        Add(f, 0x90, s == 40000 ? 48 + t / 44100 % 16 : key, 90);
      }
    }
    peak = HostBlock(512);
  }
  EXPECT_EQ(allocations.load() - allocationsBefore_, 0);
  EXPECT_EQ(filesOpened.load(), 0);
  EXPECT_EQ(Envelope::DroppedPoints(), droppedBefore_) << "a list of the block ran out of room";
  EXPECT_EQ(z->heldKeyCount(), 16);
  EXPECT_EQ(NotesHeld(), 16);
  EXPECT_GT(peak, 0.01f);
}

TEST_F(DenseMidi, HundredsOfEventsInBlocksOfTheLargestSizeAllTakeEffect) {
  // Lists filled: LFOs and controllers into five targets with amounts from
  // the line, busy looping lines, unison 4 with noise, glides, releases up
  // to the longest.
  BusyPatch();
  z->polyphony().SetValue(16.0f);
  z->portamentoTime().SetValue(0.02f);
  for (int k = 0; k < 4; ++k) {
    VoiceSettings& v = z->voiceSettings(k);
    for (auto [row, source, target] :
         {std::array{0, 0, 1}, {1, 1, 0}, {2, 10, 5}, {3, 11, 2}, {4, 1, 4}}) {
      z->SetRoutingSource(k, row, source);
      z->SetRoutingTarget(k, row, target);
    }
    // Busy lines: a dozen points or more in each long block.
    for (int line : {VoiceSettings::kAmplitude, VoiceSettings::kWave, VoiceSettings::kModulation}) {
      EventEnvelope& l = v.line(line);
      l.Clear();
      for (int i = 0; i < 40; ++i) {
        Breakpoint& p = l.Append(static_cast<float>(i * (500 + 200 * line)), i % 2 ? 0.6f : 0.3f);
        if (line == VoiceSettings::kModulation) p.values[1] = 4.0f + static_cast<float>(i % 5);
      }
    }
    v.loop() = LoopRecord{true, 4500.0f, 12000.0f};
    v.setting(VoiceSettings::kReleaseLength).SetValue(5000.0f + 120000.0f * static_cast<float>(k));
  }
  constexpr int kBlock = 8192, kNotes = 300;
  for (int mode : {0, 1, 2}) {
    z->keyMode().SetValue(static_cast<float>(mode));
    for (int round = 0; round < 4; ++round) {
      // 300 keys on every channel (so keys repeat) among controller moves
      // and the pedal; in the next block each goes up again, in another order.
      const auto key = [&](int e) { return 30 + (e * 37 + round * 11) % 70; };
      for (int e = 0; e < kNotes; ++e) {
        const int offset = e * kBlock / kNotes;
        Add(offset, 0x90 | e % 16, key(e), 1 + e * 5 % 127);
        Add(offset, 0xE0 | e % 16, 0, e * 3 % 128);
        Add(offset + 1, e % 2 ? 0xD0 : 0xB0, e % 2 ? e % 128 : 1, e % 128);
        if (e == 100 || e == 200) Add(offset + 2, 0xB0, 64, e == 100 ? 127 : 0);
      }
      EXPECT_GT(HostBlock(kBlock), 0.01f);
      for (int e = 0; e < kNotes; ++e) {
        Add(e * kBlock / kNotes, 0x80 | e % 16, key(e * 7 % kNotes), 0);
      }
      HostBlock(kBlock);
      EXPECT_EQ(NotesHeld(), 0) << "key mode " << mode << ", round " << round;
      EXPECT_EQ(z->heldKeyCount(), 0);
    }
  }
  // A host that never sends their note-offs leaves stale keys behind; the
  // newest keys still decide: letting go of the second of two legato keys
  // glides back to the first instead of silencing the note.
  for (int e = 0; e < kNotes; ++e) Add(e, 0x90 | e % 16, 30 + e % 70, 100);
  Add(kNotes, 0x90, 40, 100);
  Add(kNotes + 1, 0x90, 52, 100);
  Add(kNotes + 2, 0x80, 52, 0);
  HostBlock(kBlock);
  ASSERT_EQ(NotesHeld(), 1);
  for (int i = 0; i < Zelvane::kNoteCount; ++i) {
    if (z->znote(i).state() == ZNote::kHeld) {
      EXPECT_EQ(z->znote(i).key(), 40);
    }
  }
  EXPECT_EQ(allocations.load() - allocationsBefore_, 0);
  EXPECT_EQ(Envelope::DroppedPoints(), droppedBefore_) << "a list of the block ran out of room";
}

}  // namespace
