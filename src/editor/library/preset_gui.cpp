/*
 * Builds and drives the preset page: two ZPatchList lists (categories, then the patches of the
 * selected category) and seven image buttons, all reporting back to this page as their listener.
 * Create places the page and builds the controls. When an instrument is present, it also makes the
 * LibraryOperations, rescans the patch library and fills the lists. Every full refill goes through
 * Refill, which selects a category and then lets ShowPatchesOf fill the patch list and record
 * shownCategory_. RefreshPage compares against shownCategory_ to choose between only moving the
 * selection and a full rescan.
 */
#include "editor/library/preset_gui.h"

#include <algorithm>
#include <exception>

#include "editor/pages.h"
#include "engine/instrument/zelvane.h"
#include "gui/top_level.h"
#include "platform/platform.h"
#include "core/message_box.h"

namespace {

// Editor coordinates less the page's top.
constexpr int kTop = page_layout::kPresetY;
// Positions are editor coordinates less the page's top, so 98 - kTop is where the lists start
// inside the page.
constexpr int kCategoriesX = 24, kPatchesX = 274, kListsY = 98 - kTop, kListsHeight = 450;
constexpr int kCategoriesWidth = 230, kPatchesWidth = 300;
constexpr int kButtonsY = 558 - kTop, kButtonStep = 52;
constexpr int kSideX = 594;

struct ButtonPlace {
  int x, y;
  const char* up;
  const char* down;
};
// Indexed by ButtonId: entry i is created with id i, so the order must match the enum (0 is
// kClose, 6 is kShowFolder). The category and patch delete and rename buttons share images and
// differ only in x.
constexpr ButtonPlace kButtons[7] = {
    {kSideX, kButtonsY, "CloseUp.png", "CloseDown.png"},
    {kCategoriesX, kButtonsY, "AddUpBut.png", "AddDownBut.png"},
    {kCategoriesX + kButtonStep, kButtonsY, "DeleteUpBut.png", "DeleteDownBut.png"},
    {kCategoriesX + 2 * kButtonStep, kButtonsY, "RenameUpBut.png", "RenameDownBut.png"},
    {kPatchesX, kButtonsY, "DeleteUpBut.png", "DeleteDownBut.png"},
    {kPatchesX + kButtonStep, kButtonsY, "RenameUpBut.png", "RenameDownBut.png"},
    {kSideX, kListsY, "ShowFolder But Up.png", "ShowFolder But Down.png"},
};

}  // namespace

// A std::exception thrown while building controls or filling the lists is reported in a message
// box and not propagated; the page keeps whatever was built before the throw.
void PresetGUI::Create(gui::Window* editor, Zelvane* z, std::string category, std::string patch) {
  using namespace page_layout;
  CreatePage(editor, z, kPresetX, kPresetY, kPresetWidth, kPresetHeight);
  try {
    Build(category, patch);
  } catch (const std::exception&) {
    ShowMessageBox("Zelvane error in PresetGUI::Create", "", MessageBoxButtons::kOk);
  }
}

void PresetGUI::Build(const std::string& category, const std::string& patch) {
  categories_.Create(this, kCategoriesX, kListsY, kCategoriesWidth, kListsHeight, kCategoryList, this, false);
  patches_.Create(this, kPatchesX, kListsY, kPatchesWidth, kListsHeight, kPatchList, this, false);
  for (int i = 0; i < 7; ++i) {
    const ButtonPlace& b = kButtons[i];
    buttons_[i].Create(this, b.x, b.y, b.up, b.down, this, i);
  }
  // Without an instrument the controls exist but operations_ stays null, and every handler below
  // returns early on that.
  if (instrument() == nullptr) return;
  operations_ = std::make_unique<LibraryOperations>(instrument()->patchLibrary(), *this);
  // The rescan comes before Refill so the lists show the library's files as they are now.
  instrument()->patchLibrary().Rescan();
  Refill(category, patch);
}

// An id outside 0 to 6 falls back to the close button instead of indexing past the array.
gui::ZButton& PresetGUI::button(int id) { return buttons_[id >= 0 && id < 7 ? id : 0]; }

void PresetGUI::Refill(const std::string& category, const std::string& patch) {
  if (operations_ == nullptr) return;
  std::vector<std::string> names = operations_->CategoryNames();
  // Tested before names is moved into the list; an empty or unknown category, as after a delete,
  // is not selected.
  const bool listed = std::find(names.begin(), names.end(), category) != names.end();
  categories_.SetItems(std::move(names));
  if (listed) categories_.SelectByName(category);  // otherwise the first stays selected
  ShowPatchesOf(categories_.GetSelected());
  patches_.SelectByName(patch);
}

// No selected category, as with an empty category list, gives an empty patch list and an empty
// shownCategory_.
void PresetGUI::ShowPatchesOf(const std::optional<std::string>& category) {
  shownCategory_ = category.value_or("");
  patches_.SetItems(category ? operations_->ItemNames(*category) : std::vector<std::string>{});
}

void PresetGUI::RefreshPage() {
  Zelvane* z = instrument();
  if (z == nullptr || operations_ == nullptr) return;
  // The patch just loaded is usually the one clicked: keep the lists where
  // they are and only move the selection.
  if (categories_.SelectByName(z->category()) && shownCategory_ == z->category()) {
    if (!patches_.SelectByName(z->patchName())) {
      Refill(z->category(), z->patchName());  // saved under a new name
    }
  } else {
    // The current category is not listed, or the patch list shows another category: rescan so a
    // category made elsewhere appears, then rebuild both lists.
    z->patchLibrary().Rescan();
    Refill(z->category(), z->patchName());
  }
  Repaint();
}

// Does nothing unless both a category and a patch are selected. The busy cursor is used only when
// the page has a top-level window. A std::exception from LoadPatch counts as a failed load, so the
// cursor is reset before the message box.
void PresetGUI::LoadSelected() {
  Zelvane* z = instrument();
  const auto category = categories_.GetSelected();
  const auto patch = patches_.GetSelected();
  if (z == nullptr || !category || !patch) return;
  platform::NativeWindow* w = topLevel() != nullptr ? &topLevel()->native() : nullptr;
  if (w != nullptr) w->SetBusyCursor(true);
  bool ok = false;
  try {
    ok = z->LoadPatch(*category, *patch);
  } catch (const std::exception&) {
    ok = false;
  }
  if (w != nullptr) w->SetBusyCursor(false);
  if (!ok) ShowMessageBox("Error: Could not load patch " + *category + "/" + *patch, "File error");
}

// A category click refills the patch list, and a patch is loaded only when the list still has one
// selected after the refill.
void PresetGUI::ItemSelected(int listId, int /*index*/) {
  if (operations_ == nullptr) return;
  if (listId == kCategoryList) {
    ShowPatchesOf(categories_.GetSelected());
    if (patches_.GetSelected()) LoadSelected();
  } else {
    LoadSelected();
  }
}

// The selections are read before the switch because Refill and ShowPatchesOf replace the list
// contents.
void PresetGUI::ButtonClicked(int id) {
  if (operations_ == nullptr) return;
  const auto category = categories_.GetSelected();
  const auto patch = patches_.GetSelected();
  switch (id) {
    case kAddCategory:
      if (const auto made = operations_->AddCategory()) {
        Refill(*made, "");
      }
      break;
    case kDeleteCategory:
      if (category) {
        operations_->DeleteCategory(*category);
        // Nothing is named, so the lists keep the selection they fall back to after refilling.
        Refill("", "");
      }
      break;
    case kRenameCategory:
      if (category) {
        const auto renamed = operations_->RenameCategory(*category);
        // A rename that returns nothing keeps the old category name selected; the patch is
        // reselected by name either way.
        Refill(renamed.value_or(*category), patch.value_or(""));
      }
      break;
    case kDeletePreset:
      // Only the patch list is refilled; the category list and its selection stay as they are.
      if (category && patch && operations_->DeleteItem(*category, *patch)) {
        ShowPatchesOf(category);
      }
      break;
    case kRenamePreset:
      if (category && patch) {
        if (const auto renamed = operations_->RenameItem(*category, *patch)) Refill(*category, *renamed);
      }
      break;
    case kShowFolder:
      platform::OpenWithDesktop(operations_->library().root());
      break;
    default:  // close: nothing on this page
      break;
  }
}
