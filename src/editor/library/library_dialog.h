// The base of the library screens' modal dialogs: placed at a point of the
// caller's window (converted to the screen), and, while open, the owner of
// the message boxes asked for, so a box stands over the dialog and blocks it
// rather than the editor beneath.
// Thread: user-interface thread.
#pragma once

#include "gui/editor_message_boxes.h"
#include "gui/frame.h"

class LibraryDialog : public gui::Frame {
 public:
  ~LibraryDialog() override {
    if (registered_) gui::UnregisterEditorForMessageBoxes(*this);
  }

 protected:
  using gui::Frame::Create;
  // x, y in caller's coordinates; false when there is nothing to float over.
  bool Open(gui::Window* caller, int x, int y, int w, int h) {
    if (caller == nullptr) return false;
    const gui::Point at = caller->ClientToScreen({x, y});
    Frame::Create(caller, at.x, at.y, w, h);
    if (topLevel() == nullptr) return false;
    gui::RegisterEditorForMessageBoxes(*this);
    registered_ = true;
    return true;
  }

 private:
  bool registered_ = false;
};
