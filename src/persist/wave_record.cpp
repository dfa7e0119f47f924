/*
 * Writes, checks and builds one wave record. Writing emits the header and, for a user wave, one
 * sample per table entry. Parsing reads the whole record into a WaveRecord and throws StreamError
 * before anything is built. Applying resizes the set and rebuilds a single lane. Reading is parse
 * then apply, so a refused record never touches the set.
 */
#include "persist/wave_record.h"

#include <cmath>

#include "engine/oscillators/wave_set.h"
#include "persist/streams.h"

namespace {

// Far beyond any wave the instrument builds (full scale is 1), and far enough
// below the float range that the transforms of a whole cycle cannot overflow.
constexpr float kMaxSampleMagnitude = 1024.0f;

}  // namespace

void WriteWaveRecord(const WaveSet& set, int lane, Writer& w) {
  const int length = set.length();
  w.WriteFloat(1.0f);
  w.WriteCount(static_cast<std::uint32_t>(length));
  w.WriteInt(set.levelCount());
  const WaveSet::Kind kind = set.kind(lane);
  w.WriteInt(kind);
  // Built-in kinds and empty waves are header only; their shape is rebuilt on load.
  if (kind != WaveSet::kUser || length <= 0) return;
  const WaveTables* t = set.tables();
  const bool have = t != nullptr && t->length() == length && t->levels() > 0;
  // Table 0 holds four lanes interleaved, so lane 2's sample 3 sits at index 14. Without a
  // matching table, zeros are written so the record still holds the N samples its count announces.
  for (int k = 0; k < length; ++k) w.WriteFloat(have ? t->level(0)[4 * k + lane] : 0.0f);
}

WaveRecord ParseWaveRecord(Reader& r) {
  r.ReadFloat();  // marker
  const std::uint32_t length = r.ReadCount();
  WaveRecord record;
  record.levels = r.ReadInt();
  record.kind = r.ReadInt();
  // Checked against kMaxLength before the cast, so a huge count cannot turn negative as an int.
  if (length > static_cast<std::uint32_t>(WaveSet::kMaxLength) ||
      !WaveSet::ValidSize(static_cast<int>(length), record.levels)) {
    throw StreamError("a wave record with an impossible size");
  }
  record.length = static_cast<int>(length);
  if (record.kind == WaveSet::kUser) {
    // The 64-bit product cannot overflow, and the check comes before resize, so a bogus count
    // never allocates more than the stream holds.
    if (static_cast<std::uint64_t>(length) * sizeof(float) > r.Remaining()) {
      throw StreamError("a wave record shorter than its length");
    }
    record.samples.resize(length);
    for (float& s : record.samples) {
      s = r.ReadFloat();
      // Written as a negated comparison so NaN, which fails every comparison, is refused too.
      if (!(std::fabs(s) <= kMaxSampleMagnitude)) throw StreamError("a wave sample out of range");
    }
  }
  return record;
}

void ApplyWaveRecord(WaveSet& set, int lane, const WaveRecord& record) {
  if (record.kind == WaveSet::kUser) {
    set.Resize(record.length, record.levels);
    set.BuildFromSamples(lane, record.samples);
  } else if (record.kind >= WaveSet::kSine && record.kind <= WaveSet::kSilence) {
    set.Resize(record.length, record.levels);
    // A lane already of that kind keeps its tables.
    if (set.kind(lane) != record.kind) set.BuildBuiltIn(lane, static_cast<WaveSet::Kind>(record.kind));
  }
}

void ReadWaveRecord(WaveSet& set, int lane, Reader& r) {
  // Everything is read before anything is built: nothing fails half-way.
  ApplyWaveRecord(set, lane, ParseWaveRecord(r));
}
