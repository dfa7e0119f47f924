// The breakpoints copied from a timeline selection: one clipboard for the
// whole process, so every instance of the plug-in in the host pastes what
// any of them copied.
// Thread: user-interface threads of any instance; a lock of its own guards
// the entries.
#pragma once

#include <mutex>
#include <vector>

#include "editor/multiple_selection.h"

class VoiceSettings;

class PointClipboard {
 public:
  static PointClipboard& Shared();

  void Replace(const std::vector<MultipleSelectionBreakpoint>& entries);
  bool empty() const;

  // Moves the entries so the earliest lies at `at` (they keep the moved
  // times), then inserts one breakpoint per entry into its line of the voice,
  // continuing the line and taking the entry's values. Answers an entry for
  // each breakpoint inserted, in clipboard order. The caller holds the
  // instrument's edit lock.
  std::vector<MultipleSelectionBreakpoint> PasteInto(VoiceSettings& voice, float at);

 private:
  mutable std::mutex mutex_;
  std::vector<MultipleSelectionBreakpoint> entries_;
};
