/*
 * A strip over the wave browser's four shape faces: it maps pointer positions to buttons 1 to 4,
 * tints the hovered square and, on release over a button, passes the matching WaveSet kind to the
 * callback.
 */
#include "editor/library/standard_wave_buttons.h"

#include <algorithm>
#include <utility>

void StandardWaveButtons::Create(gui::Window* parent, int x, int y, std::function<void(WaveSet::Kind)> chosen) {
  chosen_ = std::move(chosen);
  Window::Create(parent, kWidth, kHeight, x, y);
}

// The squares are kPitch (16) apart, so x = 40 gives 40 / 16 + 1 = 3, the sine. Positions up to
// kWidth (66) are accepted, and 66 / 16 + 1 = 5 is clamped to 4.
int StandardWaveButtons::ButtonAt(int x, int y) {
  if (x < 0 || x > kWidth || y < 0 || y >= kSquare + 2) return 0;
  // The last square reaches the strip's right edge: no fifth button there.
  return std::min(x / kPitch + 1, 4);
}

WaveSet::Kind StandardWaveButtons::KindOf(int button) {
  switch (button) {
    case 1: return WaveSet::kRamp;
    case 2: return WaveSet::kSquare;
    case 3: return WaveSet::kSine;
    default: return WaveSet::kSilence;
  }
}

void StandardWaveButtons::OnMouseMove(int x, int y) {
  const int now = ButtonAt(x, y);
  // Captured while over a button, so leaving the strip is noticed.
  if (now != 0 && !captured) CaptureMouse();
  if (now == 0 && captured) ReleaseMouse();
  if (now != hovered_) {
    hovered_ = now;
    Repaint();
  }
}

void StandardWaveButtons::OnLeftUp(int x, int y) {
  const int button = ButtonAt(x, y);
  if (button != 0 && chosen_) chosen_(KindOf(button));
}

void StandardWaveButtons::Paint(gui::GraphicsContext& g) {
  if (hovered_ == 0) return;
  g.SetColour(100, 100, 255, 1, 70);
  g.FillRect(kPitch * (hovered_ - 1), 0, kSquare, kSquare);
}
