// A horizontal or vertical slider: a pointer image (or a red block) dragged
// along a track of `length` pixels, its centre under the mouse, writing the
// position into the bound parameters. Shift held makes the drag relative at
// a tenth of the pointer's speed (and it stays relative once Shift has been
// used, so nothing jumps); the wheel steps it, a double click puts the
// parameter back to its initial value, and a drag shows the value beside it.
// Thread: user-interface thread; ParameterChanged on any.
#pragma once

#include <string>

#include "gui/controls/bound_control.h"
#include "gui/controls/value_tip.h"
#include "gui/image.h"

namespace gui {

class Slider : public BoundControl {
 public:
  static constexpr int kDefaultHalfSize = 9;
  static constexpr int kDefaultThickness = 18;
  static constexpr const char* kErrorCaption = "Zelvane Error in Slider::Create";

  ~Slider() override;

  using Window::Create;
  // The track starts at (x, y); the window reaches half a pointer beyond
  // both of its ends. parameter may be null (the slider keeps its own value);
  // pointerFile may be empty (a red block).
  void Create(Window* parent, int x, int y, bool vertical, int length, Parameter* parameter,
              const std::string& pointerFile);

  void Paint(GraphicsContext& g) override;
  void OnLeftDown(int x, int y) override;
  void OnLeftUp(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void OnLeftDoubleClick(int x, int y) override;
  void OnMouseWheel(int delta, int x, int y) override;

  // The position shown, 0 to 1 (the parameter's when bound).
  float Position() const;
  const ValueTip& tip() const { return tip_; }

  bool vertical = false;
  Image pointer;
  int halfSize = kDefaultHalfSize;
  int thickness = kDefaultThickness;
  int length = 0;
  bool dragging = false;
  // Track position 0 stands for value 1 (faders whose top is loudest).
  bool reversed = false;
  float lastValue = 0.0f;
  bool outlined = false;

 private:
  // Writes value (0 to 1) as the slider's position, repaints and reports.
  void MoveTo(float value);

  // Relative travel: from an anchor point and position, at a tenth of the
  // speed while fine. Shift pressed or released re-anchors at the last point.
  bool relative_ = false;
  bool fine_ = false;
  int anchor_ = 0;
  float anchorValue_ = 0.0f;
  int lastCoordinate_ = 0;
  float lastAsked_ = 0.0f;
  ValueTip tip_;
};

}  // namespace gui
