// The LV2 adapter's instance: an instrument that knows no plug-in format,
// its ports, and the LV2 calls turned into the instrument's (control ports
// into parameter values, the atom sequence into timed MIDI and the host's
// tempo and transport, the state as the patch body, the worker for the
// instrument's idle work). Its HostLink queues the editor's parameter
// changes for the UI, which hands them to the host.
// Thread: instantiate, state, activate and cleanup on the host's main
// thread; run on the audio thread; work on the host's worker thread; the
// UI's calls on the host's user-interface thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include "core/host_link.h"
#include "core/instrument_base.h"
#include "lv2/lv2_ports.h"

class Lv2Instrument : public HostLink {
 public:
  // Null features are allowed where the host gave none; urid:map is needed.
  Lv2Instrument(std::unique_ptr<InstrumentBase> instrument, double sampleRate, const LV2_Feature* const* features);
  ~Lv2Instrument() override;

  bool ok() const { return map_ != nullptr; }
  InstrumentBase& instrument() const { return *instrument_; }

  void ConnectPort(std::uint32_t port, void* data);
  void Run(std::uint32_t frames);
  LV2_State_Status Save(LV2_State_Store_Function store, LV2_State_Handle handle);
  LV2_State_Status Restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);
  LV2_Worker_Status Work();

  // The HostLink: what the editor moved goes to the UI, which tells the host.
  void Automate(int index, float normalised) override;
  void Gesture(int index, bool begin) override;
  bool ResizeEditor(int width, int height) override;

  // The UI's side, on its thread: the changed parameters as port values,
  // each once, between the begin and end of their gestures (touch is told
  // of those); and the UI's resize call while one is shown.
  void TakeChangedPorts(const std::function<void(int port, float value)>& write,
                        const std::function<void(int port, bool grabbed)>& touch);
  void SetResizer(std::function<bool(int, int)> resize) { resizer_ = std::move(resize); }

 private:
  void ReadEvents();

  std::unique_ptr<InstrumentBase> instrument_;
  LV2_URID_Map* map_ = nullptr;
  LV2_Worker_Schedule* schedule_ = nullptr;
  struct Urids {
    LV2_URID midiEvent = 0, atomObject = 0, atomBlank = 0, atomFloat = 0, atomDouble = 0, atomInt = 0,
             atomLong = 0, atomChunk = 0, timePosition = 0, timeBpm = 0, timeSpeed = 0, patch = 0;
  } urid_;
  std::array<const float*, lv2ports::kControls> controls_{};
  std::array<float, lv2ports::kControls> seen_{};  // the port values last applied
  const LV2_Atom_Sequence* midiIn_ = nullptr;
  float* left_ = nullptr;
  float* right_ = nullptr;
  float tempo_ = 120.0f;
  bool playing_ = false, transportChanged_ = false;
  std::uint64_t framesSinceWork_ = 0;
  std::atomic<bool> workPending_{false};
  std::array<std::atomic<float>, lv2ports::kControls> changed_{};
  std::array<std::atomic<bool>, lv2ports::kControls> dirty_{};
  std::array<std::atomic<bool>, lv2ports::kControls> begun_{}, ended_{};
  std::function<bool(int, int)> resizer_;
};
