/*
 * Implements the timeline preset dialog over the instrument's timeline library. Each of the six
 * Toggle windows points into items_, so the toggles and Chosen share one per-item available/on
 * state. Create loads the images, opens the window and builds only the controls the mode uses: the
 * preset list in load mode, the name field in save mode. It then rescans the library and fills the
 * lists. Load reads the selected preset filtered by Chosen(). Save writes to the selected category
 * under the typed name and ends the modal loop only when the write succeeded.
 */
#include "editor/library/timeline_preset_dlg.h"

#include <exception>

#include "engine/instrument/zelvane.h"
#include "gui/controls/skin_images.h"
#include "persist/streams.h"
#include "core/message_box.h"

namespace {

// kPresetsX (345) lies beyond the save dialog's width of 300, which matches the preset list and
// its buttons being created in load mode only.
constexpr int kCategoriesX = 155, kPresetsX = 345, kListsY = 52, kListWidth = 140, kListHeight = 210;
constexpr int kToggleX = 5, kToggleY = 62, kToggleStep = 24, kToggleWidth = 140, kToggleHeight = 19;
constexpr int kButtonsY = 270, kButtonStep = 52;
constexpr int kNameX = 5, kNameY = 230, kNameWidth = 140, kNameHeight = 20;
constexpr std::size_t kMaxName = 200;

struct ButtonPlace {
  int x, y;
  const char* up;
  const char* down;
  bool load, save;
};
// Indexed by ButtonId: entry i is created with id i. The load and save flags give the modes a
// button appears in. Close and the category buttons appear in both modes, Save only in save mode,
// and Load and the preset buttons only in load mode.
constexpr ButtonPlace kButtons[8] = {
    {5, 292, "CloseUp.png", "CloseDown.png", true, true},
    {57, 292, "SaveUpBut.png", "SaveDownBut.png", false, true},
    {kPresetsX + 2 * kButtonStep, kButtonsY, "LoadUpBut.png", "LoadDownBut.png", true, false},
    {kCategoriesX, kButtonsY, "AddUpBut.png", "AddDownBut.png", true, true},
    {kCategoriesX + kButtonStep, kButtonsY, "DeleteUpBut.png", "DeleteDownBut.png", true, true},
    {kCategoriesX + 2 * kButtonStep, kButtonsY, "RenameUpBut.png", "RenameDownBut.png", true, true},
    {kPresetsX, kButtonsY, "DeleteUpBut.png", "DeleteDownBut.png", true, false},
    {kPresetsX + kButtonStep, kButtonsY, "RenameUpBut.png", "RenameDownBut.png", true, false},
};

}  // namespace

void TimelinePresetDlg::Toggle::Create(gui::Window* parent, int px, int py, ItemState* item, std::string label,
                                       const std::array<gui::Image, 3>* images) {
  item_ = item;
  label_ = std::move(label);
  images_ = images;
  Window::Create(parent, kToggleWidth, kToggleHeight, px, py);
}

void TimelinePresetDlg::Toggle::Paint(gui::GraphicsContext& g) {
  // Image index 0 is on, 1 is off and 2 is unavailable, and unavailable wins over on. The label is
  // red when unavailable, full white when on and dim white when off.
  const int state = !item_->available ? 2 : item_->on ? 0 : 1;
  (*images_)[static_cast<std::size_t>(state)].Draw(g, 0, 0);
  if (state == 2) {
    g.SetColour(255, 0, 0, 1, 100);
  } else {
    g.SetColour(255, 255, 255, 1, state == 0 ? 255 : 100);
  }
  g.SetFont(8);
  g.DrawString(label_, 25, 3);
}

void TimelinePresetDlg::Toggle::OnLeftDown(int /*x*/, int /*y*/) { CaptureMouse(); }

void TimelinePresetDlg::Toggle::OnLeftUp(int /*x*/, int /*y*/) {
  ReleaseMouse();
  // An unavailable item keeps its state, and only the face is repainted.
  if (item_->available) item_->on = !item_->on;
  Repaint();
}

TimelinePresetDlg::TimelinePresetDlg(Zelvane& instrument, Mode mode) : z_(instrument), mode_(mode) {
  // Save mode starts every item available, so all six are saved unless switched off. Load mode
  // starts none available, so Chosen() is all false until ReadAvailability reads a preset's flags.
  for (ItemState& item : items_) item = {mode == kSave, true};
}

bool TimelinePresetDlg::Create(gui::Window* owner) {
  const bool load = mode_ == kLoad;
  // A missing background does not stop the dialog, since Paint checks whether it loaded and fills
  // grey otherwise.
  gui::LoadSkinImages({{&background_, "TimelinePresetBackground.png"},
                       {&toggleImages_[0], "Toggle On.png"},
                       {&toggleImages_[1], "Toggle Off.png"},
                       {&toggleImages_[2], "Toggle Unavailable.png"}},
                      "Zelvane Error");
  const int w = load ? kLoadWidth : kSaveWidth;
  if (!Open(owner, kX, kY, w, kHeight)) return false;
  draggable = true;
  // Made before RefillCategories, which calls into it.
  operations_ = std::make_unique<LibraryOperations>(z_.timelineLibrary(), *this);
  for (std::size_t i = 0; i < toggles_.size(); ++i) {
    toggles_[i].Create(this, kToggleX, kToggleY + kToggleStep * static_cast<int>(i), &items_[i], kItemNames[i],
                       &toggleImages_);
  }
  categories_.Create(this, kCategoriesX, kListsY, kListWidth, kListHeight, kCategoryList, this, false);
  if (load) presets_.Create(this, kPresetsX, kListsY, kListWidth, kListHeight, kPresetList, this, false);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const ButtonPlace& b = kButtons[i];
    if (load ? b.load : b.save) buttons_[i].Create(this, b.x, b.y, b.up, b.down, this, static_cast<int>(i));
  }
  // Sits 19 pixels in from the right edge of the mode's width (x 471 in load mode, 281 in save
  // mode) and reports kClose like the large button.
  smallClose_.Create(this, w - 19, 5, "CloseSmallBut Up.png", "CloseSmallBut Down.png", this, kClose);
  if (!load) {
    // Entering text in the field saves and cancelling closes, through TextEntered and
    // TextCancelled; those callbacks ignore the id.
    name_.Create(this, kNameX, kNameY, kNameWidth, kNameHeight, kMaxName, this, 1000);
    // The placeholder text, which Save refuses just as it refuses an empty name.
    name_.SetText(kUntitledName);
    name_.SetFocus();
  }
  z_.timelineLibrary().Rescan();
  RefillCategories("");
  // The first preset as if clicked: the toggles open with its items.
  if (load && presets_.GetSelected()) ReadAvailability();
  return true;
}

TimelineItemFlags TimelinePresetDlg::Chosen() const {
  TimelineItemFlags flags{};
  // An item counts only when it is both available and on: Wave available but switched off gives
  // false, and so does Wave on but not available.
  for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = items_[i].available && items_[i].on;
  return flags;
}

void TimelinePresetDlg::Paint(gui::GraphicsContext& g) {
  if (background_.loaded()) {
    background_.Draw(g, 0, 0);
  } else {
    g.SetColour(50, 50, 50, 1, 255);
    g.FillRect(0, 0, width, height);
  }
  const bool load = mode_ == kLoad;
  g.SetColour(255, 255, 255, 1, 255);
  g.SetFont(12);
  g.DrawString(load ? "Load Timeline preset" : "Save Timeline", 5, 5);
  g.SetFont(10);
  g.DrawString(load ? "Which items to load:" : "Which items to save:", 5, 40);
  g.DrawString("Category:", 155, 34);
  if (load) g.DrawString("Preset:", 345, 34);
}

// The names are read back from the list after SetItems. A select that is not listed leaves
// whatever selection SetItems set.
void TimelinePresetDlg::RefillCategories(const std::string& select) {
  categories_.SetItems(operations_->CategoryNames());
  const auto& names = categories_.items();
  if (std::find(names.begin(), names.end(), select) != names.end()) categories_.SelectByName(select);
  ShowPresetsOf(categories_.GetSelected());
}

void TimelinePresetDlg::ShowPresetsOf(const std::optional<std::string>& category) {
  // Save mode has no preset list, so this does nothing there.
  if (mode_ != kLoad) return;
  presets_.SetItems(category ? operations_->ItemNames(*category) : std::vector<std::string>{});
}

// Sets only the available flags from the selected preset's stored flags; the on switches keep the
// user's choice. A preset that fails to open changes nothing and shows no message, while a
// std::exception while reading shows one. The reader is closed after either outcome.
void TimelinePresetDlg::ReadAvailability() {
  const auto category = categories_.GetSelected();
  const auto preset = presets_.GetSelected();
  if (!category || !preset) return;
  ParameterFileReader reader;
  try {
    if (z_.timelineLibrary().OpenForRead(*category, *preset, reader)) {
      const TimelineItemFlags flags = ReadTimelineItemFlags(reader);
      for (std::size_t i = 0; i < flags.size(); ++i) items_[i].available = flags[i];
      for (Toggle& t : toggles_) t.Repaint();
    }
  } catch (const std::exception&) {
    ShowMessageBox("Error: Could not read Timeline set: " + *category + "/" + *preset, "File error",
                   MessageBoxButtons::kOk);
  }
  reader.Close();
}

void TimelinePresetDlg::ItemSelected(int listId, int /*index*/) {
  if (mode_ != kLoad) return;  // save mode: the click only selects
  if (listId == kCategoryList) {
    ShowPresetsOf(categories_.GetSelected());
  } else {
    ReadAvailability();
  }
}

// Unlike ReadAvailability, a failure to open is reported here. Only the items Chosen() gives,
// available in the last preset read and switched on, are applied.
void TimelinePresetDlg::Load() {
  const auto category = categories_.GetSelected();
  const auto preset = presets_.GetSelected();
  if (!category || !preset) return;
  ParameterFileReader reader;
  if (!z_.timelineLibrary().OpenForRead(*category, *preset, reader)) {
    ShowMessageBox("Error: Could not open Timeline set: " + *preset, "Error", MessageBoxButtons::kOk);
    return;
  }
  try {
    ReadTimelinePreset(z_, Chosen(), reader);
  } catch (const std::exception&) {
    ShowMessageBox("Error while loading Timeline set", "Error", MessageBoxButtons::kOk);
  }
  reader.Close();
}

// The checks run in order: first a selected category, then a real name. The writer is closed only
// after WriteTimelinePreset returns, and a std::exception abandons it instead. The library is
// rescanned whatever happened, so the lists match the files, and only a successful Close ends the
// modal loop.
void TimelinePresetDlg::Save() {
  const auto category = categories_.GetSelected();
  if (!category) {
    ShowMessageBox("Please create or select a category before saving", "", MessageBoxButtons::kOk);
    return;
  }
  const std::string name = name_.text();
  if (name.empty() || name == kUntitledName) {
    ShowMessageBox("Please enter a name for the preset", "", MessageBoxButtons::kOk);
    return;
  }
  PresetLibrary& library = z_.timelineLibrary();
  ParameterFileWriter writer;
  bool saved = false;
  if (library.OpenForWrite(*category, name, writer)) {
    try {
      WriteTimelinePreset(z_, Chosen(), writer);
      saved = writer.Close();
      if (!saved) ShowMessageBox("Error while saving Timeline set", "Error", MessageBoxButtons::kOk);
    } catch (const std::exception&) {
      writer.Abandon();
      ShowMessageBox("Error while saving Timeline set", "Error", MessageBoxButtons::kOk);
    }
  } else {
    ShowMessageBox("Error: Could not save Timeline set: " + name, "Error", MessageBoxButtons::kOk);
  }
  library.Rescan();
  if (saved) EndModal();
}

void TimelinePresetDlg::ButtonClicked(int id) {
  const auto category = categories_.GetSelected();
  // In save mode there is no preset list, so preset is always empty and the preset cases do
  // nothing.
  const auto preset = mode_ == kLoad ? presets_.GetSelected() : std::nullopt;
  switch (id) {
    // Returns instead of breaking, so the focus step at the end is skipped after closing.
    case kClose: EndModal(); return;
    case kSaveButton: Save(); break;
    case kLoadButton: Load(); break;
    case kAddCategory:
      // The new category is selected by name once the list is refilled.
      if (const auto made = operations_->AddCategory()) RefillCategories(*made);
      break;
    case kDeleteCategory:
      if (category) {
        operations_->DeleteCategory(*category);
        // The empty name selects nothing, so the list keeps its fallback selection.
        RefillCategories("");
      }
      break;
    case kRenameCategory:
      if (category) {
        if (const auto renamed = operations_->RenameCategory(*category)) RefillCategories(*renamed);
      }
      break;
    case kDeletePreset:
      if (category && preset && operations_->DeleteItem(*category, *preset)) ShowPresetsOf(category);
      break;
    case kRenamePreset:
      if (category && preset) {
        if (const auto renamed = operations_->RenameItem(*category, *preset)) {
          // The whole category list and, through it, the preset list are refilled before the
          // renamed preset is selected.
          RefillCategories(*category);
          presets_.SelectByName(*renamed);
        }
      }
      break;
    default: break;
  }
  // In save mode focus returns to the name field after each button, so typing can go on; this is
  // skipped once modal is cleared.
  if (modal && mode_ == kSave) name_.SetFocus();
}
