// The strip of the four standard shapes on the wave browser (ramp, square,
// sine, silence): the faces are part of the browser's background; the strip
// marks the one under the pointer and chooses the one the button is
// released over.
// Thread: user-interface thread.
#pragma once

#include <functional>

#include "engine/oscillators/wave_set.h"
#include "gui/window.h"

class StandardWaveButtons : public gui::Window {
 public:
  static constexpr int kWidth = 66, kHeight = 17;
  static constexpr int kPitch = 16, kSquare = 17;

  using Window::Create;
  void Create(gui::Window* parent, int x, int y, std::function<void(WaveSet::Kind)> chosen);
  // 1 to 4 for the button at (x, y) of the strip, 0 for none.
  static int ButtonAt(int x, int y);
  static WaveSet::Kind KindOf(int button);
  int hovered() const { return hovered_; }

  void Paint(gui::GraphicsContext& g) override;
  void OnMouseMove(int x, int y) override;
  void OnLeftUp(int x, int y) override;

 private:
  std::function<void(WaveSet::Kind)> chosen_;
  int hovered_ = 0;
};
