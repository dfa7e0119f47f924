// The bar that slides into the synth page while breakpoints are selected:
// copy, paste, delete and unselect them, the rescale switch of the timeline
// display, and how the edit controls apply to the selection (not at all,
// relative, absolute).
// Thread: user-interface thread.
#pragma once

#include <array>

#include "gui/controls/radio_button.h"
#include "gui/controls/toggle_box.h"
#include "gui/controls/zbutton.h"
#include "gui/image.h"
#include "gui/listeners.h"
#include "gui/window.h"

class EventsDisplay;
class Zelvane;

class MultipleSelectionPanel : public gui::Window, public gui::ButtonListener {
 public:
  static constexpr int kWidth = 727, kHeight = 91;
  static constexpr int kSlide = 93, kSlideMs = 200;
  static constexpr const char* kImageCaption = "Image load error";
  enum ButtonId { kCopy = 0, kPaste = 1, kDelete = 2, kUnselect = 3 };

  using gui::Window::Create;
  // Made at (x, y) of parent, where it is out of sight until it slides in.
  // The display's "Rescale" switch goes off. Missing images are reported and
  // the panel is built all the same.
  void Create(gui::Window* parent, int x, int y, EventsDisplay& display, Zelvane& z);
  // Up by kSlide into view, or back down, in kSlideMs; both return when done.
  void SlideIn();
  void SlideOut();

  void Paint(gui::GraphicsContext& g) override;
  void ButtonClicked(int id) override;

  gui::ZButton& button(int id) { return buttons_[static_cast<std::size_t>(id)]; }
  gui::ToggleBox& rescale() { return rescale_; }
  gui::RadioButton& mode(int choice) { return modes_[static_cast<std::size_t>(choice)]; }

 private:
  void Slide(int dy);

  EventsDisplay* display_ = nullptr;
  Zelvane* z_ = nullptr;
  gui::Image bar_;
  std::array<gui::ZButton, 4> buttons_;
  gui::ToggleBox rescale_;
  std::array<gui::RadioButton, 3> modes_;
};
