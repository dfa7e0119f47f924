/*
 * Runs the wave browser as a modal dialog over one lane, fixed at construction and clamped to
 * 0..3. Two ZPatchLists show the library's categories and the chosen category's waveforms. Picking
 * a waveform loads it into the lane through wave_lane::Load, while the standard-shape buttons and
 * Import replace the lane directly; the preview is pointed at the selected voice after each
 * change. pendingName_ holds the name Save offers after an import and is cleared whenever the lane
 * gets its wave another way. Refill rebuilds both lists after library changes, keeping the
 * selections the caller names when they still exist.
 */
#include "editor/library/zwave_browser.h"

#include <algorithm>

#include "editor/library/wave_lane_actions.h"
#include "editor/library/zsave_dialog.h"
#include "engine/instrument/zelvane.h"
#include "gui/controls/skin_images.h"
#include "gui/file_open_dialog.h"

namespace {

constexpr int kCategoriesX = 9, kWavesX = 169, kListsY = 34, kListWidth = 150;
// The lists are fifteen whole rows tall (225 pixels), so they never show a partial row.
constexpr int kListHeight = 15 * ZPatchList::kRowHeight;
constexpr int kPreviewX = 330, kPreviewY = 33, kPreviewSize = 100;
constexpr int kStandardX = 348, kStandardY = 240;
constexpr int kImportButtonX = 330, kSaveButtonX = 384, kFileButtonsY = 142;
constexpr int kLibraryButtonsY = 265, kButtonStep = 52;
constexpr int kCloseX = 357, kCloseY = 280, kCloseSmallX = 428, kCloseSmallY = 5;

}  // namespace

// Clamping keeps every lane-indexed call inside lanes 0..3. For example, lane 7 becomes 3.
ZWaveBrowser::ZWaveBrowser(Zelvane& instrument, int lane) : z_(instrument), lane_(std::clamp(lane, 0, 3)) {}

void ZWaveBrowser::Open(gui::Window* owner, int lane, int x, int y, Zelvane& instrument) {
  ZWaveBrowser browser(instrument, lane);
  // The browser lives on this stack frame for the whole modal run, and nothing is shown when
  // Create fails.
  if (browser.Create(owner, x, y)) browser.RunModal();
}

bool ZWaveBrowser::Create(gui::Window* owner, int x, int y) {
  try {
    background_.LoadFromFile(gui::SkinPath("WaveformBrowser.png"));
  } catch (const gui::ImageError& e) {
    gui::ReportSkinError(e.what(), "Zelvane Error");
  }
  const int w = background_.loaded() ? background_.width() : kWidth;
  const int h = background_.loaded() ? background_.height() : kHeight;
  if (!LibraryDialog::Open(owner, x, y, w, h)) return false;
  draggable = true;
  operations_ = std::make_unique<LibraryOperations>(z_.waveformLibrary(), *this);
  categories_.Create(this, kCategoriesX, kListsY, kListWidth, kListHeight, kCategoryList, this, false);
  waves_.Create(this, kWavesX, kListsY, kListWidth, kListHeight, kWaveList, this, false);
  // The base Create takes the size before the position.
  preview_.Create(this, kPreviewSize, kPreviewSize, kPreviewX, kPreviewY);
  standard_.Create(this, kStandardX, kStandardY, [this](WaveSet::Kind kind) { StandardChosen(kind); });
  close_.Create(this, kCloseX, kCloseY, "CloseUp.png", "CloseDown.png", this, kClose);
  // Both close buttons share kClose, so either ends the dialog; button(kClose) returns close_.
  closeSmall_.Create(this, kCloseSmallX, kCloseSmallY, "CloseSmallBut Up.png", "CloseSmallBut Down.png", this,
                     kClose);
  import_.Create(this, kImportButtonX, kFileButtonsY, "ImportUpBut.png", "ImportDownBut.png", this, kImport);
  save_.Create(this, kSaveButtonX, kFileButtonsY, "SaveUpBut.png", "SaveDownBut.png", this, kSave);
  addCategory_.Create(this, kCategoriesX, kLibraryButtonsY, "AddUpBut.png", "AddDownBut.png", this, kAddCategory);
  deleteCategory_.Create(this, kCategoriesX + kButtonStep, kLibraryButtonsY, "DeleteUpBut.png",
                         "DeleteDownBut.png", this, kDeleteCategory);
  renameCategory_.Create(this, kCategoriesX + 2 * kButtonStep, kLibraryButtonsY, "RenameUpBut.png",
                         "RenameDownBut.png", this, kRenameCategory);
  deleteWave_.Create(this, kWavesX, kLibraryButtonsY, "DeleteUpBut.png", "DeleteDownBut.png", this, kDeleteWave);
  renameWave_.Create(this, kWavesX + kButtonStep, kLibraryButtonsY, "RenameUpBut.png", "RenameDownBut.png", this,
                     kRenameWave);
  // Nothing is loaded at open, and the preview stays empty until the first change to the lane.
  z_.waveformLibrary().Rescan();
  // The first category highlighted, its waveforms listed, none chosen.
  Refill("", "");
  return true;
}

gui::ZButton& ZWaveBrowser::button(int id) {
  switch (id) {
    case kImport: return import_;
    case kSave: return save_;
    case kAddCategory: return addCategory_;
    case kDeleteCategory: return deleteCategory_;
    case kRenameCategory: return renameCategory_;
    case kDeleteWave: return deleteWave_;
    case kRenameWave: return renameWave_;
    default: return close_;
  }
}

void ZWaveBrowser::Paint(gui::GraphicsContext& g) {
  if (background_.loaded()) {
    background_.Draw(g, 0, 0);
  } else {
    g.SetColour(50, 50, 50, 1, 255);
    g.FillRect(0, 0, width, height);
  }
}

void ZWaveBrowser::Refill(const std::string& category, const std::string& wave) {
  std::vector<std::string> names = operations_->CategoryNames();
  // Whether the category is listed is checked before SetItems takes names. An unlisted or empty
  // name leaves SetItems' choice, the first category.
  const bool listed = std::find(names.begin(), names.end(), category) != names.end();
  categories_.SetItems(std::move(names));
  if (listed) categories_.SelectByName(category);
  // The waves list follows whichever category ended up selected, and is empty when the library has
  // no categories.
  ShowWavesOf(categories_.GetSelected());
  // Only a name known to be the lane's (or just chosen) is selected: Save
  // offers the selected name.
  if (wave.empty() || !waves_.SelectByName(wave)) waves_.Select(-1);
}

void ZWaveBrowser::ShowWavesOf(const std::optional<std::string>& category) {
  waves_.SetItems(category ? operations_->ItemNames(*category) : std::vector<std::string>{});
}

// The selected voice is looked up again on each call, so a voice switch shows at the next action.
void ZWaveBrowser::ShowLane() { preview_.SetWave(&wave_lane::SelectedWaves(z_), lane_); }

void ZWaveBrowser::LoadSelected() {
  const auto category = categories_.GetSelected();
  const auto wave = waves_.GetSelected();
  if (!category || !wave) return;
  // On failure the lane, the preview and pendingName_ are left as they were.
  if (wave_lane::Load(z_, lane_, *category, *wave)) {
    ShowLane();
    pendingName_.clear();
  }
}

void ZWaveBrowser::ItemSelected(int listId, int /*index*/) {
  if (listId == kCategoryList) {
    ShowWavesOf(categories_.GetSelected());
    // ShowWavesOf leaves the category's first waveform selected, so choosing a non-empty category
    // loads that waveform at once. An empty category clears the preview.
    if (waves_.GetSelected()) {
      LoadSelected();
    } else {
      preview_.SetWave(nullptr, -1);
    }
  } else {
    // A click in the waves list loads the waveform clicked, even one that was already selected.
    LoadSelected();
  }
}

void ZWaveBrowser::StandardChosen(WaveSet::Kind kind) {
  wave_lane::SetStandard(z_, lane_, kind);
  ShowLane();
  pendingName_.clear();
  // With no waveform selected and pendingName_ cleared, Save does nothing until a waveform is
  // chosen or a file imported.
  waves_.Select(-1);
}

void ZWaveBrowser::Import() {
  const std::optional<std::string> path = gui::ChooseFileToOpen(*this, kImportTitle, "", kImportPattern);
  // A cancelled chooser or an unreadable file leaves everything as it was.
  if (!path || !wave_lane::Import(z_, lane_, *path)) return;
  ShowLane();
  // The lane now holds a file rather than a library waveform, so both lists are left with nothing
  // selected. Save then offers the file's base name with no category.
  categories_.Select(-1);
  waves_.SetItems({});
  pendingName_ = wave_lane::NameFromPath(*path);
}

void ZWaveBrowser::Save() {
  const auto selectedWave = waves_.GetSelected();
  int category = -1;
  std::string name;
  if (selectedWave) {
    // A selected waveform is offered under its own category and name.
    category = categories_.selectedIndex();
    name = *selectedWave;
  } else if (!pendingName_.empty()) {
    // Category -1 opens the save dialog with no category selected.
    name = pendingName_;
  } else {
    return;  // nothing chosen to name the wave after
  }
  std::string chosenCategory, chosenName;
  const bool asked = ZSaveDialog::Run(this, kSaveDialogX, kSaveDialogY, z_.waveformLibrary(), chosenCategory,
                                      chosenName, kSaveTitle, category, name);
  if (!asked || !wave_lane::Save(z_, wave_lane::SelectedWaves(z_), lane_, chosenCategory, chosenName)) {
    // Nothing saved and the lane as it was; the dialog may have changed the
    // categories.
    const auto shown = categories_.GetSelected();
    Refill(shown.value_or(""), selectedWave.value_or(""));
    // Refill cannot keep "no category": with none shown it selects the first. So the selection is
    // cleared and the waves list emptied again, as after an import.
    if (!shown) {
      categories_.Select(-1);
      waves_.SetItems({});
    }
    return;
  }
  // The lane already holds what was saved: select it, load nothing.
  Refill(chosenCategory, wave_lane::StoredName(chosenName));
  // Refill has just selected the saved entry under StoredName, the name the library lists. The
  // preview is refreshed, and pendingName_ is dropped because the lane now matches a library
  // entry.
  ShowLane();
  pendingName_.clear();
}

void ZWaveBrowser::ButtonClicked(int id) {
  // Both selections are captured once, before any branch changes the lists.
  const auto category = categories_.GetSelected();
  const auto wave = waves_.GetSelected();
  switch (id) {
    case kClose:
      EndModal();
      break;
    case kImport:
      Import();
      break;
    case kSave:
      Save();
      break;
    case kAddCategory:
      if (const auto made = operations_->AddCategory()) {
        Refill(*made, "");
        // A new category is empty, so only the preview is cleared; the lane keeps its wave.
        preview_.SetWave(nullptr, -1);
      }
      break;
    case kDeleteCategory:
      if (category) {
        operations_->DeleteCategory(*category);
        // After a delete, the first remaining category is shown with no waveform selected.
        Refill("", "");
      }
      break;
    case kRenameCategory:
      if (category) {
        const auto renamed = operations_->RenameCategory(*category);
        Refill(renamed.value_or(*category), wave.value_or(""));
      }
      break;
    case kDeleteWave:
      // The lists are rebuilt only when DeleteItem reports success. The lane keeps its wave either
      // way.
      if (category && wave && operations_->DeleteItem(*category, *wave)) Refill(*category, "");
      break;
    case kRenameWave:
      if (category && wave) {
        const auto renamed = operations_->RenameItem(*category, *wave);
        // An empty result keeps the old waveform name selected.
        Refill(*category, renamed.value_or(*wave));
      }
      break;
    default:
      break;
  }
}
