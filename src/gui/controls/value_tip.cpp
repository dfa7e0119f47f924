#include "gui/controls/value_tip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gui/text_metrics.h"

namespace gui {
namespace {

constexpr int kFontSize = 8;
constexpr int kPadX = 4, kPadY = 2;

// Enough decimals that one step of a drag shows, not so many that they flicker.
int DecimalsFor(float span) {
  if (span >= 1000.0f) return 0;
  if (span >= 100.0f) return 1;
  if (span >= 10.0f) return 2;
  return 3;
}

}  // namespace

std::string ValueText(const Parameter& p) {
  float v = p.CurrentValue();
  if (!std::isfinite(v)) v = 0.0f;
  char text[64];
  if (p.IsInteger()) {
    v = std::clamp(Parameter::RoundHalfUp(v), -1.0e9f, 1.0e9f);
    std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
  } else {
    const int decimals = DecimalsFor(std::fabs(p.GetMaximum() - p.GetMinimum()));
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(v));
    // A value just below zero is zero, not "-0.000".
    if (text[0] == '-' && std::strspn(text + 1, "0.") == std::strlen(text + 1)) {
      std::memmove(text, text + 1, std::strlen(text));
    }
  }
  std::string shown = text;
  if (const std::string& unit = p.GetDisplayUnit(); !unit.empty()) shown += " " + unit;
  return shown;
}

ValueTip::~ValueTip() = default;

void ValueTip::Show(const Window& beside, const std::string& text) {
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

void ValueTip::OnTimer(void* /*context*/) {
  Hide();
}

namespace {

// The deepest created window containing the point (x, y) of w, the last
// child being on top, with the point moved into its coordinates.
Window* WindowAt(Window& w, int& x, int& y) {
  const std::vector<Window*>& children = w.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    Window* c = *it;
    if (c->created() && x >= c->x && y >= c->y && x < c->x + c->width && y < c->y + c->height) {
      x -= c->x;
      y -= c->y;
      return WindowAt(*c, x, y);
    }
  }
  return &w;
}

}  // namespace

template <typename Handler>
void ValueTip::HandOn(int px, int py, Handler handler) {
  Window* root = parent;
  if (root == nullptr) return;
  int x0 = x + px, y0 = y + py;
  Hide();
  Window* target = WindowAt(*root, x0, y0);
  target->mouseX = x0;
  target->mouseY = y0;
  target->controlDown = controlDown;
  target->shiftDown = shiftDown;
  target->extraButtonDown = extraButtonDown;
  handler(*target, x0, y0);
}

void ValueTip::OnLeftDown(int px, int py) {
  HandOn(px, py, [](Window& w, int x0, int y0) { w.OnLeftDown(x0, y0); });
}

void ValueTip::OnLeftUp(int px, int py) {
  HandOn(px, py, [](Window& w, int x0, int y0) { w.OnLeftUp(x0, y0); });
}

void ValueTip::OnRightDown(int px, int py) {
  HandOn(px, py, [](Window& w, int x0, int y0) { w.OnRightDown(x0, y0); });
}

void ValueTip::OnRightUp(int px, int py) {
  HandOn(px, py, [](Window& w, int x0, int y0) { w.OnRightUp(x0, y0); });
}

void ValueTip::OnMouseMove(int px, int py) {
  HandOn(px, py, [](Window& w, int x0, int y0) { w.OnMouseMove(x0, y0); });
}

void ValueTip::OnLeftDoubleClick(int px, int py) {
  HandOn(px, py, [](Window& w, int x0, int y0) { w.OnLeftDoubleClick(x0, y0); });
}

void ValueTip::OnRightDoubleClick(int px, int py) {
  HandOn(px, py, [](Window& w, int x0, int y0) { w.OnRightDoubleClick(x0, y0); });
}

void ValueTip::OnMouseWheel(int delta, int px, int py) {
  // The wheel's point is the top-level's: it goes on unchanged.
  const Point o = OriginInTopLevel();
  HandOn(px - o.x, py - o.y,
         [delta, px, py](Window& w, int, int) { w.OnMouseWheel(delta, px, py); });
}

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
