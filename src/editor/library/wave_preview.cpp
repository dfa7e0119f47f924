/*
 * Draws table 0 of one lane of a wave set as a single stroked line scaled to the window. SetWave
 * rejects a null set or a bad lane, so Paint only needs to check set_.
 */
#include "editor/library/wave_preview.h"

#include <cairo.h>

#include "engine/oscillators/wave_set.h"

void WavePreview::SetWave(const WaveSet* set, int lane) {
  const bool valid = set != nullptr && lane >= 0 && lane < WaveSet::kLanes;
  set_ = valid ? set : nullptr;
  lane_ = valid ? lane : -1;
  Repaint();
}

void WavePreview::Paint(gui::GraphicsContext& g) {
  const WaveTables* t = set_ != nullptr ? set_->tables() : nullptr;
  if (t == nullptr || t->length() <= 0) return;
  const int half = height / 2;
  const float* level = t->level(0);
  cairo_t* cr = g.cairo();
  cairo_save(cr);
  cairo_set_source_rgba(cr, 30 / 255.0, 30 / 255.0, 100 / 255.0, 100 / 255.0 * g.alpha());
  cairo_set_line_width(cr, 1.0);
  const int n = t->length();
  for (int i = 0; i < n; ++i) {
    const double px = static_cast<double>(i) * width / n;
    // Table 0 interleaves the four lanes, hence index 4 * i + lane_. A level of 1 reaches the top
    // edge, 0 the middle and -1 the bottom (2 * half).
    const double py = half - static_cast<double>(level[4 * i + lane_]) * half;
    if (i == 0) cairo_move_to(cr, px, py);
    else cairo_line_to(cr, px, py);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}
