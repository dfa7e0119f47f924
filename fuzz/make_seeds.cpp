// Writes the seed corpora of the fuzz targets, one folder per target, with
// the project's own writers: state chunks and patch files of the current
// level and of every older level, waveform files, timeline presets, mapping
// files, WAV files and MIDI files. Each seed also goes in cut short at
// sampled lengths, since the readers' refusal paths start there.
// Usage: zelvane-fuzz-seeds OUTPUT_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "demo_song.h"
#include "engine/instrument/zelvane.h"
#include "fuzz_support.h"
#include "midi_file.h"
#include "persist/patch.h"
#include "persist/preset_library.h"
#include "persist/streams.h"
#include "persist/timeline_preset.h"
#include "wav_file.h"

namespace fs = std::filesystem;

namespace {

// Every prefix of a short seed; about this many of a long one.
constexpr std::size_t kShortSeed = 256;
// With kShortSeed at 256, a seed of 100 bytes gets every cut length from 1 to 99. A seed of 6500
// bytes gets the lengths i * 6500 / 65 for i from 1 to 64, that is 100, 200 and so on up to 6400,
// spread evenly with the full length never among them.
constexpr std::size_t kPrefixesOfLongSeeds = 64;

// One seed folder: each seed goes in whole and also as a set of prefixes named after their length,
// and the number of files written is counted.
class Corpus {
 public:
  explicit Corpus(fs::path folder) : folder_(std::move(folder)) { fs::create_directories(folder_); }
  // Prints the folder's file count when the corpus goes out of scope, so each generator's summary
  // line appears as its function returns.
  ~Corpus() { std::printf("  %-16s %4d files\n", folder_.filename().c_str(), files_); }

  // The full seed is written first under its own name. The cut copies then go in as NAME.cutN,
  // holding the first N bytes.
  void Add(const std::string& name, const std::string& bytes) {
    Write(name, bytes);
    std::set<std::size_t> lengths;
    // A short seed gives size - 1 prefixes, so with the whole file it adds exactly size files. A
    // seed of 0 or 1 byte adds no cuts.
    if (bytes.size() <= kShortSeed) {
      for (std::size_t n = 1; n < bytes.size(); ++n) lengths.insert(n);
    } else {
      for (std::size_t i = 1; i <= kPrefixesOfLongSeeds; ++i) {
        // Integer division spaces the cuts by size / 65. For any seed longer than kShortSeed each
        // step is at least 3 bytes, so the set holds 64 distinct lengths, all below the full size.
        lengths.insert(i * bytes.size() / (kPrefixesOfLongSeeds + 1));
      }
    }
    for (std::size_t n : lengths) {
      if (n > 0) Write(name + ".cut" + std::to_string(n), bytes.substr(0, n));
    }
  }
  // Byte vectors, such as MIDI files, go through the string overload, so both kinds of seed get
  // the same cuts.
  void Add(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    Add(name, std::string(bytes.begin(), bytes.end()));
  }

 private:
  // Each write truncates any file already of that name. Any failure aborts the whole seed run
  // through fuzz::Fail.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream out(folder_ / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fuzz::Fail("cannot write a seed");
    ++files_;
  }

  fs::path folder_;
  int files_ = 0;
};

// Reads back a file the instrument or a writer has just saved. An unreadable file aborts rather
// than yielding an empty seed.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fuzz::Fail("cannot read back a file written for a seed");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes through the file framing of texts (a FileWriter) and hands back the
// bytes, so patch and mapping seeds are what the plug-in itself saves.
template <class Body>
std::string FileBytes(const fs::path& scratch, Body body) {
  {
    // The writer lives in its own scope, so Close has flushed the scratch file before it is read
    // back.
    FileWriter w;
    if (!w.Open(scratch.string())) fuzz::Fail("cannot open a scratch file");
    // The body sees only the Writer interface, so the same lambda style serves patch, waveform and
    // mapping framings.
    body(static_cast<Writer&>(w));
    if (!w.Close()) fuzz::Fail("cannot write a scratch file");
  }
  // The scratch path is reused by every caller and overwritten each time, so the bytes must be
  // taken before the next FileBytes call.
  return ReadAll(scratch);
}

// A file that holds only the framing a kind's files begin with: its type word, then its current
// version.
std::string Header(const FileKind& kind, const fs::path& scratch) {
  return FileBytes(scratch, [&](Writer& w) {
    w.WriteString(kind.typeWord);
    w.WriteFloat(kind.version);
  });
}

// A sum of sine partials 1 to harmonics, partial h scaled by 1 / h. For example, length 4 with one
// harmonic gives 0, 1, 0, -1. Callers keep harmonics at or below length / 2.
std::vector<float> Cycle(int length, int harmonics) {
  std::vector<float> x(static_cast<std::size_t>(length));
  for (int k = 0; k < length; ++k) {
    for (int h = 1; h <= harmonics; ++h) {
      x[static_cast<std::size_t>(k)] +=
          static_cast<float>(std::sin(2.0 * std::numbers::pi * h * k / length) / h);
    }
  }
  return x;
}

// The sound of most seeds: every kind of setting moved away from its first
// value, a few lines with breakpoints, routing rows and pads in use.
void Customise(Zelvane& z, int userWaveLength) {
  z.keyMode().SetValue(1.0f);
  z.polyphony().SetValue(5.0f);
  z.portamentoTime().SetValue(0.3f);
  z.masterVolume().SetValue(0.7f);
  z.pitchBendRange().SetValue(12.0f);
  z.timeFreeze().SetValue(1.0f);
  z.performSource(1).x().SetValue(0.25f);
  z.performSource(3).amount(0) = 0.5f;
  z.SetPadAssignment(0, 0, true, 1, 3);
  z.SetPadAssignment(2, 1, true, 4, 0);
  z.delay().enabled().SetValue(1.0f);
  z.delay().time().SetValue(2.0f);
  z.reverb().mix().SetValue(0.3f);
  z.distortion().enabled().SetValue(1.0f);
  z.distortion().crunch().SetValue(0.8f);
  z.masterFilter(0).enabled().SetValue(1.0f);
  z.masterFilter(1).cutoff().SetValue(4000.0f);
  // Each voice is set up differently from the others. Unison counts run 1 to 4 and the filter is
  // on for voices 0 and 2 only, so a loader mixing up voice blocks would show.
  for (int k = 0; k < Zelvane::kVoices; ++k) {
    VoiceSettings& v = z.voiceSettings(k);
    v.setting(VoiceSettings::kLayerOn).SetValue(1.0f);
    v.setting(VoiceSettings::kUnisonCount).SetValue(static_cast<float>(1 + k));
    v.setting(VoiceSettings::kFilterOn).SetValue(k % 2 == 0 ? 1.0f : 0.0f);
    v.routing(0).enabled = true;
    v.routing(0).sourceOutput = 0;
    v.routing(0).targetInput = 1;
    v.routing(0).amount = 0.4f;
    v.routing(0).amountFromLine = false;
    v.routing(2).enabled = true;
    v.routing(2).sourceOutput = 2;
    v.routing(2).targetInput = 9;
    v.loop().on = k == 1;
    v.loop().start = 1000.0f;
    v.loop().end = 6000.0f;
    // Three breakpoints per voice, at 0, 2000 and 5000 offset by 100 per voice; voice 2 writes at
    // 200, 2200 and 5200. There the wave value runs -0.5, -0.1, 0.5 and the amplitude 1.0, 0.8,
    // 0.5.
    for (float t : {0.0f, 2000.0f, 5000.0f}) {
      z.SetEditTime(t + 100.0f * static_cast<float>(k));
      z.WriteEditedValue(k, VoiceSettings::kVoice, 1, 0.1f * static_cast<float>(k) + t / 10000.0f);
      z.WriteEditedValue(k, VoiceSettings::kWave, 0, t / 5000.0f - 0.5f);
      z.WriteEditedValue(k, VoiceSettings::kFilter, 0, 0.5f);
      z.WriteEditedValue(k, VoiceSettings::kAmplitude, 0, 1.0f - t / 10000.0f);
    }
  }
  // The edit time goes back to the start, so the saved state does not carry the last breakpoint's
  // time as its edit position.
  z.SetEditTime(0.0f);
  // With 0 the sets keep their built-in tables. Otherwise voice 0 lane 1 and voice 2 lane 3 get
  // user cycles of that length, the largest part of a chunk.
  if (userWaveLength > 0) {
    z.voiceSettings(0).waveSet().SetUserSamples(1, Cycle(userWaveLength, 7));
    z.voiceSettings(2).waveSet().SetUserSamples(3, Cycle(userWaveLength, 2));
  }
  z.SetPatchName("Seed");
  z.SetCategory("Seeds");
}

// A body of an older level, field by field as that level stored it, with the
// values of z. The voice blocks carry a version of their own.
void WriteOldBody(Zelvane& z, int level, int voiceLevel, Writer& w) {
  // Levels are stored as thousandths, so level 7 writes 0.007. The "newer" seed below uses 0.013,
  // one above the highest level, 12, written here.
  const float version = static_cast<float>(level) / 1000.0f;
  const float voiceVersion = static_cast<float>(voiceLevel) / 1000.0f;
  w.WriteFloat(version);
  w.WriteString(patch::kTag);
  // Each field below is gated on the level that stored it. Level 12 adds a flag after the tag, and
  // levels below 10 keep a single global timeline sync.
  if (level >= 12) w.WriteBool(false);
  w.WriteString(z.patchName());
  w.WriteFloat(z.timeFreeze().rawValue());
  if (level < 10) w.WriteFloat(1.0f);  // timeline sync, one for every voice
  w.WriteFloat(z.keyMode().rawValue());
  w.WriteFloat(z.polyphony().rawValue());
  w.WriteFloat(z.portamentoTime().rawValue());
  w.WriteFloat(1.0f);
  for (int i = 0; i < Zelvane::kPerformSources; ++i) {
    PerformModSource& p = z.performSource(i);
    w.WriteFloat(p.amount(0));
    w.WriteFloat(p.amount(1));
    w.WriteFloat(p.x().rawValue());
    w.WriteFloat(p.y().rawValue());
    for (int axis = 0; axis < 2; ++axis) {
      w.WriteBool(p.assignment(axis).assigned);
      w.WriteInt(p.assignment(axis).voice);
      w.WriteInt(p.assignment(axis).target);
    }
  }
  for (int k = 0; k < Zelvane::kVoices; ++k) {
    VoiceSettings& v = z.voiceSettings(k);
    w.WriteFloat(voiceVersion);
    // Voice settings 0 to 7 appear at every voice level. 8 and 9 come from voice level 4, and 10
    // and 11 from 11. The voice's timeline sync comes from level 10, matching where the global one
    // stops.
    for (int i = 0; i <= 7; ++i) w.WriteFloat(v.setting(i).rawValue());
    if (voiceLevel >= 4) {
      for (int i : {8, 9}) w.WriteFloat(v.setting(i).rawValue());
    }
    if (voiceLevel >= 11) {
      for (int i : {10, 11}) w.WriteFloat(v.setting(i).rawValue());
    }
    if (voiceLevel >= 10) w.WriteFloat(v.setting(VoiceSettings::kTimelineSync).rawValue());
    w.WriteFloat(v.setting(VoiceSettings::kLevel).rawValue());
    // Voice 3 writes no routing rows, so every body also carries a voice with an empty routing
    // table.
    patch::WriteVoiceContents(v, k == 3 ? 0 : VoiceSettings::kRoutingRows, w);  // an empty table too
  }
  // A level-1 body ends after the voice blocks, with no effects, volume, bend range or category.
  if (level >= 2) {
    // From level 11 the delay is written as a count followed by its parameter block. Earlier
    // levels stored six fixed delay values, plus the stereo value only above level 4.
    if (level >= 11) {
      w.WriteInt(1);
      z.delay().WriteParameters(w);
    } else {
      DelayEffect& d = z.delay();
      for (Parameter* p : {&d.bypass(), &d.enabled(), &d.time(), &d.feedback(), &d.mix(), &d.amplitude()}) {
        w.WriteFloat(p->rawValue());
      }
      if (level > 4) w.WriteFloat(d.stereo().rawValue());
    }
    z.reverb().WriteParameters(w);
    // At levels up to 6, six filler values stand in for the dropped section, and the distortion is
    // present only at levels 5 and 6. From level 7 the distortion is followed by both master
    // filters.
    if (level <= 6) {
      for (int i = 0; i < 6; ++i) w.WriteFloat(0.5f);  // a section later levels dropped
      if (level > 4) z.distortion().WriteParameters(w);
    } else {
      z.distortion().WriteParameters(w);
      z.masterFilter(0).WriteParameters(w);
      z.masterFilter(1).WriteParameters(w);
    }
    // Master volume is present from level 5, pitch-bend range from 8 and category from 6, so level
    // 6 and 7 bodies end with the category but no bend range.
    if (level >= 5) w.WriteFloat(z.masterVolume().rawValue());
  }
  if (level >= 8) w.WriteFloat(z.pitchBendRange().rawValue());
  if (level >= 6) w.WriteString(z.category());
}

// The state chunks and patch files, which carry the same bodies.
void PatchSeeds(const fs::path& out, const fs::path& scratch) {
  // Both corpora are filled from the same instruments, so a chunk seed and a file seed carry the
  // same body, once bare and once framed.
  Corpus chunks(out / "state_chunk");
  Corpus files(out / "patch_file");
  // Only the "header-only" seed at the end uses this header.
  const std::string patchHeader = Header(PatchLibraryKind(), scratch);

  // Four instruments: untouched, customised with 256-sample user cycles, with 4096-sample ones,
  // and with a 64x12 set holding a user lane.
  Zelvane plain(InstanceOptions{""});
  chunks.Add("initial", plain.GetState());
  Zelvane custom(InstanceOptions{""});
  Customise(custom, 256);
  chunks.Add("custom", custom.GetState());
  Zelvane wide(InstanceOptions{""});
  Customise(wide, 4096);
  chunks.Add("custom-4096", wide.GetState());
  Zelvane narrow(InstanceOptions{""});
  Customise(narrow, 0);
  // Voice 1's set is resized before its lane is filled, so the chunk records a set whose size
  // differs from the default.
  narrow.voiceSettings(1).waveSet().Resize(64, 12);
  narrow.voiceSettings(1).waveSet().SetUserSamples(0, Cycle(64, 3));
  chunks.Add("custom-64x12", narrow.GetState());

  // The plug-in's own patch files, saved through its patch library.
  for (auto* z : {&plain, &custom, &narrow}) {
    // SavePatch stores each patch under this name, and the library's item path adds "(User)" to
    // it, which the read-back must match.
    const std::string name = z == &plain ? "Initial" : z == &custom ? "Custom" : "Narrow";
    if (!z->SavePatch("Seeds", name)) fuzz::Fail("cannot save a seed patch");
    const std::string bytes = ReadAll(z->patchLibrary().ItemPath("Seeds", name + "(User)"));
    files.Add(name, bytes);
    // A patch file fed to the chunk reader checks that the chunk reader copes with the file
    // framing at its start.
    if (z != &narrow) chunks.Add("file-" + name, bytes);  // a patch file handed over as a chunk
  }

  // Every older level, with voice blocks of the same level and of others.
  for (int level = 1; level <= 12; ++level) {
    // Level 1 pairs with voice level 12, and every other level with voice level 1. Each level thus
    // gets a matched body and a mismatched one: 24 chunk seeds and 24 file seeds, plus their cuts.
    for (int voiceLevel : {level, level == 1 ? 12 : 1}) {
      const std::string name = "level" + std::to_string(level) + "-voice" + std::to_string(voiceLevel);
      std::string body;
      StringWriter w(body);
      WriteOldBody(custom, level, voiceLevel, w);
      chunks.Add(name, body);
      // The file copy is framed with the patch type word and version 1.0 rather than the library's
      // current version, then the same old body.
      files.Add(name, FileBytes(scratch, [&](Writer& fw) {
                  fw.WriteString(PatchLibraryKind().typeWord);
                  fw.WriteFloat(1.0f);
                  WriteOldBody(custom, level, voiceLevel, fw);
                }));
    }
  }
  // A newer level and a foreign header: both refused at once.
  std::string newer;
  StringWriter nw(newer);
  // A bare chunk at level 13, above the 12 levels the loop writes, followed by only the tag.
  nw.WriteFloat(0.013f);
  nw.WriteString(patch::kTag);
  chunks.Add("newer", newer);
  // A waveform file's header, with four arbitrary bytes, used as a patch file.
  files.Add("foreign-header", Header(WaveformLibraryKind(), scratch) + "\x01\x02\x03\x04");
  files.Add("header-only", patchHeader);
}

// Waveform files saved by the instrument itself: the four built-in lanes, then user cycles at
// several table sizes, down to a 2x1 set.
void WaveformSeeds(const fs::path& out, const fs::path& scratch) {
  Corpus corpus(out / "waveform_file");
  Zelvane z(InstanceOptions{""});
  WaveSet& set = z.voiceSettings(0).waveSet();
  // Lane i holds the i-th kind, so names[lane] names the kind that SaveWaveform stores.
  set.BuildBuiltIns({WaveSet::kSine, WaveSet::kRamp, WaveSet::kSquare, WaveSet::kSilence});
  const char* names[] = {"sine", "ramp", "square", "silence"};
  for (int lane = 0; lane < WaveSet::kLanes; ++lane) {
    if (!z.SaveWaveform("Seeds", names[lane], lane)) fuzz::Fail("cannot save a seed waveform");
    corpus.Add(names[lane],
               ReadAll(z.waveformLibrary().ItemPath("Seeds", std::string(names[lane]) + "(User)")));
  }
  for (auto [length, levels] : {std::pair{4096, 128}, {512, 128}, {32, 8}, {2, 1}}) {
    set.Resize(length, levels);
    // Resize comes before SetUserSamples so the cycle is built at the new size. Harmonics are
    // capped at length / 2: 5 for 32 samples, but only 1 for 2 samples.
    set.SetUserSamples(2, Cycle(length, std::min(5, length / 2)));
    const std::string name = "user-" + std::to_string(length) + "x" + std::to_string(levels);
    if (!z.SaveWaveform("Seeds", name, 2)) fuzz::Fail("cannot save a seed waveform");
    corpus.Add(name, ReadAll(z.waveformLibrary().ItemPath("Seeds", name + "(User)")));
  }
  // A record of a kind this build does not know: read and left alone.
  corpus.Add("unknown-kind", FileBytes(scratch, [](Writer& w) {
               w.WriteString(WaveformLibraryKind().typeWord);
               w.WriteFloat(1.0f);
               w.WriteFloat(1.0f);
               w.WriteCount(1024);
               w.WriteInt(64);
               w.WriteInt(9);
             }));
}

void TimelineSeeds(const fs::path& out) {
  // Timeline presets of a customised instrument, for voices 0 and 3, each with five different
  // selections of the six item flags.
  Corpus corpus(out / "timeline_preset");
  Zelvane z(InstanceOptions{""});
  Customise(z, 0);
  for (int voice : {0, 3}) {
    z.SelectVoice(voice);
    for (TimelineItemFlags flags : {TimelineItemFlags{true, true, true, true, true, true},
                                    TimelineItemFlags{false, true, false, false, false, false},
                                    TimelineItemFlags{true, false, true, true, false, true},
                                    TimelineItemFlags{false, false, false, false, true, false},
                                    TimelineItemFlags{}}) {
      std::string body;
      StringWriter w(body);
      WriteTimelinePreset(z, flags, w);
      std::string name = "voice" + std::to_string(voice) + "-";
      // One digit per flag in order, so the first preset of voice 3 is named "voice3-111111".
      for (bool f : flags) name += f ? '1' : '0';
      corpus.Add(name, body);
    }
  }
}

// Mapping files saved by the learn manager, from no mappings up to every learnable parameter, plus
// a hand-written file.
void MappingSeeds(const fs::path& out, const fs::path& scratch) {
  Corpus corpus(out / "midi_learn");
  Zelvane z(InstanceOptions{""});
  MidiLearnManager& m = z.learnManager();
  // The mappings are saved to this path inside the temporary data home set by QuietProcess, and
  // read back after each save.
  const std::string path = z.dataFolders().midiLearnFile;
  if (!m.SaveMappings()) fuzz::Fail("cannot save the mappings");
  corpus.Add("none", ReadAll(path));
  m.SetLearnTarget(&z.performSource(0).x());
  // A control change with a learn target set is what records a mapping, here controller 20 on
  // channel 0.
  m.ControlChange(0, 20, 0, 0);
  if (!m.SaveMappings()) fuzz::Fail("cannot save the mappings");
  corpus.Add("one", ReadAll(path));
  int controller = 21;
  for (const MidiLearnManager::Learnable& l : m.learnables()) {
    m.SetLearnTarget(l.parameter);
    // Controllers count up from 21 and wrap at kControllerCount, so long learnable lists reuse
    // controller numbers and duplicates reach the seed.
    m.ControlChange(0, controller++ % MidiLearnManager::kControllerCount, 0, 0);
  }
  // The freeze position is learned twice, first to controller 127 and then to 0, so the saved file
  // reflects a parameter learned again.
  m.SetLearnTarget(&z.freezePosition());
  m.ControlChange(0, 127, 0, 0);
  m.SetLearnTarget(&z.freezePosition());
  m.ControlChange(0, 0, 0, 0);
  if (!m.SaveMappings()) fuzz::Fail("cannot save the mappings");
  corpus.Add("every-learnable", ReadAll(path));
  // Records the loader skips, and a count larger than the file.
  corpus.Add("skipped", FileBytes(scratch, [&](Writer& w) {
               w.WriteFloat(MidiLearnManager::kFileVersion);
               // Six records are announced but five follow.
               w.WriteInt(6);
               const Parameter& p = z.performSource(2).y();
               // The records are one plausible mapping, one unknown name, controllers 128 and -1,
               // and a known name under a different group prefix.
               for (auto [name, prefix, cc] : {std::tuple{p.GetName(), p.groupPrefix(), 5},
                                               {std::string("Nothing"), std::string(""), 6},
                                               {p.GetName(), p.groupPrefix(), 128},
                                               {p.GetName(), p.groupPrefix(), -1},
                                               {p.GetName(), std::string("Other"), 7}}) {
                 w.WriteString(name);
                 w.WriteString(prefix);
                 w.WriteInt(cc);
               }
             }));
}

// Little-endian, lowest byte first: Put(s, 44100, 4) appends 0x44, 0xAC, 0x00, 0x00.
void Put(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}

// A RIFF chunk: four-character id, body size, body. The stored size leaves out the pad byte that
// keeps the next chunk on an even offset.
std::string Chunk(const char* id, const std::string& body) {
  std::string s(id, 4);
  Put(s, static_cast<std::uint32_t>(body.size()), 4);
  s += body;
  if (body.size() % 2 != 0) s.push_back('\0');
  return s;
}

// A PCM WAV file of a tone, with the chunks before and after the data that
// real files carry.
std::string Wav(int bits, int channels, int frames, bool extras) {
  // The format body: format tag 1, channel count, sample rate, bytes per second, bytes per frame
  // and bits per sample, 16 bytes in all.
  std::string format;
  Put(format, 1, 2);
  Put(format, static_cast<std::uint32_t>(channels), 2);
  Put(format, 44100, 4);
  // For 24-bit stereo this is 44100 * 2 * 24 / 8 = 264600 bytes per second, with 6 bytes per
  // frame.
  Put(format, static_cast<std::uint32_t>(44100 * channels * bits / 8), 4);
  Put(format, static_cast<std::uint32_t>(channels * bits / 8), 2);
  Put(format, static_cast<std::uint32_t>(bits), 2);
  std::string data;
  // Full scale is 2^(bits - 1) - 1: 127 at 8 bits and 32767 at 16 bits.
  const double full = std::ldexp(1.0, bits - 1) - 1.0;
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      // A 220 Hz tone with its third harmonic. Each channel's fundamental is shifted by c radians
      // so stereo channels differ, and the peak stays at or below 0.8, so nothing clips.
      const double x = 0.6 * std::sin(2.0 * std::numbers::pi * 220.0 * i / 44100.0 + c) +
                       0.2 * std::sin(2.0 * std::numbers::pi * 660.0 * i / 44100.0);
      const auto v = static_cast<std::int32_t>(std::lround(x * full));
      // 8-bit samples are unsigned around 128, so -102 to 102 becomes 26 to 230. Wider samples
      // keep the low bytes of the two's complement value.
      Put(data, static_cast<std::uint32_t>(bits == 8 ? v + 128 : v), bits / 8);
    }
  }
  std::string chunks;
  // The explicit length of 17 keeps the literal's embedded zero bytes, which a C-string
  // constructor would stop at.
  if (extras) chunks += Chunk("LIST", std::string("INFOISFT\x05\0\0\0seed\0", 17));
  chunks += Chunk("fmt ", format);
  if (extras) {
    std::string fact;
    Put(fact, static_cast<std::uint32_t>(frames), 4);
    chunks += Chunk("fact", fact);
  }
  chunks += Chunk("data", data);
  if (extras) chunks += Chunk("note", "odd");
  std::string file = "RIFF";
  // The RIFF size counts "WAVE" plus every chunk, but not the eight bytes of "RIFF" and the size
  // itself.
  Put(file, static_cast<std::uint32_t>(4 + chunks.size()), 4);
  return file + "WAVE" + chunks;
}

// Hand-built PCM files at 8, 16 and 24 bits, mono and stereo, then files from the host's own
// writer.
void WavSeeds(const fs::path& out, const fs::path& scratch) {
  Corpus corpus(out / "wav_import");
  for (int bits : {8, 16, 24}) {
    for (int channels : {1, 2}) {
      const std::string name = std::to_string(bits) + "bit-" + (channels == 1 ? "mono" : "stereo");
      corpus.Add(name, Wav(bits, channels, 1500, false));
      // 701 frames makes the data size odd for 8-bit mono (701 bytes) and 24-bit mono (2103
      // bytes), so those seeds also carry a pad byte.
      corpus.Add(name + "-chunks", Wav(bits, channels, 701, true));
    }
  }
  // The host's writer (libsndfile): what the renderer saves.
  std::vector<float> left(1200), right(1200);
  for (std::size_t i = 0; i < left.size(); ++i) {
    left[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 330.0 * i / 48000.0));
    // The right channel is the left inverted, so a reader that swaps or merges channels gives a
    // different result.
    right[i] = -left[i];
  }
  // The file sits beside the scratch file in the temporary data home and is overwritten for each
  // format.
  const std::string path = (scratch.parent_path() / "seed.wav").string();
  for (auto [format, name] : {std::pair{zhost::WavSampleFormat::kPcm16, "host-16bit"},
                              {zhost::WavSampleFormat::kPcm24, "host-24bit"},
                              {zhost::WavSampleFormat::kFloat32, "host-float"}}) {
    zhost::WriteWav(path, left, right, 48000, format);
    corpus.Add(name, ReadAll(path));
  }
}

void MidiSeeds(const fs::path& out) {
  Corpus corpus(out / "midi_file");
  corpus.Add("demo", zhost::DemoSongMidiFile());

  // A single-track file with a program change, a controller, pitch bend, channel pressure and
  // polyphonic key pressure, plus two tempos.
  zhost::MidiFileWriter single(96);
  const int t = single.AddTrack();
  single.Tempo(t, 0, 90.0);
  single.Event(t, 0, 0xC0, 5);
  single.Event(t, 0, 0xB0, 7, 100);
  single.Note(t, 0, 96, 0, 60, 100);
  single.Note(t, 48, 96, 1, 64, 90);
  single.Event(t, 100, 0xE0, 0, 80);
  single.Event(t, 120, 0xD0, 40);
  single.Event(t, 130, 0xA0, 64, 30);
  single.Tempo(t, 150, 150.0);
  single.Note(t, 200, 500, 0, 67, 70);
  corpus.Add("format0", single.Bytes());

  // Running status, a sysex, a text event, an unknown chunk, header padding
  // and a track without its end-of-track event: what other programs write.
  std::vector<std::uint8_t> hand = {'M', 'T', 'h', 'd', 0, 0, 0, 8, 0, 1, 0, 2, 0x01, 0xE0, 0, 0,
                                    'X', 'F', 'I', 'H', 0, 0, 0, 2, 0xAB, 0xCD};
  const std::vector<std::uint8_t> track1 = {0x00, 0xFF, 0x01, 0x04, 't', 'e', 'x', 't',
                                            0x00, 0xF0, 0x03, 0x7E, 0x01, 0xF7,
                                            0x00, 0x90, 0x3C, 0x40, 0x10, 0x3E, 0x40,
                                            0x81, 0x00, 0x3C, 0x00, 0x10, 0x3E, 0x00,
                                            0x00, 0xFF, 0x2F, 0x00};
  const std::vector<std::uint8_t> track2 = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                                            0x83, 0x60, 0x91, 0x40, 0x50, 0x60, 0x40, 0x00};
  for (const auto* track : {&track1, &track2}) {
    // The track length is written big-endian with only its lowest byte set, which holds for the
    // two tracks here.
    hand.insert(hand.end(), {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(track->size())});
    hand.insert(hand.end(), track->begin(), track->end());
  }
  corpus.Add("hand-built", hand);
}

}  // namespace

// Exit code 2 on a wrong argument count. Otherwise every corpus is written under OUTPUT_FOLDER in
// turn, and any failure aborts.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  // QuietProcess must come before any instrument is made, and it sets the XDG_DATA_HOME the
  // scratch path below is read from.
  fuzz::QuietProcess();  // the instruments save into a data folder of their own
  const fs::path out = argv[1];
  fs::create_directories(out);
  // The scratch file lives in that temporary data home, so the writers' scratch output never lands
  // in the seed folders.
  const fs::path scratch = fs::path(std::getenv("XDG_DATA_HOME")) / "scratch.bin";
  std::printf("seeds in %s:\n", out.c_str());
  PatchSeeds(out, scratch);
  WaveformSeeds(out, scratch);
  TimelineSeeds(out);
  MappingSeeds(out, scratch);
  WavSeeds(out, scratch);
  MidiSeeds(out);
  return 0;
}
