/*
 * Keeps one process-wide list of copied breakpoints behind a mutex. Replace swaps in a new list.
 * PasteInto shifts the list to a target time and writes each entry into its line of a voice.
 */
#include "editor/point_clipboard.h"

#include <algorithm>
#include <cmath>

#include "engine/voice/voice_settings.h"

// A function-local static is built once, on first use, even when several threads ask for it at the
// same time.
PointClipboard& PointClipboard::Shared() {
  static PointClipboard clipboard;
  return clipboard;
}

void PointClipboard::Replace(const std::vector<MultipleSelectionBreakpoint>& entries) {
  std::lock_guard lock(mutex_);
  entries_ = entries;
}

bool PointClipboard::empty() const {
  std::lock_guard lock(mutex_);
  return entries_.empty();
}

std::vector<MultipleSelectionBreakpoint> PointClipboard::PasteInto(VoiceSettings& voice, float at) {
  std::lock_guard lock(mutex_);
  std::vector<MultipleSelectionBreakpoint> pasted;
  if (entries_.empty() || !std::isfinite(at)) return pasted;
  float earliest = entries_.front().time;
  for (const MultipleSelectionBreakpoint& e : entries_) earliest = std::min(earliest, e.time);
  // The shift is written back into entries_. Example: entries at 2 and 5 pasted at 10 give d = 8,
  // so they become 10 and 13, and the next paste shifts from those times.
  const float d = at - earliest;
  if (d != 0.0f) {
    for (MultipleSelectionBreakpoint& e : entries_) e.time += d;
  }
  for (const MultipleSelectionBreakpoint& e : entries_) {
    // An entry whose line is out of range adds nothing to the result.
    if (e.line < 0 || e.line >= VoiceSettings::kLineCount) continue;
    EventEnvelope& line = voice.line(e.line);
    int hint = 0;
    Breakpoint& b = line[line.Insert(e.time, true, hint)];
    // Lines keep their value count; an entry from another build of the
    // lines gives what it has.
    std::copy_n(e.values.begin(), std::min(e.values.size(), b.values.size()), b.values.begin());
    pasted.push_back({e.line, b.time, b.values});
  }
  return pasted;
}
