// Reading a patch body: the whole body is read and checked into an image
// first, without any lock and without touching the instrument; only an
// image read whole is applied, under the locks, in the order the body
// stores its values. A refused body thus leaves the sound, the notes and
// the names as they were.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/instrument/zelvane.h"
#include "persist/patch.h"
#include "persist/streams.h"
#include "persist/wave_record.h"
#include "core/message_box.h"

namespace patch {

namespace {

constexpr int kMaxRows = 1024;  // more rows than this is damage, not a patch

// One stored value for a parameter. Values of a parameter block are told to
// the listeners a second time, as a block read always has.
struct ParameterWrite {
  Parameter* parameter;
  float value;
  bool notifyAgain = false;
};
using Writes = std::vector<ParameterWrite>;

void Apply(const Writes& writes) {
  for (const ParameterWrite& w : writes) {
    w.parameter->SetValue(w.value);
    if (w.notifyAgain) w.parameter->NotifyListeners();
  }
}

// A parameter host's block: kind 0, kind 1, the third list, then children.
void ReadBlock(ParameterHost& host, Reader& r, Writes& out) {
  for (int list = 0; list < 3; ++list) {
    for (Parameter* p : host.parameters(list)) out.push_back({p, r.ReadFloat(), true});
  }
  for (ParameterHost* child : host.childHosts()) ReadBlock(*child, r, out);
}

struct PadImage {
  std::array<float, 2> amounts{};
  float x = 0.0f, y = 0.0f;
  std::array<PerformModSource::Assignment, 2> axes{};
};

struct VoiceImage {
  // Settings the body leaves out keep their value.
  std::array<std::optional<float>, VoiceSettings::kSettingCount> settings;
  std::array<ModRouting, VoiceSettings::kRoutingRows> rows{};
  std::array<WaveRecord, WaveSet::kLanes> waves;
  LoopRecord loop;
  std::vector<EventEnvelope> lines;
};

// Everything a body stores, in the order it reaches the instrument.
struct BodyImage {
  std::string name;
  Writes head;  // time freeze, the timeline sync of old levels, key mode, polyphony, glide
  std::array<PadImage, Zelvane::kPerformSources> pads;
  std::array<VoiceImage, Zelvane::kVoices> voices;
  Writes effects;  // delay and reverb
  bool resetDistortion = false;
  Writes tail;  // distortion, master filters, master volume, bend range
  std::string category;
};

enum class Verdict { kWhole, kNewer, kNotAPatch, kDamaged };

PadImage ReadPad(Reader& r) {
  PadImage pad;
  pad.amounts = {ReadInRange(r), ReadInRange(r)};
  pad.x = r.ReadFloat();
  pad.y = r.ReadFloat();
  for (PerformModSource::Assignment& a : pad.axes) {
    a.assigned = r.ReadBool();
    a.voice = r.ReadInt();
    a.target = r.ReadInt();
  }
  return pad;
}

void ReadVoice(Reader& r, VoiceImage& v) {
  const float version = r.ReadFloat();
  const int level = Level(version);
  for (int i = 0; i <= 7; ++i) v.settings[static_cast<std::size_t>(i)] = r.ReadFloat();
  for (int i : {8, 9}) v.settings[static_cast<std::size_t>(i)] = version >= 0.004f ? r.ReadFloat() : 0.0f;
  for (int i : {10, 11}) v.settings[static_cast<std::size_t>(i)] = level >= 11 ? r.ReadFloat() : 0.0f;
  if (level >= 10) v.settings[VoiceSettings::kTimelineSync] = r.ReadFloat();
  v.settings[VoiceSettings::kLevel] = r.ReadFloat();
  r.ReadFloat();
  const int rows = r.ReadInt();
  if (rows < 0 || rows > kMaxRows) throw StreamError("bad routing row count");
  for (int row = 0; row < rows; ++row) {
    ModRouting read;
    r.ReadFloat();
    read.enabled = r.ReadBool();
    read.sourceOutput = r.ReadInt();
    read.targetInput = r.ReadInt();
    read.amount = ReadInRange(r);
    read.amountFromLine = r.ReadBool();
    read.voiceTarget = read.targetInput < 7;
    // A table of more rows than ours keeps the ones it has room for.
    if (row < VoiceSettings::kRoutingRows) v.rows[static_cast<std::size_t>(row)] = read;
  }
  for (WaveRecord& wave : v.waves) wave = ParseWaveRecord(r);
  v.loop.start = r.ReadFloat();
  v.loop.end = r.ReadFloat();
  v.loop.on = r.ReadBool();
  v.lines.clear();
  for (int width : VoiceSettings::kValuesPerLine) {
    ReadLine(v.lines.emplace_back(width), r);
  }
  if (version < 0.003f) {
    EventEnvelope& voice = v.lines[VoiceSettings::kVoice];
    for (int i = 0; i < voice.size(); ++i) voice[i].values[0] *= 12.0f;
  }
}

void ReadEffects(Zelvane& z, Reader& r, float version, int level, BodyImage& image) {
  if (version < 0.002f) return;
  DelayEffect& d = z.delay();
  if (level >= 11) {
    r.ReadInt();
    ReadBlock(d, r, image.effects);
  } else {
    for (Parameter* p : {&d.bypass(), &d.enabled(), &d.time(), &d.feedback(), &d.mix(), &d.amplitude()}) {
      image.effects.push_back({p, r.ReadFloat()});
    }
    if (level <= 4) {
      image.effects.push_back({&d.stereo(), 1.0f});
    } else {
      image.effects.push_back({&d.stereo(), r.ReadFloat()});
      image.effects.push_back({&d.syncToHost(), 1.0f});
    }
  }
  ReadBlock(z.reverb(), r, image.effects);
  if (level <= 6) {
    for (int i = 0; i < 6; ++i) r.ReadFloat();
    if (level <= 4) {
      image.resetDistortion = true;
    } else {
      ReadBlock(z.distortion(), r, image.tail);
    }
    image.tail.push_back({&z.masterFilter(0).enabled(), 0.0f});
    image.tail.push_back({&z.masterFilter(1).enabled(), 0.0f});
    image.tail.push_back({&z.masterFilter(0).cutoff(), 0.0f});
    image.tail.push_back({&z.masterFilter(1).cutoff(), 22000.0f});
    return;
  }
  ReadBlock(z.distortion(), r, image.tail);
  if (level == 8) image.tail.push_back({&z.distortion().crunch(), 0.7f});
  ReadBlock(z.masterFilter(0), r, image.tail);
  ReadBlock(z.masterFilter(1), r, image.tail);
}

// Reads the whole body; throws StreamError for damaged data. Reads nothing
// of the instrument but which parameters it has.
Verdict ReadBody(Zelvane& z, Reader& r, BodyImage& image) {
  const float version = r.ReadFloat();
  if (!(version <= kVersion)) return Verdict::kNewer;  // newer, or not a number
  const int level = Level(version);
  if (r.ReadString(kStringCapacity) != kTag) return Verdict::kNotAPatch;
  if (level >= 12) r.ReadBool();
  image.name = r.ReadString(kStringCapacity);
  image.head.push_back({&z.timeFreeze(), r.ReadFloat()});
  if (level < 10) {
    const float sync = r.ReadFloat() >= 0.5f ? 1.0f : 0.0f;
    for (int k = 0; k < Zelvane::kVoices; ++k) {
      image.head.push_back({&z.voiceSettings(k).setting(VoiceSettings::kTimelineSync), sync});
    }
  }
  for (Parameter* p : {&z.keyMode(), &z.polyphony(), &z.portamentoTime()}) {
    image.head.push_back({p, r.ReadFloat()});
  }
  r.ReadFloat();
  for (PadImage& pad : image.pads) pad = ReadPad(r);
  for (VoiceImage& voice : image.voices) ReadVoice(r, voice);
  ReadEffects(z, r, version, level, image);
  image.tail.push_back({&z.masterVolume(), level >= 5 && version >= 0.002f ? r.ReadFloat() : 1.0f});
  image.tail.push_back({&z.pitchBendRange(), level >= 8 ? r.ReadFloat() : 2.0f});
  image.category = Zelvane::kUntitled;
  if (level >= 6) {
    try {
      image.category = r.ReadString(kStringCapacity);
    } catch (const StreamEnd&) {
      // The sound is whole; only the category at the very end is cut short.
    }
  }
  return Verdict::kWhole;
}

// The rows of a voice reach the sounding notes; fixed amounts go into the
// Modulation line at the edit time.
void ApplyRows(Zelvane& z, int layer) {
  VoiceSettings& v = z.voiceSettings(layer);
  EventEnvelope& line = v.line(VoiceSettings::kModulation);
  for (int row = 0; row < VoiceSettings::kRoutingRows; ++row) {
    const ModRouting& s = v.routing(row);
    const int value = RoutingTable::kFirstAmountValue + row;
    if (s.amountFromLine || z.EditingLocked() || value >= line.valuesPerPoint()) continue;
    const float t = z.editTime();
    int found = -1;
    for (int i = 0; i < line.size() && line[i].time <= t && found < 0; ++i) {
      if (line[i].time == t) found = i;
    }
    if (found < 0) {
      int hint = 0;
      found = line.Insert(t, true, hint);
    }
    line[found].values[static_cast<std::size_t>(value)] = s.amount;
  }
  for (int i = 0; i < Zelvane::kNoteCount; ++i) z.znote(i).layer(layer).SyncRoutings();
}

// A user wave whose first level holds the record's samples already: its
// tables stay as they are (a rebuild would only repeat them).
bool SameUserLane(const WaveSet& set, int lane, const WaveRecord& record) {
  if (record.kind != WaveSet::kUser || set.kind(lane) != WaveSet::kUser || set.length() != record.length ||
      set.levelCount() != record.levels) {
    return false;
  }
  const WaveTables* t = set.tables();
  if (t == nullptr || t->length() != record.length || t->levels() < 1) return false;
  for (int i = 0; i < record.length; ++i) {
    if (t->level(0)[4 * i + lane] != record.samples[static_cast<std::size_t>(i)]) return false;
  }
  return true;
}

// The waves of every voice; published tables never change under a block, so
// this needs no block lock.
void ApplyWaves(Zelvane& z, const BodyImage& image) {
  for (int k = 0; k < Zelvane::kVoices; ++k) {
    WaveSet& set = z.voiceSettings(k).waveSet();
    for (int lane = 0; lane < WaveSet::kLanes; ++lane) {
      const WaveRecord& record = image.voices[static_cast<std::size_t>(k)].waves[static_cast<std::size_t>(lane)];
      if (!SameUserLane(set, lane, record)) ApplyWaveRecord(set, lane, record);
    }
  }
}

void ApplyVoice(Zelvane& z, int k, const VoiceImage& image, bool waves) {
  VoiceSettings& v = z.voiceSettings(k);
  for (int i = 0; i < VoiceSettings::kSettingCount; ++i) {
    if (const auto& value = image.settings[static_cast<std::size_t>(i)]) v.setting(i).SetValue(*value);
  }
  for (int row = 0; row < VoiceSettings::kRoutingRows; ++row) {
    v.routing(row) = image.rows[static_cast<std::size_t>(row)];
  }
  for (int lane = 0; lane < WaveSet::kLanes && waves; ++lane) {
    ApplyWaveRecord(v.waveSet(), lane, image.waves[static_cast<std::size_t>(lane)]);
  }
  v.loop().start = image.loop.start;
  v.loop().end = image.loop.end;
  v.loop().on = image.loop.on;
  for (int l = 0; l < VoiceSettings::kLineCount; ++l) {
    v.line(l).CopyFrom(image.lines[static_cast<std::size_t>(l)]);
  }
  ApplyRows(z, k);
}

void ApplyBody(Zelvane& z, const BodyImage& image, bool waves) {
  z.SetPatchName(image.name);
  Apply(image.head);
  for (int i = 0; i < Zelvane::kPerformSources; ++i) {
    PerformModSource& p = z.performSource(i);
    const PadImage& pad = image.pads[static_cast<std::size_t>(i)];
    p.amount(0) = pad.amounts[0];
    p.amount(1) = pad.amounts[1];
    p.x().SetValue(pad.x);
    p.y().SetValue(pad.y);
    p.assignment(0) = pad.axes[0];
    p.assignment(1) = pad.axes[1];
  }
  for (int k = 0; k < Zelvane::kVoices; ++k) ApplyVoice(z, k, image.voices[static_cast<std::size_t>(k)], waves);
  Apply(image.effects);
  if (image.resetDistortion) z.ResetDistortion();
  Apply(image.tail);
  z.SetCategory(image.category);
}

}  // namespace

namespace {

// Reads the body and applies it when whole; why says why not. A load cuts
// the notes and keeps the blocks silent while it runs; a restore keeps them
// playing, its waves published first and the rest changed between blocks.
Verdict ReadAndApply(Zelvane& z, Reader& r, std::string& why, bool restore) {
  // Large enough for the waves of every voice: read before any lock.
  auto image = std::make_unique<BodyImage>();
  Verdict verdict;
  try {
    verdict = ReadBody(z, r, *image);
  } catch (const StreamError& e) {
    why = std::string("the data is damaged: ") + e.what();
    return Verdict::kDamaged;
  }
  if (verdict != Verdict::kWhole) {
    why = verdict == Verdict::kNewer ? "it was saved by a newer version" : "the data is not a patch";
    return verdict;
  }
  Zelvane::DeferredAutomation deferred(z);  // the host hears of changes after the lock
  std::lock_guard edit(z.editMutex());
  if (restore) {
    ApplyWaves(z, *image);
    std::lock_guard lock(z.mutex());
    ApplyBody(z, *image, false);
    return Verdict::kWhole;
  }
  z.enabled().SetValue(0.0f);  // cuts every note; blocks stay silent meanwhile
  std::lock_guard lock(z.mutex());
  struct Reenable {
    Zelvane& z;
    ~Reenable() { z.enabled().SetValue(1.0f); }
  } reenable{z};
  ApplyBody(z, *image, true);
  // A new sound: the master filters start where it sets them.
  z.masterFilter(0).SettleCutoff();
  z.masterFilter(1).SettleCutoff();
  return Verdict::kWhole;
}

}  // namespace

bool ReadPatch(Zelvane& z, Reader& r, std::string& why) {
  return ReadAndApply(z, r, why, false) == Verdict::kWhole;
}

bool RestorePatch(Zelvane& z, Reader& r, std::string& why) {
  return ReadAndApply(z, r, why, true) == Verdict::kWhole;
}

bool ReadPatch(Zelvane& z, Reader& r) {
  std::string why;
  switch (ReadAndApply(z, r, why, false)) {
    case Verdict::kWhole:
      return true;
    case Verdict::kDamaged:
      ShowMessageBox("Error while loading patch. Aborting", "", MessageBoxButtons::kOk);
      return false;
    default:
      std::fprintf(stderr, "Zelvane: the patch was not loaded and nothing changed: %s\n", why.c_str());
      return false;
  }
}

}  // namespace patch
