// One corner wave of a voice's vector oscillator, drawn small beside the
// bowl: a copy of one cycle of the lane, taken when the page points the
// display at a wave set, so painting reads no table the wave editor or a
// waveform load may be replacing.
// Thread: user-interface thread.
#pragma once

#include <vector>

#include "gui/window.h"

class WaveSet;
class Zelvane;

class MiniWaveDisplay : public gui::Window {
 public:
  static constexpr int kWidth = 44, kHeight = 34;
  static constexpr int kCentreY = 17, kAmplitude = 10;

  using gui::Window::Create;
  void Create(gui::Window* page, int x, int y);
  // Copies the fullest-band cycle of the lane (0 to 3) and repaints; a null
  // set, a lane out of range or a set without tables shows nothing. Call it
  // where the wave set cannot be rebuilt meanwhile (the user-interface
  // thread, or under the instrument's edit mutex).
  void SetWave(const WaveSet* set, int lane);
  // The same for a lane of one of the instrument's voices, under its edit
  // mutex.
  void SetWave(Zelvane& z, int voice, int lane);

  const std::vector<float>& cycle() const { return cycle_; }
  void Paint(gui::GraphicsContext& g) override;

 private:
  struct OutlinePoint {
    float x, y;
  };
  void Outline();

  std::vector<float> cycle_;
  std::vector<OutlinePoint> outline_;
};
