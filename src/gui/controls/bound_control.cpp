#include "gui/controls/bound_control.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gui/controls/value_tip.h"

namespace gui {

void BoundControl::ParameterChanged(float /*value*/, Parameter* /*which*/) {
  stale_.store(true, std::memory_order_release);
  Repaint();
}

std::optional<float> BoundControl::BoundPosition() const {
  const Parameter* p = firstParameter();
  if (p == nullptr) return std::nullopt;
  const float n = p->GetNormalized();
  return inverted() ? 1.0f - n : n;
}

void BoundControl::Report(float value) {
  if (listener != nullptr) listener->ControlChanged(id, value);
}

float BoundControl::SteppedPosition(float position, int notches) const {
  const Parameter* p = firstParameter();
  if (p == nullptr || !p->IsInteger()) {
    return std::clamp(position + static_cast<float>(notches) * kWheelStep, 0.0f, 1.0f);
  }
  const float lo = p->GetMinimum(), hi = p->GetMaximum();
  // The position grows towards the range's end, or its start when inverted.
  const float towardsEnd = (hi >= lo ? 1.0f : -1.0f) * (inverted() ? -1.0f : 1.0f);
  float v = std::round(p->CurrentValue()) + towardsEnd * static_cast<float>(notches);
  v = std::clamp(v, std::min(lo, hi), std::max(lo, hi));
  // The parameter truncates negative values toward zero when it rounds, so a
  // negative whole value is aimed at from a quarter below: a position that
  // comes back a hair above -3 would otherwise land on -2.
  const float aim = v < 0.0f ? v - 0.25f : v;
  float n = p->Normalize(aim);
  n = std::isfinite(n) ? std::clamp(n, 0.0f, 1.0f) : 0.0f;
  return inverted() ? 1.0f - n : n;
}

void BoundControl::ResetToInitial() {
  BeginGesture();
  // A copy: a listener may bind further parameters while being told.
  const std::vector<Parameter*> bound = boundParameters();
  for (Parameter* p : bound) p->SetValue(p->GetInitialValue());
  EndGesture();
}

std::string BoundControl::BoundValueText() const {
  const Parameter* p = firstParameter();
  return p != nullptr ? ValueText(*p) : std::string();
}

}  // namespace gui
