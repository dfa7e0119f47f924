/*
 * Keeps the list of parameters one control edits and listens to each of them. It sends a
 * normalised position and the begin and end of a gesture to all of them. A gesture records what
 * each BeginGesture answered, so EndGesture reaches those parameters even after they are unbound.
 */
#include "params/parameter_controller.h"

#include <algorithm>

ParameterController::~ParameterController() {
  EndGesture();
  for (Parameter* p : bound_) p->Unsubscribe(this);
}

void ParameterController::Bind(Parameter* p) {
  bound_.push_back(p);
  p->Subscribe(this);
}

void ParameterController::Unbind(Parameter* p) {
  p->Unsubscribe(this);
  auto it = std::find(bound_.begin(), bound_.end(), p);
  if (it != bound_.end()) bound_.erase(it);
}

void ParameterController::UnbindAllAndWait() {
  EndGesture();
  // The list is moved out before the waits, and clear makes the moved-from vector certainly empty.
  const std::vector<Parameter*> bound = std::move(bound_);
  bound_.clear();
  for (Parameter* p : bound) p->UnsubscribeAndWait(this);
}

void ParameterController::SetNormalized(float n) {
  // For example, 0.25 is written as 0.75 when inverted.
  if (inverted_) n = 1.0f - n;
  // Index loop: a listener may bind further parameters while being told.
  for (std::size_t i = 0; i < bound_.size(); ++i) bound_[i]->SetNormalized(n, this);
}

void ParameterController::BeginGesture() {
  if (gestureOpen_) return;
  gestureOpen_ = true;
  for (Parameter* p : bound_) {
    if (Parameter* began = p->BeginGesture()) gesture_.push_back(began);
  }
}

void ParameterController::EndGesture() {
  if (!gestureOpen_) return;
  gestureOpen_ = false;
  // The flag drops and the list is taken before any parameter's EndGesture runs, so a nested call
  // finds nothing open.
  const std::vector<Parameter*> began = std::move(gesture_);
  gesture_.clear();
  for (Parameter* p : began) p->EndGesture();
}
