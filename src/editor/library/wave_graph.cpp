/*
 * Shows one lane of a WaveSet as a single cycle and lets the user redraw it with the mouse.
 * TakeLane copies the lane from the set's level-0 table into cycle_. A drag edits only cycle_, and
 * on release the drawn callback hands the result to the owner. Vertical positions map to values
 * around half_, the middle row: the top is +1 and the bottom -1.
 */
#include "editor/library/wave_graph.h"

#include <algorithm>
#include <utility>

#include <cairo.h>

#include "engine/oscillators/wave_set.h"

void WaveGraph::Create(gui::Window* parent, int x, int y, int w, int h, std::function<void()> drawn) {
  drawn_ = std::move(drawn);
  half_ = h / 2;
  Window::Create(parent, w, h, x, y);
}

void WaveGraph::TakeLane(const WaveSet& set, int lane) {
  const WaveTables* t = set.tables();
  if (t == nullptr || lane < 0 || lane >= WaveSet::kLanes) {
    cycle_.clear();
  } else {
    cycle_.resize(static_cast<std::size_t>(t->length()));
    const float* level = t->level(0);
    // Level 0 interleaves four lanes per sample, so lane 2's sample k = 3 is at 4 * 3 + 2 = 14.
    for (std::size_t k = 0; k < cycle_.size(); ++k) cycle_[k] = level[4 * k + static_cast<std::size_t>(lane)];
  }
  Repaint();
}

int WaveGraph::IndexAt(int x) const {
  const int n = static_cast<int>(cycle_.size());
  if (n == 0 || width <= 0) return 0;
  // Scales x to a sample index: with 1024 samples over a width of 512, x = 100 gives 200, and x
  // past either edge is clamped to 0 or n - 1.
  const auto i = static_cast<long long>(static_cast<double>(x) * n / width);
  return static_cast<int>(std::clamp<long long>(i, 0, n - 1));
}

void WaveGraph::OnLeftDown(int x, int y) {
  if (cycle_.empty()) return;
  CaptureMouse();
  dragging_ = true;
  lastX_ = x;
  // Here lastX_ equals x, so i equals j and the press alone changes no sample; it only starts the
  // stroke.
  OnMouseMove(x, y);
}

void WaveGraph::OnMouseMove(int x, int y) {
  if (!dragging_ || half_ <= 0) return;
  const int i = IndexAt(x);
  const int j = IndexAt(lastX_);
  // Beyond the graph's edges the pointer still means full scale, no more.
  const float v = std::clamp(static_cast<float>(y - half_) / static_cast<float>(-half_), -1.0f, 1.0f);
  // From the sample last drawn to this one; a pointer still over the same
  // sample leaves it as it is.
  if (i != j) {
    const float old = cycle_[static_cast<std::size_t>(j)];
    const int step = i > j ? 1 : -1;
    for (int k = j; k != i + step; k += step) {
      // The samples are filled linearly from the old value at j to v at i: j = 10 holding 0.5, i =
      // 12 and v = -0.5 give 0.5, 0, -0.5.
      const float t = static_cast<float>(k - j) / static_cast<float>(i - j);
      cycle_[static_cast<std::size_t>(k)] = old + (v - old) * t;
    }
  }
  lastX_ = x;
  Repaint();
}

void WaveGraph::OnLeftUp(int /*x*/, int /*y*/) {
  if (!dragging_) return;
  ReleaseMouse();
  dragging_ = false;
  // -1 means no previous point; the next press sets it again before any move is drawn.
  lastX_ = -1;
  if (drawn_) drawn_();
}

void WaveGraph::Paint(gui::GraphicsContext& g) {
  if (cycle_.empty()) return;
  cairo_t* cr = g.cairo();
  cairo_save(cr);
  cairo_set_source_rgba(cr, 150 / 255.0, 150 / 255.0, 205 / 255.0, g.alpha());
  cairo_set_line_width(cr, 1.0);
  const double n = static_cast<double>(cycle_.size());
  for (std::size_t i = 0; i < cycle_.size(); ++i) {
    const double px = static_cast<double>(i) * width / n;
    // This inverts the drawing mapping: value 1 is at y 0 and -1 is at y 2 * half_.
    const double py = half_ - static_cast<double>(cycle_[i]) * half_;
    if (i == 0) cairo_move_to(cr, px, py);
    else cairo_line_to(cr, px, py);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}
