/*
 * OpenOn takes a platform, wraps the host's window as a gui::Window with a TopLevel on it, builds,
 * then marks the instrument's editor open. Close undoes this in reverse. Idle drains the request
 * board into HandleRequests and pumps the platform.
 */
#include "editor/effect_gui_base.h"

#include <cstdio>

#include "gui/listeners.h"
#include "platform/headless_platform.h"
#include "platform/platform_factory.h"
#include "platform/scale_setting.h"
#include "core/instrument_base.h"

EffectGUIBase::EffectGUIBase(InstrumentBase* instrument) : instrument_(instrument) {}

EffectGUIBase::~EffectGUIBase() = default;  // the derived editor closes itself

int EffectGUIBase::Width() const {
  int w = 0, h = 0;
  GetSize(w, h);
  return w;
}

int EffectGUIBase::Height() const {
  int w = 0, h = 0;
  GetSize(w, h);
  return h;
}

InstrumentEditor* EffectGUIBase::board() const {
  return instrument_ != nullptr ? &instrument_->editorBoard() : nullptr;
}

// A closed editor reports the user's stored setting.
double EffectGUIBase::scale() const { return platform_ != nullptr ? platform_->scale() : platform::EditorScale(); }

void EffectGUIBase::ScaledSize(int& width, int& height) const {
  const double s = scale();
  width = platform::ToDevice(Width(), s);
  height = platform::ToDevice(Height(), s);
}

void EffectGUIBase::ChangeScale(double scale) {
  // Nothing happens when closed or unchanged, so the host is never asked to resize for nothing.
  if (platform_ == nullptr || scale == platform_->scale()) return;
  platform::StoreScale(scale);
  platform_->SetScale(scale);
  int w = 0, h = 0;
  ScaledSize(w, h);
  if (HostLink* link = instrument_ != nullptr ? instrument_->hostLink() : nullptr) link->ResizeEditor(w, h);
}

bool EffectGUIBase::Open(void* parentWindow) {
  std::unique_ptr<platform::Platform> p = platform::CreateDisplayPlatform();
  if (p == nullptr) return false;
  return OpenOn(std::move(p), reinterpret_cast<std::uintptr_t>(parentWindow), platform::EditorScale());
}

bool EffectGUIBase::OpenHeadless(double scale) {
  return OpenOn(std::make_unique<platform::HeadlessPlatform>(), 0, scale);
}

bool EffectGUIBase::OpenOn(std::unique_ptr<platform::Platform> p, std::uintptr_t parent, double scale) {
  if (isOpen()) Close();  // a host opening twice gets a fresh editor
  if (p == nullptr || !p->ok()) return false;
  gui::SetUserInterfaceThread();
  gui::timers::Install();
  p->SetScale(scale);
  platform_ = std::move(p);
  // Null unless the platform is a HeadlessPlatform; it borrows from platform_ and is cleared
  // before that goes.
  headless_ = dynamic_cast<platform::HeadlessPlatform*>(platform_.get());
  int w = 0, h = 0;
  GetSize(w, h);
  // The host's window, as a window of ours the size of the editor.
  hostWindow_ = std::make_unique<gui::Window>();
  hostWindow_->attachedToHost = true;
  hostWindow_->width = w;
  hostWindow_->height = h;
  top_ = std::make_unique<gui::TopLevel>(*platform_, platform::WindowKind::kEmbedded, parent, nullptr,
                                         *hostWindow_, 0, 0);
  Create(hostWindow_.get(), w, h, 0, 0);
  Build();
  // Marked open only after Build: SetEditorOpen clears the board, so requests made while building
  // are dropped, and editor() stays null until then.
  if (instrument_ != nullptr) instrument_->SetEditorOpen(true);
  platform_->Pump();
  return true;
}

void EffectGUIBase::Close() {
  if (!isOpen()) return;
  // Closed on the instrument first, so editor() is null while Unbuild tears the windows down.
  if (instrument_ != nullptr) instrument_->SetEditorOpen(false);
  Unbuild();
  // This window leaves the host window before either goes.
  RemoveFromParent();
  top_.reset();
  hostWindow_.reset();
  headless_ = nullptr;
  platform_.reset();
}

void EffectGUIBase::Idle() {
  if (!isOpen()) return;
  if (InstrumentEditor* b = board()) {
    // TakeRequests zeroes the bits, so requests made during HandleRequests wait for the next idle.
    if (const unsigned requests = b->TakeRequests()) HandleRequests(requests);
  }
  platform_->Pump();
}
