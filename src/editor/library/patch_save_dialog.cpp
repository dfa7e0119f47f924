/*
 * Answers a save-as request through the library's save dialog at a fixed point, giving nullopt
 * when the dialog returns no choice.
 */
#include "editor/library/patch_save_dialog.h"

#include "editor/library/zsave_dialog.h"

std::optional<SaveAsChoice> PatchSaveDialog::Ask(const SaveAsRequest& request) {
  SaveAsChoice choice;
  if (!ZSaveDialog::Run(&owner_, kX, kY, library_, choice.category, choice.name, request.title,
                        request.preselected, request.initialName)) {
    return std::nullopt;
  }
  return choice;
}
