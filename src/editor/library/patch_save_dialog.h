// "Save As.." of the File menu through the save dialog over the patch
// library, at (170, 30) of the editor.
// Thread: user-interface thread.
#pragma once

#include "gui/window.h"
#include "persist/patch_actions.h"
#include "persist/preset_library.h"

class PatchSaveDialog : public SaveAsDialog {
 public:
  static constexpr int kX = 170, kY = 30;
  PatchSaveDialog(gui::Window& owner, PresetLibrary& library) : owner_(owner), library_(library) {}
  std::optional<SaveAsChoice> Ask(const SaveAsRequest& request) override;

 private:
  gui::Window& owner_;
  PresetLibrary& library_;
};
