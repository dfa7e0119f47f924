// The VST 2 adapter: the AEffect a host loads, over an instrument that knows
// no plug-in format. It answers the dispatcher from the instrument (names,
// texts, state, sample rate), decodes the host's MIDI events, reads the
// host's time before each render, and passes automation, gestures and the
// editor's size requests back through the host callback.
// Thread: dispatcher on the user-interface thread (effProcessEvents on the
// audio thread); processReplacing on the audio thread.
#pragma once

#include <memory>

#include "core/host_link.h"
#include "core/instrument_base.h"
#include "shell/audio_effect.h"

class VstBase : public AudioEffectX, public HostLink {
 public:
  VstBase(vst2::audioMasterCallback audioMaster, std::unique_ptr<InstrumentBase> instrument);
  // Closes the editor before the instrument goes.
  ~VstBase() override;

  InstrumentBase& instrument() const { return *instrument_; }

  vst2::VstIntPtr dispatcher(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value,
                             void* ptr, float opt) override;
  void processReplacing(float** inputs, float** outputs, vst2::VstInt32 frames) override;
  void setParameter(vst2::VstInt32 index, float value) override;
  float getParameter(vst2::VstInt32 index) override;

  void Automate(int index, float normalised) override;
  void Gesture(int index, bool begin) override;
  bool ResizeEditor(int width, int height) override;

 private:
  void ReadHostTime();
  void ProcessEvents(const vst2::VstEvents* events);

  std::unique_ptr<InstrumentBase> instrument_;
};
