/*
 * Floats a window over its owner's top-level, runs modally through a nested event loop, and moves
 * its host window when its background is dragged. RunLoopUntil pumps platform events and then
 * sleeps until the next timer, for at most 20 ms. RunModal disables the owner and loops until
 * EndModal clears modal; EndModal gives the owner back the enabled state saved by RunModal.
 */
#include "gui/frame.h"

#include <algorithm>

#include "gui/listeners.h"

namespace gui {

void RunLoopUntil(platform::Platform& platform, const std::function<bool()>& done) {
  while (!done() && platform.ok()) {
    platform.Pump();
    // Checking again after the pump lets a handler that ends the run return at once instead of
    // waiting up to 20 ms more.
    if (done()) break;
    const int next = timers::MillisecondsToNext();
    // A negative value means no timer is pending. For example, a timer due in 5 ms waits 5 ms, and
    // one due in 50 ms waits 20 ms.
    platform.Wait(next < 0 ? 20 : std::min(next, 20));
  }
}

Frame::~Frame() {
  if (modal) EndModal();
  host_.reset();
}

void Frame::Create(Window* owner, int x, int y, int w, int h) {
  modal = false;
  dragging = false;
  width = w;
  height = h;
  TopLevel* ownerTop = owner != nullptr ? owner->topLevel() : nullptr;
  owner_ = ownerTop;
  // host_ stays null here, so RunModal returns at once and dragging does nothing.
  if (ownerTop == nullptr) return;  // nothing to float over
  host_ = std::make_unique<TopLevel>(ownerTop->platform(), platform::WindowKind::kFloating, 0, ownerTop,
                                     *this, x, y);
  host_->OnCloseRequested([this] { OnClose(); });
  host_->native().Raise();
  host_->native().TakeFocus();
  Repaint();
}

void Frame::RunModal() {
  if (host_ == nullptr) return;
  modal = true;
  if (owner_ != nullptr) {
    ownerWasEnabled_ = owner_->enabled();
    owner_->SetEnabled(false);
  }
  RunLoopUntil(host_->platform(), [this] { return !modal; });
  if (modal) EndModal();  // the connection failed
}

void Frame::EndModal() {
  modal = false;
  if (host_ != nullptr && owner_ != nullptr) owner_->SetEnabled(ownerWasEnabled_);
}

void Frame::OnLeftDown(int px, int py) {
  if (!draggable || host_ == nullptr) return;
  CaptureMouse();
  dragStart_ = ClientToScreen({px, py});
  const platform::Rect b = host_->native().bounds();
  hostStart_ = {b.x, b.y};
  dragging = true;
}

void Frame::OnMouseMove(int px, int py) {
  if (!dragging || host_ == nullptr) return;
  const Point now = ClientToScreen({px, py});
  // Screen coordinates are used because client coordinates move with the window. A host at
  // (100,50) dragged from (300,200) to (310,195) moves to (110,45).
  host_->native().Move(hostStart_.x + now.x - dragStart_.x, hostStart_.y + now.y - dragStart_.y);
}

void Frame::OnLeftUp(int /*x*/, int /*y*/) {
  if (!dragging) return;
  ReleaseMouse();
  captured = false;
  dragging = false;
}

}  // namespace gui
