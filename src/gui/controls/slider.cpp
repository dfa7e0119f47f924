/*
 * OnLeftDown captures the mouse and opens a gesture that OnLeftUp closes. OnMouseMove turns the
 * coordinate into a position, either absolutely or from an anchor. Every write goes through
 * MoveTo, which clamps, writes the parameters, keeps lastValue for the unbound case and reports.
 * Paint reads Position, so a change made elsewhere shows at the next repaint.
 */
#include "gui/controls/slider.h"

#include <algorithm>
#include <string>

#include "gui/controls/skin_images.h"

namespace gui {

Slider::~Slider() { UnbindAllAndWait(); }

void Slider::Create(Window* parent, int px, int py, bool isVertical, int trackLength, Parameter* parameter,
                    const std::string& pointerFile) {
  vertical = isVertical;
  // A zero or negative length becomes 1, which keeps the divisions in OnMouseMove finite.
  length = std::max(trackLength, 1);
  LoadSkinImages({{&pointer, pointerFile}}, kErrorCaption);
  if (pointer.loaded()) {
    halfSize = (vertical ? pointer.height() : pointer.width()) / 2;
    thickness = vertical ? pointer.width() : pointer.height();
  } else {
    halfSize = kDefaultHalfSize;
    thickness = kDefaultThickness;
  }
  if (vertical) {
    // The window starts half a pointer before the track: with halfSize 9 and y 100, its top is at
    // 91.
    Window::Create(parent, thickness, length + 2 * halfSize, px, py - halfSize);
  } else {
    Window::Create(parent, length + 2 * halfSize, thickness, px - halfSize, py);
  }
  if (parameter != nullptr) Bind(parameter);
  lastValue = BoundPosition().value_or(0.0f);
}

float Slider::Position() const {
  // Unbound, the slider shows the last value it was dragged to.
  return std::clamp(BoundPosition().value_or(lastValue), 0.0f, 1.0f);
}

void Slider::Paint(GraphicsContext& g) {
  TakeStale();
  const float n = Position();
  // The pointer's leading edge within the window: with length 200, position 0.25 gives 50, so the
  // pointer's centre is at 50 + halfSize.
  const int p = static_cast<int>(static_cast<float>(length) * (reversed ? 1.0f - n : n));
  if (outlined) {
    g.SetColour(255, 255, 255, 1, 255);
    if (vertical) {
      g.MoveTo(0, halfSize);
      g.LineTo(0, halfSize + length);
    } else {
      g.MoveTo(halfSize, thickness - 1);
      g.LineTo(halfSize + length, thickness - 1);
    }
  }
  if (pointer.loaded()) {
    vertical ? pointer.Draw(g, 0, p) : pointer.Draw(g, p, 0);
    return;
  }
  g.SetColour(255, 0, 0, 1, 255);
  if (vertical) {
    g.FillRect(0, p, 2 * halfSize, thickness);
  } else {
    g.FillRect(p, 0, thickness, 2 * halfSize);
  }
}

void Slider::OnLeftDown(int px, int py) {
  dragging = true;
  CaptureMouse();
  BeginGesture();
  // With Shift the press keeps the value and the drag starts relative.
  relative_ = fine_ = shiftDown;
  anchor_ = lastCoordinate_ = vertical ? py : px;
  anchorValue_ = lastAsked_ = Position();
  if (relative_) {
    if (const std::string text = BoundValueText(); !text.empty()) tip_.Show(*this, text);
    return;
  }
  OnMouseMove(px, py);
}

void Slider::OnMouseMove(int px, int py) {
  if (!dragging) return;
  const int coordinate = vertical ? py : px;
  // Pressing or releasing Shift mid-drag switches to relative travel from the last point and the
  // last asked position, so the pointer does not jump to the mouse.
  if (shiftDown != fine_) {
    fine_ = shiftDown;
    relative_ = true;
    anchor_ = lastCoordinate_;
    anchorValue_ = std::clamp(lastAsked_, 0.0f, 1.0f);
  }
  float value = 0.0f;
  if (relative_) {
    // For example, with length 200, a move of 40 pixels while fine adds 40/200 × 0.1 = 0.02 to the
    // anchor position.
    const float travel = static_cast<float>(coordinate - anchor_) / static_cast<float>(length);
    value = anchorValue_ + (reversed ? -travel : travel) * (fine_ ? 0.1f : 1.0f);
  } else {
    // The track starts halfSize pixels into the window, so the pointer's centre lands under the
    // mouse.
    value = static_cast<float>(coordinate - halfSize) / static_cast<float>(length);
    if (reversed) value = 1.0f - value;
  }
  lastCoordinate_ = coordinate;
  lastAsked_ = value;
  MoveTo(value);
  if (const std::string text = BoundValueText(); !text.empty()) tip_.Show(*this, text);
}

void Slider::MoveTo(float value) {
  // The parameter clamps as well; the slider's own value must not run off.
  value = std::clamp(value, 0.0f, 1.0f);
  SetNormalized(value);
  lastValue = value;
  Repaint();
  Report(value);
}

void Slider::OnLeftUp(int /*x*/, int /*y*/) {
  if (!dragging) return;
  dragging = false;
  ReleaseMouse();
  EndGesture();
  tip_.Hide();
}

void Slider::OnLeftDoubleClick(int /*x*/, int /*y*/) {
  if (firstParameter() == nullptr) return;
  ResetToInitial();
  // Reads back what the parameter took, because ResetToInitial writes the parameters directly.
  lastValue = Position();
  Repaint();
  Report(lastValue);
  tip_.ShowBriefly(*this, BoundValueText());
}

void Slider::OnMouseWheel(int delta, int /*x*/, int /*y*/) {
  // Whole notches only; during a drag the drag has the slider.
  const int notches = -delta / 120;
  if (dragging || notches == 0) return;
  BeginGesture();
  MoveTo(SteppedPosition(Position(), notches));
  EndGesture();
  if (const std::string text = BoundValueText(); !text.empty()) tip_.ShowBriefly(*this, text);
}

}  // namespace gui
