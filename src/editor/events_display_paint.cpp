// The display's paint, back to front: grid, ruler, loop region, line rows,
// cursor, line breakpoints, amplitude graph, loop markers, selection
// rectangle.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "editor/events_display.h"
#include "editor/synth_page_link.h"
#include "engine/instrument/zelvane.h"

namespace {

struct Colour {
  int r, g, b;
};
// Lines 1 to 5.
constexpr std::array<Colour, 5> kLineColours{{{255, 0, 0}, {0, 130, 255}, {0, 255, 0}, {0, 200, 210}, {240, 225, 0}}};
constexpr Colour kAmplitudeColour{255, 255, 255};
constexpr int kMark = 6;
// However far the view is zoomed out, a paint draws at most this many grid
// lines or ruler ticks (more could not be told apart on 400 pixels).
constexpr int kMaxLines = 2000;

// Takes line numbers 1 to 5, indexed from 0.
const Colour& LineColour(int line) { return kLineColours[static_cast<std::size_t>(line - 1)]; }

// Grid positions are sums of fractional steps, so they are compared with a tolerance rather than
// exactly.
bool Near(double a, double b) { return std::abs(a - b) < 1.0e-6; }

}  // namespace

// Painting may itself move viewStart and viewEnd to keep the cursor in sight. The grid is drawn
// only in tempo sync, where steps mean bars.
void EventsDisplay::Paint(gui::GraphicsContext& g) {
  if (z_ == nullptr) return;
  UpdateScale();
  // The view keeps the current time in sight.
  const float t = CurrentTime();
  if (t < viewStart) {
    ShiftView(t - viewStart);
  } else if (t > viewEnd) {
    ShiftView(t - viewEnd);
  }
  if (TempoSync()) PaintGrid(g);
  PaintRuler(g);
  PaintLoopRegion(g);
  PaintRows(g);
  PaintCursor(g);
  PaintLinePoints(g);
  PaintAmplitude(g);
  PaintLoopMarkers(g);
  PaintRectangle(g);
}

void EventsDisplay::PaintGrid(gui::GraphicsContext& g) {
  const double first = std::floor(viewStart / kUnitsPerStep);
  const double last = std::ceil(viewEnd / kUnitsPerStep);
  for (int k = 0; k < kMaxLines; ++k) {
    const double n = first + k * static_cast<double>(gridStep_);
    if (n > last + 1.0e-9) break;
    const int x = TimeToX(static_cast<float>(n * kUnitsPerStep));
    if (x < kAreaLeft || x > kAreaRight) continue;
    const double fraction = n - std::floor(n + 1.0e-9);
    if (Near(fraction, 0.0) || Near(fraction, 1.0)) {
      g.SetColour(255, 255, 255, 1, 100);
    } else if (Near(fraction, 0.25) || Near(fraction, 0.5) || Near(fraction, 0.75)) {
      g.SetColour(255, 255, 255, 1, 50);
    } else {
      g.SetColour(200, 200, 200, 1, 30);
    }
    g.MoveTo(x, kRulerBottom);
    g.LineTo(x, kLinesBottom);
  }
}

// Draws one tick per whole step inside the view. Labels within 8 pixels of the right edge are
// skipped so the text stays in the area. In tempo sync, step 0 is labelled "1".
void EventsDisplay::PaintRuler(gui::GraphicsContext& g) {
  g.SetColour(150, 150, 150);
  g.FillRect(kAreaLeft, kRulerTop, kAreaWidth, kRulerBottom - kRulerTop);
  g.SetFont(7);
  const bool bars = TempoSync();
  const double first = std::ceil(viewStart / kUnitsPerStep);
  const double last = std::floor(viewEnd / kUnitsPerStep);
  for (int k = 0; k < kMaxLines && first + k <= last; ++k) {
    const double n = first + k;
    const int x = TimeToX(static_cast<float>(n * kUnitsPerStep));
    g.SetColour(150, 150, 150);
    g.MoveTo(x, kRulerTop);
    g.LineTo(x, kRulerBottom);
    if (x < kAreaRight - 8) {
      g.SetColour(255, 255, 255);
      // Bars count from 1, seconds from 0.
      g.DrawString(std::to_string(static_cast<long long>(n) + (bars ? 1 : 0)), x, kRulerTop);
    }
  }
}

// Only an active loop overlapping the view is shaded, clipped to the view's edges.
void EventsDisplay::PaintLoopRegion(gui::GraphicsContext& g) {
  if (!loop_.on || loop_.start >= viewEnd || loop_.end <= viewStart) return;
  const int x0 = TimeToX(std::max(loop_.start, viewStart));
  const int x1 = TimeToX(std::min(loop_.end, viewEnd));
  g.SetColour(80, 80, 255, 1, 30);
  g.FillRect(x0, kRulerTop, x1 - x0, 200);
}

// The rows are drawn at half the line colour, 3 pixels wide, so breakpoints stand out on them.
void EventsDisplay::PaintRows(gui::GraphicsContext& g) {
  for (int l = 1; l < kLines; ++l) {
    const Colour& c = LineColour(l);
    g.SetColour(c.r / 2, c.g / 2, c.b / 2, 3);
    g.MoveTo(kAreaLeft, RowCentre(l));
    g.LineTo(kAreaRight, RowCentre(l));
  }
}

// While following, a green line is drawn with no handle, since the cursor cannot be dragged then.
// With time freeze on, the handle is blue.
void EventsDisplay::PaintCursor(gui::GraphicsContext& g) {
  const int x = TimeToX(CurrentTime());
  if (link_ != nullptr && link_->Following()) {
    g.SetColour(200, 255, 200, 3);
    g.MoveTo(x, kRulerTop);
    g.LineTo(x, kLinesBottom);
    return;
  }
  if (z_->timeFreeze().GetBool()) {
    g.SetColour(0, 0, 255, 3, 180);
  } else {
    g.SetColour(255, 255, 255, 3, 180);
  }
  g.FillRect(x - 5, kRulerTop, 10, 10);
  g.MoveTo(x, kRulerBottom);
  g.LineTo(x, kLinesBottom);
}

// Selected points are filled white, and points at exactly the current time are filled in the line
// colour. That exact match is reached because DragCursor snaps to breakpoint times.
void EventsDisplay::PaintLinePoints(gui::GraphicsContext& g) {
  const float now = CurrentTime();
  for (int l = 1; l < kLines; ++l) {
    const Colour& c = LineColour(l);
    const int y = RowCentre(l) - kMark / 2;
    for (const CachedPoint& p : points_[static_cast<std::size_t>(l)]) {
      const int x = TimeToX(p.time);
      if (x < kAreaLeft || x > kAreaRight) continue;
      if (selection_->Contains(l, p.time, p.value)) {
        g.SetColour(255, 255, 255);
        g.FillRect(x - kMark / 2, y, kMark, kMark);
      } else if (p.time == now) {
        g.SetColour(c.r, c.g, c.b);
        g.FillRect(x - kMark / 2, y, kMark, kMark);
      } else {
        g.SetColour(c.r, c.g, c.b);
        g.DrawRect(x - kMark / 2, y, kMark, kMark);
      }
    }
  }
}

// Segments are drawn at 70% brightness. A segment crossing a view edge is cut there with its level
// interpolated: from 0 at time 0 to 1 at 88200, a cut at 44100 has level 0.5. A zero-length
// segment keeps the first level.
void EventsDisplay::PaintAmplitude(gui::GraphicsContext& g) {
  const std::vector<CachedPoint>& points = points_[0];
  const Colour dim{static_cast<int>(kAmplitudeColour.r * 0.7f), static_cast<int>(kAmplitudeColour.g * 0.7f),
                   static_cast<int>(kAmplitudeColour.b * 0.7f)};
  g.SetColour(dim.r, dim.g, dim.b);
  const float left = viewStart, right = viewEnd;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    CachedPoint a = points[i], b = points[i + 1];
    if (b.time < left || a.time > right) continue;
    // Cut to the area, the level interpolated at the cut.
    auto at = [&](float t) {
      const float span = b.time - a.time;
      return span > 0.0f ? a.value + (b.value - a.value) * (t - a.time) / span : a.value;
    };
    if (a.time < left) a = {left, at(left)};
    if (b.time > right) b = {right, at(right)};
    g.MoveTo(TimeToX(a.time), static_cast<int>(LevelY(a.value)));
    g.LineTo(TimeToX(b.time), static_cast<int>(LevelY(b.value)));
  }
  for (const CachedPoint& p : points) {
    const int x = TimeToX(p.time);
    if (x < kAreaLeft || x > kAreaRight) continue;
    const int y = static_cast<int>(LevelY(p.value)) - kMark / 2;
    if (selection_->Contains(VoiceSettings::kAmplitude, p.time, p.value)) {
      g.SetColour(0, 0, 255);
      g.FillRect(x - kMark / 2, y, kMark, kMark);
    } else {
      g.SetColour(kAmplitudeColour.r, kAmplitudeColour.g, kAmplitudeColour.b);
      g.DrawRect(x - kMark / 2, y, kMark, kMark);
    }
  }
}

// Markers are grey when the loop is off, and green for start and red for end when it is on. The
// tab sits left of the start and right of the end, where OnLeftDown looks for them.
void EventsDisplay::PaintLoopMarkers(gui::GraphicsContext& g) {
  g.SetFont(8);
  auto marker = [&](float t, bool start) {
    if (t < viewStart || t > viewEnd) return;
    const int x = TimeToX(t);
    int alpha = 80;
    if (!loop_.on) {
      g.SetColour(150, 150, 150, 1, alpha);
    } else {
      alpha = 110;
      start ? g.SetColour(0, 255, 0, 1, alpha) : g.SetColour(255, 0, 0, 1, alpha);
    }
    g.MoveTo(x, kMarkerTop + kMarkerHeight);
    g.LineTo(x, kRulerTop);
    g.FillRect(start ? x - 10 : x, kMarkerTop, 10, kMarkerHeight);
    g.SetColour(255, 255, 255, 1, alpha);
    g.DrawString(start ? "L" : "R", start ? x - 8 : x + 2, kMarkerTop + 1);
  };
  marker(loop_.start, true);
  marker(loop_.end, false);
}

// The drawn rectangle is clamped to the selection area, though the stored one may extend past it
// while auto-scrolling.
void EventsDisplay::PaintRectangle(gui::GraphicsContext& g) {
  if (!rectangle_) return;
  int x0 = TimeToX(rectangle_->startTime);
  int x1 = TimeToX(rectangle_->startTime + rectangle_->extentTime);
  int y0 = rectangle_->startY, y1 = rectangle_->startY + rectangle_->extentY;
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  x0 = std::clamp(x0, 0, kSelectRight);
  x1 = std::clamp(x1, 0, kSelectRight);
  y0 = std::clamp(y0, kSelectTop, kSelectBottom);
  y1 = std::clamp(y1, kSelectTop, kSelectBottom);
  g.SetColour(255, 0, 0, 1, 80);
  g.FillRect(x0, y0, x1 - x0, y1 - y0);
}
