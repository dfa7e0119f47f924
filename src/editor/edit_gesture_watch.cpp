#include "editor/edit_gesture_watch.h"

#include "engine/instrument/zelvane.h"
#include "gui/top_level.h"

void EditGestureWatch::Begins() {
  if (depth_++ == 0) z_.undoHistory().BeginGesture(z_);
}

bool EditGestureWatch::KeyBegins(const platform::KeyEvent& e) {
  Begins();
  if (!e.control || e.key != platform::KeyEvent::kCharacter || e.text.size() != 1) return false;
  const char c = e.text[0];
  if ((c == 'z' || c == 'Z') && !e.shift) return z_.undoHistory().Undo(z_), true;
  if (c == 'z' || c == 'Z' || c == 'y' || c == 'Y') return z_.undoHistory().Redo(z_), true;
  return false;
}

void EditGestureWatch::MouseBegins(const platform::MouseEvent& /*e*/) { Begins(); }

void EditGestureWatch::InputEnds() {
  if (depth_ > 0) --depth_;
  if (depth_ == 0 && !top_.capturing()) z_.undoHistory().EndGesture(z_);
}
