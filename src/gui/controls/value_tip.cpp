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

ValueTip::ValueTip() { passesMouse = true; }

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
