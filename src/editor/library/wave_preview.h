// The wave browser's picture of the chosen corner wave: table 0 of the lane
// as a line, or nothing while no wave is shown.
// Thread: user-interface thread.
#pragma once

#include "gui/window.h"

class WaveSet;

class WavePreview : public gui::Window {
 public:
  // null (or a lane outside 0..3) clears it; repaints.
  void SetWave(const WaveSet* set, int lane);
  const WaveSet* waveSet() const { return set_; }
  int lane() const { return lane_; }

  void Paint(gui::GraphicsContext& g) override;

 private:
  const WaveSet* set_ = nullptr;
  int lane_ = -1;
};
