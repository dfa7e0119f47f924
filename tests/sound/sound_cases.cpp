#include "sound_cases.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/instrument/zelvane.h"
#include "engine/modulation/routing_table.h"
#include "loads/instrument_loads.h"

namespace sound {
namespace {

constexpr int kFrames = 35280;  // 0.8 s

// Replaces a line by breakpoints of (time, first values); values not given
// keep those of the line's first breakpoint as it was.
void SetLine(EventEnvelope& line, std::initializer_list<std::pair<float, std::vector<float>>> points) {
  std::vector<float> base(static_cast<std::size_t>(line.valuesPerPoint()), 0.0f);
  if (!line.empty()) std::copy(line[0].values.begin(), line[0].values.end(), base.begin());
  line.Clear();
  for (const auto& [time, values] : points) {
    Breakpoint& p = line.Append(time, 0.0f);
    for (std::size_t i = 0; i < base.size(); ++i) p.values[i] = i < values.size() ? values[i] : base[i];
  }
}

// Six keys that start, overlap and end within 0.65 s: with a polyphony of 4
// the fifth key steals the oldest held note, and the sixth a released one
// when releases are longer than 1000 frames. The rest is tails and effects.
std::vector<TimedMidi> OverlappingNotes() {
  return {{0, {0x90, 48, 100}},     {2000, {0x90, 55, 80}},   {5000, {0x90, 60, 110}},
          {7500, {0x90, 64, 64}},   {9000, {0x90, 67, 127}},  {12000, {0x80, 48, 0}},
          {14000, {0x80, 55, 0}},   {15000, {0x90, 72, 90}},  {20000, {0x80, 60, 0}},
          {20300, {0x80, 64, 0}},   {24000, {0x80, 67, 0}},   {28000, {0x80, 72, 0}}};
}

// The case of z's sound playing the overlapping notes, four at most.
SoundCase Case(Zelvane& z) {
  z.polyphony().SetValue(4.0f);
  SoundCase c;
  c.chunk = instrument_loads::PatchChunk(z);
  c.midi = OverlappingNotes();
  c.frames = kFrames;
  return c;
}

SoundCase InitialPatch() {
  std::unique_ptr<Zelvane> z = instrument_loads::MakeInstrument();
  return Case(*z);
}

SoundCase FullLoad() {
  std::unique_ptr<Zelvane> z = instrument_loads::MakeInstrument();
  instrument_loads::Apply(*z, instrument_loads::Load::kFull);
  return Case(*z);
}

// Every source (both LFOs in all four shapes, velocity, note, mod wheel,
// aftertouch, pitch bend, a perform pad) into every target of the matrix,
// with the MIDI controllers moving, over uneven host blocks.
SoundCase Modulation() {
  std::unique_ptr<Zelvane> z = instrument_loads::MakeInstrument();
  enum Source { kLfo1 = 0, kLfo2 = 1, kWheel = 10, kAftertouch = 11, kVelocity = 12, kPitch = 13 };
  enum Target { kAmp = 0, kOscPitch, kPan, kX, kY, kCutoff, kRes, kLfo1Rate, kLfo1Depth, kLfo2Rate, kLfo2Depth };
  const int routes[4][5][2] = {
      {{kLfo1, kOscPitch}, {kLfo2, kPan}, {kWheel, kCutoff}, {kAftertouch, kAmp}, {kVelocity, kRes}},
      {{kLfo1, kX}, {kLfo2, kY}, {kPitch, kLfo1Rate}, {kWheel, kLfo1Depth}, {kAftertouch, kLfo2Rate}},
      {{kVelocity, kLfo2Depth}, {kLfo1, kCutoff}, {kLfo2, kAmp}, {kPitch, kOscPitch}, {kAftertouch, kX}},
      {{kWheel, kPan}, {kLfo2, kRes}, {kLfo1, kY}, {kVelocity, kAmp}, {kPitch, kLfo2Rate}}};
  for (int k = 0; k < Zelvane::kVoices; ++k) {
    VoiceSettings& v = z->voiceSettings(k);
    v.waveSet().BuildBuiltIns({WaveSet::kRamp, WaveSet::kSine, WaveSet::kSquare, WaveSet::kSine});
    v.setting(VoiceSettings::kLayerOn).SetValue(1.0f);
    v.setting(VoiceSettings::kLevel).SetValue(0.35f);
    v.setting(VoiceSettings::kReleaseLength).SetValue(9000.0f + 3000.0f * static_cast<float>(k));
    for (int row = 0; row < RoutingTable::kMatrixRows; ++row) {
      z->SetRoutingSource(k, row, routes[k][row][0]);
      z->SetRoutingTarget(k, row, routes[k][row][1]);
    }
    // LFO shapes k and 3 - k, so each of the four shapes is heard; amounts
    // that change over the note.
    const auto shape1 = static_cast<float>(k), shape2 = static_cast<float>(3 - k);
    SetLine(v.line(VoiceSettings::kModulation),
            {{0.0f, {0.8f, 1.5f, shape1, 0.6f, 3.0f, shape2, 0.3f, 0.5f, 0.4f, 0.6f, 0.2f}},
             {20000.0f, {1.0f, 4.0f, shape1, 0.9f, 0.8f, shape2, -0.4f, 0.8f, 0.7f, -0.5f, 0.5f}}});
    SetLine(v.line(VoiceSettings::kFilter), {{0.0f, {0.55f, static_cast<float>(k % 3), 4.0f}}});
  }
  VoiceSettings& noisy = z->voiceSettings(1);
  noisy.setting(VoiceSettings::kUnisonCount).SetValue(3.0f);
  SetLine(noisy.line(VoiceSettings::kVoice), {{0.0f, {0.0f, 0.1f, -0.2f, 0.4f, 0.8f}}});
  SetLine(noisy.line(VoiceSettings::kWave), {{0.0f, {0.0f, 0.0f, 0.7f}}});
  z->voiceSettings(2).setting(VoiceSettings::kKeyFollow).SetValue(1.0f);
  z->voiceSettings(2).setting(VoiceSettings::kLfo1Positive).SetValue(1.0f);
  z->voiceSettings(3).setting(VoiceSettings::kLfo2Continuity).SetValue(1.0f);
  z->pitchBendRange().SetValue(7.0f);
  z->SetPadAssignment(0, 0, true, 4, kY);

  SoundCase c = Case(*z);
  // The wheel up and down, pressure rising, the bend swinging both ways.
  for (int i = 0; i < 20; ++i) {
    const int frame = 700 + 1500 * i;
    const auto wheel = static_cast<std::uint8_t>(i < 10 ? 12 * i : 12 * (20 - i));
    const auto pressure = static_cast<std::uint8_t>(6 * i + 5);
    const auto bend = static_cast<std::uint8_t>(64 + (i % 4 == 1 ? 50 : i % 4 == 3 ? -60 : 0));
    c.midi.push_back({frame, {0xB0, 1, wheel}});
    c.midi.push_back({frame + 300, {0xD0, pressure, 0}});
    c.midi.push_back({frame + 600, {0xE0, 0, bend}});
  }
  std::stable_sort(c.midi.begin(), c.midi.end(), [](const TimedMidi& a, const TimedMidi& b) { return a.frame < b.frame; });
  c.parameters = {{0, 0, 0.9f}, {11000, 0, 0.1f}, {22000, 0, 0.6f}};  // pad 1 X
  c.blocks = {480, 64, 1000, 17, 512};
  return c;
}

// Lines that change over two seconds, played frozen at a position that the
// host moves halfway through.
SoundCase TimeFreeze() {
  std::unique_ptr<Zelvane> z = instrument_loads::MakeInstrument();
  for (int k = 0; k < 2; ++k) {
    VoiceSettings& v = z->voiceSettings(k);
    v.setting(VoiceSettings::kLayerOn).SetValue(1.0f);
    SetLine(v.line(VoiceSettings::kAmplitude), {{0.0f, {0.2f}}, {44100.0f, {0.9f}}, {88200.0f, {0.3f}}});
    SetLine(v.line(VoiceSettings::kVoice), {{0.0f, {0.0f, 0.0f, -0.5f}}, {88200.0f, {12.0f, 0.3f, 0.5f}}});
    SetLine(v.line(VoiceSettings::kWave), {{0.0f, {-1.0f, 0.0f}}, {60000.0f, {1.0f, 0.5f}}, {88200.0f, {0.0f, -1.0f}}});
    SetLine(v.line(VoiceSettings::kFilter), {{0.0f, {0.2f, 0.0f, 3.0f}}, {88200.0f, {0.9f, 0.0f, 12.0f}}});
  }
  z->timeFreeze().SetValue(1.0f);
  SoundCase c = Case(*z);
  c.parameters = {{0, 12, 0.25f}, {16000, 12, 0.8f}};  // "Freeze Position"
  return c;
}

// Timeline, LFOs and delay following the host's 137 BPM, with a loop and
// glides between the keys.
SoundCase TempoSync() {
  std::unique_ptr<Zelvane> z = instrument_loads::MakeInstrument();
  for (int k = 0; k < 2; ++k) {
    VoiceSettings& v = z->voiceSettings(k);
    v.setting(VoiceSettings::kLayerOn).SetValue(1.0f);
    v.setting(VoiceSettings::kTimelineSync).SetValue(1.0f);
    v.setting(VoiceSettings::kLfo1Sync).SetValue(1.0f);
    v.setting(VoiceSettings::kLfo2Sync).SetValue(1.0f);
    v.setting(VoiceSettings::kLoopAfterRelease).SetValue(1.0f);
    v.setting(VoiceSettings::kReleaseLength).SetValue(6000.0f);
    // A bar is 44100 units: the loop repeats the second eighth note.
    SetLine(v.line(VoiceSettings::kAmplitude),
            {{0.0f, {0.0f}}, {2000.0f, {0.8f}}, {5512.0f, {0.8f}}, {11025.0f, {0.3f}}, {44100.0f, {0.0f}}});
    SetLine(v.line(VoiceSettings::kFilter), {{0.0f, {0.3f, 0.0f, 8.0f}}, {5512.0f, {0.8f, 0.0f, 2.0f}}});
    SetLine(v.line(VoiceSettings::kModulation), {{0.0f, {0.7f, 2.0f + static_cast<float>(k), 0.0f, 0.5f, 1.0f, 1.0f}}});
    SetLine(v.line(VoiceSettings::kEffects), {{0.0f, {0.0f, 0.0f, 0.4f, 0.0f}}});
    LoopRecord& loop = v.loop();
    loop.on = true;
    loop.start = 5512.0f;
    loop.end = 11025.0f;
  }
  z->SetRoutingSource(0, 0, 0);  // LFO1
  z->SetRoutingTarget(0, 0, 5);  // "Filter Freq."
  z->SetRoutingSource(1, 0, 1);  // LFO2
  z->SetRoutingTarget(1, 0, 2);  // "Osc Pan"
  z->delay().enabled().SetValue(1.0f);
  z->delay().syncToHost().SetValue(1.0f);
  z->delay().time().SetValue(3.0f);
  z->portamentoTime().SetValue(0.05f);
  SoundCase c = Case(*z);
  c.tempo = 137.0;
  return c;
}

struct Maker {
  const char* name;
  SoundCase (*make)();
};
constexpr Maker kCases[] = {{"initial", InitialPatch},
                            {"full_load", FullLoad},
                            {"modulation", Modulation},
                            {"time_freeze", TimeFreeze},
                            {"tempo_sync", TempoSync}};

}  // namespace

std::vector<std::string> ReferenceCaseNames() {
  std::vector<std::string> names;
  for (const Maker& m : kCases) names.emplace_back(m.name);
  return names;
}

SoundCase ReferenceCase(const std::string& name) {
  for (const Maker& m : kCases) {
    if (name != m.name) continue;
    SoundCase c = m.make();
    c.name = name;
    return c;
  }
  throw std::invalid_argument("no sound case " + name);
}

StereoRender Render(const zhost::PluginLibrary& library, const SoundCase& c) {
  zhost::PluginInstance plugin(library);
  plugin.transport().tempo = c.tempo;
  plugin.Start(kSampleRate, *std::max_element(c.blocks.begin(), c.blocks.end()));
  std::string chunk = c.chunk;
  if (plugin.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(chunk.size()), chunk.data()) != 1) {
    throw zhost::HostError("the plug-in refused the patch of " + c.name);
  }
  StereoRender out;
  out.left.resize(static_cast<std::size_t>(c.frames));
  out.right.resize(out.left.size());
  auto midi = c.midi.begin();
  auto parameter = c.parameters.begin();
  std::size_t nextBlock = 0;
  for (int start = 0; start < c.frames;) {
    const int frames = std::min(c.blocks[nextBlock++ % c.blocks.size()], c.frames - start);
    for (; parameter != c.parameters.end() && parameter->frame < start + frames; ++parameter) {
      plugin.SetParameter(parameter->index, parameter->value);
    }
    std::vector<zhost::MidiMessage> events;
    for (; midi != c.midi.end() && midi->frame < start + frames; ++midi) {
      events.push_back({midi->frame - start, {midi->bytes[0], midi->bytes[1], midi->bytes[2]}});
    }
    if (!events.empty()) plugin.SendMidi(events);
    plugin.Process(out.left.data() + start, out.right.data() + start, frames);
    plugin.AdvanceTime(frames);
    start += frames;
  }
  return out;
}

}  // namespace sound
