#include "persist/patch.h"

#include <algorithm>
#include <cmath>

#include "engine/instrument/zelvane.h"
#include "persist/streams.h"
#include "persist/wave_record.h"

namespace patch {

namespace {

constexpr std::uint32_t kMaxValuesPerPoint = 64;
// Breakpoint times (frames: over six hours), values and amounts beyond this
// are damage, as is anything that is not a number: such a value reaches the
// sound, and arithmetic on it overflows into NaN, which then stays in every
// smoothed or filtered value it passes through.
constexpr float kMaxMagnitude = 1.0e9f;

void WritePerformSource(PerformModSource& p, Writer& w) {
  w.WriteFloat(p.amount(0));
  w.WriteFloat(p.amount(1));
  w.WriteFloat(p.x().rawValue());
  w.WriteFloat(p.y().rawValue());
  for (int axis = 0; axis < 2; ++axis) {
    const PerformModSource::Assignment& a = p.assignment(axis);
    w.WriteBool(a.assigned);
    w.WriteInt(a.voice);
    w.WriteInt(a.target);
  }
}

void WriteVoice(VoiceSettings& v, Writer& w) {
  w.WriteFloat(kVersion);
  for (int i = 0; i < VoiceSettings::kSettingCount; ++i) w.WriteFloat(v.setting(i).rawValue());
  WriteVoiceContents(v, VoiceSettings::kRoutingRows, w);
}

}  // namespace

float ReadInRange(Reader& r) {
  const float v = r.ReadFloat();
  if (!(std::fabs(v) <= kMaxMagnitude)) throw StreamError("a value out of range");
  return v;
}

void WriteVoiceContents(VoiceSettings& v, int rows, Writer& w) {
  w.WriteFloat(1.0f);
  w.WriteInt(rows);
  for (int row = 0; row < rows; ++row) {
    const ModRouting& r = v.routing(row);
    w.WriteFloat(1.0f);
    w.WriteBool(r.enabled);
    w.WriteInt(r.sourceOutput);
    w.WriteInt(r.targetInput);
    w.WriteFloat(r.amount);
    w.WriteBool(r.amountFromLine);
  }
  for (int lane = 0; lane < WaveSet::kLanes; ++lane) WriteWaveRecord(v.waveSet(), lane, w);
  w.WriteFloat(v.loop().start);
  w.WriteFloat(v.loop().end);
  w.WriteBool(v.loop().on);
  for (int l = 0; l < VoiceSettings::kLineCount; ++l) WriteLine(v.line(l), w);
}

void ReadLine(EventEnvelope& line, Reader& r) {
  r.ReadFloat();
  const std::uint32_t count = r.ReadCount();
  const std::uint32_t values = r.ReadCount();
  if (values == 0 || values > kMaxValuesPerPoint) throw StreamError("bad values per breakpoint");
  // Every breakpoint takes (values + 1) floats: a count the data cannot hold is damage.
  if (static_cast<std::uint64_t>(count) * (values + 1) * 4 > r.Remaining()) {
    throw StreamError("breakpoint count past the end of the data");
  }
  // The line keeps its own width, which everything that plays or edits it
  // relies on: stored values beyond it are dropped, missing ones are zero.
  const auto width = static_cast<std::uint32_t>(line.valuesPerPoint());
  line.Clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    Breakpoint& p = line.Append(ReadInRange(r), 0.0f);
    for (std::uint32_t k = 0; k < values; ++k) {
      const float value = ReadInRange(r);
      if (k < width) p.values[k] = value;
    }
  }
}

void WriteLine(const EventEnvelope& line, Writer& w) {
  w.WriteFloat(1.0f);
  w.WriteCount(static_cast<std::uint32_t>(line.size()));
  w.WriteCount(static_cast<std::uint32_t>(line.valuesPerPoint()));
  for (int i = 0; i < line.size(); ++i) {
    w.WriteFloat(line[i].time);
    for (float value : line[i].values) w.WriteFloat(value);
  }
}

int Level(float version) {
  // Damaged data may hold any float: keep the conversion defined.
  const float level = std::floor(version * 1000.0f + 0.5f);
  if (std::isnan(level)) return 0;
  return static_cast<int>(std::clamp(level, -1.0e6f, 1.0e6f));
}

bool WritePatch(Zelvane& z, Writer& w) {
  // Every writer of what is saved here holds the edit lock; the audio thread
  // changes none of it, so saving never holds up a block.
  std::lock_guard edit(z.editMutex());
  w.WriteFloat(kVersion);
  w.WriteString(kTag);
  w.WriteBool(false);
  w.WriteString(z.patchName());
  w.WriteFloat(z.timeFreeze().rawValue());
  w.WriteFloat(z.keyMode().rawValue());
  w.WriteFloat(z.polyphony().rawValue());
  w.WriteFloat(z.portamentoTime().rawValue());
  w.WriteFloat(1.0f);
  for (int i = 0; i < Zelvane::kPerformSources; ++i) WritePerformSource(z.performSource(i), w);
  for (int k = 0; k < Zelvane::kVoices; ++k) WriteVoice(z.voiceSettings(k), w);
  DelayEffect& d = z.delay();
  w.WriteInt(1);
  d.WriteParameters(w);
  z.reverb().WriteParameters(w);
  z.distortion().WriteParameters(w);
  z.masterFilter(0).WriteParameters(w);
  z.masterFilter(1).WriteParameters(w);
  w.WriteFloat(z.masterVolume().rawValue());
  w.WriteFloat(z.pitchBendRange().rawValue());
  w.WriteString(z.category());
  return true;
}

}  // namespace patch
