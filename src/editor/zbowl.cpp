/*
 * Draws the vector bowl's dot and lets it be dragged. Each axis controller reads its bound
 * parameter's normalised value (flipped when inverted) as the dot's position and repaints the bowl
 * when that parameter changes. Paint records what it drew, so Refresh repaints only on a
 * difference. A drag keeps the pointer within UsableRadius of the centre and writes each axis as a
 * fraction of the dot's travel.
 */
#include "editor/zbowl.h"

#include <algorithm>
#include <cmath>

#include "editor/build_failures.h"

void ZBowl::Controller::ParameterChanged(float /*value*/, Parameter* /*which*/) { bowl_.Repaint(); }

float ZBowl::Controller::Position() const {
  if (boundParameters().empty()) return 0.0f;
  const float n = boundParameters().front()->GetNormalized();
  return inverted() ? 1.0f - n : n;
}

ZBowl::~ZBowl() {
  // No late notification may reach a bowl that is going.
  x_.UnbindAllAndWait();
  y_.UnbindAllAndWait();
}

void ZBowl::Create(gui::Window* page, Parameter* x, Parameter* y) {
  editor_build::LoadDisplayImage(dot_, kDotFile, kErrorText);
  Window::Create(page, size, size, kX, kY);
  if (x != nullptr) x_.Bind(x);
  if (y != nullptr) y_.Bind(y);
  enabled = true;
}

float ZBowl::UsableRadius() const { return std::max(0.0f, centre - static_cast<float>(dot_.width() / 2)); }

void ZBowl::Refresh() {
  if (x_.Position() != shownX_ || y_.Position() != shownY_) Repaint();
}

void ZBowl::Paint(gui::GraphicsContext& g) {
  // Recorded before the image check, so a bowl without a dot does not repaint at every idle.
  shownX_ = x_.Position();
  shownY_ = y_.Position();
  if (!dot_.loaded()) return;
  const int w = dot_.width(), h = dot_.height();
  const float travel = static_cast<float>(size - w);
  const float half = static_cast<float>(w / 2);
  const float left = travel * x_.Position() + half - static_cast<float>(w) * 0.5f;
  const float top = travel * y_.Position() + half - static_cast<float>(h) * 0.5f;
  dot_.Draw(g, static_cast<int>(std::floor(left + 0.5f)), static_cast<int>(std::floor(top + 0.5f)));
}

void ZBowl::OnLeftDown(int x, int y) {
  if (!enabled) return;
  dragging = true;
  OnMouseMove(x, y);
  CaptureMouse();
}

void ZBowl::OnMouseMove(int x, int y) {
  const float travel = static_cast<float>(size - dot_.width());
  // A dot as wide as the bowl has nowhere to go.
  if (!dragging || travel <= 0.0f) return;
  // With a 20-pixel dot: radius 43 and travel 86. A pointer at (106, 53) gives dx 53, cut to 43,
  // so X becomes (53 + 43 - 10) / 86 = 1.0.
  float dx = static_cast<float>(x) - centre;
  float dy = static_cast<float>(y) - centre;
  const float radius = UsableRadius();
  const float distance = std::hypot(dx, dy);
  if (distance > radius) {
    dx *= radius / distance;
    dy *= radius / distance;
  }
  const float half = static_cast<float>(dot_.width() / 2);
  x_.SetNormalized((centre + dx - half) / travel);
  y_.SetNormalized((centre + dy - half) / travel);
  Repaint();
}

void ZBowl::OnLeftUp(int /*x*/, int /*y*/) {
  if (!dragging) return;
  dragging = false;
  ReleaseMouse();
}
