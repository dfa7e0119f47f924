// The modal save dialog of patches and waves: the library's categories with
// add, delete and rename, a name field holding the keyboard focus, Save and
// Cancel. Save needs a selected category and a name; it keeps the dialog
// open, with the typed name, until both are there.
// Thread: user-interface thread.
#pragma once

#include <string>

#include "editor/library/library_dialog.h"
#include "editor/library/library_operations.h"
#include "editor/library/zpatch_list.h"
#include "gui/controls/zbutton.h"
#include "gui/image.h"
#include "gui/text_field.h"

class ZSaveDialog : public LibraryDialog,
                    public gui::ButtonListener,
                    public gui::TextFieldListener,
                    public ZPatchListListener {
 public:
  static constexpr const char* kNoCategory = "Please create or select a category before saving";
  static constexpr const char* kNoName = "Please enter a name for the preset";
  enum ButtonId { kCancel = 0, kSave = 1, kAdd = 2, kDelete = 3, kRename = 4 };

  // Shows the dialog at (x, y) of owner; true when the user saved, with the
  // chosen category and name. preselected: a category index, or -1.
  static bool Run(gui::Window* owner, int x, int y, PresetLibrary& library, std::string& category,
                  std::string& name, const std::string& title, int preselected, const std::string& initialName);

  explicit ZSaveDialog(PresetLibrary& library) : library_(library) {}
  bool Create(gui::Window* owner, int x, int y, const std::string& title, int preselected,
              const std::string& initialName);

  void Paint(gui::GraphicsContext& g) override;
  void ButtonClicked(int id) override;
  void TextEntered(int /*id*/) override { ButtonClicked(kSave); }
  void TextCancelled(int /*id*/) override { ButtonClicked(kCancel); }
  void ItemSelected(int listId, int index) override;

  bool confirmed() const { return confirmed_; }
  const std::string& category() const { return category_; }
  const std::string& name() const { return name_; }
  ZPatchList& categories() { return categories_; }
  gui::TextField& nameField() { return field_; }
  gui::ZButton& button(int id);

 private:
  void Refill(const std::string& select);

  PresetLibrary& library_;
  std::unique_ptr<LibraryOperations> operations_;
  std::string title_;
  bool confirmed_ = false;
  std::string category_, name_;
  gui::Image background_;
  ZPatchList categories_;
  gui::TextField field_;
  gui::ZButton cancel_, save_, add_, delete_, rename_;
};
