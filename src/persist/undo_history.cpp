/*
 * Records editor gestures as pairs of patch snapshots and replays them. BeginGesture keeps a
 * snapshot in open_; EndGesture takes a second one and, only when the serialised body differs,
 * cuts off the undone steps, appends the pair and moves position_ to the end. Undo and Redo
 * restore the target body through RestorePatch, then hand back current values to parameters the
 * step did not change. Afterwards they re-take any open gesture's starting snapshot. Each snapshot
 * carries the values of Moved(z) in list order, and Apply matches them to parameters by index.
 */
#include "persist/undo_history.h"

#include <algorithm>

#include "engine/instrument/zelvane.h"
#include "persist/patch.h"
#include "persist/streams.h"

// Automatable parameters come first in index order, then learnables not yet listed; a parameter
// that is both appears once.
std::vector<Parameter*> UndoHistory::Moved(Zelvane& z) {
  std::vector<Parameter*> moved;
  for (int i = 0; i < z.automatableCount(); ++i) moved.push_back(z.Automatable(i));
  for (const MidiLearnManager::Learnable& l : z.learnManager().learnables()) {
    if (std::find(moved.begin(), moved.end(), l.parameter) == moved.end()) moved.push_back(l.parameter);
  }
  // Nulls are dropped after deduplication, so no snapshot value ever stands for a null parameter.
  std::erase(moved, nullptr);
  return moved;
}

UndoHistory::Snapshot UndoHistory::Take(Zelvane& z) const {
  auto body = std::make_shared<std::string>();
  StringWriter writer(*body);
  patch::WritePatch(z, writer);
  Snapshot s;
  // The last step's body when nothing changed since: neighbours share.
  const Snapshot* last = position_ > 0 ? &steps_[position_ - 1].after : nullptr;
  s.body = last != nullptr && *last->body == *body ? last->body : std::move(body);
  for (Parameter* p : Moved(z)) s.values.push_back(p->GetValue());
  return s;
}

void UndoHistory::BeginGesture(Zelvane& z) {
  if (!open_) open_ = Take(z);
}

void UndoHistory::EndGesture(Zelvane& z) {
  if (!open_) return;
  Snapshot after = Take(z);
  Snapshot before = std::move(*open_);
  open_.reset();
  // A gesture that changed nothing leaves the history as it was, redo steps included.
  if (*after.body == *before.body) return;
  // Example: with 5 steps and 2 undone (position_ 3), a new gesture erases steps 3 and 4 and
  // appends one, leaving 4.
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(position_), steps_.end());
  steps_.push_back({std::move(before), std::move(after)});
  // Past kMaxSteps the oldest step goes, and position_ below stays at 128.
  if (steps_.size() > kMaxSteps) steps_.pop_front();
  position_ = steps_.size();
}

void UndoHistory::Clear() {
  steps_.clear();
  position_ = 0;
  open_.reset();
}

bool UndoHistory::Apply(Zelvane& z, const Step& step, const Snapshot& target) {
  const std::vector<Parameter*> moved = Moved(z);
  std::vector<float> now;
  for (Parameter* p : moved) now.push_back(p->GetValue());
  StringReader reader(target.body->data(), target.body->size());
  std::string why;
  // On refusal position_ is left unchanged by the callers.
  if (!patch::RestorePatch(z, reader, why)) return false;
  // What the step left alone keeps the value it has now, whoever gave it.
  for (std::size_t i = 0; i < moved.size() && i < step.before.values.size() && i < step.after.values.size(); ++i) {
    if (step.before.values[i] == step.after.values[i] && moved[i]->GetValue() != now[i]) moved[i]->SetValue(now[i]);
  }
  if (z.editor() != nullptr) z.editor()->RefreshPage();
  return true;
}

bool UndoHistory::Undo(Zelvane& z) {
  if (!canUndo()) return false;
  const Step& step = steps_[position_ - 1];
  if (!Apply(z, step, step.before)) return false;
  --position_;
  // A gesture that undoes (the button's click, the key) is no step itself.
  if (open_) open_ = Take(z);
  return true;
}

bool UndoHistory::Redo(Zelvane& z) {
  if (!canRedo()) return false;
  const Step& step = steps_[position_];
  if (!Apply(z, step, step.after)) return false;
  ++position_;
  // Without this the gesture's end would compare against the pre-redo body and record the redo as
  // a new step, erasing the steps still ahead.
  if (open_) open_ = Take(z);
  return true;
}
