/*
 * Loads a VST 2 plug-in library, makes an instance by calling its entry point with the static
 * Callback, and drives it through the AEffect's dispatcher, setParameter, getParameter and
 * processReplacing. Callback finds the owning PluginInstance through the AEffect's resvd1, or
 * through a thread-local while the entry point runs. Automation, edit gestures and window size
 * requests from the plug-in are queued under automationMutex_ and drained by the Take methods.
 * Time info is built on request from the transport, which AdvanceTime and SetPlaying change. Start
 * sends the opening calls; the destructor sends effClose.
 */
#include "plugin_host.h"

#include <dlfcn.h>

#include <cstring>
#include <string_view>

namespace zhost {
namespace {

// The answer to audioMasterVersion, shared by every instance and set by SetVersionAnswer.
std::atomic<vst2::VstIntPtr> gVersionAnswer{2400};

// The instance whose entry point is running: the plug-in calls back before
// its AEffect is known to us.
thread_local PluginInstance* tConstructing = nullptr;

// Stops at the first NUL or after size bytes, so a buffer the plug-in left unterminated is still
// read within its bounds.
std::string Terminated(const char* buffer, std::size_t size) {
  return std::string(buffer, strnlen(buffer, size));
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) : path_(path) {
  // RTLD_NOW resolves every symbol at load, so an unresolved one fails here; RTLD_LOCAL keeps the
  // library's symbols out of later lookups.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    throw HostError("cannot load plug-in " + path + ": " + (why ? why : "unknown error"));
  }
  void* symbol = dlsym(handle_, "VSTPluginMain");
  if (symbol == nullptr) symbol = dlsym(handle_, "main");
  if (symbol == nullptr) {
    // A throwing constructor runs no destructor, so the handle is closed here.
    dlclose(handle_);
    handle_ = nullptr;
    throw HostError(path + " is not a VST 2 plug-in (no VSTPluginMain or main)");
  }
  entry_ = reinterpret_cast<EntryProc>(symbol);
}

PluginLibrary::~PluginLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

void PluginInstance::SetVersionAnswer(vst2::VstIntPtr version) { gVersionAnswer = version; }

PluginInstance::PluginInstance(const PluginLibrary& library) {
  // Set before the entry point, because the plug-in may call back before it returns its AEffect.
  tConstructing = this;
  vst2::AEffect* effect = library.entry()(&PluginInstance::Callback);
  tConstructing = nullptr;
  if (effect == nullptr) throw HostError("the plug-in " + library.path() + " refused to start");
  if (effect->magic != vst2::kEffectMagic) throw HostError("the plug-in's AEffect has a bad magic");
  effect_ = effect;
  // Stored for Callback, which reads the instance back from resvd1.
  effect_->resvd1 = reinterpret_cast<vst2::VstIntPtr>(this);
}

PluginInstance::~PluginInstance() {
  if (effect_ != nullptr) effect_->dispatcher(effect_, vst2::effClose, 0, 0, nullptr, 0.0f);
}

void PluginInstance::Start(double sampleRate, int blockSize) {
  // Stored before any dispatch, so audioMasterGetSampleRate during these calls already answers
  // with the new rate.
  timeInfo_.sampleRate = sampleRate;
  Dispatch(vst2::effOpen);
  Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
  Dispatch(vst2::effSetBlockSize, 0, blockSize);
  // Turning mains on comes last, after the rate and block size are known.
  Dispatch(vst2::effMainsChanged, 0, 1);
}

vst2::VstIntPtr PluginInstance::Dispatch(vst2::VstInt32 opcode, vst2::VstInt32 index,
                                         vst2::VstIntPtr value, void* ptr, float opt) {
  return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string PluginInstance::EffectName() {
  char buffer[vst2::kVstMaxStringLength + 64] = {};
  Dispatch(vst2::effGetEffectName, 0, 0, buffer);
  return Terminated(buffer, sizeof buffer);
}

std::string PluginInstance::VendorString() {
  char buffer[vst2::kVstMaxStringLength + 64] = {};
  Dispatch(vst2::effGetVendorString, 0, 0, buffer);
  return Terminated(buffer, sizeof buffer);
}

std::string PluginInstance::ProductString() {
  char buffer[vst2::kVstMaxStringLength + 64] = {};
  Dispatch(vst2::effGetProductString, 0, 0, buffer);
  return Terminated(buffer, sizeof buffer);
}

std::string PluginInstance::ParameterName(int index) {
  char buffer[vst2::kVstMaxStringLength + 64] = {};
  Dispatch(vst2::effGetParamName, index, 0, buffer);
  return Terminated(buffer, sizeof buffer);
}

int PluginInstance::CanDo(const std::string& what) {
  return static_cast<int>(Dispatch(vst2::effCanDo, 0, 0, const_cast<char*>(what.c_str())));
}

void PluginInstance::SetParameter(int index, float normalised) {
  effect_->setParameter(effect_, index, normalised);
}

float PluginInstance::GetParameter(int index) { return effect_->getParameter(effect_, index); }

std::string PluginInstance::ParameterText(vst2::VstInt32 opcode, int index) {
  // Plug-ins in the wild write past the promised bytes: the room behind
  // them keeps such a write off our stack, and only the promised bytes are
  // taken.
  char text[kParamTextBytes + vst2::kVstMaxStringLength] = {};
  Dispatch(opcode, index, 0, text);
  // At most kParamTextBytes - 1 characters are taken, even when no NUL ends them.
  return Terminated(text, kParamTextBytes - 1);
}

std::string PluginInstance::ParameterDisplay(int index) {
  return ParameterText(vst2::effGetParamDisplay, index);
}

std::string PluginInstance::ParameterLabel(int index) {
  return ParameterText(vst2::effGetParamLabel, index);
}

// Exact names win; without one, names ending in " : " and the name match. "Cutoff" matches "Filter
// 1 : Cutoff" but not "FilterCutoff", and any exact "Cutoff" hides both.
std::vector<int> PluginInstance::FindParameters(const std::string& name) {
  static constexpr std::string_view kSeparator = " : ";
  std::vector<int> whole, ending;
  for (int i = 0; i < NumParams(); ++i) {
    const std::string candidate = ParameterName(i);
    if (candidate == name) {
      whole.push_back(i);
    } else if (candidate.size() >= name.size() + kSeparator.size() &&
               candidate.ends_with(name) &&
               std::string_view(candidate).substr(candidate.size() - name.size() - kSeparator.size(),
                                                  kSeparator.size()) == kSeparator) {
      ending.push_back(i);
    }
  }
  return whole.empty() ? ending : whole;
}

int PluginInstance::FindParameter(const std::string& name) {
  const std::vector<int> found = FindParameters(name);
  // -1 when no parameter matches and when several do.
  return found.size() == 1 ? found.front() : -1;
}

void PluginInstance::SendMidi(const std::vector<MidiMessage>& messages) {
  // One contiguous allocation: the VstEvents header with its pointer array,
  // then the events themselves.
  const std::size_t count = messages.size();
  // At least two pointer slots are reserved, even for zero or one message.
  const std::size_t pointers = count < 2 ? 2 : count;
  const std::size_t header = offsetof(vst2::VstEvents, events) + pointers * sizeof(vst2::VstEvent*);
  // Rounds up to a multiple of 16 so the events that follow are aligned: a 40-byte header takes
  // 48.
  const std::size_t headerAligned = (header + 15) & ~std::size_t{15};
  // The block lives in a member, so it stays valid after effProcessEvents returns, until the next
  // SendMidi reuses it.
  eventStorage_.assign(headerAligned + count * sizeof(vst2::VstMidiEvent), 0);
  auto* events = reinterpret_cast<vst2::VstEvents*>(eventStorage_.data());
  events->numEvents = static_cast<vst2::VstInt32>(count);
  auto* midi = reinterpret_cast<vst2::VstMidiEvent*>(eventStorage_.data() + headerAligned);
  for (std::size_t i = 0; i < count; ++i) {
    midi[i].type = vst2::kVstMidiType;
    midi[i].byteSize = sizeof(vst2::VstMidiEvent);
    midi[i].deltaFrames = messages[i].deltaFrames;
    for (int b = 0; b < 3; ++b) midi[i].midiData[b] = static_cast<char>(messages[i].bytes[b]);
    events->events[i] = reinterpret_cast<vst2::VstEvent*>(&midi[i]);
  }
  Dispatch(vst2::effProcessEvents, 0, 0, events);
}

void PluginInstance::Process(float* left, float* right, int frames) {
  float* outputs[2] = {left, right};
  ProcessRaw(nullptr, outputs, frames);
}

void PluginInstance::ProcessRaw(float** inputs, float** outputs, int frames) {
  effect_->processReplacing(effect_, inputs, outputs, frames);
}

void PluginInstance::AdvanceTime(int frames) { transport_.samplePos += frames; }

void PluginInstance::SetPlaying(bool playing) {
  // Flagged only on a real change, and reported once by the next time request.
  if (playing != transport_.playing) transportChanged_ = true;
  transport_.playing = playing;
}

std::vector<PluginInstance::AutomationEvent> PluginInstance::TakeAutomation() {
  std::lock_guard lock(automationMutex_);
  std::vector<AutomationEvent> taken;
  taken.swap(automation_);
  return taken;
}

std::optional<std::pair<int, int>> PluginInstance::TakeSizeRequest() {
  std::lock_guard lock(automationMutex_);
  // A newer request overwrites an older one, so only the latest is returned, and it is cleared.
  return std::exchange(sizeRequest_, std::nullopt);
}

std::vector<PluginInstance::EditEvent> PluginInstance::TakeEdits() {
  std::lock_guard lock(automationMutex_);
  std::vector<EditEvent> taken;
  taken.swap(edits_);
  return taken;
}

vst2::VstIntPtr PluginInstance::Callback(vst2::AEffect* effect, vst2::VstInt32 opcode,
                                         vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr,
                                         float opt) {
  // Answered before any lookup, so it works even when no instance can be found.
  if (opcode == vst2::audioMasterVersion) return gVersionAnswer.load();
  PluginInstance* self = nullptr;
  // resvd1 is set once the constructor has the AEffect; until then the instance being constructed
  // on this thread is used.
  if (effect != nullptr && effect->resvd1 != 0) {
    self = reinterpret_cast<PluginInstance*>(effect->resvd1);
  } else {
    self = tConstructing;
  }
  // Calls that reach no instance get 0.
  if (self == nullptr) return 0;
  return self->HandleCallback(opcode, index, value, ptr, opt);
}

vst2::VstIntPtr PluginInstance::HandleCallback(vst2::VstInt32 opcode, vst2::VstInt32 index,
                                               vst2::VstIntPtr value, void* ptr, float opt) {
  (void)value;
  switch (opcode) {
    case vst2::audioMasterAutomate: {
      // The lock is ours alone and short; a real host queues these too.
      std::lock_guard lock(automationMutex_);
      automation_.push_back({index, opt});
      // Kept twice: automation_ holds values alone, and edits_ keeps them in order with the begin
      // and end gestures.
      edits_.push_back({EditEvent::kAutomate, index, opt});
      return 0;
    }
    case vst2::audioMasterBeginEdit:
    case vst2::audioMasterEndEdit: {
      std::lock_guard lock(automationMutex_);
      edits_.push_back({opcode == vst2::audioMasterBeginEdit ? EditEvent::kBegin : EditEvent::kEnd,
                        index, 0.0f});
      return 1;
    }
    case vst2::audioMasterCurrentId:
      // 0 while the entry point is still running, since effect_ is not yet set.
      return effect_ != nullptr ? effect_->uniqueID : 0;
    case vst2::audioMasterSizeWindow: {
      // index is the width and value the height; a size that is not positive is refused.
      if (index <= 0 || value <= 0) return 0;
      std::lock_guard lock(automationMutex_);
      sizeRequest_ = {index, static_cast<int>(value)};
      return 1;
    }
    case vst2::audioMasterWantMidi:
      ++wantMidi_;
      return 1;
    case vst2::audioMasterGetTime: {
      ++timeRequests_;
      if (!transport_.provideTimeInfo) return 0;
      timeInfo_.samplePos = transport_.samplePos;
      timeInfo_.tempo = transport_.tempo;
      // Quarter notes are seconds times beats per second: 96000 samples at 48000 Hz and 120 BPM
      // give 2 s times 2, which is 4.
      timeInfo_.ppqPos = timeInfo_.sampleRate > 0
                             ? transport_.samplePos / timeInfo_.sampleRate * transport_.tempo / 60.0
                             : 0.0;
      timeInfo_.timeSigNumerator = 4;
      timeInfo_.timeSigDenominator = 4;
      timeInfo_.flags = vst2::kVstTempoValid | vst2::kVstPpqPosValid | vst2::kVstTimeSigValid;
      if (transport_.playing) timeInfo_.flags |= vst2::kVstTransportPlaying;
      if (transportChanged_) {
        timeInfo_.flags |= vst2::kVstTransportChanged;
        transportChanged_ = false;
      }
      // A pointer to a member: it stays valid while the instance lives and is rewritten by each
      // request.
      return reinterpret_cast<vst2::VstIntPtr>(&timeInfo_);
    }
    case vst2::audioMasterGetSampleRate:
      // Returned as an integer, so a fractional rate loses its fraction.
      return static_cast<vst2::VstIntPtr>(timeInfo_.sampleRate);
    case vst2::audioMasterGetCurrentProcessLevel:
      return 0;
    case vst2::audioMasterGetVendorString:
      if (ptr != nullptr) std::strcpy(static_cast<char*>(ptr), "Zelvane");
      return 1;
    case vst2::audioMasterGetProductString:
      if (ptr != nullptr) std::strcpy(static_cast<char*>(ptr), "zelvane-render");
      return 1;
    case vst2::audioMasterGetVendorVersion:
      return 1;
    case vst2::audioMasterCanDo: {
      const char* what = static_cast<const char*>(ptr);
      if (what == nullptr) return 0;
      // Only these three host abilities are claimed; anything else answers 0.
      if (std::strcmp(what, "sendVstEvents") == 0 || std::strcmp(what, "sendVstMidiEvent") == 0 ||
          std::strcmp(what, "sendVstTimeInfo") == 0)
        return 1;
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace zhost
