// The line clipboard of the synth page: the values of the five coloured
// timeline lines at one time, copied from one voice and pasted into any.
// The instrument owns one, so it outlives page switches and the editor.
// Thread: user-interface thread.
#pragma once

#include <array>
#include <vector>

struct LineClipboard {
  static constexpr int kLines = 5;  // lines 1 to 5; the amplitude graph has none
  struct Record {
    float time = 0.0f;
    std::vector<float> values;
  };
  // Record i holds line i + 1.
  std::array<Record, kLines> records;
  bool filled = false;  // false until the first copy
};
