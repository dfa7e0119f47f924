/*
 * Carries out the File menu's patch commands on a Zelvane instance. Save falls back to SaveAs when
 * the patch name or its category is untitled. SaveAs builds the dialog's opening state from a
 * freshly rescanned patch library and passes the user's choice to SaveTo, which turns the
 * instrument's save result into an outcome and shows the only error message. Reset asks first and
 * refreshes the open editor page only when it reset something.
 */
#include "persist/patch_actions.h"

#include <algorithm>

#include "engine/instrument/zelvane.h"
#include "core/message_box.h"

namespace patch_actions {

namespace {

// An empty name and Zelvane::kUntitled count alike as having no name.
bool Untitled(const std::string& name) { return name.empty() || name == Zelvane::kUntitled; }

SaveOutcome SaveTo(Zelvane& z, const std::string& category, const std::string& name) {
  if (z.SavePatch(category, name)) return SaveOutcome::kSaved;
  // Keeping the existing file is the user's answer, not a failure.
  if (z.patchLibrary().declined()) return SaveOutcome::kCancelled;
  ShowMessageBox("Error: Could not save patch", "Zelvane error", MessageBoxButtons::kOk);
  return SaveOutcome::kFailed;
}

}  // namespace

SaveAsRequest MakeSaveAsRequest(Zelvane& z) {
  PresetLibrary& library = z.patchLibrary();
  // Rescanning first lists categories made or removed outside since the last scan, so the dialog's
  // list and preselection match the folders on disk.
  library.Rescan();
  SaveAsRequest request;
  request.title = kSaveAsTitle;
  for (const PresetLibrary::Category& c : library.categories()) request.categories.push_back(c.name);
  // A category missing from the list leaves preselected at -1.
  const auto it = std::find(request.categories.begin(), request.categories.end(), z.category());
  if (it != request.categories.end()) {
    request.preselected = static_cast<int>(it - request.categories.begin());
  }
  if (!Untitled(z.patchName())) request.initialName = z.patchName();
  return request;
}

SaveOutcome SaveAs(Zelvane& z, SaveAsDialog& dialog) {
  const std::optional<SaveAsChoice> choice = dialog.Ask(MakeSaveAsRequest(z));
  if (!choice) return SaveOutcome::kCancelled;
  return SaveTo(z, choice->category, choice->name);
}

SaveOutcome Save(Zelvane& z, SaveAsDialog& dialog) {
  // A patch with a name but no category (a reset, an old state) has no
  // folder to go back to: ask for one.
  if (Untitled(z.patchName()) || Untitled(z.category())) return SaveAs(z, dialog);
  return SaveTo(z, z.category(), z.patchName());
}

bool Reset(Zelvane& z) {
  if (ShowMessageBox("Sure you want clear this patch?", "Reset Patch", MessageBoxButtons::kYesNo) !=
      MessageBoxAnswer::kYes) {
    return false;
  }
  z.ResetPatch();
  if (InstrumentEditor* editor = z.editor()) editor->RefreshPage();
  return true;
}

}  // namespace patch_actions
