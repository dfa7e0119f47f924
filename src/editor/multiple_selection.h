// The timeline display's multiple selection: breakpoints of the selected
// voice named by line, time and a copy of their values (so an entry stays
// valid while its breakpoint moves within its line), with the moves the
// display's drags make on them, and the (line, index) pairs the instrument
// reads, kept in step with the entries.
// Thread: user-interface thread. The operations that take a VoiceSettings
// change its lines: the caller holds the instrument's EditLock, which also
// orders them against the instrument reading points().
#pragma once

#include <vector>

#include "engine/envelope/envelope.h"
#include "engine/envelope/point_selection.h"

class VoiceSettings;

struct MultipleSelectionBreakpoint {
  int line = 0;  // 0 the amplitude graph, 1 to 5 the coloured lines
  float time = 0.0f;
  PointValues values;
};

class MultipleSelection {
 public:
  const std::vector<MultipleSelectionBreakpoint>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  int size() const { return static_cast<int>(entries_.size()); }

  // Entries only; call Match afterwards to bring points() in step.
  void Clear();
  void Add(int line, const Breakpoint& b);

  // Whether an entry of the line has this time and first value (how a mark
  // is told selected when drawn).
  bool Contains(int line, float time, float firstValue) const;
  float EarliestTime() const;
  // The earliest entry time above 0, or 0 when there is none.
  float EarliestTimeAboveZero() const;

  // Finds each entry's breakpoint in the voice's lines: the first one of its
  // line with its time and values that no earlier entry took. An entry whose
  // breakpoint kept its place and time but not its values (the edit proxies
  // write into a selection) takes the new values. points() becomes the pairs
  // found, in entry order.
  void Match(const VoiceSettings& voice);
  const PointSelection& points() const { return points_; }

  // Every matched breakpoint above time 0 moves by d (limited so none goes
  // below 0), then the lines are put back in time order.
  void Move(VoiceSettings& voice, float d);
  // The levels of the selected amplitude breakpoints change by dl, limited
  // so each stays within [0, 1].
  void ChangeLevel(VoiceSettings& voice, float dl);
  // Times stretch by k about the earliest entry's time, then the lines are
  // put back in time order.
  void Rescale(VoiceSettings& voice, float k);
  // Removes each entry's breakpoint (the first of its line with its time
  // and values) and the entry with it; a line's start at time 0 is never
  // removed and stays selected, as does an entry that finds no breakpoint.
  // Answers whether any breakpoint went.
  bool DeleteSelected(VoiceSettings& voice);

 private:
  static void SortLine(EventEnvelope& line);

  std::vector<MultipleSelectionBreakpoint> entries_;
  // The index in its line of each entry's breakpoint at the last match, -1
  // where none matched.
  std::vector<int> found_;
  PointSelection points_;
};
