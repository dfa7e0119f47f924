// The small text window that shows a knob's or slider's value and unit
// beside it while it is dragged, and for a moment after a wheel step. It is
// a child of the top-level's root, so the control does not clip it, and it
// stays inside the root. The mouse makes it go: what reaches it goes on to
// the window under it, so it never takes a click meant for a control.
// Thread: user-interface thread.
#pragma once

#include <string>

#include "gui/listeners.h"
#include "gui/window.h"
#include "params/parameter.h"

namespace gui {

// The value as the tip shows it: whole numbers for integer parameters,
// otherwise decimals by the size of the range; the unit after a space.
std::string ValueText(const Parameter& p);

class ValueTip : public Window, private TimerListener {
 public:
  static constexpr int kLingerMs = 1200;
  static constexpr int kGap = 4;  // between the control and the tip

  ~ValueTip() override;

  // Shows text beside the control until Hide.
  void Show(const Window& beside, const std::string& text);
  // Shows it and hides it kLingerMs after the last call.
  void ShowBriefly(const Window& beside, const std::string& text);
  void Hide();
  bool shown() const { return parent != nullptr; }
  const std::string& text() const { return text_; }

  void Paint(GraphicsContext& g) override;
  void OnLeftDown(int x, int y) override;
  void OnLeftUp(int x, int y) override;
  void OnRightDown(int x, int y) override;
  void OnRightUp(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void OnLeftDoubleClick(int x, int y) override;
  void OnRightDoubleClick(int x, int y) override;
  void OnMouseWheel(int delta, int x, int y) override;

 private:
  void OnTimer(void* context) override;
  // Hides the tip and hands the event at its point (x, y) to the deepest
  // window then under it, in that window's coordinates.
  template <typename Handler>
  void HandOn(int x, int y, Handler handler);

  std::string text_;
};

}  // namespace gui
