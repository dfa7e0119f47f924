/*
 * Show climbs to the root window and sizes the tip to its text plus padding. It places the tip
 * right of the control, or left when the right overflows, clamped into the root. ShowBriefly adds
 * a timer whose OnTimer hides the tip. Hide stops the timer and detaches the window, which makes
 * shown() false.
 */
#include "gui/controls/value_tip.h"

#include <algorithm>

#include "gui/text_metrics.h"

namespace gui {
namespace {

constexpr int kFontSize = 8;
constexpr int kPadX = 4, kPadY = 2;

}  // namespace

std::string ValueText(const Parameter& p) { return p.Display().Joined(); }

ValueTip::ValueTip() { passesMouse = true; }

ValueTip::~ValueTip() = default;

void ValueTip::Show(const Window& beside, const std::string& text) {
  // Any pending hide is cancelled, so a Show after ShowBriefly stays until Hide.
  StopTimer(nullptr);
  Window* root = beside.parent;
  if (root == nullptr) return;
  while (root->parent != nullptr) root = root->parent;
  text_ = text;
  const int w = MeasureTextWidth(text_, kFontSize) + 2 * kPadX;
  const int h = MeasureLineHeight(kFontSize) + 2 * kPadY;
  const Point o = beside.OriginInTopLevel();
  int px = o.x + beside.width + kGap;
  if (px + w > root->width) px = o.x - kGap - w;  // no room on the right: the left
  px = std::clamp(px, 0, std::max(0, root->width - w));
  const int py = std::clamp(o.y + (beside.height - h) / 2, 0, std::max(0, root->height - h));
  // When the tip is already on this root, it is moved and resized in place rather than created
  // again.
  if (parent == root) {
    Move(px, py);
    Resize(w, h);
    Repaint();
  } else {
    RemoveFromParent();
    Create(root, w, h, px, py);  // the root's last child: over everything
  }
}

void ValueTip::ShowBriefly(const Window& beside, const std::string& text) {
  Show(beside, text);
  if (shown()) StartTimer(nullptr, kLingerMs);
}

void ValueTip::Hide() {
  StopTimer(nullptr);
  RemoveFromParent();
}

void ValueTip::OnTimer(void* /*context*/) { Hide(); }

void ValueTip::Paint(GraphicsContext& g) {
  g.SetColour(24, 24, 28, 1, 230);
  g.FillRect(0, 0, width, height);
  g.SetColour(150, 150, 160, 1, 255);
  g.DrawRect(0, 0, width - 1, height - 1);
  g.SetColour(255, 255, 255, 1, 255);
  g.SetFont(kFontSize);
  g.DrawString(text_, kPadX, kPadY);
}

}  // namespace gui
