#include "engine/instrument/zelvane.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

PluginIdentity ZelvaneIdentity(const InstanceOptions& options) {
  PluginIdentity id;
  id.numParams = Zelvane::kNumParams;
  id.stereoInputPairs = 0;
  id.stereoOutputPairs = 1;
  id.isSynth = true;
  id.uniqueId = FourCharCode('T', 'v', 'Z', '1');
  id.effectName = "Zelvane";
  id.vendorName = "Tarvenn Audio";
  id.moduleName = options.moduleName;
  return id;
}

constexpr const char* kSemitones = "st";

struct ProxySpec {
  int line, index;
  float start, end;
  int type, curve;
  const char* unit = "";
};
constexpr std::array<ProxySpec, Zelvane::kProxies> kProxySpecs = {{
    {1, 0, -36, 36, Parameter::kInteger, Parameter::kLinear, kSemitones},   // pitch offset
    {1, 1, -1, 1, Parameter::kContinuous, Parameter::kLinear, kSemitones},  // fine pitch
    {1, 2, -1, 1, Parameter::kContinuous, Parameter::kLinear},
    {1, 3, 0, 2, Parameter::kContinuous, Parameter::kLinear, kSemitones},  // unison detune
    {1, 4, 0, 1, Parameter::kContinuous, Parameter::kLinear},
    {3, 0, 0, 1, Parameter::kContinuous, Parameter::kLinear},
    {3, 1, 0, 2, Parameter::kInteger, Parameter::kLinear},
    {3, 2, 1, 50, Parameter::kContinuous, Parameter::kLinear},
    {2, 0, -1, 1, Parameter::kContinuous, Parameter::kLinear},
    {2, 1, -1, 1, Parameter::kContinuous, Parameter::kLinear},
    {2, 2, 0, 1, Parameter::kContinuous, Parameter::kLinear},
    {5, 0, 0, 1, Parameter::kContinuous, Parameter::kLinear},
    {5, 1, 0, 1, Parameter::kContinuous, Parameter::kLinear},
    {5, 2, 0, 1, Parameter::kContinuous, Parameter::kLinear},
    {5, 3, 0, 1, Parameter::kContinuous, Parameter::kCubic},
    {4, 0, 0, 1, Parameter::kContinuous, Parameter::kLinear},
    {4, 1, 0, 5, Parameter::kContinuous, Parameter::kLinear},
    {4, 2, 0, 3, Parameter::kInteger, Parameter::kLinear},
    {4, 3, 0, 1, Parameter::kContinuous, Parameter::kLinear},
    {4, 4, 0, 5, Parameter::kContinuous, Parameter::kLinear},
    {4, 5, 0, 3, Parameter::kInteger, Parameter::kLinear},
}};

thread_local int automationDeferral = 0;

// Gesture reports held back on this thread while a deferral lives, in order.
struct HeldGesture {
  Zelvane* z;
  int index;
  bool begin;
};
constexpr std::size_t kGestureRoom = 32;
// Begins take less than half the room: the rest keeps the ends of every
// held begin and of the few gestures already open when the hold began.
constexpr std::size_t kBeginRoom = kGestureRoom / 2 - 4;
thread_local std::array<HeldGesture, kGestureRoom> heldGestures{};
thread_local std::size_t heldGestureCount = 0;
// Begins that found no room: their ends are dropped with them, so the host
// never hears an end without its begin (the edit reaches it as automation).
thread_local std::array<HeldGesture, kGestureRoom> droppedBegins{};
thread_local std::size_t droppedBeginCount = 0;

bool TakeDroppedBegin(const Zelvane* z, int index) {
  for (std::size_t i = 0; i < droppedBeginCount; ++i) {
    if (droppedBegins[i].z == z && droppedBegins[i].index == index) {
      droppedBegins[i] = droppedBegins[--droppedBeginCount];
      return true;
    }
  }
  return false;
}

template <std::size_t N>
void ForgetInstance(std::array<HeldGesture, N>& list, std::size_t& count, const Zelvane* z) {
  const auto end = std::remove_if(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count),
                                  [z](const HeldGesture& g) { return g.z == z; });
  count = static_cast<std::size_t>(end - list.begin());
}

}  // namespace

void Zelvane::Bus::Clear(int frames) {
  std::fill_n(left.begin(), frames, 0.0f);
  std::fill_n(right.begin(), frames, 0.0f);
}

void Zelvane::Bus::AddInto(float* l, float* r, int frames) const {
  for (int i = 0; i < frames; ++i) {
    l[i] += left[static_cast<std::size_t>(i)];
    r[i] += right[static_cast<std::size_t>(i)];
  }
}

Zelvane::Zelvane(const InstanceOptions& options) : InstrumentBase(ZelvaneIdentity(options), kNoteCount) {
  // The layers' settings and the pads come first: every note's voices link to them.
  for (auto& v : voiceSettings_) {
    v = std::make_unique<VoiceSettings>();
    // Replaced tables are freed once no block can still be reading them.
    v->waveSet().SetBlockFence([this] { std::lock_guard fence(mutex()); });
  }
  for (int i = 0; i < kPerformSources; ++i) {
    performSources_[static_cast<std::size_t>(i)] = std::make_unique<PerformModSource>(i + 1);
  }
  CreateNotes();
  notesReady_ = true;
  AddMidiListener(&aftertouch_);
  AddMidiListener(&modWheel_);
  AddMidiListener(&pitchBend_);

  for (const ProxySpec& s : kProxySpecs) {
    ZParam& p = proxies_[static_cast<std::size_t>(&s - kProxySpecs.data())];
    p.Init(*this, s.line, s.index, s.start, s.end, s.type);
    p.SetCurve(s.curve);
    p.SetDisplayUnit(s.unit);
  }
  CreateInstrumentParameters();
  SetComponentDefaults();

  dataFolders_ = InitDataFolders();  // paths only: nothing is created here
  waveformLibrary_.Configure(dataFolders_.waveforms, WaveformLibraryKind());
  patchLibrary_.Configure(dataFolders_.patches, PatchLibraryKind());
  timelineLibrary_.Configure(dataFolders_.timeline, TimelineLibraryKind());
  storedLfoPhases_.fill(FLT_MAX);
  stateText_.reserve(2000000);

  // Block ticks (previous values for ramps) for every component.
  for (ParameterHost* h : {static_cast<ParameterHost*>(&delay_), static_cast<ParameterHost*>(&reverb_),
                           static_cast<ParameterHost*>(&distortion_), static_cast<ParameterHost*>(&filter1_),
                           static_cast<ParameterHost*>(&filter2_)}) {
    bufferListenerHost().AddBufferChild(h);
  }
  for (auto& v : voiceSettings_) bufferListenerHost().AddBufferChild(v.get());
  for (auto& p : performSources_) bufferListenerHost().AddBufferChild(p.get());

  sampleRateSource().AddSampleRateListener(&delay_);
  sampleRateSource().AddSampleRateListener(&reverb_);
  sampleRateSource().AddSampleRateListener(&distortion_);
  sampleRateSource().AddSampleRateListener(&filter1_);
  sampleRateSource().AddSampleRateListener(&filter2_);
  tempoSource().AddTempoListener(&delay_);

  for (int i = 0; i < kBridges; ++i) {
    bridges_[static_cast<std::size_t>(i)].SetName("");
  }
  // The instrument hears the bridges that change proxies or the page, and
  // both master cutoffs, which keep their order.
  bridge(5).Subscribe(this);
  bridge(6).Subscribe(this);
  bridge(13).Subscribe(this);
  filter1_.cutoff().Subscribe(this);
  filter2_.cutoff().Subscribe(this);

  RegisterAutomatables();
  // The learnables go in before the file is read, so stored mappings find them.
  for (auto& source : performSources_) {
    for (Parameter* p : {&source->x(), &source->y()}) {
      learnManager_.AddLearnable(p);
      p->SetLearnManager(&learnManager_);
    }
  }
  learnManager_.AddLearnable(&freezePosition_);
  freezePosition_.SetLearnManager(&learnManager_);
  learnManager_.SetFilePath(dataFolders_.midiLearnFile);
  AddMidiListener(&learnManager_);
  // The emulated pedal reaches the instrument as a real one would, and
  // through it every other MIDI listener.
  sustainEmulator_.AddMidiListener(this);
  SelectVoice(0);
  SetPluginState(this);
  // A new instance is the initial patch, so it sounds when played.
  ResetPatch();
  StampAllInitialValues();
  constructed_ = true;
}

void Zelvane::UserInterfaceIdle() { learnManager_.WriteIfPending(); }

Zelvane::~Zelvane() {
  // (The format's adapter closes an open editor before the instrument goes.)
  // The bridges outlive the voice settings they stand for: let go first.
  for (BridgeParameter& b : bridges_) b.SetTarget(nullptr);
  ForgetInstance(heldGestures, heldGestureCount, this);
  ForgetInstance(droppedBegins, droppedBeginCount, this);
}

void Zelvane::StampAllInitialValues() {
  // The instrument's host holds the edit proxies too; the bridges answer
  // their targets'.
  ParameterHost::StampInitialValues();
  for (ParameterHost* h :
       {static_cast<ParameterHost*>(&delay_), static_cast<ParameterHost*>(&reverb_),
        static_cast<ParameterHost*>(&distortion_), static_cast<ParameterHost*>(&filter1_),
        static_cast<ParameterHost*>(&filter2_)}) {
    h->StampInitialValues();
  }
  for (auto& v : voiceSettings_) v->StampInitialValues();
  for (auto& p : performSources_) p->StampInitialValues();
}

void Zelvane::CreateInstrumentParameters() {
  using P = Parameter;
  timeFreeze_.Init("", 0, 1, P::kInteger, 1);
  portamentoTime_.Init("PortamentoTime", 0, 1, P::kContinuous, 1, P::kCubic);
  masterVolume_.Init("MasterVolume", 0, 1, P::kContinuous, 1, P::kCubic);
  pitchBendRange_.Init("PitchBendRange", 1, 12, P::kInteger, 1);
  keyMode_.Init("KeyMode", 0, 2, P::kInteger, 1);
  polyphony_.Init("Polyphony", 2, 16, P::kInteger, 1);
  animationEnabled_.Init("AnimationEnabled", 0, 1, P::kInteger, 1);
  freezePosition_.Init("Freeze Position", 0, 1, P::kContinuous, 1);
  multipleSelectionMode_.Init("Multiple selection mode", 0, 2, P::kInteger, 1);
  enabled_.Init("ZELVANE_ENABLED", 0, 1, P::kInteger, 1);
  pitchBendRange_.SetDisplayUnit(kSemitones);
  polyphony_.SetDisplayUnit("notes");
  keyMode_.SetFormatter(value_format::Names({"Poly", "Mono", "Legato"}));
  multipleSelectionMode_.SetFormatter(value_format::Names({"Off", "Relative", "Absolute"}));
  masterVolume_.SetFormatter(value_format::Decibels());
  freezePosition_.SetFormatter(value_format::Percent());
  portamentoTime_.SetFormatter([this](float v) {
    // A glide takes so many frames per semitone whatever the rate.
    const double ms = ZNote::GlideFramesPerSemitone(v) * 1000.0 / sampleRate();
    return ValueDisplay{value_format::Decimal(static_cast<float>(ms), 100.0f), "ms/st"};
  });
  for (Parameter* p : {&timeFreeze_, &portamentoTime_, &masterVolume_, &pitchBendRange_, &keyMode_,
                       &polyphony_, &animationEnabled_, &freezePosition_, &multipleSelectionMode_,
                       &enabled_}) {
    AddParameter(p);
  }
  portamentoTime_.SetValue(1.0f);
  masterVolume_.SetValue(0.0f);
  pitchBendRange_.SetValue(1.0f);
  keyMode_.SetValue(2.0f);  // before the polyphony, so the limit ends at 8
  polyphony_.SetValue(8.0f);
  animationEnabled_.SetValue(1.0f);
  enabled_.SetValue(1.0f);
}

void Zelvane::SetComponentDefaults() {
  delay_.enabled().SetValue(0.0f);
  delay_.time().SetValue(2.0f);
  delay_.feedback().SetValue(0.5f);
  delay_.mix().SetValue(1.0f);
  reverb_.enabled().SetValue(0.0f);
  reverb_.time().SetValue(1.0f);
  reverb_.size().SetValue(1.0f);
  reverb_.mix().SetValue(1.0f);
  distortion_.enabled().SetValue(0.0f);
  distortion_.crunch().SetValue(0.7f);
  distortion_.drive().SetValue(1.0f);
  distortion_.output().SetValue(1.0f);
  filter1_.enabled().SetValue(0.0f);
  filter1_.type().SetValue(StereoFilter::kHighPass);
  filter1_.cutoff().SetValue(0.0f);  // clamped to the lowest cutoff
  filter1_.resonance().SetValue(7.0f);
  filter2_.enabled().SetValue(0.0f);
  filter2_.type().SetValue(StereoFilter::kLowPass);
  filter2_.cutoff().SetValue(22000.0f);
  filter2_.resonance().SetValue(7.0f);
}

void Zelvane::RegisterAutomatables() {
  // The order fixes the host's parameter indices. Prefixes tell apart the
  // parameters of the same name a host would otherwise list alike.
  filter1_.enabled().SetGroupPrefix("Master filter 1");
  filter1_.cutoff().SetGroupPrefix("Master filter 1");
  filter2_.enabled().SetGroupPrefix("Master filter 2");
  filter2_.cutoff().SetGroupPrefix("Master filter 2");
  for (auto& source : performSources_) {
    AddAutomatable(&source->x());
    AddAutomatable(&source->y());
  }
  for (Parameter* p : {&freezePosition_, &masterVolume_, &pitchBendRange_, &delay_.enabled(),
                       &delay_.time(), &delay_.feedback(), &delay_.mix(), &delay_.stereo(),
                       &reverb_.enabled(), &reverb_.time(), &reverb_.size(), &reverb_.mix(),
                       &distortion_.enabled(), &distortion_.crunch(), &distortion_.drive(),
                       &distortion_.output(), &distortion_.highCut(), &filter1_.enabled(),
                       &filter1_.cutoff(), &filter2_.enabled(), &filter2_.cutoff()}) {
    AddAutomatable(p);
  }
  for (std::size_t k = 0; k < voiceSettings_.size(); ++k) {
    Parameter& level = voiceSettings_[k]->setting(VoiceSettings::kLevel);
    level.SetGroupPrefix("Voice " + std::to_string(k + 1));
    AddAutomatable(&level);
  }
  AddAutomatable(&keyMode_);
  AddAutomatable(&polyphony_);
  AddAutomatable(&portamentoTime_);
}

void Zelvane::NotifyHost(int index, float normalised) {
  // Values set while the instance is being built are not news to the host.
  if (!constructed_) return;
  if (automationDeferral > 0 && index >= 0 && index < kNumParams) {
    pendingAutomation_[static_cast<std::size_t>(index)].store(normalised, std::memory_order_relaxed);
    pendingAutomationMask_.fetch_or(std::uint64_t{1} << index, std::memory_order_release);
    return;
  }
  InstrumentBase::NotifyHost(index, normalised);
}

void Zelvane::NotifyHostGesture(int index, bool begin) {
  if (!constructed_) return;
  if (automationDeferral == 0) {
    InstrumentBase::NotifyHostGesture(index, begin);
    return;
  }
  if (!begin && TakeDroppedBegin(this, index)) return;
  const std::size_t room = begin ? kBeginRoom : kGestureRoom;
  if (heldGestureCount < room) {
    heldGestures[heldGestureCount++] = {this, index, begin};
  } else if (begin && droppedBeginCount < droppedBegins.size()) {
    droppedBegins[droppedBeginCount++] = {this, index, begin};
  }
}

Zelvane::DeferredAutomation::DeferredAutomation(Zelvane& z) : z_(z) { ++automationDeferral; }

Zelvane::DeferredAutomation::~DeferredAutomation() {
  if (--automationDeferral > 0) return;
  // A copy: the host may make us report again while it hears these.
  const auto held = heldGestures;
  const std::size_t count = std::exchange(heldGestureCount, 0);
  auto send = [&](bool begins) {
    for (std::size_t i = 0; i < count; ++i) {
      if (held[i].begin == begins)
        held[i].z->InstrumentBase::NotifyHostGesture(held[i].index, begins);
    }
  };
  // The held automation goes inside the held gestures: begins, values, ends.
  send(true);
  std::uint64_t mask = z_.pendingAutomationMask_.exchange(0, std::memory_order_acquire);
  for (int i = 0; mask != 0; ++i, mask >>= 1) {
    if (mask & 1u) {
      z_.InstrumentBase::NotifyHost(i, z_.pendingAutomation_[static_cast<std::size_t>(i)].load(std::memory_order_relaxed));
    }
  }
  send(false);
}

void Zelvane::RenderBlock(float* left, float* right, int frames, int /*pair*/) {
  if (!enabled_.GetBool()) return;  // a patch is loading: stay silent, take no lock
  DeferredAutomation deferred(*this);
  std::lock_guard lock(mutex());
  for (auto& source : performSources_) source->AdvanceSmoothing();
  learnManager_.ApplyPendingValues();
  if (delay_.enabled().GetBool()) delayBus_.Clear(frames);
  if (reverb_.enabled().GetBool()) reverbBus_.Clear(frames);
  if (distortion_.enabled().GetBool()) distortionBus_.Clear(frames);
  for (int i = 0; i < kNoteCount; ++i) znote(i).Render(left, right, frames);
  if (delay_.enabled().GetBool()) {
    delay_.Process(delayBus_.left.data(), delayBus_.right.data(), left, right, frames);
  }
  if (reverb_.enabled().GetBool()) {
    reverb_.Process(reverbBus_.left.data(), reverbBus_.right.data(), effectReturn_.left.data(),
                    effectReturn_.right.data(), frames);
    effectReturn_.AddInto(left, right, frames);
  }
  if (distortion_.enabled().GetBool()) {
    distortion_.Process(distortionBus_.left.data(), distortionBus_.right.data(),
                        effectReturn_.left.data(), effectReturn_.right.data(), frames);
    effectReturn_.AddInto(left, right, frames);
  }
  if (filter1_.enabled().GetBool()) filter1_.Process(left, right, left, right, frames);
  if (filter2_.enabled().GetBool()) filter2_.Process(left, right, left, right, frames);
  aftertouch_.EndBlock();
  modWheel_.EndBlock();
  pitchBend_.EndBlock();
}

