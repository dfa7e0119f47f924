/*
 * Keeps the table that gives each automatable parameter its host index, and routes changes both
 * ways. Host writes come in through SetFromHost, with this server's own listener as the source, so
 * they are not echoed back. Every other change reaches UpdateListener and goes to NotifyHost by
 * index. Gestures arrive through GestureListener and go to NotifyHostGesture.
 */
#include "params/automatable_parameter_server.h"

#include <algorithm>
#include <cmath>

AutomatableParameterServer::~AutomatableParameterServer() = default;

void AutomatableParameterServer::AddAutomatable(Parameter* p) {
  automatables_.push_back(p);
  p->Subscribe(&updateListener_);
  p->SetGestureSink(&gestureListener_);
}

// The search is linear, so a parameter added twice answers its first position, and a parameter
// never added answers -1.
int AutomatableParameterServer::IndexOf(const Parameter* p) const {
  auto it = std::find(automatables_.begin(), automatables_.end(), p);
  return it == automatables_.end() ? -1 : static_cast<int>(it - automatables_.begin());
}

void AutomatableParameterServer::ReportGesture(const Parameter& p, bool begin) {
  const int index = IndexOf(&p);
  if (index >= 0) NotifyHostGesture(index, begin);
}

Parameter* AutomatableParameterServer::Automatable(int index) const {
  if (index < 0 || index >= static_cast<int>(automatables_.size())) return nullptr;
  return automatables_[static_cast<std::size_t>(index)];
}

void AutomatableParameterServer::SetFromHost(int index, float normalised) {
  Parameter* p = Automatable(index);
  if (p == nullptr) return;
  // NaN or infinity is dropped, not clamped, because std::clamp would let a NaN through to the
  // parameter.
  if (!std::isfinite(normalised)) return;
  p->SetFromHost(std::clamp(normalised, 0.0f, 1.0f), &updateListener_);
}

float AutomatableParameterServer::GetForHost(int index) const {
  Parameter* p = Automatable(index);
  return p == nullptr ? 0.0f : p->GetNormalized();
}

void AutomatableParameterServer::UpdateListener::ParameterChanged(float /*value*/,
                                                                 Parameter* which) {
  const int index = server_.IndexOf(which);
  if (index >= 0) server_.NotifyHost(index, which->GetNormalized());
}
