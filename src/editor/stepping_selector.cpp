/*
 * Builds a window that shows one icon per whole value of a bound parameter, between two arrow
 * buttons, and steps the parameter through those values, wrapping at both ends. CreateSelector has
 * to run first. The number of icon files it loads sets choiceCount, and it creates both arrows
 * with this selector as their listener. A click sets the parameter through its normalized value
 * and repaints. Paint draws the icon for the rounded current value.
 */
#include "editor/stepping_selector.h"

#include <algorithm>

#include "editor/build_failures.h"

SteppingSelector::~SteppingSelector() { UnbindAllAndWait(); }

void SteppingSelector::CreateSelector(gui::Window* page, int x, int y, Parameter* parameter,
                                      std::span<const char* const> iconFiles, const char* errorText) {
  using editor_build::LoadDisplayImage;
  LoadDisplayImage(background_, kBackgroundFile, errorText);
  icons_.assign(iconFiles.size(), gui::Image());
  for (std::size_t i = 0; i < iconFiles.size(); ++i) LoadDisplayImage(icons_[i], iconFiles[i], errorText);
  LoadDisplayImage(left_.upImage, "WaveLeft.png", errorText);
  LoadDisplayImage(left_.downImage, "WaveLeftPressed.png", errorText);
  LoadDisplayImage(right_.upImage, "WaveRight.png", errorText);
  LoadDisplayImage(right_.downImage, "WaveRightPressed.png", errorText);

  // Example without a background: a right arrow 10 wide gives a width of kRightX 33 + 10 = 43, and
  // the height of the tallest of the two arrows and the first icon.
  int w = background_.width(), h = background_.height();
  if (!background_.loaded()) {
    // Without a background the arrows and the icon still need their room.
    w = kRightX + right_.upImage.width();
    h = std::max({left_.upImage.height(), right_.upImage.height(), icons_.empty() ? 0 : icons_[0].height()});
  }
  Window::Create(page, w, h, x, y);
  left_.listener = this;
  left_.id = kLeft;
  left_.Create(this, left_.upImage.width(), left_.upImage.height(), kLeftX, 0);
  right_.listener = this;
  right_.id = kRight;
  right_.Create(this, right_.upImage.width(), right_.upImage.height(), kRightX, 0);
  if (parameter != nullptr) Bind(parameter);
}

void SteppingSelector::ParameterChanged(float /*value*/, Parameter* /*which*/) { Repaint(); }

int SteppingSelector::Current() const {
  if (boundParameters().empty()) return 0;
  return static_cast<int>(Parameter::RoundHalfUp(boundParameters().front()->CurrentValue()));
}

void SteppingSelector::ButtonClicked(int id) {
  // Without icons there is no value to step to, because last would be -1.
  if (boundParameters().empty() || icons_.empty()) return;
  const int last = choiceCount() - 1;
  // Example with four icons: last is 3, so left from 0 gives -1, which wraps to 3, and right from
  // 3 gives 4, which wraps to 0. The value goes through Normalize, so the parameter receives it in
  // its own range.
  int value = Current() + (id == kLeft ? -1 : 1);
  if (value < 0) value = last;
  if (value > last) value = 0;
  SetNormalized(boundParameters().front()->Normalize(static_cast<float>(value)));
  Repaint();
}

void SteppingSelector::Paint(gui::GraphicsContext& g) {
  background_.Draw(g, 0, 0);
  if (icons_.empty()) return;
  // A value beyond the icons (a parameter of a wider range) shows the nearest end.
  const int shown = std::clamp(Current(), 0, choiceCount() - 1);
  icons_[static_cast<std::size_t>(shown)].Draw(g, kIconX, 0);
}
