// Tempo and transport as the shell reads them from the host at each block.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "core/instrument_base.h"
#include "shell/vst_base.h"

namespace {

// The time info the callback hands out. SetUp zeroes it, and each test sets tempo or flags just
// before the block that should read them.
vst2::VstTimeInfo timeInfo{};
// When false, the callback answers the time request with 0, so the shell gets no time info for
// that block.
bool provideTime = true;

// Only the version query and the time query get an answer; every other opcode gets 0.
vst2::VstIntPtr HostCallback(vst2::AEffect*, vst2::VstInt32 opcode, vst2::VstInt32,
                             vst2::VstIntPtr, void*, float) {
  if (opcode == vst2::audioMasterVersion) return 2400;
  if (opcode == vst2::audioMasterGetTime) {
    // The address of the global is handed back, so a change made between blocks is seen by the
    // next block with no further setup.
    return provideTime ? reinterpret_cast<vst2::VstIntPtr>(&timeInfo) : 0;
  }
  return 0;
}

// One object listens to both sources and counts each kind of call; the tests read these counters
// and the tempo reported through its listener base.
struct Watcher : TempoListener, TransportListener {
  int tempoCalls = 0, starts = 0, stops = 0;
  void TempoChanged() override { ++tempoCalls; }
  void TransportStarted() override { ++starts; }
  void TransportStopped() override { ++stops; }
};

class Instrument : public InstrumentBase {
 public:
  // CreateNotes runs here, in the derived constructor, where the CreateNote override below is
  // already in effect.
  Instrument() : InstrumentBase(PluginIdentity{}, 1) { CreateNotes(); }
  // Renders nothing; these tests look only at what each block reads from the host.
  void RenderBlock(float*, float*, int, int) override {}
  std::unique_ptr<Note> CreateNote(int) override { return std::make_unique<Note>(); }
};

// The instrument in the VST 2 adapter, as a host holds it.
struct Plugged {
  Plugged() : vst(HostCallback, std::make_unique<Instrument>()) {}
  // Lets a test reach the instrument's sources as instrument->tempoSource() and so on.
  InstrumentBase* operator->() { return &vst.instrument(); }
  // One 32-sample block with no inputs; the tests show that tempo and transport are taken from the
  // host during this call.
  void Block() {
    float l[32], r[32];
    float* out[2] = {l, r};
    vst.processReplacing(nullptr, out, 32);
  }
  VstBase vst;
};

class ShellHostSources : public ::testing::Test {
 protected:
  // The globals are reset so one test's tempo or flags cannot reach the next; the listeners are
  // added after the fixture is built.
  void SetUp() override {
    timeInfo = {};
    provideTime = true;
    instrument->tempoSource().AddTempoListener(&watcher);
    instrument->transportSource().AddTransportListener(&watcher);
  }
  Plugged instrument;
  Watcher watcher;
};

TEST_F(ShellHostSources, TempoIsReadEachBlockAndNotifiedOnlyWhenItChanges) {
  timeInfo.tempo = 90.0;
  instrument.Block();
  // The second block reads the same 90, so there is still only one notification.
  instrument.Block();
  EXPECT_EQ(watcher.tempoCalls, 1);
  EXPECT_FLOAT_EQ(watcher.tempo(), 90.0f);
  timeInfo.tempo = 140.0;
  instrument.Block();
  EXPECT_EQ(watcher.tempoCalls, 2);
  EXPECT_FLOAT_EQ(instrument->tempoSource().currentTempo(), 140.0f);
}

TEST_F(ShellHostSources, MissingOrNonsenseTempoMeans120) {
  timeInfo.tempo = 100.0;
  instrument.Block();
  // With no time info at all, the tempo falls back to 120.
  provideTime = false;
  instrument.Block();
  EXPECT_FLOAT_EQ(watcher.tempo(), 120.0f);
  provideTime = true;
  for (double bad : {0.0, -50.0, std::numeric_limits<double>::quiet_NaN()}) {
    // Going to 100 first makes each bad value a real change away from a valid tempo, rather than a
    // repeat of a tempo that is already 120.
    timeInfo.tempo = 100.0;
    instrument.Block();
    timeInfo.tempo = bad;
    instrument.Block();
    EXPECT_FLOAT_EQ(watcher.tempo(), 120.0f) << bad;
  }
}

TEST_F(ShellHostSources, TransportChangesStartAndStopListenersAndCallbacks) {
  int callbacks = 0;
  instrument->transportSource().SubscribeStart([&] { ++callbacks; });
  // The playing flag alone is not a start; only with kVstTransportChanged does a start count.
  timeInfo.flags = vst2::kVstTransportPlaying;  // playing, but no change flagged
  instrument.Block();
  EXPECT_EQ(watcher.starts, 0);
  timeInfo.flags = vst2::kVstTransportPlaying | vst2::kVstTransportChanged;
  instrument.Block();
  EXPECT_EQ(watcher.starts, 1);
  EXPECT_EQ(callbacks, 1);
  // Changed without playing is a stop, and the start count stays at 1.
  timeInfo.flags = vst2::kVstTransportChanged;
  instrument.Block();
  EXPECT_EQ(watcher.stops, 1);
  EXPECT_EQ(watcher.starts, 1);
}

TEST_F(ShellHostSources, SampleRateReachesListenersOnlyWhenValid) {
  struct RateWatcher : SampleRateListener {
    int calls = 0;
    void SampleRateChanged() override { ++calls; }
  } rate;
  instrument->sampleRateSource().AddSampleRateListener(&rate);
  instrument.vst.dispatcher(vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
  // The same rate a second time does not notify again.
  instrument.vst.dispatcher(vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
  EXPECT_EQ(rate.calls, 1);
  EXPECT_FLOAT_EQ(rate.sampleRate(), 48000.0f);
  // Zero, negative and infinite rates are dropped: the rate stays 48000 and the call count stays
  // 1.
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::infinity()}) {
    instrument.vst.dispatcher(vst2::effSetSampleRate, 0, 0, nullptr, bad);
  }
  EXPECT_EQ(rate.calls, 1);
  EXPECT_FLOAT_EQ(rate.sampleRate(), 48000.0f);
}

}  // namespace
