// The editor's preset page: the patch library's categories and the patches
// of the selected one, a click on a patch (or on a category, its first
// patch) loading it, the category and patch operations, and a button that
// shows the library's folder. It follows the current patch: after a patch
// change the current category and patch are selected.
// Thread: user-interface thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "editor/library/library_operations.h"
#include "editor/library/zpatch_list.h"
#include "editor/zsub_editor.h"
#include "gui/controls/zbutton.h"
#include "gui/listeners.h"

class PresetGUI : public ZSubEditor, public gui::ButtonListener, public ZPatchListListener {
 public:
  enum ButtonId {
    kClose = 0, kAddCategory = 1, kDeleteCategory = 2, kRenameCategory = 3, kDeletePreset = 4,
    kRenamePreset = 5, kShowFolder = 6,
  };
  enum ListId { kCategoryList = 0, kPatchList = 1 };

  // Opened on the current category and patch, which its lists select.
  void Create(gui::Window* editor, Zelvane* instrument, std::string category, std::string patch);
  void Idle() override {}
  void RefreshPage() override;
  void ButtonClicked(int id) override;
  void ItemSelected(int listId, int index) override;

  ZPatchList& categoryList() { return categories_; }
  ZPatchList& patchList() { return patches_; }
  gui::ZButton& button(int id);

 private:
  void Build(const std::string& category, const std::string& patch);
  // Fills both lists from the library and selects what is named (a name not
  // listed leaves the first category, or no patch, selected).
  void Refill(const std::string& category, const std::string& patch);
  void ShowPatchesOf(const std::optional<std::string>& category);
  void LoadSelected();

  std::unique_ptr<LibraryOperations> operations_;
  ZPatchList categories_, patches_;
  gui::ZButton buttons_[7];
  // The category whose patches the patch list shows.
  std::string shownCategory_;
};
