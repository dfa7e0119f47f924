/*
 * Keeps a list of selected breakpoints identified by line, time and copied values rather than by
 * index, and re-finds them in a voice's lines with Match. found_ holds the index each entry
 * matched last time, and points_ holds the resulting (line, index) pairs. Each edit matches first
 * so it works on current indices. It then changes the breakpoints and the entries' copies
 * together, re-sorts all lines where times changed, and matches again so points() follows the new
 * order.
 */
#include "editor/multiple_selection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/voice/voice_settings.h"

namespace {

// Guards indexing into the voice's lines and the taken array; an entry with any other line number
// never matches.
bool ValidLine(int line) { return line >= 0 && line < VoiceSettings::kLineCount; }

}  // namespace

void MultipleSelection::Clear() {
  entries_.clear();
  found_.clear();
}

void MultipleSelection::Add(int line, const Breakpoint& b) {
  // found_ grows with entries_ so the two stay the same length; -1 gives the new entry no last
  // place for Match to fall back on.
  entries_.push_back({line, b.time, b.values});
  found_.push_back(-1);
}

bool MultipleSelection::Contains(int line, float time, float firstValue) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const MultipleSelectionBreakpoint& e) {
    // Uses exact float equality, so a mark counts as selected only while its time and first value
    // equal the entry's copy.
    return e.line == line && e.time == time && !e.values.empty() && e.values[0] == firstValue;
  });
}

float MultipleSelection::EarliestTime() const {
  float earliest = std::numeric_limits<float>::max();
  for (const MultipleSelectionBreakpoint& e : entries_) earliest = std::min(earliest, e.time);
  // With no entries the loop leaves the float maximum, so the empty case answers 0 instead.
  return entries_.empty() ? 0.0f : earliest;
}

float MultipleSelection::EarliestTimeAboveZero() const {
  float earliest = std::numeric_limits<float>::max();
  for (const MultipleSelectionBreakpoint& e : entries_) {
    if (e.time > 0.0f) earliest = std::min(earliest, e.time);
  }
  return earliest == std::numeric_limits<float>::max() ? 0.0f : earliest;
}

void MultipleSelection::Match(const VoiceSettings& voice) {
  std::vector<int> found(entries_.size(), -1);
  // One flag per breakpoint of each line, so two entries with equal time and values claim two
  // distinct breakpoints: the first entry takes the first such breakpoint, the second entry the
  // next.
  std::array<std::vector<bool>, VoiceSettings::kLineCount> taken;
  for (int l = 0; l < VoiceSettings::kLineCount; ++l) {
    taken[static_cast<std::size_t>(l)].assign(static_cast<std::size_t>(voice.line(l).size()), false);
  }
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    const MultipleSelectionBreakpoint& e = entries_[k];
    if (!ValidLine(e.line)) continue;
    const EventEnvelope& line = voice.line(e.line);
    std::vector<bool>& used = taken[static_cast<std::size_t>(e.line)];
    for (int i = 0; i < line.size(); ++i) {
      if (!used[static_cast<std::size_t>(i)] && line[i].time == e.time && line[i].values == e.values) {
        used[static_cast<std::size_t>(i)] = true;
        found[k] = i;
        break;
      }
    }
  }
  // Values written into the selected breakpoints since: the breakpoint at the
  // entry's last place, still at its time and not taken, is the entry's.
  for (std::size_t k = 0; k < entries_.size() && k < found_.size(); ++k) {
    MultipleSelectionBreakpoint& e = entries_[k];
    const int i = found_[k];
    // Skips entries already matched exactly, entries with no previous index, and indices past the
    // line's end (the line may have shrunk).
    if (found[k] >= 0 || i < 0 || !ValidLine(e.line) || i >= voice.line(e.line).size()) continue;
    const Breakpoint& b = voice.line(e.line)[i];
    std::vector<bool>::reference used = taken[static_cast<std::size_t>(e.line)][static_cast<std::size_t>(i)];
    // A breakpoint whose time changed no longer counts as the entry's; an equal value count is
    // required because the entry copies the whole array.
    if (used || b.time != e.time || b.values.size() != e.values.size()) continue;
    used = true;
    found[k] = i;
    e.values = b.values;
  }
  found_ = std::move(found);
  // Unmatched entries leave no pair, so points() can be shorter than entries().
  points_.points.clear();
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    if (found_[k] >= 0) points_.points.push_back({entries_[k].line, found_[k]});
  }
}

void MultipleSelection::SortLine(EventEnvelope& line) {
  // Neighbours swapped until in order: stable, so breakpoints that share a
  // time keep their order. The value arrays trade contents in place.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < line.size(); ++i) {
      Breakpoint& a = line[i];
      Breakpoint& b = line[i + 1];
      if (b.time < a.time) {
        std::swap(a.time, b.time);
        std::swap_ranges(a.values.begin(), a.values.end(), b.values.begin());
        swapped = true;
      }
    }
  }
}

void MultipleSelection::Move(VoiceSettings& voice, float d) {
  // A non-finite d would spread into every selected time, so nothing happens.
  if (entries_.empty() || !std::isfinite(d)) return;
  Match(voice);
  const std::vector<int>& found = found_;
  if (d < 0.0f) {
    for (std::size_t k = 0; k < entries_.size(); ++k) {
      // Clamps a negative d to minus the smallest matched time. With times 30 and 100 and d = -50,
      // d becomes -30, so they land on 0 and 70. A selected start at time 0 makes d zero and so
      // stops any move to the left.
      if (found[k] >= 0) d = std::max(d, -voice.line(entries_[k].line)[found[k]].time);
    }
  }
  if (d != 0.0f) {
    for (std::size_t k = 0; k < entries_.size(); ++k) {
      if (found[k] < 0) continue;
      Breakpoint& b = voice.line(entries_[k].line)[found[k]];
      if (b.time <= 0.0f) continue;  // a line's start stays where it is
      b.time = std::max(0.0f, b.time + d);
      // The entry's copy follows the breakpoint so the Match after sorting finds it by exact time.
      entries_[k].time = b.time;
    }
    // Moved breakpoints may pass their neighbours, and sorting shifts indices; the final Match
    // picks up the new places.
    for (int l = 0; l < VoiceSettings::kLineCount; ++l) SortLine(voice.line(l));
  }
  Match(voice);
}

void MultipleSelection::ChangeLevel(VoiceSettings& voice, float dl) {
  if (entries_.empty() || !std::isfinite(dl)) return;
  Match(voice);
  const std::vector<int>& found = found_;
  EventEnvelope& amplitude = voice.line(VoiceSettings::kAmplitude);
  // Visits only matched amplitude entries; selected breakpoints of other lines keep their values.
  auto each = [&](auto&& f) {
    for (std::size_t k = 0; k < entries_.size(); ++k) {
      if (entries_[k].line == VoiceSettings::kAmplitude && found[k] >= 0) f(k, amplitude[found[k]]);
    }
  };
  // The breakpoint nearest its bound limits the change for all.
  each([&](std::size_t, const Breakpoint& b) {
    // With levels 0.3 and 0.9 and dl = 0.2, the second cuts dl to 0.1, so both rise by 0.1 and
    // keep their spacing.
    if (b.values[0] + dl > 1.0f) dl = 1.0f - b.values[0];
    if (b.values[0] + dl < 0.0f) dl = -b.values[0];
  });
  each([&](std::size_t k, Breakpoint& b) {
    b.values[0] += dl;
    entries_[k].values[0] = b.values[0];
  });
  Match(voice);
}

void MultipleSelection::Rescale(VoiceSettings& voice, float k) {
  if (entries_.empty() || !std::isfinite(k) || k <= 0.0f) return;
  Match(voice);
  const std::vector<int>& found = found_;
  // The pivot is the earliest entry time, unmatched entries included.
  const float p = EarliestTime();
  for (std::size_t e = 0; e < entries_.size(); ++e) {
    if (found[e] < 0) continue;
    Breakpoint& b = voice.line(entries_[e].line)[found[e]];
    // Truncates to a whole time and clamps at 0. With pivot 100 and k 1.5, time 150 becomes 175,
    // and time 101 becomes trunc(101.5) = 101.
    b.time = std::max(0.0f, std::trunc((b.time - p) * k + p));
    entries_[e].time = b.time;
  }
  for (int l = 0; l < VoiceSettings::kLineCount; ++l) SortLine(voice.line(l));
  Match(voice);
}

bool MultipleSelection::DeleteSelected(VoiceSettings& voice) {
  bool removed = false;
  std::vector<MultipleSelectionBreakpoint> kept;
  for (const MultipleSelectionBreakpoint& e : entries_) {
    bool gone = false;
    if (e.time != 0.0f && ValidLine(e.line)) {
      EventEnvelope& line = voice.line(e.line);
      for (int i = 0; i < line.size() && !gone; ++i) {
        if (line[i].time == e.time && line[i].values == e.values) {
          // Removing shifts the later indices of this line, which is why each entry searches again
          // instead of trusting found_.
          line.Remove(i);
          gone = true;
        }
      }
    }
    if (!gone) kept.push_back(e);
    removed = removed || gone;
  }
  entries_ = std::move(kept);
  // Old indices are stale after removals; with found_ at -1, this Match accepts only exact
  // time-and-value matches.
  found_.assign(entries_.size(), -1);
  Match(voice);
  return removed;
}
