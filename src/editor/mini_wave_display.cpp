#include "editor/mini_wave_display.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/instrument/zelvane.h"
#include "engine/oscillators/wave_set.h"

void MiniWaveDisplay::Create(gui::Window* page, int px, int py) {
  gui::Window::Create(page, kWidth, kHeight, px, py);
}

void MiniWaveDisplay::SetWave(const WaveSet* set, int lane) {
  const WaveTables* tables = set != nullptr ? set->tables() : nullptr;
  std::vector<float> cycle;
  if (tables != nullptr && lane >= 0 && lane < WaveTables::kLanes && tables->levels() >= 1) {
    // Level 0 keeps the most partials; the lanes are interleaved.
    const float* level = tables->level(0);
    cycle.resize(static_cast<std::size_t>(tables->length()));
    for (std::size_t i = 0; i < cycle.size(); ++i) {
      cycle[i] = level[i * WaveTables::kLanes + static_cast<std::size_t>(lane)];
    }
  }
  // The page points the display at its wave at every idle: only a new wave
  // is drawn again.
  if (cycle == cycle_) return;
  cycle_ = std::move(cycle);
  Outline();
  Repaint();
}

void MiniWaveDisplay::Outline() {
  // Thousands of samples across 44 pixels: each column's lowest and highest
  // point, in the order the wave passes them, draw the same line at a
  // fraction of the cost.
  outline_.clear();
  const std::size_t n = cycle_.size();
  if (n == 0) return;
  auto y = [](float sample) {
    // A wild sample stays a mark at the edge rather than a line to infinity.
    const float v = std::isfinite(sample) ? std::clamp(sample, -2.0f, 2.0f) : 0.0f;
    return static_cast<float>(kCentreY) - static_cast<float>(kAmplitude) * v;
  };
  auto x = [n](std::size_t i) { return static_cast<float>(kWidth) * static_cast<float>(i) / static_cast<float>(n); };
  constexpr std::size_t kColumns = 2 * kWidth;
  for (std::size_t c = 0; c < kColumns; ++c) {
    const std::size_t a = c * n / kColumns, b = std::max(a + 1, (c + 1) * n / kColumns);
    if (a >= n) break;
    std::size_t lo = a, hi = a;
    for (std::size_t i = a; i < b && i < n; ++i) {
      if (y(cycle_[i]) > y(cycle_[lo])) lo = i;
      if (y(cycle_[i]) < y(cycle_[hi])) hi = i;
    }
    const std::size_t first = std::min(lo, hi), second = std::max(lo, hi);
    outline_.push_back({x(first), y(cycle_[first])});
    if (second != first) outline_.push_back({x(second), y(cycle_[second])});
  }
}

void MiniWaveDisplay::SetWave(Zelvane& z, int voice, int lane) {
  std::lock_guard lock(z.editMutex());
  SetWave(&z.voiceSettings(std::clamp(voice, 0, Zelvane::kVoices - 1)).waveSet(), lane);
}

void MiniWaveDisplay::Paint(gui::GraphicsContext& g) {
  if (outline_.empty()) return;
  g.SetColour(205, 210, 220);
  cairo_t* cr = g.cairo();
  cairo_set_source_rgba(cr, g.red() / 255.0, g.green() / 255.0, g.blue() / 255.0, g.currentAlpha() / 255.0);
  cairo_move_to(cr, outline_.front().x, outline_.front().y);
  for (const OutlinePoint& p : outline_) cairo_line_to(cr, p.x, p.y);
  cairo_stroke(cr);
}
