/*
 * A two-image toggle that keeps its state in on_. A bound parameter's change only marks it stale,
 * and Refresh, called before on_ is read or flipped, updates on_ once per change. A click flips
 * the state, writes it as a one-step gesture and tells the toggle listener.
 */
#include "gui/controls/toggle_box.h"

#include "gui/controls/skin_images.h"

namespace gui {

ToggleBox::~ToggleBox() { UnbindAllAndWait(); }

void ToggleBox::Create(Window* parent, int px, int py, const std::string& onFile, const std::string& offFile,
                       Parameter* parameter, ToggleListener* tl, int toggleId) {
  toggleListener = tl;
  id = toggleId;
  LoadSkinImages({{&onImage, onFile}, {&offImage, offFile}}, kErrorCaption);
  const Image& size = onImage.loaded() ? onImage : offImage;
  Window::Create(parent, size.width(), size.height(), px, py);
  if (parameter != nullptr) {
    Bind(parameter);
    // The value is read at once, since no change notification arrives for the value already there.
    on_ = BoundPosition().value_or(0.0f) >= 0.5f;
  }
}

void ToggleBox::Refresh() {
  if (!TakeStale()) return;
  if (const auto n = BoundPosition()) on_ = *n >= 0.5f;
}

bool ToggleBox::on() {
  Refresh();
  return on_;
}

// Sets only the shown state: no parameter is written and no listener is told.
void ToggleBox::SetOn(bool value) {
  if (value == on_) return;
  on_ = value;
  Repaint();
}

void ToggleBox::Paint(GraphicsContext& g) { on() ? PaintOn(g) : PaintOff(g); }

void ToggleBox::PaintOn(GraphicsContext& g) { onImage.Draw(g, 0, 0); }

void ToggleBox::PaintOff(GraphicsContext& g) { offImage.Draw(g, 0, 0); }

void ToggleBox::OnLeftDown(int /*x*/, int /*y*/) {
  Refresh();
  on_ = !on_;
  if (firstParameter() != nullptr) {
    // A click is a whole edit: the host hears it begin and end.
    BeginGesture();
    SetNormalized(on_ ? 1.0f : 0.0f);
    EndGesture();
    // What the parameter made of it: it may round, clamp or refuse.
    on_ = BoundPosition().value_or(0.0f) >= 0.5f;
  }
  Repaint();
  if (toggleListener != nullptr) toggleListener->Toggled(id, on_);
}

void ToggleBox::OnLeftDoubleClick(int x, int y) { OnLeftDown(x, y); }

}  // namespace gui
