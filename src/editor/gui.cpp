/*
 * Runs the instrument editor's top-level window: the top bar of buttons, the page backgrounds, and
 * one page object at a time for the synth, perform or preset page. Button ids from the top bar
 * arrive in ButtonClicked, which switches pages, steps patches, runs undo or redo, and opens the
 * file menu for saving, reset and editor size. Message boxes raised during Build or a page switch
 * are held and shown from Idle once the window is open. Build must come before use, and Unbuild
 * undoes it in reverse. DialogPicture drives a dialog on the headless platform and writes its
 * picture to a PNG file.
 */
#include "editor/gui.h"

#include <cairo.h>

#include "editor/dialog_picture.h"
#include "editor/edit_gesture_watch.h"
#include "editor/library/patch_save_dialog.h"
#include "editor/library/preset_gui.h"
#include "editor/library/timeline_preset_dlg.h"
#include "editor/pages.h"
#include "editor/synth_gui.h"
#include "engine/instrument/zelvane.h"
#include "gui/controls/skin_images.h"
#include "gui/popup_menu.h"
#include "persist/data_folders.h"
#include "platform/headless_platform.h"
#include "platform/scale_setting.h"
#include "core/instrument_editor.h"
#include "core/message_box.h"

namespace {

// Paint indexes this by page number, so the file order follows the page numbers.
constexpr const char* kBackgrounds[3] = {"ZelvaneBackground.png", "PerformBackground.png",
                                         "PresetBackground.png"};

}  // namespace

GUI::GUI(InstrumentBase* instrument) : EffectGUIBase(instrument) {}

// Close runs in the destructor, so the window is shut before the members go.
GUI::~GUI() { Close(); }

// Null when the instrument is not a Zelvane, and every caller checks for that.
Zelvane* GUI::zelvane() const { return dynamic_cast<Zelvane*>(instrument()); }

// page_ is set to −1 before SelectPage, because SelectPage ignores a request for the page already
// showing. The gesture watch is built only with both an instrument and a top-level window.
void GUI::Build() {
  messageBoxes_.emplace(*this);
  // Inside the host's effEditOpen: a box now would block the host until
  // answered. They show at the first idle instead.
  MessageBoxesWait boxesWait;
  BuildTopBar();
  for (int i = 0; i < 3; ++i) {
    try {
      backgrounds_[static_cast<std::size_t>(i)].LoadFromFile(gui::SkinPath(kBackgrounds[i]));
    } catch (const gui::ImageError& e) {
      gui::ReportSkinError(e.what(), "Zelvane Error");
    }
  }
  UpdatePatchName();
  page_ = -1;
  SelectPage(kSynthPage);
  if (Zelvane* z = zelvane(); z != nullptr && topLevel() != nullptr) {
    gestures_ = std::make_unique<EditGestureWatch>(*z, *topLevel());
    topLevel()->SetInputObserver(gestures_.get());
  }
}

void GUI::BuildTopBar() {
  help_.Create(this, 7, 9, "Help But Up.png", "Help But Down.png", this, kHelp);
  about_.Create(this, 39, 4, "AboutButUp.png", "AboutButDown.png", this, kAbout);
  file_.Create(this, 77, 4, "FileButUp.png", "FileButDown.png", this, kFile);
  synthTab_.Create(this, 118, 4, 68, 32, this, kSynthTab);
  presetTab_.Create(this, 187, 4, 68, 30, this, kPresetTab);
  performTab_.Create(this, 255, 4, 70, 30, this, kPerformTab);
  previous_.Create(this, 338, 6, "PresetPreviousButUp.png", "PresetPreviousButDown.png", this,
                   kPreviousPatch);
  patchName_.Create(this, 364, 14, 150, 20, "");
  patchName_.SetColour(255, 255, 255);
  patchName_.SetFont(10, true);
  next_.Create(this, 516, 6, "PresetNextButUp.png", "PresetNextButDown.png", this, kNextPatch);
  undo_.Create(this, 548, 6, "UndoButUp.png", "UndoButDown.png", this, kUndo);
  redo_.Create(this, 572, 6, "RedoButUp.png", "RedoButDown.png", this, kRedo);
}

// The input observer is detached before the watch it points to is destroyed. page_ returns to −1
// so the next Build rebuilds a page, and the message boxes go last.
void GUI::Unbuild() {
  if (topLevel() != nullptr) topLevel()->SetInputObserver(nullptr);
  gestures_.reset();
  pageObject_.reset();
  page_ = -1;
  splash_.reset();
  leaving_.reset();
  for (gui::Window* w : std::initializer_list<gui::Window*>{&help_, &about_, &file_, &synthTab_, &presetTab_,
                                                             &performTab_, &previous_, &patchName_, &next_,
                                                             &undo_, &redo_}) {
    w->RemoveFromParent();
  }
  if (InstrumentEditor* b = board()) b->SetSynthPageShowing(false);
  messageBoxes_.reset();
}

// While no page is selected, no background is drawn.
void GUI::Paint(gui::GraphicsContext& g) {
  if (page_ >= 0) backgrounds_[static_cast<std::size_t>(page_)].Draw(g, 0, 0);
}

// Out-of-range and repeated requests are ignored. The old page is destroyed before the new one is
// built. The board is told whether the synth page now shows.
void GUI::SelectPage(int page) {
  if (page < kSynthPage || page > kPresetPage || page == page_) return;
  page_ = page;
  pageObject_.reset();
  Repaint();
  MessageBoxesWait boxesWait;  // the page's build shows no box; the next idle does
  Zelvane* z = zelvane();
  switch (page) {
    case kSynthPage: {
      auto p = std::make_unique<SynthGUI>();
      p->Create(this, z);
      pageObject_ = std::move(p);
      break;
    }
    case kPerformPage: {
      auto p = std::make_unique<PerformGUI>();
      p->Create(this, z);
      pageObject_ = std::move(p);
      break;
    }
    default: {
      auto p = std::make_unique<PresetGUI>();
      p->Create(this, z, z != nullptr ? z->category() : "", z != nullptr ? z->patchName() : "");
      pageObject_ = std::move(p);
      break;
    }
  }
  // The splash stays on top of a new page.
  if (splash_ != nullptr) splash_->Create(this, splash_->width, splash_->height, 0, 0);
  if (InstrumentEditor* b = board()) b->SetSynthPageShowing(page == kSynthPage);
}

void GUI::ButtonClicked(int id) {
  switch (id) {
    case kHelp: OpenManual(); break;
    case kAbout: ShowSplash(); break;
    case kSynthTab: SelectPage(kSynthPage); break;
    case kPerformTab: SelectPage(kPerformPage); break;
    case kPresetTab: SelectPage(kPresetPage); break;
    case kPreviousPatch: StepPatch(false); break;
    case kNextPatch: StepPatch(true); break;
    case kUndo:
    case kRedo:
      if (Zelvane* z = zelvane()) {
        UndoHistory& history = z->undoHistory();
        id == kUndo ? history.Undo(*z) : history.Redo(*z);
      }
      break;
    case kFile: {
      gui::PopupMenu menu;
      menu.AddItem("Save", kSave);
      menu.AddItem("Save As..", kSaveAs);
      menu.AddItem("Reset Patch", kResetPatch);
      menu.AddSeparator();
      gui::PopupMenu& size = menu.AddSubmenu("Editor size");
      // Each size item carries its percentage as data and is checked when it equals the current
      // scale. For example, 1.25 becomes 125 and comes back as 1.25 below.
      for (const double s : platform::kScales) {
        const auto percent = static_cast<int>(s * 100);
        size.AddItem(std::to_string(percent) + "%", kEditorSize, percent,
                     s == scale() ? gui::PopupMenu::kChecked : 0u);
      }
      if (const auto choice = menu.Show(*this, 75, 16)) {
        // The menu is gone before the editor changes size under it.
        if (choice->id == kEditorSize) {
          ChangeScale(static_cast<double>(choice->data) / 100.0);
        } else {
          RunFileCommand(choice->id);
        }
      }
      break;
    }
    default: break;
  }
}

// Only Control combinations with an ASCII character are considered. The answer is true only when
// an undo or redo ran; otherwise the key passes back to the host.
bool GUI::HostKey(int character, int /*virtualKey*/, int modifiers) {
  constexpr int kShift = 1, kControl = 4 | 8;  // hosts send Control as either bit
  Zelvane* z = zelvane();
  if (z == nullptr || (modifiers & kControl) == 0 || character <= 0 || character > 127) return false;
  switch (HistoryKeyOf(static_cast<char>(character), (modifiers & kShift) != 0)) {
    case HistoryKey::kUndo: z->undoHistory().Undo(*z); return true;
    case HistoryKey::kRedo: z->undoHistory().Redo(*z); return true;
    case HistoryKey::kNone: return false;
  }
  return false;
}

// Works only on the headless platform with a Zelvane and a dialog id in range. The step runs
// inside the dialog's modal loop and counts only turns with a floating window. On the third such
// turn the picture is written once, and each later turn asks the window to close. The step is
// removed afterwards, and the answer is whether the PNG was written.
bool GUI::DialogPicture(int dialog, const char* path) {
  using namespace editor_commands;
  platform::HeadlessPlatform* h = headless();
  Zelvane* z = zelvane();
  if (h == nullptr || z == nullptr || path == nullptr || dialog < kSaveDialog || dialog > kTimelinePresets) {
    return false;
  }
  bool written = false;
  int turns = 0;
  // Inside the dialog's modal loop: once it has painted, its picture, then
  // the window manager's close (which ends any box it asks in turn).
  h->SetModalStep([&] {
    platform::HeadlessWindow* w = h->Topmost(platform::WindowKind::kFloating);
    if (w == nullptr || ++turns < 3) return;
    if (!written) written = cairo_surface_write_to_png(w->backing(), path) == CAIRO_STATUS_SUCCESS;
    w->client()->NativeCloseRequested();
  });
  switch (dialog) {
    case kSaveDialog: RunFileCommand(kSaveAs); break;
    case kWaveBrowser:
    case kWaveEditor:
      SelectPage(kSynthPage);
      // The synth page's button ids 0 and 1 open the wave browser and the wave editor.
      if (auto* synth = dynamic_cast<SynthGUI*>(pageObject_.get())) synth->ButtonClicked(dialog == kWaveBrowser ? 0 : 1);
      break;
    case kTimelinePresets: {
      TimelinePresetDlg presets(*z, TimelinePresetDlg::kLoad);
      if (presets.Create(this)) presets.RunModal();
      break;
    }
    default: break;
  }
  h->SetModalStep(nullptr);
  return written;
}

// When the splash ends, its callback moves it to leaving_, and Idle destroys it. A splash that
// fails to show is dropped at once.
void GUI::ShowSplash() {
  if (splash_ != nullptr) return;  // one at a time
  splash_ = std::make_unique<ZSplash>();
  // Faded out: destroyed at the next idle, outside the click that ended it.
  if (!splash_->Show(this, [this] { leaving_ = std::move(splash_); })) splash_.reset();
}

void GUI::OpenManual() {
  const std::string path = ManualPath();  // asked afresh at every click
  if (!platform::OpenWithDesktop(path)) {
    ShowMessageBox(std::string(kHelpMissing) + path, "", MessageBoxButtons::kOk);
  }
}

// The busy cursor covers the rescan and the load and is restored before any error box. With no
// next or previous entry, nothing loads and no error shows. The name is updated in every case.
void GUI::StepPatch(bool next) {
  Zelvane* z = zelvane();
  if (z == nullptr) return;
  platform::NativeWindow* w = native();
  if (w != nullptr) w->SetBusyCursor(true);
  PresetLibrary& library = z->patchLibrary();
  library.Rescan();  // the folders may have changed since the last look
  const auto entry = next ? library.NextItem(z->category(), z->patchName())
                          : library.PreviousItem(z->category(), z->patchName());
  const bool failed = entry && !z->LoadPatch(entry->category, entry->item);
  if (w != nullptr) w->SetBusyCursor(false);
  if (failed) ShowMessageBox("Error: Could not load patch " + entry->category + "/" + entry->item, "File error");
  UpdatePatchName();
}

// An injected saveAsDialog_ takes the place of the local dialog. Reset returns early after asking
// for a page refresh and a name update. After a save, the preset page is refreshed so its list
// includes the new patch.
void GUI::RunFileCommand(int command) {
  Zelvane* z = zelvane();
  if (z == nullptr) return;
  PatchSaveDialog own(*this, z->patchLibrary());
  SaveAsDialog& dialog = saveAsDialog_ != nullptr ? *saveAsDialog_ : own;
  SaveOutcome outcome = SaveOutcome::kCancelled;
  switch (command) {
    case kSave: outcome = patch_actions::Save(*z, dialog); break;
    case kSaveAs: outcome = patch_actions::SaveAs(*z, dialog); break;
    case kResetPatch:
      if (patch_actions::Reset(*z)) HandleRequests(InstrumentEditor::kRefreshPage | InstrumentEditor::kUpdatePatchName);
      return;
    default: return;
  }
  if (outcome == SaveOutcome::kSaved && page_ == kPresetPage && pageObject_ != nullptr) {
    pageObject_->RefreshPage();
  }
  UpdatePatchName();
}

void GUI::UpdatePatchName() {
  Zelvane* z = zelvane();
  patchName_.SetText(z != nullptr ? z->patchName() : "");
  patchName_.Repaint();
}

// leaving_ is cleared first, so a splash that finished fading is destroyed outside the event that
// ended it.
void GUI::Idle() {
  leaving_.reset();
  EffectGUIBase::Idle();
  if (pageObject_ != nullptr) pageObject_->Idle();
  if (isOpen()) ShowWaitingMessageBoxes();
}

// requests is a set of InstrumentEditor flags. The name is handled here, and the page object gets
// every flag.
void GUI::HandleRequests(unsigned requests) {
  if (requests & InstrumentEditor::kUpdatePatchName) UpdatePatchName();
  if (pageObject_ != nullptr) pageObject_->HandleRequests(requests);
}
