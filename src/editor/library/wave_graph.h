// One cycle of a corner wave, drawn as a line that the user redraws with the
// mouse: a left-button drag sets the samples under the pointer, joining its
// positions by straight lines so a fast stroke leaves no gaps. When the
// button is released the listener receives the drawn cycle.
// Thread: user-interface thread.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "gui/window.h"

class WaveSet;

class WaveGraph : public gui::Window {
 public:
  using Window::Create;
  // drawn: called on release with the cycle as drawn.
  void Create(gui::Window* parent, int x, int y, int w, int h, std::function<void()> drawn);
  // Copies the lane's table 0 (empty without tables) and repaints.
  void TakeLane(const WaveSet& set, int lane);
  const std::vector<float>& cycle() const { return cycle_; }
  bool dragging() const { return dragging_; }

  void Paint(gui::GraphicsContext& g) override;
  void OnLeftDown(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void OnLeftUp(int x, int y) override;

 private:
  int IndexAt(int x) const;

  std::vector<float> cycle_;
  std::function<void()> drawn_;
  int half_ = 0;  // half the height, in whole pixels
  bool dragging_ = false;
  int lastX_ = -1;
};
