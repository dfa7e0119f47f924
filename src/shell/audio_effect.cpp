/*
 * Bridges a host's VST2 calls, made through the plain AEffect struct, to an AudioEffectX object.
 * The constructor fills that struct with the thunks below and stores the object in it. Each thunk
 * looks the object up again with FromEffect and forwards the call. Every forwarding thunk catches
 * exceptions, so a throw ends as a returned 0 or a skipped call on the host's side. The effClose
 * opcode ends the object's life, and the object owns the editor handed to setEditor.
 */
#include "shell/audio_effect.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

vst2::VstIntPtr DispatchThunk(vst2::AEffect* e, vst2::VstInt32 opcode, vst2::VstInt32 index,
                              vst2::VstIntPtr value, void* ptr, float opt) {
  AudioEffectX* effect = AudioEffectX::FromEffect(e);
  if (effect == nullptr) return 0;
  try {
    // The object still sees effClose before it is deleted, and nothing touches it afterwards. The
    // host gets 1 here rather than the dispatcher's own result.
    if (opcode == vst2::effClose) {
      effect->dispatcher(opcode, index, value, ptr, opt);
      delete effect;
      return 1;
    }
    return effect->dispatcher(opcode, index, value, ptr, opt);
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "Zelvane: opcode %d failed: %s\n", opcode, ex.what());
  } catch (...) {
    std::fprintf(stderr, "Zelvane: opcode %d failed\n", opcode);
  }
  return 0;
}

void ProcessReplacingThunk(vst2::AEffect* e, float** inputs, float** outputs,
                           vst2::VstInt32 frames) {
  AudioEffectX* effect = AudioEffectX::FromEffect(e);
  if (effect == nullptr) return;
  try {
    // A throw here drops the rest of the block, leaving whatever the outputs already held.
    effect->processReplacing(inputs, outputs, frames);
  } catch (...) {
    // The audio path throws nothing; this only keeps a fault out of the host.
  }
}

// The deprecated accumulating and double-precision calls do nothing.
void ProcessThunk(vst2::AEffect*, float**, float**, vst2::VstInt32) {}
void ProcessDoubleThunk(vst2::AEffect*, double**, double**, vst2::VstInt32) {}

void SetParameterThunk(vst2::AEffect* e, vst2::VstInt32 index, float value) {
  AudioEffectX* effect = AudioEffectX::FromEffect(e);
  if (effect == nullptr) return;
  try {
    effect->setParameter(index, value);
  } catch (...) {
  }
}

float GetParameterThunk(vst2::AEffect* e, vst2::VstInt32 index) {
  AudioEffectX* effect = AudioEffectX::FromEffect(e);
  if (effect == nullptr) return 0.0f;
  try {
    return effect->getParameter(index);
  } catch (...) {
    return 0.0f;
  }
}

}  // namespace

void CopyToHost(void* buffer, const char* text, std::size_t capacity) {
  if (buffer == nullptr || capacity == 0) return;
  char* out = static_cast<char*>(buffer);
  // At most capacity - 1 bytes are taken, leaving room for the terminator: with capacity 8,
  // "Feedback" comes out as "Feedbac".
  const std::size_t n = strnlen(text, capacity - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

AudioEffectX::AudioEffectX(vst2::audioMasterCallback audioMaster, int numPrograms, int numParams)
    : audioMaster_(audioMaster), numPrograms_(numPrograms), numParams_(numParams) {
  // All six callbacks point at the thunks above, and object carries this instance so they can
  // reach it.
  cEffect_.magic = vst2::kEffectMagic;
  cEffect_.dispatcher = &DispatchThunk;
  cEffect_.process = &ProcessThunk;
  cEffect_.setParameter = &SetParameterThunk;
  cEffect_.getParameter = &GetParameterThunk;
  cEffect_.numPrograms = numPrograms;
  cEffect_.numParams = numParams;
  cEffect_.numInputs = 1;
  cEffect_.numOutputs = 2;
  cEffect_.ioRatio = 1.0f;
  cEffect_.object = this;
  cEffect_.version = 1;
  cEffect_.processReplacing = &ProcessReplacingThunk;
  cEffect_.processDoubleReplacing = &ProcessDoubleThunk;
}

AudioEffectX::~AudioEffectX() { delete editorLoader_; }

void AudioEffectX::setEditor(AEffEditor* editor) {
  // The previous editor is freed first, so a second call replaces it. Passing null also clears the
  // has-editor flag.
  delete editorLoader_;
  editorLoader_ = editor;
  setFlag(vst2::effFlagsHasEditor, editor != nullptr);
}

void AudioEffectX::setFlag(vst2::VstInt32 flag, bool state) {
  if (state) {
    cEffect_.flags |= flag;
  } else {
    cEffect_.flags &= ~flag;
  }
}

void AudioEffectX::isSynth(bool state) { setFlag(vst2::effFlagsIsSynth, state); }
void AudioEffectX::canProcessReplacing(bool state) { setFlag(vst2::effFlagsCanReplacing, state); }
void AudioEffectX::programsAreChunks(bool state) { setFlag(vst2::effFlagsProgramChunks, state); }

vst2::VstIntPtr AudioEffectX::callHost(vst2::VstInt32 opcode, vst2::VstInt32 index,
                                       vst2::VstIntPtr value, void* ptr, float opt) {
  // Without a host callback, for example when constructed with null, every call answers 0.
  if (audioMaster_ == nullptr) return 0;
  return audioMaster_(&cEffect_, opcode, index, value, ptr, opt);
}

vst2::VstIntPtr AudioEffectX::dispatcher(vst2::VstInt32 /*opcode*/, vst2::VstInt32 /*index*/,
                                         vst2::VstIntPtr /*value*/, void* /*ptr*/,
                                         float /*opt*/) {
  // The base answers 0 to every opcode, the same value the dispatch thunk returns after an
  // exception.
  return 0;
}
