// The small text window that shows a knob's or slider's value and unit
// beside it while it is dragged, and for a moment after a wheel step. It is
// a child of the top-level's root, so the control does not clip it, and it
// stays inside the root. The mouse passes through it to the window under
// it, so it never takes a click meant for a control.
// Thread: user-interface thread.
#pragma once

#include <string>

#include "gui/listeners.h"
#include "gui/window.h"
#include "params/parameter.h"

namespace gui {

// The value as the tip shows it: the parameter's own display text, the unit
// after a space (the same texts a host shows).
std::string ValueText(const Parameter& p);

class ValueTip : public Window, private TimerListener {
 public:
  static constexpr int kLingerMs = 1200;
  static constexpr int kGap = 4;  // between the control and the tip

  ValueTip();
  ~ValueTip() override;

  // Shows text beside the control until Hide.
  void Show(const Window& beside, const std::string& text);
  // Shows it and hides it kLingerMs after the last call.
  void ShowBriefly(const Window& beside, const std::string& text);
  void Hide();
  bool shown() const { return parent != nullptr; }
  const std::string& text() const { return text_; }

  void Paint(GraphicsContext& g) override;

 private:
  void OnTimer(void* context) override;

  std::string text_;
};

}  // namespace gui
