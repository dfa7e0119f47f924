/*
 * Implements the format-neutral side of the instrument. Construction checks the library's file
 * name and records its folder. Host settings are checked before they reach the sample-rate, tempo
 * and transport sources. MIDI bytes are split into channel and kind, decoded by the instrument,
 * then forwarded to listeners. Process zeroes each output pair and renders it in slices of at most
 * kMaxBlockFrames, telling buffer listeners before and after each slice.
 */
#include "core/instrument_base.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "core/denormal_guard.h"
#include "core/message_box.h"

// Registering itself as a buffer child lets the before- and after-block notifications in Process
// reach the parameter tree. An empty moduleName skips the file-name check.
InstrumentBase::InstrumentBase(const PluginIdentity& identity, int noteCount)
    : identity_(identity), noteCount_(noteCount) {
  bufferListenerHost_.AddBufferChild(this);  // the parameter tree gets its block ticks
  if (!identity.moduleName.empty()) FindPluginFolder(identity.moduleName);
}

InstrumentBase::~InstrumentBase() = default;

// dladdr finds the loaded object that holds FourCharCode's address, and the name after its last
// slash must match exactly: for "ZelvaneWinVst" only "ZelvaneWinVst.so" passes. A mismatch, or a
// failed dladdr leaving the path empty, shows a message box and throws, so construction fails. The
// folder keeps its trailing slash: "/opt/x/ZelvaneWinVst.so" gives "/opt/x/".
void InstrumentBase::FindPluginFolder(const std::string& moduleName) {
  // The library that holds this code is the plug-in; its folder is ours.
  Dl_info info{};
  const std::string expected = moduleName + ".so";
  std::string path;
  if (dladdr(reinterpret_cast<void*>(&FourCharCode), &info) != 0 && info.dli_fname != nullptr) {
    path = info.dli_fname;
  }
  const std::size_t slash = path.rfind('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  if (file != expected) {
    char text[600];
    std::snprintf(text, sizeof text, "Expected dll for this plug-in to be called %s.so, please rename it",
                  moduleName.c_str());
    ShowMessageBox(text, "", MessageBoxButtons::kOk);
    throw std::runtime_error("Error");
  }
  pluginFolder_ = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// NaN, infinity, zero and negative rates are reported on stderr and dropped. The source notifies
// listeners only when the rate differs from its last one.
bool InstrumentBase::SetSampleRate(float rate) {
  if (!(std::isfinite(rate) && rate > 0.0f)) {
    std::fprintf(stderr, "Zelvane: ignoring sample rate %g from the host\n", rate);
    return false;
  }
  sampleRate_ = rate;
  sampleRateSource_.ChangeSampleRate(rate);
  return true;
}

void InstrumentBase::SetBlockSize(int frames) {
  // Zero or negative sizes are ignored, and larger ones are capped at 1 << 24 = 16777216 frames.
  if (frames > 0) blockSize_ = std::min(frames, 1 << 24);
}

void InstrumentBase::SetHostTime(const HostTime& time) {
  const bool usable = std::isfinite(time.tempo) && time.tempo > 0.0f;
  // An unusable tempo becomes 120 rather than being skipped, so listeners always hold a real
  // tempo. Start and Stop fire only when transportChanged is set, so steady playing does not
  // restart anything each block.
  tempoSource_.ChangeTempo(usable ? time.tempo : 120.0f);
  if (time.transportChanged) {
    if (time.playing) {
      transportSource_.Start();
    } else {
      transportSource_.Stop();
    }
  }
}

void InstrumentBase::Midi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, int frame) {
  // Frames a host puts before the block are treated as its first.
  HandleEvent(status & 0x0F, status & 0xF0, data1 & 0x7F, data2 & 0x7F, std::max(frame, 0));
}

void InstrumentBase::HandleEvent(int channel, int kind, int data1, int data2, int offset) {
  // The instrument's own decoding runs before listeners see the event.
  Decode(channel, kind, data1, data2, offset);
  ForwardEvent(channel, kind, data1, data2, offset);
}

// 20000 frames run as slices of 8192, 8192 and 3616, each written at offset done into every
// output. The denormal guard covers the whole call and restores the caller's mode on return.
void InstrumentBase::Process(float* const* outputs, int frames) {
  if (frames <= 0 || outputs == nullptr) return;
  DenormalGuard denormals;
  for (int done = 0; done < frames;) {
    const int n = std::min(frames - done, kMaxBlockFrames);
    bufferListenerHost_.NotifyBeforeBlock();
    for (int pair = 0; pair < identity_.stereoOutputPairs; ++pair) {
      float* left = outputs[2 * pair];
      float* right = outputs[2 * pair + 1];
      // Each half present is zeroed even when its partner is missing.
      if (left != nullptr) std::memset(left + done, 0, sizeof(float) * static_cast<std::size_t>(n));
      if (right != nullptr) std::memset(right + done, 0, sizeof(float) * static_cast<std::size_t>(n));
      if (left == nullptr || right == nullptr) continue;  // a half pair is left silent
      RenderBlock(left + done, right + done, n, pair);
    }
    bufferListenerHost_.NotifyAfterBlock();
    done += n;
  }
}

void InstrumentBase::NotifyHost(int index, float normalised) {
  // With no host link set, the report is dropped.
  if (HostLink* link = hostLink()) link->Automate(index, normalised);
}

void InstrumentBase::NotifyHostGesture(int index, bool begin) {
  if (HostLink* link = hostLink()) link->Gesture(index, begin);
}

void InstrumentBase::CreateNotes() {
  // Clearing first lets a second call rebuild the pool. The back-pointer is set before Initialise,
  // so a note can reach its instrument from there.
  notes_.clear();
  notes_.reserve(static_cast<std::size_t>(noteCount_));
  for (int i = 0; i < noteCount_; ++i) {
    notes_.push_back(CreateNote(i));
    notes_.back()->instrument = this;
    notes_.back()->Initialise();
  }
}
