// Told of every mouse press, release, drag and wheel and every key a
// top-level window passes on, before and after the windows under it handle
// it: how an editor tells one gesture from the next. Top-levels made later
// for menus and dialogs of an observed one tell the same observer, from
// inside its handling (the calls nest).
// Thread: user-interface thread.
#pragma once

#include "platform/platform.h"

namespace gui {

class InputObserver {
 public:
  virtual ~InputObserver() = default;
  // True takes the key: nothing else sees it (and InputEnds follows all the same).
  virtual bool KeyBegins(const platform::KeyEvent& e) = 0;
  virtual void MouseBegins(const platform::MouseEvent& e) = 0;
  virtual void InputEnds() = 0;
};

}  // namespace gui
