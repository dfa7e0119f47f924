/*
 * Adapts an instrument with no plug-in format of its own to the LV2 calls. The constructor
 * resolves the URIDs and the worker schedule. Each Run then does four things in order: it applies
 * control ports that moved, reads the atom sequence into timed MIDI and tempo/transport, processes
 * audio, and after each second of audio schedules the instrument's idle work on the worker.
 * Changes from the editor arrive through Automate and Gesture as per-port atomic slots, and the UI
 * thread drains them with TakeChangedPorts. Save and Restore carry the whole state as one chunk
 * under the patch URID.
 */
#include "lv2/lv2_instrument.h"

#include <cmath>
#include <cstring>
#include <string>

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>

#include "core/plugin_state.h"
#include "params/parameter.h"

namespace {

// Once a second of audio the instrument's idle work (keeping learned
// controllers) runs on the host's worker thread.
constexpr double kWorkSeconds = 1.0;

// Searches the host's null-terminated feature list linearly. It returns null when the list itself
// is null or no URI matches.
const void* Feature(const LV2_Feature* const* features, const char* uri) {
  for (int i = 0; features != nullptr && features[i] != nullptr; ++i) {
    if (std::strcmp(features[i]->URI, uri) == 0) return features[i]->data;
  }
  return nullptr;
}

}  // namespace

Lv2Instrument::Lv2Instrument(std::unique_ptr<InstrumentBase> instrument, double sampleRate,
                             const LV2_Feature* const* features)
    : instrument_(std::move(instrument)) {
  // Only the map is required. Without it ok() is false, and Instantiate discards the instance.
  map_ = static_cast<LV2_URID_Map*>(const_cast<void*>(Feature(features, LV2_URID__map)));
  schedule_ = static_cast<LV2_Worker_Schedule*>(const_cast<void*>(Feature(features, LV2_WORKER__schedule)));
  if (map_ != nullptr) {
    auto map = [this](const char* uri) { return map_->map(map_->handle, uri); };
    // The initializer is positional, so the URIs must stay in the same order as the fields of
    // Urids.
    urid_ = {map(LV2_MIDI__MidiEvent), map(LV2_ATOM__Object), map(LV2_ATOM__Blank), map(LV2_ATOM__Float),
             map(LV2_ATOM__Double), map(LV2_ATOM__Int), map(LV2_ATOM__Long), map(LV2_ATOM__Chunk),
             map(LV2_TIME__Position), map(LV2_TIME__beatsPerMinute), map(LV2_TIME__speed),
             map(lv2ports::kPatchUri)};
  }
  instrument_->SetSampleRate(static_cast<float>(sampleRate));
  for (int i = 0; i < lv2ports::kControls; ++i) {
    const Parameter* p = instrument_->Automatable(i);
    // Seeds each slot with the parameter's current value. A port the host holds at that same value
    // is then not re-applied by the first Run.
    seen_[static_cast<std::size_t>(i)] = p != nullptr ? p->GetValue() : 0.0f;
  }
  instrument_->SetHostLink(this);
}

Lv2Instrument::~Lv2Instrument() {
  // Clears the link before teardown, so the instrument no longer reports changes to this object
  // while it is being destroyed.
  instrument_->SetHostLink(nullptr);
  // What was learned last is kept: the idle work, once more, here.
  instrument_->UserInterfaceIdle();
}

// Control ports use indices 0 to kControls-1; any other unknown index is ignored. A pointer may be
// null until the host connects it, and Run and ReadEvents check for that.
void Lv2Instrument::ConnectPort(std::uint32_t port, void* data) {
  if (port < lv2ports::kControls) {
    controls_[port] = static_cast<const float*>(data);
  } else if (port == lv2ports::kMidiIn) {
    midiIn_ = static_cast<const LV2_Atom_Sequence*>(data);
  } else if (port == lv2ports::kOutLeft) {
    left_ = static_cast<float*>(data);
  } else if (port == lv2ports::kOutRight) {
    right_ = static_cast<float*>(data);
  }
}

void Lv2Instrument::ReadEvents() {
  if (midiIn_ == nullptr) return;
  LV2_ATOM_SEQUENCE_FOREACH(midiIn_, ev) {
    const int frame = static_cast<int>(ev->time.frames);
    // The first byte is the status byte, and missing data bytes pass as 0. A two-byte program
    // change, for example, reaches Midi with d2 = 0.
    if (ev->body.type == urid_.midiEvent && ev->body.size >= 1) {
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(ev + 1);
      const std::uint8_t d1 = ev->body.size > 1 ? bytes[1] : 0, d2 = ev->body.size > 2 ? bytes[2] : 0;
      instrument_->Midi(bytes[0], d1, d2, frame);
    } else if ((ev->body.type == urid_.atomObject || ev->body.type == urid_.atomBlank) &&
               reinterpret_cast<const LV2_Atom_Object*>(&ev->body)->body.otype == urid_.timePosition) {
      // Both atoms stay null when the position object lacks that key. The 0 argument ends the
      // key/pointer list.
      const LV2_Atom* bpm = nullptr;
      const LV2_Atom* speed = nullptr;
      lv2_atom_object_get(reinterpret_cast<const LV2_Atom_Object*>(&ev->body), urid_.timeBpm, &bpm, urid_.timeSpeed,
                          &speed, 0);
      // Accepts any of the four numeric atom types. An absent or differently typed atom keeps the
      // fallback, which is the value already held.
      auto number = [this](const LV2_Atom* a, double fallback) {
        if (a == nullptr) return fallback;
        if (a->type == urid_.atomFloat) return static_cast<double>(reinterpret_cast<const LV2_Atom_Float*>(a)->body);
        if (a->type == urid_.atomDouble) return reinterpret_cast<const LV2_Atom_Double*>(a)->body;
        if (a->type == urid_.atomInt) return static_cast<double>(reinterpret_cast<const LV2_Atom_Int*>(a)->body);
        if (a->type == urid_.atomLong) return static_cast<double>(reinterpret_cast<const LV2_Atom_Long*>(a)->body);
        return fallback;
      };
      tempo_ = static_cast<float>(number(bpm, tempo_));
      // Any speed above 0 counts as playing. A speed of 0 stops, and a missing speed keeps the
      // previous state.
      const bool playing = number(speed, playing_ ? 1.0 : 0.0) > 0.0;
      // Kept sticky across several position events in one cycle, so a stop and a restart within
      // one block still report a change. Run clears it once it has been handed on.
      transportChanged_ = transportChanged_ || playing != playing_;
      playing_ = playing;
    }
  }
}

void Lv2Instrument::Run(std::uint32_t frames) {
  // A port the host moved since it was last applied sets its parameter.
  for (int i = 0; i < lv2ports::kControls; ++i) {
    const float* port = controls_[static_cast<std::size_t>(i)];
    float& seen = seen_[static_cast<std::size_t>(i)];
    // Skips unconnected or non-finite ports and exact repeats. Only a real move by the host
    // overrides a value the editor or a restored state set.
    if (port == nullptr || !std::isfinite(*port) || *port == seen) continue;
    seen = *port;
    // The port carries the parameter's plain value, so it is normalized before it goes to
    // SetFromHost.
    if (const Parameter* p = instrument_->Automatable(i)) instrument_->SetFromHost(i, p->Normalize(seen));
  }
  // Events are read after the ports, so MIDI in this block sees the host's port values. Host time
  // is set before Process.
  ReadEvents();
  instrument_->SetHostTime({tempo_, transportChanged_, playing_});
  transportChanged_ = false;
  float* out[2] = {left_, right_};
  // Audio is rendered only when both outputs are connected.
  if (left_ != nullptr && right_ != nullptr) instrument_->Process(out, static_cast<int>(frames));
  framesSinceWork_ += frames;
  // Scheduled after one second of audio, for example 48000 frames at 48 kHz, and only if no job is
  // pending. The exchange admits one job at a time. On failure the pending flag is cleared, and
  // the next attempt waits another second because the counter was already reset.
  if (schedule_ != nullptr && framesSinceWork_ >= kWorkSeconds * instrument_->sampleRate() &&
      !workPending_.exchange(true)) {
    framesSinceWork_ = 0;
    if (schedule_->schedule_work(schedule_->handle, 0, nullptr) != LV2_WORKER_SUCCESS) workPending_ = false;
  }
}

// Runs on the worker thread. No response is sent, and clearing the flag afterwards allows the next
// job.
LV2_Worker_Status Lv2Instrument::Work() {
  instrument_->UserInterfaceIdle();
  workPending_ = false;
  return LV2_WORKER_SUCCESS;
}

LV2_State_Status Lv2Instrument::Save(LV2_State_Store_Function store, LV2_State_Handle handle) {
  PluginState* state = instrument_->state();
  if (state == nullptr || map_ == nullptr) return LV2_STATE_ERR_UNKNOWN;
  // The whole state is stored as one chunk under the patch key and marked plain data and portable.
  const std::string& body = state->GetState();
  return store(handle, urid_.patch, body.data(), body.size(), urid_.atomChunk,
               LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2Instrument::Restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
  PluginState* state = instrument_->state();
  if (state == nullptr || map_ == nullptr) return LV2_STATE_ERR_UNKNOWN;
  std::size_t size = 0;
  std::uint32_t type = 0, flags = 0;
  const void* data = retrieve(handle, urid_.patch, &size, &type, &flags);
  // A missing key or a non-chunk value means no saved state for this plug-in.
  if (data == nullptr || type != urid_.atomChunk) return LV2_STATE_ERR_NO_PROPERTY;
  if (!state->SetState(data, size)) return LV2_STATE_ERR_UNKNOWN;
  // The body's values stand: the ports' values as the host holds them now
  // count as applied, so only the host's later moves change a parameter.
  for (int i = 0; i < lv2ports::kControls; ++i) {
    const float* port = controls_[static_cast<std::size_t>(i)];
    const Parameter* p = instrument_->Automatable(i);
    seen_[static_cast<std::size_t>(i)] = port != nullptr ? *port : (p != nullptr ? p->GetValue() : 0.0f);
    // The UI tells the host the body's values.
    Automate(i, p != nullptr ? p->GetNormalized() : 0.0f);
  }
  return LV2_STATE_SUCCESS;
}

// Stores the value in the port's plain units. The release store of dirty publishes it to the UI
// thread's acquire exchange. Several moves before the UI looks keep only the last value.
void Lv2Instrument::Automate(int index, float normalised) {
  if (index < 0 || index >= lv2ports::kControls) return;
  const Parameter* p = instrument_->Automatable(index);
  if (p == nullptr) return;
  changed_[static_cast<std::size_t>(index)].store(p->Denormalize(normalised), std::memory_order_relaxed);
  dirty_[static_cast<std::size_t>(index)].store(true, std::memory_order_release);
}

// A begin and an end can both be pending at once when a gesture is quick.
void Lv2Instrument::Gesture(int index, bool begin) {
  if (index < 0 || index >= lv2ports::kControls) return;
  (begin ? begun_ : ended_)[static_cast<std::size_t>(index)].store(true, std::memory_order_release);
}

// Reports false while no UI has installed a resizer.
bool Lv2Instrument::ResizeEditor(int width, int height) { return resizer_ && resizer_(width, height); }

void Lv2Instrument::TakeChangedPorts(const std::function<void(int, float)>& write,
                                     const std::function<void(int, bool)>& touch) {
  for (int i = 0; i < lv2ports::kControls; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // A gesture that began and ended since the last look still frames its value.
    const bool began = begun_[k].exchange(false, std::memory_order_acquire);
    const bool ended = ended_[k].exchange(false, std::memory_order_acquire);
    if (began) touch(i, true);
    // The exchange clears the flag, so each change is written once, between the touch begin and
    // end sent above.
    if (dirty_[k].exchange(false, std::memory_order_acquire)) write(i, changed_[k].load(std::memory_order_relaxed));
    if (ended) touch(i, false);
  }
}
