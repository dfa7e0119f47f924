/*
 * Adapts an InstrumentBase to the host's interface. The constructor copies the instrument's
 * identity into the AEffect and registers the adapter as the instrument's HostLink; the destructor
 * closes the editor and unregisters before the instrument is destroyed. The dispatcher maps each
 * opcode it handles onto one instrument or editor call and answers 0 for the others. MIDI arrives
 * through effProcessEvents, and processReplacing refreshes the host time before each render.
 * Automation, gestures and editor resizes flow back through callHost.
 */
#include "shell/vst_base.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "shell/editor_commands.h"


// The parameter count is read before instrument is moved, because the base class is built first;
// the program count is 0 because state travels as chunks.
VstBase::VstBase(vst2::audioMasterCallback audioMaster, std::unique_ptr<InstrumentBase> instrument)
    : AudioEffectX(audioMaster, 0, instrument->identity().numParams), instrument_(std::move(instrument)) {
  const PluginIdentity& id = instrument_->identity();
  // Channel counts double the pairs: one stereo output pair gives 2 outputs.
  setNumInputs(2 * id.stereoInputPairs);
  setNumOutputs(2 * id.stereoOutputPairs);
  setUniqueID(id.uniqueId);
  isSynth(id.isSynth);
  canProcessReplacing(true);
  programsAreChunks(true);
  instrument_->SetHostLink(this);
}

VstBase::~VstBase() {
  // The editor may still use the instrument, so it closes while the instrument exists; the link is
  // then cleared so the instrument no longer calls back into this adapter.
  if (AEffEditor* editor = editorLoader()) editor->close();
  instrument_->SetHostLink(nullptr);
  instrument_.reset();
}

void VstBase::Automate(int index, float normalised) {
  callHost(vst2::audioMasterAutomate, index, 0, nullptr, normalised);
}

void VstBase::Gesture(int index, bool begin) {
  callHost(begin ? vst2::audioMasterBeginEdit : vst2::audioMasterEndEdit, index, 0, nullptr, 0.0f);
}

// The host's answer is 0 when it did not resize.
bool VstBase::ResizeEditor(int width, int height) {
  return callHost(vst2::audioMasterSizeWindow, width, height) != 0;
}

void VstBase::setParameter(vst2::VstInt32 index, float value) { instrument_->SetFromHost(index, value); }

float VstBase::getParameter(vst2::VstInt32 index) { return instrument_->GetForHost(index); }

vst2::VstIntPtr VstBase::dispatcher(vst2::VstInt32 opcode, vst2::VstInt32 index,
                                    vst2::VstIntPtr value, void* ptr, float opt) {
  switch (opcode) {
    case vst2::effGetProgram:
      return 0;
    case vst2::effGetProgramName:
      CopyToHost(ptr, "");
      return 0;
    case vst2::effGetParamLabel:
    // Both opcodes read one ValueDisplay; an unknown index uses a default ValueDisplay. The text
    // is cut to 7 characters plus the terminating zero.
    case vst2::effGetParamDisplay: {
      // The texts of the editor's value tip; hosts copy no more than 8 bytes.
      const Parameter* p = instrument_->Automatable(index);
      const ValueDisplay shown = p != nullptr ? p->Display() : ValueDisplay{};
      CopyToHost(ptr, (opcode == vst2::effGetParamLabel ? shown.unit : shown.text).c_str(),
                 vst2::kVstMaxParamStrLen);
      return 0;
    }
    case vst2::effGetParamName: {
      Parameter* p = instrument_->Automatable(index);
      CopyToHost(ptr, p != nullptr ? p->HostName().c_str() : "");
      return 0;
    }
    case vst2::effSetSampleRate:
      // The rate is stored only when the instrument accepts it, so getSampleRate keeps the last
      // accepted value.
      if (instrument_->SetSampleRate(opt)) sampleRate_ = opt;
      return 0;
    case vst2::effSetBlockSize:
      // Sizes of 0 or below are ignored and sizes above 1 << 24 (16777216) are clamped; blockSize_
      // then mirrors whatever size the instrument keeps.
      if (value > 0) instrument_->SetBlockSize(static_cast<int>(std::min<vst2::VstIntPtr>(value, 1 << 24)));
      blockSize_ = instrument_->blockSize();
      return 0;
    case vst2::effMainsChanged:
      // A nonzero value means the plug-in is switched on, and at that point it asks the host for
      // MIDI.
      if (value != 0) callHost(vst2::audioMasterWantMidi, 0, 1);
      return 0;
    case vst2::effEditGetRect: {
      if (ptr == nullptr) return 0;
      vst2::ERect* rect = nullptr;
      // ptr is the host's ERect**; it receives the loader's rectangle, which outlives the call,
      // and the answer is 1 only when one was given.
      if (editorLoader_ == nullptr || !editorLoader_->getRect(&rect) || rect == nullptr) return 0;
      *static_cast<vst2::ERect**>(ptr) = rect;
      return 1;
    }
    case vst2::effEditOpen:
      if (editorLoader_ == nullptr) return 0;
      return editorLoader_->open(ptr) ? 1 : 0;
    case vst2::effEditClose:
      if (editorLoader_ != nullptr) editorLoader_->close();
      // The instrument gets its user-interface idle here as well, as it does on effEditIdle and
      // effIdle.
      instrument_->UserInterfaceIdle();
      return 0;
    case vst2::effEditKeyDown:
      return editorLoader_ != nullptr &&
                     editorLoader_->onKeyDown(index, static_cast<int>(value), static_cast<int>(opt))
                 ? 1
                 : 0;
    case vst2::effEditIdle:
      if (editorLoader_ != nullptr) editorLoader_->idle();
      instrument_->UserInterfaceIdle();
      return 0;
    case vst2::effIdle:
      instrument_->UserInterfaceIdle();
      return 0;
    case vst2::effVendorSpecific:
      // Any other vendor-specific index, or a missing editor, keeps the default answer 0.
      if (index == editor_commands::kTag && editorLoader_ != nullptr) {
        return editorLoader_->command(value, ptr, opt);
      }
      return 0;
    case vst2::effIdentify:
      return vst2::FourCC('N', 'v', 'E', 'f');
    case vst2::effGetChunk: {
      PluginState* state = instrument_->state();
      if (ptr == nullptr || state == nullptr) return 0;
      // The pointer given to the host points into the string GetState returns by reference, so it
      // stays valid only while that string does; the answer is its length.
      const std::string& text = state->GetState();
      *static_cast<const void**>(ptr) = text.data();
      return static_cast<vst2::VstIntPtr>(text.size());
    }
    case vst2::effSetChunk:
      if (instrument_->state() == nullptr) return 0;
      // A null pointer or a size of 0 or below is logged and refused without touching the state.
      if (ptr == nullptr || value <= 0) {
        std::fprintf(stderr, "Zelvane: ignoring an empty state chunk from the host\n");
        return 0;
      }
      // 0 tells the host the chunk was refused; the state is then unchanged.
      return instrument_->state()->SetState(ptr, static_cast<std::size_t>(value)) ? 1 : 0;
    case vst2::effProcessEvents:
      ProcessEvents(static_cast<const vst2::VstEvents*>(ptr));
      // The events are always reported as taken.
      return 1;
    case vst2::effCanBeAutomated:
      return 1;
    case vst2::effGetPlugCategory:
      // A synth-flagged plug-in reports the synth category; any other reports effect.
      return (getAeffect()->flags & vst2::effFlagsIsSynth) ? vst2::kPlugCategSynth
                                                          : vst2::kPlugCategEffect;
    case vst2::effGetEffectName:
    case vst2::effGetProductString:
      CopyToHost(ptr, instrument_->effectName().c_str());
      return 1;
    case vst2::effGetVendorString:
      CopyToHost(ptr, instrument_->vendorName().c_str());
      return 1;
    case vst2::effGetVendorVersion:
    case vst2::effGetTailSize:
      return 0;
    case vst2::effGetVstVersion:
      // 2400 is version 2.4 in the interface's numbering.
      return 2400;
    case vst2::effCanDo: {
      // Only the two MIDI receive queries answer 1; everything else, a null text included, answers
      // -1, the interface's "cannot do".
      if (ptr == nullptr) return -1;
      const char* text = static_cast<const char*>(ptr);
      return std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0 ? 1 : -1;
    }
    default:
      return 0;  // programs, speaker arrangement, offline, bypass: the defaults
  }
}

void VstBase::ReadHostTime() {
  const auto* time = reinterpret_cast<const vst2::VstTimeInfo*>(
      callHost(vst2::audioMasterGetTime, 0, 0x403));
  HostTime t;
  if (time != nullptr) {
    // Tempo is taken only when it is finite and above zero; otherwise HostTime keeps its default
    // tempo.
    if (time->tempo != 0.0 && std::isfinite(time->tempo) && time->tempo > 0.0) t.tempo = static_cast<float>(time->tempo);
    t.transportChanged = (time->flags & vst2::kVstTransportChanged) != 0;
    t.playing = (time->flags & vst2::kVstTransportPlaying) != 0;
  }
  instrument_->SetHostTime(t);
}

// Null and non-MIDI entries are skipped; each MIDI event passes its status, two data bytes and its
// frame offset within the block.
void VstBase::ProcessEvents(const vst2::VstEvents* events) {
  if (events == nullptr) return;
  for (vst2::VstInt32 i = 0; i < events->numEvents; ++i) {
    const vst2::VstEvent* e = events->events[i];
    if (e == nullptr || e->type != vst2::kVstMidiType) continue;
    const auto* midi = reinterpret_cast<const vst2::VstMidiEvent*>(e);
    instrument_->Midi(static_cast<std::uint8_t>(midi->midiData[0]), static_cast<std::uint8_t>(midi->midiData[1]),
                      static_cast<std::uint8_t>(midi->midiData[2]), midi->deltaFrames);
  }
}

void VstBase::processReplacing(float** /*inputs*/, float** outputs, vst2::VstInt32 frames) {
  // With no frames or no output array nothing renders and the host time is not read; the inputs
  // are never used.
  if (frames <= 0 || outputs == nullptr) return;
  ReadHostTime();
  instrument_->Process(outputs, frames);
}
