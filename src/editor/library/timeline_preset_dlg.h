// The modal dialog that loads or saves timeline presets of the selected
// voice: six item toggles (Amplitude to Effects), the timeline library's
// categories, in load mode its presets and in save mode a name. Loading
// applies the items that are available in the last preset clicked and on;
// the dialog stays open for more. Saving writes the items that are on and
// closes the dialog.
// Thread: user-interface thread.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "editor/library/library_dialog.h"
#include "editor/library/library_operations.h"
#include "editor/library/zpatch_list.h"
#include "gui/controls/zbutton.h"
#include "gui/image.h"
#include "gui/text_field.h"
#include "persist/timeline_preset.h"

class Zelvane;

class TimelinePresetDlg : public LibraryDialog,
                          public gui::ButtonListener,
                          public gui::TextFieldListener,
                          public ZPatchListListener {
 public:
  enum Mode { kLoad, kSave };
  enum ButtonId {
    kClose = 0, kSaveButton = 1, kLoadButton = 2, kAddCategory = 3, kDeleteCategory = 4, kRenameCategory = 5,
    kDeletePreset = 6, kRenamePreset = 7,
  };
  enum ListId { kCategoryList = 0, kPresetList = 1 };
  static constexpr int kX = 120, kY = 120;
  static constexpr int kLoadWidth = 490, kSaveWidth = 300, kHeight = 320;
  static constexpr const char* kItemNames[6] = {"Amplitude", "Voice", "Wave", "Filter", "Modulation", "Effects"};
  static constexpr const char* kUntitledName = "<untitled>";

  struct ItemState {
    bool available = false;
    bool on = true;
  };

  // One item's switch: flips its item's on state when available.
  class Toggle : public gui::Window {
   public:
    void Create(gui::Window* parent, int x, int y, ItemState* item, std::string label,
                const std::array<gui::Image, 3>* images);
    void Paint(gui::GraphicsContext& g) override;
    void OnLeftDown(int x, int y) override;
    void OnLeftUp(int x, int y) override;

   private:
    ItemState* item_ = nullptr;
    std::string label_;
    const std::array<gui::Image, 3>* images_ = nullptr;  // on, off, unavailable
  };

  TimelinePresetDlg(Zelvane& instrument, Mode mode);
  // At (120, 120) of owner; false when there is nothing to float over.
  bool Create(gui::Window* owner);

  void Paint(gui::GraphicsContext& g) override;
  void ButtonClicked(int id) override;
  void TextEntered(int /*id*/) override { ButtonClicked(kSaveButton); }
  void TextCancelled(int /*id*/) override { ButtonClicked(kClose); }
  void ItemSelected(int listId, int index) override;

  Mode mode() const { return mode_; }
  const std::array<ItemState, 6>& items() const { return items_; }
  Toggle& toggle(int item) { return toggles_[static_cast<std::size_t>(item)]; }
  ZPatchList& categoryList() { return categories_; }
  ZPatchList& presetList() { return presets_; }
  gui::TextField& nameField() { return name_; }
  gui::ZButton& button(int id) { return buttons_[static_cast<std::size_t>(id)]; }
  // Per item, available and on.
  TimelineItemFlags Chosen() const;

 private:
  void RefillCategories(const std::string& select);
  void ShowPresetsOf(const std::optional<std::string>& category);
  void ReadAvailability();
  void Load();
  void Save();

  Zelvane& z_;
  Mode mode_;
  std::unique_ptr<LibraryOperations> operations_;
  std::array<ItemState, 6> items_;
  std::array<gui::Image, 3> toggleImages_;
  gui::Image background_;
  std::array<Toggle, 6> toggles_;
  ZPatchList categories_, presets_;
  gui::TextField name_;
  std::array<gui::ZButton, 8> buttons_;
  gui::ZButton smallClose_;
};
