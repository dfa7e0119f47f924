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
  if (tables == nullptr || lane < 0 || lane >= WaveTables::kLanes || tables->levels() < 1) {
    cycle_.clear();
  } else {
    // Level 0 keeps the most partials; the lanes are interleaved.
    const float* level = tables->level(0);
    cycle_.resize(static_cast<std::size_t>(tables->length()));
    for (std::size_t i = 0; i < cycle_.size(); ++i) {
      cycle_[i] = level[i * WaveTables::kLanes + static_cast<std::size_t>(lane)];
    }
  }
  Repaint();
}

void MiniWaveDisplay::SetWave(Zelvane& z, int voice, int lane) {
  std::lock_guard lock(z.editMutex());
  SetWave(&z.voiceSettings(std::clamp(voice, 0, Zelvane::kVoices - 1)).waveSet(), lane);
}

void MiniWaveDisplay::Paint(gui::GraphicsContext& g) {
  if (cycle_.empty()) return;
  g.SetColour(205, 210, 220);
  cairo_t* cr = g.cairo();
  cairo_set_source_rgba(cr, g.red() / 255.0, g.green() / 255.0, g.blue() / 255.0, g.currentAlpha() / 255.0);
  const double count = static_cast<double>(cycle_.size());
  for (std::size_t i = 0; i < cycle_.size(); ++i) {
    // A wild sample stays a mark at the edge rather than a line to infinity.
    const double v = std::isfinite(cycle_[i]) ? std::clamp(static_cast<double>(cycle_[i]), -2.0, 2.0) : 0.0;
    const double px = kWidth * static_cast<double>(i) / count;
    const double py = kCentreY - kAmplitude * v;
    i == 0 ? cairo_move_to(cr, px, py) : cairo_line_to(cr, px, py);
  }
  cairo_stroke(cr);
}
