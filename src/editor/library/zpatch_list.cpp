/*
 * Implements a list whose scroll position lives in firstRow_, a Parameter the list hosts. The
 * scroll bar and the list are both bound to it, so bar drags, the wheel and ScrollTo all end in
 * ParameterChanged, which repaints. Overflow, the count of items beyond those that fit, bounds
 * that parameter: SetItems resets its range and value, and firstVisibleRow rounds and clamps
 * whatever it holds. Selection is an index into items_, or -1 for none. Clicks report a row to the
 * listener, while Select and SelectByName do not.
 */
#include "editor/library/zpatch_list.h"

#include <algorithm>
#include <cmath>

ZPatchList::ZPatchList() : firstRow_("First row", 0.0f, 0.0f, Parameter::kInteger) {}

// Unbinding runs in the destructor body, before firstRow_ and bar_ are destroyed.
ZPatchList::~ZPatchList() { UnbindAllAndWait(); }

void ZPatchList::Create(gui::Window* parent, int px, int py, int w, int h, int id, ZPatchListListener* l,
                        bool background) {
  listId = id;
  listener = l;
  paintBackground = background;
  // The base Create takes the size before the position, unlike this Create's x, y, w, h.
  Window::Create(parent, w, h, px, py);
  bar_.Create(this, w - gui::ZScrollBar::kWidth, h);
  bar_.Bind(&firstRow_);
  Bind(&firstRow_);
  ShowBarIfScrolling();
}

void ZPatchList::ShowBarIfScrolling() {
  // A thumb over an empty range would stand at the top and move nothing.
  const bool scrolls = Overflow() > 0;
  // A hidden bar is made fully transparent and passes the mouse on instead of taking it.
  bar_.passesMouse = !scrolls;
  bar_.SetAlpha(scrolls ? 1.0f : 0.0f);
}

// The result is at least 1, so a list shorter than one row still counts one row. For example, a
// height of 195 gives 13 rows.
int ZPatchList::visibleRows() const { return std::max(height / kRowHeight, 1); }

// 20 items in 13 rows give 7, the largest first row. Fewer items than rows give 0.
int ZPatchList::Overflow() const { return std::max(static_cast<int>(items_.size()) - visibleRows(), 0); }

int ZPatchList::firstVisibleRow() const {
  const float v = firstRow_.GetValue();
  // A NaN or infinite value would make the float-to-int conversion below undefined, so it falls
  // back to the top.
  if (!std::isfinite(v)) return 0;
  // Halves up; never past the last row that leaves the list full.
  return std::clamp(static_cast<int>(std::floor(v + 0.5f)), 0, Overflow());
}

void ZPatchList::ScrollTo(int first) {
  // Clamping keeps the parameter inside the range SetItems gave it.
  firstRow_.SetValue(static_cast<float>(std::clamp(first, 0, Overflow())));
}

void ZPatchList::SetItems(std::vector<std::string> names) {
  items_ = std::move(names);
  selected_ = items_.empty() ? -1 : 0;
  // When everything fits the range has no length: nothing to scroll.
  firstRow_.SetRange(0.0f, static_cast<float>(Overflow()));
  // Every new list starts at the top, whatever was scrolled before.
  firstRow_.SetValue(0.0f);
  ShowBarIfScrolling();
  Repaint();
}

void ZPatchList::Select(int index) {
  selected_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
  if (selected_ >= 0) {
    const int first = firstVisibleRow();
    // The list scrolls as little as needed: a row above the view becomes the first, and a row
    // below becomes the last. With 13 rows shown from row 0, selecting row 20 scrolls to 8.
    if (selected_ < first) {
      ScrollTo(selected_);
    } else if (selected_ >= first + visibleRows()) {
      ScrollTo(selected_ - visibleRows() + 1);
    }
  }
  Repaint();
}

bool ZPatchList::SelectByName(const std::string& name) {
  const auto it = std::find(items_.begin(), items_.end(), name);
  Select(it == items_.end() ? -1 : static_cast<int>(it - items_.begin()));
  return selected_ >= 0;
}

std::optional<std::string> ZPatchList::GetSelected() const {
  if (selected_ < 0) return std::nullopt;
  return items_[static_cast<std::size_t>(selected_)];
}

void ZPatchList::OnLeftDown(int px, int py) {
  // py < 0 must be caught here because integer division truncates toward zero: py = -5 would
  // otherwise give row 0.
  if (px >= width - gui::ZScrollBar::kWidth || py < 0) return;
  const int row = py / kRowHeight + firstVisibleRow();
  // Rows below the last item, or the part of a row cut by the bottom edge,
  // are no item.
  if (py / kRowHeight >= visibleRows() || row >= static_cast<int>(items_.size())) return;
  // Unlike Select, a click never scrolls, because the row checked above is already fully in view.
  // It also tells the listener.
  selected_ = row;
  Repaint();
  if (listener != nullptr) listener->ItemSelected(listId, row);
}

void ZPatchList::OnMouseWheel(int delta, int /*x*/, int /*y*/) {
  // 120 units of delta count as one notch. Smaller deltas are dropped, not accumulated, and a
  // positive delta moves the view toward later rows.
  const int notches = delta / 120;
  if (notches != 0) ScrollTo(firstVisibleRow() + notches);
}

void ZPatchList::ParameterChanged(float /*value*/, Parameter* /*which*/) { Repaint(); }

void ZPatchList::Paint(gui::GraphicsContext& g) {
  const int rowsWidth = width - gui::ZScrollBar::kWidth;
  if (paintBackground) {
    g.SetColour(80, 80, 80, 1, 255);
    g.FillRect(0, 0, width, height);
  }
  g.SetFont(kFontSize);
  cairo_t* cr = g.cairo();
  cairo_save(cr);
  // Text is clipped to the rows' area, so long names never draw over the scroll bar.
  cairo_rectangle(cr, 0, 0, std::max(rowsWidth, 0), height);
  cairo_clip(cr);
  const int first = firstVisibleRow();
  // last is exclusive and stops at the item count when fewer than a full view remain.
  const int last = std::min(first + visibleRows(), static_cast<int>(items_.size()));
  for (int row = first; row < last; ++row) {
    const int y0 = (row - first) * kRowHeight;
    if (row == selected_) {
      g.SetColour(255, 0, 0, 1, 100);
      // The band stops kBandMargin short of the right edge, leaving the bar's room clear.
      g.FillRect(0, y0, std::max(width - kBandMargin, 0), kRowHeight);
    }
    g.SetColour(255, 255, 255, 1, 255);
    g.DrawString(items_[static_cast<std::size_t>(row)], 2, y0 + 1);
  }
  cairo_restore(cr);
}
