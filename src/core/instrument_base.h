// The instrument as any plug-in format sees it, and knowing none: its
// parameters (host indices, names, ranges and texts through the automatable
// parameter server), the sample rate and block size, the host's tempo and
// transport, timed MIDI in, a render of any length cut into blocks its
// buffers hold, its state as one chunk, the note pool, and reports back to
// the host through a HostLink. A format's adapter (the VST 2 shell, the LV2
// plug-in) owns one and translates its host's calls into these.
// Thread: SetSampleRate, SetBlockSize, state and UserInterfaceIdle on the
// user-interface thread; Process, Midi and SetHostTime on the audio thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/host_link.h"
#include "core/host_sources.h"
#include "core/midi_events.h"
#include "core/plugin_base.h"
#include "core/plugin_state.h"
#include "params/automatable_parameter_server.h"

class InstrumentBase;

// What a format needs to announce the instrument.
struct PluginIdentity {
  int numParams = 0;
  int stereoInputPairs = 0;
  int stereoOutputPairs = 1;
  bool isSynth = true;
  std::int32_t uniqueId = 0;  // a four-character code
  std::string effectName;
  std::string vendorName;
  // The library file must be called moduleName + ".so"; empty skips the check
  // (an instrument made inside a test program rather than loaded as a plug-in).
  std::string moduleName;
};

constexpr std::int32_t FourCharCode(char a, char b, char c, char d) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                   (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                   (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

// One slot of the note pool.
class Note {
 public:
  virtual ~Note() = default;
  virtual void Initialise() {}
  InstrumentBase* instrument = nullptr;
};

// The host's musical time at the start of a block.
struct HostTime {
  float tempo = 120.0f;          // beats a minute; ignored unless finite and positive
  bool transportChanged = false;  // playing started or stopped since the last block
  bool playing = false;
};

class InstrumentBase : public PluginBase,
                       public AutomatableParameterServer,
                       public MidiEventListener,
                       public MidiEventSource {
 public:
  static constexpr int kMaxBlockFrames = 8192;  // the instrument's buffers

  InstrumentBase(const PluginIdentity& identity, int noteCount);
  ~InstrumentBase() override;
  InstrumentBase(const InstrumentBase&) = delete;
  InstrumentBase& operator=(const InstrumentBase&) = delete;

  const PluginIdentity& identity() const { return identity_; }
  const std::string& pluginFolder() const { return pluginFolder_; }
  const std::string& effectName() const { return identity_.effectName; }
  const std::string& vendorName() const { return identity_.vendorName; }

  // False (and nothing changes) for a rate that is not finite and positive.
  bool SetSampleRate(float rate);
  float sampleRate() const { return sampleRate_; }
  void SetBlockSize(int frames);
  int blockSize() const { return blockSize_; }

  // Before the block it applies to.
  void SetHostTime(const HostTime& time);
  // One MIDI message at a frame of the coming block (negative: its first).
  void Midi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, int frame);
  // Renders frames into every output pair (2 per pair, left then right),
  // cleared first, in blocks of at most kMaxBlockFrames. A pair with a
  // missing half stays silent. (An instrument reads no inputs.)
  void Process(float* const* outputs, int frames);
  // Renders one block (at most kMaxBlockFrames) into a zeroed output pair.
  virtual void RenderBlock(float* left, float* right, int frames, int pair) = 0;

  // User-interface thread: a moment for work that must not be done on the
  // audio thread. Quick when there is nothing to do.
  virtual void UserInterfaceIdle() {}

  PluginState* state() const { return state_; }
  void SetPluginState(PluginState* state) { state_ = state; }

  // The adapter that reports to the host; null while none does.
  void SetHostLink(HostLink* link) { hostLink_.store(link, std::memory_order_release); }
  HostLink* hostLink() const { return hostLink_.load(std::memory_order_acquire); }
  void NotifyHost(int index, float normalised) override;
  void NotifyHostGesture(int index, bool begin) override;

  // Decodes into the typed operations, then forwards to every listener.
  void HandleEvent(int channel, int kind, int data1, int data2, int offset) override;

  SampleRateSource& sampleRateSource() { return sampleRateSource_; }
  TempoSource& tempoSource() { return tempoSource_; }
  TransportSource& transportSource() { return transportSource_; }
  NextBufferListener& bufferListenerHost() { return bufferListenerHost_; }

  int noteCount() const { return noteCount_; }
  Note& note(int index) { return *notes_[static_cast<std::size_t>(index)]; }

 protected:
  virtual std::unique_ptr<Note> CreateNote(int index) = 0;
  // Fills the pool once; the most derived constructor calls it, since
  // CreateNote is virtual.
  void CreateNotes();

 private:
  void FindPluginFolder(const std::string& moduleName);

  PluginIdentity identity_;
  float sampleRate_ = 44100.0f;
  int blockSize_ = 1024;
  std::string pluginFolder_;
  PluginState* state_ = nullptr;
  std::atomic<HostLink*> hostLink_{nullptr};
  SampleRateSource sampleRateSource_;
  TempoSource tempoSource_;
  TransportSource transportSource_;
  NextBufferListener bufferListenerHost_;
  int noteCount_;
  std::vector<std::unique_ptr<Note>> notes_;
};
