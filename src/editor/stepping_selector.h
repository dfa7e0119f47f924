// A small stepping selector of the synth page: the icon of a whole-numbered
// parameter's value between a left and a right arrow button. The arrows step
// through the values and wrap round at both ends. WaveSelector and
// FilterSelector are its two configurations.
// Thread: user-interface thread; ParameterChanged on any.
#pragma once

#include <span>
#include <vector>

#include "gui/controls/custom_button.h"
#include "gui/controls/parameter_controller_window.h"
#include "gui/image.h"
#include "gui/listeners.h"

class SteppingSelector : public gui::ParameterControllerWindow, public gui::ButtonListener {
 public:
  enum Arrow { kLeft = 0, kRight = 1 };
  static constexpr int kLeftX = 2, kRightX = 33, kIconX = 14;
  static constexpr const char* kBackgroundFile = "WaveBackground.png";

  ~SteppingSelector() override;

  // May run on any thread: it only asks for a repaint.
  void ParameterChanged(float value, Parameter* which) override;
  void ButtonClicked(int id) override;
  void Paint(gui::GraphicsContext& g) override;

  // The bound parameter's value to the nearest whole number, halves up; 0
  // when unbound.
  int Current() const;
  int choiceCount() const { return static_cast<int>(icons_.size()); }
  gui::CustomButton& arrow(Arrow a) { return a == kLeft ? left_ : right_; }

 protected:
  using Window::Create;
  // Loads the background, the icons (in value order) and the arrows, makes
  // the window in the background's size at (x, y) and binds parameter (may
  // be null). Images that cannot be loaded are reported under errorText and
  // left out.
  void CreateSelector(gui::Window* page, int x, int y, Parameter* parameter, std::span<const char* const> iconFiles,
                      const char* errorText);

 private:
  gui::Image background_;
  std::vector<gui::Image> icons_;
  gui::CustomButton left_, right_;
};
