/*
 * Reads Standard MIDI Files into a time-stamped event list and writes files back from per-track
 * items. ParseMidi checks the header and walks the chunks with bounds-checked Cursors, handing
 * each MTrk chunk to ParseTrack. ParseTrack gathers channel messages and tempo changes by absolute
 * tick; both lists are then sorted by tick and converted to seconds by ApplyTempoMap.
 * MidiFileWriter stores encoded messages per track in any order, and only Bytes sorts them, turns
 * ticks into deltas and adds the header and the end-of-track events.
 */
#include "midi_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "input_file.h"

namespace zhost {
namespace {

// MIDI files are small; anything bigger is almost certainly not one.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Formats only the low byte for messages; for example 0x9 becomes "0x09", and the 8-byte buffer
// holds those four characters and the NUL.
std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value & 0xFFu);
  return text;
}

// Bounds-checked big-endian cursor over part of the file. Offsets in error
// messages are from the start of the file.
class Cursor {
 public:
  // fileOffset is where bytes begins within the whole file, so FileOffset reports file positions
  // even for a cursor over a single chunk.
  Cursor(std::span<const std::uint8_t> bytes, std::size_t fileOffset, std::string where)
      : bytes_(bytes), fileOffset_(fileOffset), where_(std::move(where)) {}

  bool AtEnd() const { return pos_ >= bytes_.size(); }
  std::size_t Remaining() const { return bytes_.size() - pos_; }
  std::size_t FileOffset() const { return fileOffset_ + pos_; }

  [[noreturn]] void Fail(const std::string& what) const {
    throw MidiFileError(what + " (" + where_ + ", byte " + std::to_string(FileOffset()) + ")");
  }

  // Every read goes through Require, which throws MidiFileError naming what was cut short instead
  // of reading past the span.
  void Require(std::size_t count, const char* what) const {
    if (count > Remaining()) Fail(std::string("truncated ") + what);
  }
  std::uint8_t Peek(const char* what) const {
    Require(1, what);
    return bytes_[pos_];
  }
  std::uint8_t Byte(const char* what) {
    Require(1, what);
    return bytes_[pos_++];
  }
  std::uint32_t Be(int count, const char* what) {
    Require(static_cast<std::size_t>(count), what);
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes_[pos_++];
    return value;
  }
  // Variable-length quantity: at most 4 bytes, 28 bits.
  std::uint32_t Vlq(const char* what) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t b = Byte(what);
      // Each byte adds seven bits, and the high bit is set on every byte but the last; for example
      // 0x81 0x00 gives 128.
      value = (value << 7) | (b & 0x7Fu);
      if ((b & 0x80u) == 0) return value;
    }
    // A fifth byte would exceed the 28 bits allowed; Fail never returns, so no value is needed
    // after it.
    Fail(std::string(what) + " is longer than 4 bytes");
  }
  std::span<const std::uint8_t> Take(std::size_t count, const char* what) {
    Require(count, what);
    auto part = bytes_.subspan(pos_, count);
    pos_ += count;
    return part;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t fileOffset_;
  std::string where_;
  std::size_t pos_ = 0;
};

struct TempoEvent {
  std::uint64_t tick;
  std::uint32_t microsPerQuarter;
};

void ParseTrack(Cursor& in, std::uint16_t track, std::vector<MidiEvent>& events,
                std::vector<TempoEvent>& tempos) {
  std::uint64_t tick = 0;
  std::uint8_t running = 0;
  while (!in.AtEnd()) {
    tick += in.Vlq("delta time");
    const std::uint8_t first = in.Peek("event");
    std::uint8_t status = running;
    // A byte with the high bit set is a new status; otherwise it is the first data byte of a
    // message that repeats the last channel status, which is allowed only after a channel message
    // has been seen in this track.
    if (first & 0x80u) {
      status = in.Byte("event");
    } else if (running == 0) {
      in.Fail("data byte " + Hex(first) + " with no running status");
    }

    if (status < 0xF0) {
      // Meta and sysex events leave running status alone: the standard says
      // they cancel it, but files that rely on it exist and mean the obvious.
      running = status;
      MidiEvent event;
      event.tick = tick;
      event.track = track;
      event.status = status;
      event.data1 = in.Byte("channel message");
      // Program change and channel pressure carry a single data byte, so only three-byte messages
      // read data2.
      if (MidiMessageLength(status) == 3) event.data2 = in.Byte("channel message");
      // A data byte with its high bit set means another status interrupted the message.
      if ((event.data1 | event.data2) & 0x80u) {
        in.Fail("status byte inside the data of a " + Hex(status) + " message");
      }
      events.push_back(event);
    } else if (status == 0xFF) {
      const std::uint8_t type = in.Byte("meta event");
      const std::uint32_t length = in.Vlq("meta event length");
      // The meta data is taken, and so skipped, before its type is examined, which lets unknown
      // meta types pass.
      const auto data = in.Take(length, "meta event");
      if (type == 0x2F) return;  // end of track; whatever follows in the chunk is ignored
      if (type == 0x51) {
        if (length != 3) in.Fail("tempo event of length " + std::to_string(length));
        // The three bytes are big-endian; for example 07 A1 20 is 500000 µs per quarter, which is
        // 120 BPM.
        const std::uint32_t micros = (std::uint32_t{data[0]} << 16) | (data[1] << 8) | data[2];
        if (micros == 0) in.Fail("tempo of zero microseconds per quarter note");
        tempos.push_back({tick, micros});
      }
    } else if (status == 0xF0 || status == 0xF7) {
      const std::uint32_t length = in.Vlq("sysex length");
      in.Take(length, "sysex event");
    } else {
      in.Fail("status byte " + Hex(status) + " cannot appear in a MIDI file");
    }
  }
}

// Converts ticks to seconds. Events and tempos are sorted by tick.
void ApplyTempoMap(std::vector<MidiEvent>& events, const std::vector<TempoEvent>& tempos,
                   double defaultTempoBpm, std::uint16_t ticksPerQuarter) {
  double segmentSeconds = 0.0;
  std::uint64_t segmentTick = 0;
  // Until the first tempo event the default tempo holds; at 120 BPM and 480 ticks per quarter a
  // tick lasts 60/(120·480) s.
  double secondsPerTick = 60.0 / (defaultTempoBpm * ticksPerQuarter);
  std::size_t next = 0;
  for (MidiEvent& event : events) {
    // Each tempo at or before the event closes the current segment. For example, at 480 tpq and
    // 120 BPM, a tempo of 1000000 µs at tick 960 starts a segment at 1.0 s, and an event at tick
    // 1440 then lands at 1.0 + 480/480 = 2.0 s.
    while (next < tempos.size() && tempos[next].tick <= event.tick) {
      segmentSeconds += static_cast<double>(tempos[next].tick - segmentTick) * secondsPerTick;
      segmentTick = tempos[next].tick;
      secondsPerTick = tempos[next].microsPerQuarter * 1e-6 / ticksPerQuarter;
      ++next;
    }
    event.seconds = segmentSeconds + static_cast<double>(event.tick - segmentTick) * secondsPerTick;
  }
}

void PutBe(std::vector<std::uint8_t>& out, std::uint32_t value, int count) {
  // Writes the most significant byte first; for example, value 6 with count 4 gives 00 00 00 06.
  for (int i = count - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutVlq(std::vector<std::uint8_t>& out, std::uint32_t value) {
  std::uint8_t groups[5];
  int n = 0;
  do {
    // Groups are gathered low first and written high first, with the continuation bit on all but
    // the last; for example, 128 becomes 0x81 0x00.
    groups[n++] = value & 0x7Fu;
    value >>= 7;
  } while (value != 0);
  while (n > 1) out.push_back(groups[--n] | 0x80u);
  out.push_back(groups[0]);
}

}  // namespace

int MidiMessageLength(std::uint8_t status) {
  const std::uint8_t kind = status & 0xF0u;
  // Program change (0xCn) and channel pressure (0xDn) have one data byte; every other status is
  // counted as having two.
  return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
}

MidiSequence ParseMidi(std::span<const std::uint8_t> bytes, double defaultTempoBpm) {
  // The test is written as a negation so that NaN fails too.
  if (!(defaultTempoBpm > 0.0) || !std::isfinite(defaultTempoBpm)) {
    throw std::invalid_argument("default tempo must be a positive number of BPM");
  }
  constexpr std::uint8_t kMagic[] = {'M', 'T', 'h', 'd'};
  if (bytes.size() < 4 || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin())) {
    throw MidiFileError("not a Standard MIDI File: it does not start with MThd");
  }
  Cursor file(bytes.subspan(4), 4, "file");
  const std::uint32_t headerLength = file.Be(4, "file header");
  // A longer header is allowed; its extra bytes are ignored, since only six are read from its own
  // cursor.
  if (headerLength < 6) file.Fail("header chunk of " + std::to_string(headerLength) + " bytes");
  // The offset of 8 covers the four magic bytes and the four length bytes before the header data.
  Cursor header(file.Take(headerLength, "file header"), 8, "file header");
  const std::uint16_t format = static_cast<std::uint16_t>(header.Be(2, "file header"));
  const std::uint16_t trackCount = static_cast<std::uint16_t>(header.Be(2, "file header"));
  const std::uint16_t division = static_cast<std::uint16_t>(header.Be(2, "file header"));
  if (format == 2) {
    throw MidiFileError("format 2 MIDI files (independent patterns) are not supported");
  }
  if (format > 2) throw MidiFileError("unknown MIDI file format " + std::to_string(format));
  if (trackCount == 0) throw MidiFileError("the MIDI file declares no tracks");
  if (format == 0 && trackCount != 1) {
    throw MidiFileError("format 0 MIDI file declares " + std::to_string(trackCount) + " tracks");
  }
  // With bit 15 set, the division would be SMPTE frames rather than ticks per quarter.
  if (division & 0x8000u) throw MidiFileError("SMPTE time division is not supported");
  if (division == 0) throw MidiFileError("the MIDI file has a division of 0 ticks per quarter");

  MidiSequence sequence;
  sequence.defaultTempoBpm = defaultTempoBpm;
  sequence.ticksPerQuarter = division;
  std::vector<TempoEvent> tempos;

  std::uint16_t tracksRead = 0;
  while (tracksRead < trackCount) {
    if (file.AtEnd()) {
      throw MidiFileError("the file ends after " + std::to_string(tracksRead) + " of " +
                          std::to_string(trackCount) + " tracks");
    }
    const std::size_t chunkStart = file.FileOffset();
    const auto chunkId = file.Take(4, "chunk header");
    const std::uint32_t length = file.Be(4, "chunk header");
    // This is checked before Take so the message can give the claimed and available sizes instead
    // of a plain truncation.
    if (length > file.Remaining()) {
      throw MidiFileError("chunk at byte " + std::to_string(chunkStart) + " claims " +
                          std::to_string(length) + " bytes but only " +
                          std::to_string(file.Remaining()) + " follow");
    }
    const std::size_t dataStart = file.FileOffset();
    const auto data = file.Take(length, "chunk");
    // Chunks of other types are allowed and skipped.
    if (!std::equal(chunkId.begin(), chunkId.end(), "MTrk")) continue;
    Cursor track(data, dataStart, "track " + std::to_string(tracksRead));
    ParseTrack(track, tracksRead, sequence.events, tempos);
    ++tracksRead;
  }

  const auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
  // Stable sorts keep the order at equal ticks: earlier tracks come first, then file order within
  // a track.
  std::stable_sort(sequence.events.begin(), sequence.events.end(), byTick);
  std::stable_sort(tempos.begin(), tempos.end(), byTick);
  ApplyTempoMap(sequence.events, tempos, defaultTempoBpm, division);
  if (!tempos.empty()) {
    // Of several tempos at the earliest tick the last one is the one in force.
    auto first = tempos.begin();
    while (std::next(first) != tempos.end() && std::next(first)->tick == first->tick) ++first;
    // For example, 500000 µs per quarter gives 60e6 / 500000 = 120 BPM.
    sequence.firstTempoBpm = 60e6 / first->microsPerQuarter;
  }
  return sequence;
}

MidiSequence ReadMidiFile(const std::string& path, double defaultTempoBpm) {
  // Reading goes through ReadInputFile with a 64 MiB limit, and parse errors get the path
  // prefixed.
  const std::string bytes = ReadInputFile(path, {"MIDI file", kMaxFileBytes});
  try {
    return ParseMidi(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                     defaultTempoBpm);
  } catch (const MidiFileError& e) {
    throw MidiFileError(path + ": " + e.what());
  }
}

MidiFileWriter::MidiFileWriter(std::uint16_t ticksPerQuarter) : ticksPerQuarter_(ticksPerQuarter) {
  // Zero ticks would give no time division, and bit 15 would mark SMPTE timing in the written
  // header.
  if (ticksPerQuarter == 0 || (ticksPerQuarter & 0x8000u)) {
    throw std::invalid_argument("ticks per quarter must be in 1..32767");
  }
}

int MidiFileWriter::AddTrack() {
  tracks_.emplace_back();
  return static_cast<int>(tracks_.size()) - 1;
}

std::vector<MidiFileWriter::Item>& MidiFileWriter::TrackItems(int track) {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) {
    throw std::out_of_range("no MIDI track " + std::to_string(track));
  }
  return tracks_[static_cast<std::size_t>(track)];
}

void MidiFileWriter::Tempo(int track, std::uint32_t tick, double bpm) {
  // 120 BPM gives 500000 µs; the result must fit the three bytes of a tempo event, and a zero,
  // negative or NaN bpm fails the range test.
  const double micros = std::round(60e6 / bpm);
  if (!(micros >= 1.0 && micros <= 0xFFFFFF)) throw std::invalid_argument("tempo out of range");
  std::vector<std::uint8_t> bytes = {0xFF, 0x51, 0x03};
  PutBe(bytes, static_cast<std::uint32_t>(micros), 3);
  TrackItems(track).push_back({tick, std::move(bytes)});
}

void MidiFileWriter::Event(int track, std::uint32_t tick, std::uint8_t status, std::uint8_t data1,
                           std::uint8_t data2) {
  // Only channel statuses 0x80 to 0xEF with 7-bit data bytes are accepted.
  if (status < 0x80 || status >= 0xF0 || (data1 | data2) & 0x80u) {
    throw std::invalid_argument("not a channel message");
  }
  std::vector<std::uint8_t> bytes = {status, data1};
  if (MidiMessageLength(status) == 3) bytes.push_back(data2);
  TrackItems(track).push_back({tick, std::move(bytes)});
}

void MidiFileWriter::Note(int track, std::uint32_t tick, std::uint32_t lengthTicks,
                          std::uint8_t channel, std::uint8_t note, std::uint8_t velocity) {
  const auto ch = static_cast<std::uint8_t>(channel & 0x0Fu);
  Event(track, tick, static_cast<std::uint8_t>(0x90u | ch), note, velocity);
  // The note-off uses status 0x8n with velocity 0, placed lengthTicks after the note-on.
  Event(track, tick + lengthTicks, static_cast<std::uint8_t>(0x80u | ch), note, 0);
}

std::vector<std::uint8_t> MidiFileWriter::Bytes() const {
  if (tracks_.empty()) throw std::logic_error("a MIDI file needs at least one track");
  std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd'};
  PutBe(out, 6, 4);
  // Format 0 is used for one track and format 1 for several.
  PutBe(out, tracks_.size() == 1 ? 0 : 1, 2);
  PutBe(out, static_cast<std::uint32_t>(tracks_.size()), 2);
  PutBe(out, ticksPerQuarter_, 2);

  for (const auto& items : tracks_) {
    std::vector<const Item*> order;
    for (const Item& item : items) order.push_back(&item);
    // A note ending where the same note starts again must end first.
    const auto isNoteOff = [](const Item* item) {
      const std::uint8_t kind = item->bytes[0] & 0xF0u;
      return kind == 0x80 || (kind == 0x90 && item->bytes[2] == 0);
    };
    std::stable_sort(order.begin(), order.end(), [&](const Item* a, const Item* b) {
      if (a->tick != b->tick) return a->tick < b->tick;
      // At the same tick, note-offs (0x8n, or 0x9n with velocity 0) go before other items; for
      // example, a note ending at tick 480 while the same note restarts at 480 is released before
      // it sounds again.
      return isNoteOff(a) && !isNoteOff(b);
    });

    std::vector<std::uint8_t> data;
    std::uint32_t tick = 0;
    for (const Item* item : order) {
      // Deltas are never negative because the items are sorted; one above 0x0FFFFFFF would not fit
      // in the four VLQ bytes the reader accepts.
      if (item->tick - tick > 0x0FFFFFFFu) throw std::invalid_argument("MIDI delta time too large");
      PutVlq(data, item->tick - tick);
      tick = item->tick;
      data.insert(data.end(), item->bytes.begin(), item->bytes.end());
    }
    // Each track ends with an end-of-track meta event at delta 0.
    data.insert(data.end(), {0x00, 0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutBe(out, static_cast<std::uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

}  // namespace zhost
