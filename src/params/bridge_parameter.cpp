/*
 * Forwards almost every Parameter call to a target that can be swapped atomically, and answers
 * neutral defaults when there is no target. Target changes reach the bridge's own listeners
 * because the bridge is bound to the target as its listener. SetTarget is the only writer of the
 * target.
 */
#include "params/bridge_parameter.h"

namespace {
const std::string kNoName;
}  // namespace

void BridgeParameter::SetTarget(Parameter* p) {
  // The exchange returns the previous target in the same step, so two racing SetTarget calls each
  // unbind a different old target.
  Parameter* old = target_.exchange(p, std::memory_order_acq_rel);
  if (old != nullptr) Unbind(old);
  if (p != nullptr) Bind(p);
}

// Each operation reads the target once: another thread may retarget meanwhile.

float BridgeParameter::GetTargetValue() const {
  Parameter* t = target();
  return t != nullptr ? t->GetValue() : 0.0f;
}

int BridgeParameter::GetType() const {
  Parameter* t = target();
  return t != nullptr ? t->GetType() : 0;
}

int BridgeParameter::GetStorageKind() const {
  Parameter* t = target();
  return t != nullptr ? t->GetStorageKind() : 0;
}

const std::string& BridgeParameter::GetName() const {
  Parameter* t = target();
  return t != nullptr ? t->GetName() : kNoName;
}

bool BridgeParameter::HasName(const std::string& text) const {
  Parameter* t = target();
  // With no target only the empty text matches, which agrees with the empty name that GetName
  // answers.
  return t != nullptr ? t->HasName(text) : text.empty();
}

float BridgeParameter::GetMinimum() const {
  Parameter* t = target();
  return t != nullptr ? t->GetMinimum() : 0.0f;
}

float BridgeParameter::GetMaximum() const {
  Parameter* t = target();
  return t != nullptr ? t->GetMaximum() : 0.0f;
}

bool BridgeParameter::GetBool() const {
  Parameter* t = target();
  return t != nullptr && t->GetBool();
}

void BridgeParameter::SetBool(bool b) {
  Parameter* t = target();
  if (t == nullptr) return;
  t->SetBool(b);
  // The target's listeners, this bridge among them, hear the change first. The bridge relays it
  // through ParameterChanged, so the bridge's listeners also hear it a second time here.
  NotifyAllBut(b ? 1.0f : 0.0f, nullptr);
}

void BridgeParameter::NotifyListeners() {
  if (Parameter* t = target()) t->NotifyListeners();
}

float BridgeParameter::SetNormalized(float n, ParamUpdateListener* source) {
  Parameter* t = target();
  // The source is skipped only among the target's listeners. The bridge relays the change to all
  // of its own listeners through ParameterChanged, with no second notification here.
  return t != nullptr ? t->SetNormalized(n, source) : 0.0f;
}

float BridgeParameter::GetNormalized() const {
  Parameter* t = target();
  return t != nullptr ? t->GetNormalized() : 0.0f;
}

float BridgeParameter::Denormalize(float n) const {
  Parameter* t = target();
  return t != nullptr ? t->Denormalize(n) : 0.0f;
}

float BridgeParameter::Normalize(float v) const {
  Parameter* t = target();
  return t != nullptr ? t->Normalize(v) : 0.0f;
}

float BridgeParameter::CurrentValue() const {
  Parameter* t = target();
  return t != nullptr ? t->CurrentValue() : 0.0f;
}

float BridgeParameter::GetInitialValue() const {
  Parameter* t = target();
  return t != nullptr ? t->GetInitialValue() : 0.0f;
}

const std::string& BridgeParameter::GetDisplayUnit() const {
  Parameter* t = target();
  return t != nullptr ? t->GetDisplayUnit() : kNoName;
}

ValueDisplay BridgeParameter::Display(float value) const {
  Parameter* t = target();
  return t != nullptr ? t->Display(value) : ValueDisplay{};
}

Parameter* BridgeParameter::BeginGesture() {
  Parameter* t = target();
  return t != nullptr ? t->BeginGesture() : nullptr;
}

float BridgeParameter::SetValue(float v) {
  Parameter* t = target();
  if (t == nullptr) return 0.0f;
  const float answered = t->SetValue(v);
  NotifyAllBut(answered, nullptr);
  return answered;
}

// The listeners always see the bridge as the changed parameter, because NotifyAllBut passes this
// bridge, not which.
void BridgeParameter::ParameterChanged(float value, Parameter* /*which*/) {
  NotifyAllBut(value, nullptr);
}
