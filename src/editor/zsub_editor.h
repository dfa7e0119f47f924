// The base of the editor's three pages: a window below the top bar that the
// editor root builds anew whenever its page is chosen.
// Thread: user-interface thread.
#pragma once

#include "gui/window.h"
#include "core/instrument_editor.h"

class Zelvane;

class ZSubEditor : public gui::Window {
 public:
  // The root's idle: a page refreshes what follows the instrument.
  virtual void Idle() = 0;
  // After a patch load or a restored state.
  virtual void RefreshPage() { Repaint(); }
  // The instrument's refresh requests (InstrumentEditor::Request bits),
  // taken at the editor's idle.
  virtual void HandleRequests(unsigned requests) {
    if (requests & (InstrumentEditor::kIdleRefresh | InstrumentEditor::kRefreshTimeline |
                    InstrumentEditor::kClearTimelineSelection)) {
      Idle();
    }
    if (requests & InstrumentEditor::kRefreshPage) RefreshPage();
  }
  Zelvane* instrument() const { return instrument_; }

 protected:
  using gui::Window::Create;
  // The page's window at its place in the editor.
  void CreatePage(gui::Window* editor, Zelvane* instrument, int x, int y, int width, int height) {
    instrument_ = instrument;
    Create(editor, width, height, x, y);
  }

 private:
  Zelvane* instrument_ = nullptr;
};
