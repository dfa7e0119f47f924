// The common part of the value controls (sliders, displays, radio buttons,
// toggles, knobs, scroll bars): an id, an optional listener, and the rule
// that a bound parameter's change, on whatever thread, only marks the
// control stale and asks for a repaint; the control reads the parameter
// again on the user-interface thread. Controls create their window before
// they bind, so a notification never meets a half-made window.
// Thread: user-interface thread; ParameterChanged on any.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "gui/controls/control_listener.h"
#include "gui/controls/parameter_controller_window.h"

namespace gui {

class BoundControl : public ParameterControllerWindow {
 public:
  void ParameterChanged(float value, Parameter* which) override;

  Parameter* firstParameter() const { return boundParameters().empty() ? nullptr : boundParameters().front(); }

  int id = -1;
  ControlListener* listener = nullptr;

  // A wheel notch moves a knob or slider by this much of its range.
  static constexpr float kWheelStep = 0.01f;

 protected:
  // True once after a bound parameter changed.
  bool TakeStale() { return stale_.exchange(false, std::memory_order_acq_rel); }
  // The first bound parameter's normalised value, 1 - it when inverted;
  // none when unbound.
  std::optional<float> BoundPosition() const;
  void Report(float value);
  // The position after a wheel of notches (positive away from the user):
  // kWheelStep a notch, or one whole value for an integer parameter, the way
  // the position grows; clamped to [0, 1]. Unbound, from position.
  float SteppedPosition(float position, int notches) const;
  // Writes every bound parameter's initial value, as one gesture.
  void ResetToInitial();
  // The first bound parameter's value and unit; empty when unbound.
  std::string BoundValueText() const;

 private:
  std::atomic<bool> stale_{false};
};

}  // namespace gui
