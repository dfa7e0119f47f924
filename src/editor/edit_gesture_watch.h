// Makes the editor's input into undo steps: a gesture begins with a press,
// a wheel turn or a key, and ends once its handling (menus and dialogs it
// opened included) is over and no drag holds the mouse. Ctrl+Z undoes,
// Ctrl+Shift+Z and Ctrl+Y redo, where the host lets keys reach the editor.
// Thread: user-interface thread.
#pragma once

#include "gui/input_observer.h"

namespace gui {
class TopLevel;
}
class Zelvane;

// What a character typed with Control does to the history.
enum class HistoryKey { kNone, kUndo, kRedo };
HistoryKey HistoryKeyOf(char c, bool shift);

class EditGestureWatch : public gui::InputObserver {
 public:
  // top: the editor's own top-level, whose drags keep a gesture open.
  EditGestureWatch(Zelvane& z, const gui::TopLevel& top) : z_(z), top_(top) {}

  bool KeyBegins(const platform::KeyEvent& e) override;
  void MouseBegins(const platform::MouseEvent& e) override;
  void InputEnds() override;

 private:
  void Begins();

  Zelvane& z_;
  const gui::TopLevel& top_;
  int depth_ = 0;  // input being handled, nested inside menus and dialogs
};
