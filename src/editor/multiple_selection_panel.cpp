/*
 * Builds the selection bar's four buttons, rescale switch and mode radio buttons over a background
 * image, and forwards button clicks to the timeline display. Each button reports its index in
 * kButtons as its id, and ButtonClicked reads that id as a ButtonId. The order of kButtons must
 * therefore stay the enum's order. Sliding plays a blocking tween that moves the window vertically
 * by kSlide and leaves x and scale unchanged.
 */
#include "editor/multiple_selection_panel.h"

#include <memory>

#include "editor/events_display.h"
#include "engine/instrument/zelvane.h"
#include "gui/animation/player.h"
#include "gui/controls/skin_images.h"

namespace {

struct ButtonPlace {
  int x, y;
  const char* up;
  const char* down;
};
constexpr std::array<ButtonPlace, 4> kButtons{{
    {15, 30, "CopyBut Up.png", "CopyBut Down.png"},
    {79, 30, "PasteBut Up.png", "PasteBut Down.png"},
    {15, 55, "DeleteMulti Up.png", "DeleteMulti Down.png"},
    {260, 30, "UnselectBut Up.png", "UnselectBut Down.png"},
}};
constexpr int kRescaleX = 170, kRescaleY = 30;
constexpr int kModeX = 480, kModeY = 5, kModeStep = 30;

}  // namespace

void MultipleSelectionPanel::Create(gui::Window* parent, int x, int y, EventsDisplay& display, Zelvane& z) {
  display_ = &display;
  z_ = &z;
  gui::Window::Create(parent, kWidth, kHeight, x, y);
  gui::LoadSkinImages({{&bar_, "MultipleSelection Bar.png"}}, kImageCaption);
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    const ButtonPlace& b = kButtons[i];
    buttons_[i].Create(this, b.x, b.y, b.up, b.down, this, static_cast<int>(i));
  }
  display.rescale().SetValue(0.0f);
  rescale_.Create(this, kRescaleX, kRescaleY, "RescaleBut Down.png", "RescaleBut Up.png", &display.rescale());
  for (std::size_t i = 0; i < modes_.size(); ++i) {
    // Radio button i carries the value i, so the instrument's mode parameter holds 0, 1 or 2 for
    // the three choices.
    modes_[i].Create(this, kModeX, kModeY + kModeStep * static_cast<int>(i), static_cast<float>(i),
                     "GroupToggle Down.png", "GroupToggle Up.png", &z.multipleSelectionMode());
  }
}

void MultipleSelectionPanel::Slide(int dy) {
  using namespace gui::Animation;
  const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
  // Start and end x are equal and the scale stays 1, so only y changes; a negative dy moves the
  // panel up.
  auto tween = std::make_shared<WindowTween>(this, fx, fx, fy, fy + static_cast<float>(dy), 1.0f, 1.0f, kSlideMs);
  EasyAnimation::Player::PlayBlocking(tween, *this);
}

void MultipleSelectionPanel::SlideIn() { Slide(-kSlide); }

void MultipleSelectionPanel::SlideOut() { Slide(kSlide); }

void MultipleSelectionPanel::Paint(gui::GraphicsContext& g) {
  if (bar_.loaded()) bar_.Draw(g, 0, 0);
}

void MultipleSelectionPanel::ButtonClicked(int id) {
  EventsDisplay& d = *display_;
  switch (id) {
    case kCopy:
      d.CopySelection();
      d.MoveTimeToSelectionEnd();
      break;
    case kPaste: {
      const std::vector<MultipleSelectionBreakpoint> pasted = d.PastePoints();
      // An empty paste leaves the current selection and time as they are.
      if (pasted.empty()) break;
      d.ReplaceSelection(pasted);
      d.MoveTimeToSelectionEnd();
      break;
    }
    case kDelete:
      // Slides this panel out when nothing stays selected; the page keeps
      // it until the next idle, so this click finishes on a live window.
      d.DeleteSelection();
      // Refreshes the display once the deletion has changed the selection and the lines.
      d.Refresh(true);
      break;
    case kUnselect: d.ClearSelection(); break;
    default: break;
  }
}
