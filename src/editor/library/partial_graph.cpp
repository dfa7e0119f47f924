/*
 * Draws and edits a wave's 256 partial amplitudes and phases as bars. SetZoom and SetScroll pick
 * the visible window, first_, from the current kZooms row. A button press fixes a drag mode, and
 * every later move applies that mode to the slot under the pointer, telling the listener only when
 * a stored value changed. Paint and SlotAt read the same first_ and row, so the bars, the thumb
 * and hit-testing agree.
 */
#include "editor/library/partial_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gui/controls/skin_images.h"

namespace {

// Just below a full turn: a phase at or above it is shown as none.
constexpr float kFullTurn = 6.2831802f;
// A partial whose amplitude is below this has its phase shown as 0 in TakePartials.
constexpr float kQuiet = 0.001f;

}  // namespace

void PartialGraph::Create(gui::Window* parent, int x, int y, PartialGraphListener* listener,
                          const char* errorCaption) {
  listener_ = listener;
  Window::Create(parent, kWidth, kHeight, x, y);
  gui::LoadSkinImages({{&zoomImage_, "ZoomLabel.png"}, {&scrollImage_, "PartialScrollBar.png"}}, errorCaption);
  minus_.Create(this, 180, 228, "Minus.png", "MinusPressed.png", this, kMinus);
  plus_.Create(this, 195, 228, "Plus.png", "PlusPressed.png", this, kPlus);
  zoomLabel_.Create(this, 165, 228, 12, 12, "");
  partialLabel_.Create(this, 0, 224, 65, 10, "");
  SetZoom(1);
  UpdatePartialLabel();
}

void PartialGraph::TakePartials(const std::array<float, kSlots>& amplitudes,
                                const std::array<float, kSlots>& phases) {
  amplitudes_ = amplitudes;
  phases_ = phases;
  for (std::size_t i = 0; i < phases_.size(); ++i) {
    if (phases_[i] > kFullTurn || amplitudes_[i] < kQuiet) phases_[i] = 0.0f;
  }
  Repaint();
}

// At level 2 the range is 512 - 256 = 256, so a scroll of 0.5 gives first_ = int(0.5 * 256 / 2) =
// 64.
void PartialGraph::UpdateFirst() {
  // first = int(p / 2s) with s = 1 / range; nothing scrolls at level 1.
  first_ = static_cast<int>(scroll_ * static_cast<float>(ScrollRange()) / 2.0f);
}

void PartialGraph::SetZoom(int level) {
  zoom_ = std::clamp(level, 1, static_cast<int>(kZooms.size()));
  zoomLabel_.SetText(Row().label);
  // Reapplying the scroll recomputes first_ for the new zoom's range.
  SetScroll(scroll_);
}

void PartialGraph::SetScroll(float position) {
  // NaN or infinity resets the scroll to the start.
  scroll_ = std::isfinite(position) ? std::clamp(position, 0.0f, 1.0f) : 0.0f;
  UpdateFirst();
  Repaint();
}

int PartialGraph::ThumbX() const { return static_cast<int>(scroll_ * static_cast<float>(ScrollRange())); }

int PartialGraph::SlotAt(int x) const {
  const Zoom& z = Row();
  // Adding half a gap makes a point in a gap count toward the next bar; at level 3 (pitch 8, gap
  // 4), x = 13 gives first_ + (13 + 2) / 8 = first_ + 1.
  return first_ + (x + z.gap / 2) / (z.barWidth + z.gap);
}

bool PartialGraph::SetAmplitude(int slot, float value) {
  if (slot < 0 || slot >= kSlots) return false;
  const float v = std::clamp(value, 0.0f, 1.0f);
  float& stored = amplitudes_[static_cast<std::size_t>(slot)];
  // An equal value reports no change, so the caller neither notifies the listener nor repaints.
  if (stored == v) return false;
  stored = v;
  return true;
}

bool PartialGraph::SetPhase(int slot, float value) {
  if (slot < 0 || slot >= kSlots) return false;
  const float v = std::clamp(value, 0.0f, kTwoPi);
  float& stored = phases_[static_cast<std::size_t>(slot)];
  if (stored == v) return false;
  stored = v;
  return true;
}

void PartialGraph::UpdatePartialLabel() {
  char text[32];
  if (hovered_) std::snprintf(text, sizeof text, "Partial: %i", hoveredSlot_ + 1);
  else std::snprintf(text, sizeof text, "Partial: ---");
  partialLabel_.SetText(text);
}

void PartialGraph::ButtonClicked(int id) { SetZoom(zoom_ + (id == kPlus ? 1 : -1)); }

void PartialGraph::OnLeftDown(int x, int y) {
  const int thumb = ThumbX();
  // The area is chosen once, here; later moves keep this drag mode even if the pointer leaves the
  // area.
  if (y <= kBaseline) {
    drag_ = Drag::kAmplitude;
  } else if (ScrollRange() > 0 && x >= thumb && x <= thumb + Row().thumbWidth && y >= kThumbTop &&
             y <= kThumbTop + kThumbHeight) {
    // The starting point and scroll are kept, so each later move shifts the scroll by the
    // pointer's offset from the press.
    drag_ = Drag::kScroll;
    dragStartX_ = x;
    dragStartScroll_ = scroll_;
    CaptureMouse();
    return;
  } else if (y >= kPhaseTop && y <= kPhaseBottom) {
    drag_ = Drag::kPhase;
  } else {
    return;
  }
  CaptureMouse();
  // Applies the press itself as the first edit of the drag.
  OnMouseMove(x, y);
}

void PartialGraph::OnMouseMove(int x, int y) {
  const int k = SlotAt(x);
  const bool hovered = k >= first_ && k < first_ + Row().visible;
  if (hovered != hovered_ || (hovered && k != hoveredSlot_)) {
    hovered_ = hovered;
    hoveredSlot_ = hovered ? k : -1;
    UpdatePartialLabel();
  }
  switch (drag_) {
    case Drag::kAmplitude: {
      // y = 0 gives amplitude 1 and y = 105 gives 0. Values outside that range are clamped, and a
      // slot outside 0..255 is rejected by SetAmplitude.
      const float a = 1.0f - static_cast<float>(y) / kAreaHeight;
      if (SetAmplitude(k, a)) {
        if (listener_ != nullptr) listener_->AmplitudeChanged(k, amplitude(k));
        Repaint();
      }
      break;
    }
    case Drag::kPhase: {
      // Maps the top of the phase area to 0 and a point 105 pixels below it to 2π; y = 158 gives
      // about π.
      const float phi = kTwoPi / kAreaHeight * static_cast<float>(y - kPhaseTop);
      if (SetPhase(k, phi)) {
        if (listener_ != nullptr) listener_->PhaseChanged(k, phase(k));
        Repaint();
      }
      break;
    }
    case Drag::kScroll:
      // Each pixel moves the scroll by 1 / ScrollRange, which is 1/384 at level 3.
      SetScroll(dragStartScroll_ + static_cast<float>(x - dragStartX_) / static_cast<float>(ScrollRange()));
      break;
    case Drag::kNone:
      break;
  }
}

void PartialGraph::OnLeftUp(int /*x*/, int /*y*/) {
  if (drag_ != Drag::kNone) ReleaseMouse();
  drag_ = Drag::kNone;
  // Ending any drag also clears the hover, so the label shows "---" until the next move.
  hovered_ = false;
  UpdatePartialLabel();
}

void PartialGraph::Paint(gui::GraphicsContext& g) {
  const Zoom& z = Row();
  const int pitch = z.barWidth + z.gap;
  int right = 0;
  for (int i = 0; i < z.visible && first_ + i < kSlots; ++i) {
    const float a = amplitudes_[static_cast<std::size_t>(first_ + i)];
    const int top = kBaseline - static_cast<int>(kAreaHeight * a);
    g.SetColour(255, 255 - static_cast<int>(255 * a), 0);
    g.FillRect(i * pitch, top, z.barWidth, kBaseline - top);
    // right ends at the last bar drawn, so the line at kPhaseTop spans only the bars.
    right = i * pitch + z.barWidth;
  }
  g.SetColour(255, 255, 255);
  g.MoveTo(0, kPhaseTop);
  g.LineTo(right, kPhaseTop);
  g.SetColour(150, 150, 160);
  for (int i = 0; i < z.visible && first_ + i < kSlots; ++i) {
    const float phi = phases_[static_cast<std::size_t>(first_ + i)];
    // Phase bars hang down from kPhaseTop and reach full height at 2π.
    g.FillRect(i * pitch, kPhaseTop, z.barWidth, static_cast<int>(phi / kTwoPi * kAreaHeight));
  }
  zoomImage_.Draw(g, 130, 226);
  scrollImage_.Draw(g, 0, 216);
  g.SetColour(160, 150, 150);
  g.FillRect(ThumbX(), kThumbTop, z.thumbWidth, kThumbHeight);
}
