/*
 * Builds the benchmark's sounds by changing an instrument's initial patch, then serialising it.
 * Apply is cumulative: the one-layer load leaves the patch as it is, four layers turns every
 * voice's layer and filter on, and the full load adds unison, noise, effect sends and the global
 * effects on top. HoldLevels then replaces each voice's Amplitude line, and PatchChunk writes the
 * result as the bytes a host passes with effSetChunk.
 */
#include "loads/instrument_loads.h"

#include "engine/instrument/zelvane.h"
#include "persist/patch.h"
#include "persist/streams.h"

namespace instrument_loads {
namespace {

}  // namespace

const char* Name(Load load) {
  switch (load) {
    case Load::kOneLayer: return "one layer";
    case Load::kFourLayers: return "four layers";
    case Load::kFull: return "full load";
  }
  // Reached only for a value outside the three loads.
  return "";
}

std::unique_ptr<Zelvane> MakeInstrument() { return std::make_unique<Zelvane>(InstanceOptions{""}); }

void Apply(Zelvane& z, Load load) {
  if (load == Load::kOneLayer) return;
  for (int k = 0; k < Zelvane::kVoices; ++k) {
    VoiceSettings& v = z.voiceSettings(k);
    v.setting(VoiceSettings::kLayerOn).SetValue(1.0f);
    v.setting(VoiceSettings::kFilterOn).SetValue(1.0f);
  }
  if (load == Load::kFourLayers) return;

  for (int k = 0; k < Zelvane::kVoices; ++k) {
    VoiceSettings& v = z.voiceSettings(k);
    v.setting(VoiceSettings::kUnisonCount).SetValue(4.0f);
    // Balance 0.5: the vector oscillators and the noise both sound.
    EventEnvelope& wave = v.line(VoiceSettings::kWave);
    for (int i = 0; i < wave.size(); ++i) wave[i].values[2] = 0.5f;
    EventEnvelope& effects = v.line(VoiceSettings::kEffects);
    for (int i = 0; i < effects.size(); ++i) {
      // Sends one to three get 0.3 at every breakpoint; slot zero is left as it was.
      for (int send = 1; send <= 3; ++send) effects[i].values[static_cast<std::size_t>(send)] = 0.3f;
    }
  }
  z.delay().enabled().SetValue(1.0f);
  z.delay().time().SetValue(3.0f);  // echoes about ten times a second, so short renders hear them
  z.reverb().enabled().SetValue(1.0f);
  z.distortion().enabled().SetValue(1.0f);
  z.masterFilter(0).enabled().SetValue(1.0f);
  z.masterFilter(1).enabled().SetValue(1.0f);
  z.keyMode().SetValue(0.0f);
  z.polyphony().SetValue(16.0f);
}

void HoldLevels(Zelvane& z) {
  for (int k = 0; k < Zelvane::kVoices; ++k) {
    EventEnvelope& amp = z.voiceSettings(k).line(VoiceSettings::kAmplitude);
    // The level kept is the line's first breakpoint, or 0.7 when the line is empty.
    const float level = amp.empty() ? 0.7f : amp[0].values[0];
    // The line ends silent after its last breakpoint: put that an hour away.
    amp.Clear();
    amp.Append(0.0f, level);
    // 3,600 × 44,100 = 158,760,000 frames, an hour at 44.1 kHz.
    amp.Append(3600.0f * 44100.0f, level);
  }
}

std::string PatchChunk(Zelvane& z) {
  std::string bytes;
  StringWriter writer(bytes);
  patch::WritePatch(z, writer);
  return bytes;
}

}  // namespace instrument_loads
