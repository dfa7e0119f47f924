/*
 * Runs the one-line modal name prompt. Run builds a popup on the stack and shows it modally, then
 * copies the field's text out only when OK ended it. Create must succeed before RunModal.
 * ButtonClicked records whether OK was pressed and ends the modal loop, and the field's Return and
 * Escape go through it as well.
 */
#include "editor/library/name_popup.h"

#include "gui/dialog_chrome.h"

bool NamePopup::Run(gui::Window* owner, int x, int y, const std::string& prompt, std::string& text,
                    const std::string& initial) {
  NamePopup popup;
  if (!popup.Create(owner, x, y, prompt, initial)) return false;
  popup.RunModal();
  if (!popup.confirmed()) return false;
  text = popup.field().text();
  return true;
}

bool NamePopup::Create(gui::Window* owner, int x, int y, const std::string& prompt, const std::string& initial) {
  prompt_ = prompt;
  // Reset here, so a popup that is created again starts unconfirmed.
  confirmed_ = false;
  if (!Open(owner, x, y, kWidth, kHeight)) return false;
  draggable = true;
  field_.Create(this, 12, 36, kWidth - 24, 20, kMaxName, this, 1000);
  field_.SetText(initial);
  ok_.Create(this, kWidth - 2 * 56 - 22, kHeight - 30, "Ok But Up.png", "Ok But Down.png", this, kOk);
  cancel_.Create(this, kWidth - 56 - 12, kHeight - 30, "Cancel But Up.png", "Cancel But Down.png", this, kCancel);
  field_.SetFocus();
  return true;
}

void NamePopup::Paint(gui::GraphicsContext& g) {
  gui::dialog_chrome::Paint(g, width, height, "Zelvane");
  g.SetColour(255, 255, 255, 1, 255);
  g.DrawString(prompt_, 12, gui::dialog_chrome::kTitleHeight + 2);
}

void NamePopup::ButtonClicked(int id) {
  confirmed_ = id == kOk;
  EndModal();
}
