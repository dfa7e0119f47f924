// The modal one-line prompt of the library screens: a prompt, a text field
// holding the keyboard focus, OK and Cancel. Return answers OK, Escape and
// the window manager's close Cancel.
// Thread: user-interface thread.
#pragma once

#include <string>

#include "editor/library/library_dialog.h"
#include "gui/controls/zbutton.h"
#include "gui/text_field.h"

class NamePopup : public LibraryDialog, public gui::ButtonListener, public gui::TextFieldListener {
 public:
  static constexpr int kWidth = 300, kHeight = 96;
  static constexpr std::size_t kMaxName = 200;
  enum ButtonId { kOk = 0, kCancel = 1 };

  // Shows the prompt at (x, y) of owner; true on OK with the text entered.
  static bool Run(gui::Window* owner, int x, int y, const std::string& prompt, std::string& text,
                  const std::string& initial = "");

  bool Create(gui::Window* owner, int x, int y, const std::string& prompt, const std::string& initial);

  void Paint(gui::GraphicsContext& g) override;
  void ButtonClicked(int id) override;
  void TextEntered(int /*id*/) override { ButtonClicked(kOk); }
  void TextCancelled(int /*id*/) override { ButtonClicked(kCancel); }

  bool confirmed() const { return confirmed_; }
  const std::string& prompt() const { return prompt_; }
  gui::TextField& field() { return field_; }
  gui::ZButton& okButton() { return ok_; }
  gui::ZButton& cancelButton() { return cancel_; }

 private:
  std::string prompt_;
  bool confirmed_ = false;
  gui::TextField field_;
  gui::ZButton ok_, cancel_;
};
