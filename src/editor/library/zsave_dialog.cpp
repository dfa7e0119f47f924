/*
 * Builds and runs the modal save dialog. Run creates the dialog on its own stack frame, runs it
 * modally and copies out the category and name only when the user confirmed. Create loads the skin
 * image, falling back to a fixed size and a plain fill. It then opens the window and builds the
 * category list, the buttons and the name field. LibraryOperations performs add, delete and
 * rename, and Refill re-reads the categories after each one. ButtonClicked is the one path for the
 * buttons and for the name field's enter and cancel notifications. It ends the modal loop only on
 * Cancel or a valid Save.
 */
#include "editor/library/zsave_dialog.h"

#include <algorithm>

#include "gui/controls/skin_images.h"
#include "core/message_box.h"

namespace {

constexpr int kDefaultWidth = 300, kDefaultHeight = 300;
constexpr int kListX = 10, kListY = 50, kListWidth = 180, kListHeight = 195;
constexpr int kSideX = 200, kSideY = 50, kSideStep = 24;
constexpr int kFieldX = 10, kFieldY = 266, kFieldWidth = 180, kFieldHeight = 20;
constexpr int kSaveX = 200, kCancelX = 250, kButtonsY = 268;
// The longest name the field accepts, passed to the field's Create.
constexpr std::size_t kMaxName = 200;

}  // namespace

bool ZSaveDialog::Run(gui::Window* owner, int x, int y, PresetLibrary& library, std::string& category,
                      std::string& name, const std::string& title, int preselected,
                      const std::string& initialName) {
  ZSaveDialog dialog(library);
  // A dialog that fails to open reports not saved and leaves category and name untouched.
  if (!dialog.Create(owner, x, y, title, preselected, initialName)) return false;
  dialog.RunModal();
  // category and name are written only on confirmation, so callers keep their own values after a
  // cancel.
  if (!dialog.confirmed()) return false;
  category = dialog.category();
  name = dialog.name();
  return true;
}

bool ZSaveDialog::Create(gui::Window* owner, int x, int y, const std::string& title, int preselected,
                         const std::string& initialName) {
  title_ = title;
  confirmed_ = false;
  try {
    background_.LoadFromFile(gui::SkinPath("SaveDialog.png"));
  } catch (const gui::ImageError& e) {
    gui::ReportSkinError(e.what(), "Zelvane Error");
  }
  const int w = background_.loaded() ? background_.width() : kDefaultWidth;
  const int h = background_.loaded() ? background_.height() : kDefaultHeight;
  if (!Open(owner, x, y, w, h)) return false;
  draggable = true;
  operations_ = std::make_unique<LibraryOperations>(library_, *this);
  // The list paints no background of its own, so the dialog's image shows through.
  categories_.Create(this, kListX, kListY, kListWidth, kListHeight, 0, this, false);
  library_.Rescan();
  categories_.SetItems(operations_->CategoryNames());
  // SetItems has just selected the first category. A -1 or out-of-range index clears that
  // selection, and Save then asks for a category.
  categories_.Select(preselected);
  add_.Create(this, kSideX, kSideY, "AddUpBut.png", "AddDownBut.png", this, kAdd);
  delete_.Create(this, kSideX, kSideY + kSideStep, "DeleteUpBut.png", "DeleteDownBut.png", this, kDelete);
  rename_.Create(this, kSideX, kSideY + 2 * kSideStep, "RenameUpBut.png", "RenameDownBut.png", this, kRename);
  save_.Create(this, kSaveX, kButtonsY, "SaveUpBut.png", "SaveDownBut.png", this, kSave);
  cancel_.Create(this, kCancelX, kButtonsY, "CancelUpBut.png", "CancelDownBut.png", this, kCancel);
  field_.Create(this, kFieldX, kFieldY, kFieldWidth, kFieldHeight, kMaxName, this, 1000);
  field_.SetText(initialName);
  // Focus starts in the name field, so typing goes straight into the name.
  field_.SetFocus();
  return true;
}

gui::ZButton& ZSaveDialog::button(int id) {
  switch (id) {
    case kSave: return save_;
    case kAdd: return add_;
    case kDelete: return delete_;
    case kRename: return rename_;
    // Any unknown id, kCancel included, maps to the Cancel button.
    default: return cancel_;
  }
}

void ZSaveDialog::Paint(gui::GraphicsContext& g) {
  if (background_.loaded()) {
    background_.Draw(g, 0, 0);
  } else {
    g.SetColour(50, 50, 50, 1, 255);
    g.FillRect(0, 0, width, height);
  }
  g.SetColour(255, 255, 255, 1, 255);
  g.SetFont(12);
  g.DrawString(title_, 5, 5);
}

void ZSaveDialog::Refill(const std::string& select) {
  categories_.SetItems(operations_->CategoryNames());
  // A name not listed leaves the first category selected.
  const auto& names = categories_.items();
  // SetItems already selected the first category. The find guard is needed because SelectByName
  // would clear the selection for an unlisted name, so Refill("") keeps the first category, or
  // none when the library is empty.
  if (std::find(names.begin(), names.end(), select) != names.end()) categories_.SelectByName(select);
}

// Picking a category needs no action, because Save reads the list's selection when clicked.
void ZSaveDialog::ItemSelected(int /*listId*/, int /*index*/) {}

void ZSaveDialog::ButtonClicked(int id) {
  // The selection is read before the switch, so every branch sees it as it was at the click.
  const std::optional<std::string> selected = categories_.GetSelected();
  switch (id) {
    case kCancel:
      confirmed_ = false;
      EndModal();
      break;
    case kSave:
      if (!selected) {
        // Nothing is stored and the modal loop keeps running, so the typed name survives.
        ShowMessageBox(kNoCategory, "", MessageBoxButtons::kOk);
      } else if (field_.text().empty()) {
        ShowMessageBox(kNoName, "", MessageBoxButtons::kOk);
      } else {
        // category_ and name_ are set before EndModal, so Run can read them after RunModal
        // returns.
        category_ = *selected;
        name_ = field_.text();
        confirmed_ = true;
        EndModal();
      }
      break;
    case kAdd:
      // Only a category that was actually made gets selected.
      if (const auto made = operations_->AddCategory()) Refill(*made);
      break;
    case kDelete:
      if (selected) {
        operations_->DeleteCategory(*selected);
        Refill("");
      }
      break;
    case kRename:
      if (selected) {
        const auto renamed = operations_->RenameCategory(*selected);
        // An empty result keeps the old name selected.
        Refill(renamed.value_or(*selected));
      }
      break;
    default:
      break;
  }
  // The name field keeps the keys after a click elsewhere in the dialog.
  if (modal) field_.SetFocus();
}
