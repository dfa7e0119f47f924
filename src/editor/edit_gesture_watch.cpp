#include "editor/edit_gesture_watch.h"

#include "engine/instrument/zelvane.h"
#include "gui/top_level.h"

HistoryKey HistoryKeyOf(char c, bool shift) {
  if (c == 'z' && !shift) return HistoryKey::kUndo;
  if (c == 'z' || c == 'Z' || c == 'y' || c == 'Y') return HistoryKey::kRedo;
  return HistoryKey::kNone;
}

void EditGestureWatch::Begins() {
  if (depth_++ == 0) z_.undoHistory().BeginGesture(z_);
}

bool EditGestureWatch::KeyBegins(const platform::KeyEvent& e) {
  Begins();
  // Inside a dialog (the click that opened it still being handled) the keys
  // are the dialog's: the sound it edits stays as it is under it.
  if (depth_ > 1 || !e.control || e.key != platform::KeyEvent::kCharacter || e.text.size() != 1) return false;
  switch (HistoryKeyOf(e.text[0], e.shift)) {
    case HistoryKey::kUndo: z_.undoHistory().Undo(z_); return true;
    case HistoryKey::kRedo: z_.undoHistory().Redo(z_); return true;
    case HistoryKey::kNone: return false;
  }
  return false;
}

void EditGestureWatch::MouseBegins(const platform::MouseEvent& /*e*/) { Begins(); }

void EditGestureWatch::InputEnds() {
  if (depth_ > 0) --depth_;
  if (depth_ == 0 && !top_.capturing()) z_.undoHistory().EndGesture(z_);
}
