// The instrument's history of the edits made in its editor, one step per
// gesture: the patch body before and after it. Undo and redo apply a body as
// a state load does, then give back the values the host or a learned
// controller set since to every parameter the step itself left alone.
// Bodies are shared between neighbouring steps, so a step costs one body
// (a few kilobytes, more with drawn waves).
// Thread: user-interface thread (the editor's); never the audio thread.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Parameter;
class Zelvane;

class UndoHistory {
 public:
  static constexpr std::size_t kMaxSteps = 128;

  // A gesture starts: the body as it is now is what an undo of it gives
  // back. Nothing when one is open already.
  void BeginGesture(Zelvane& z);
  // The gesture is over: when the body changed it becomes a step, and the
  // steps undone before it are gone.
  void EndGesture(Zelvane& z);
  // Forgets every step (a sound the host loaded is not the editor's edit).
  void Clear();

  bool canUndo() const { return position_ > 0; }
  bool canRedo() const { return position_ < steps_.size(); }
  std::size_t size() const { return steps_.size(); }
  // False when there is nothing to undo or redo, or the body was refused.
  bool Undo(Zelvane& z);
  bool Redo(Zelvane& z);

 private:
  struct Snapshot {
    std::shared_ptr<const std::string> body;
    std::vector<float> values;  // of Moved(z), in its order
  };
  struct Step {
    Snapshot before, after;
  };
  // The parameters the host and learned controllers can move.
  static std::vector<Parameter*> Moved(Zelvane& z);
  Snapshot Take(Zelvane& z) const;
  bool Apply(Zelvane& z, const Step& step, const Snapshot& target);

  std::deque<Step> steps_;
  std::size_t position_ = 0;  // steps before it are done, from it on undone
  std::optional<Snapshot> open_;
};
