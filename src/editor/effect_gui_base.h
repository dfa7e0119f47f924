// The editor root as a plug-in format's adapter sees it: a window of fixed
// size (at the editor's scale), opened inside the host's window (or
// headless) and closed again. It owns the editor's platform connection and
// native window, edits the instrument it was made for, and takes the
// instrument's refresh requests at every idle. Nothing here touches a display, a font or a file before Open,
// so a host that only scans the plug-in pays nothing for it.
// Thread: user-interface thread.
#pragma once

#include <memory>

#include "gui/top_level.h"
#include "gui/window.h"

class InstrumentBase;
class InstrumentEditor;

namespace platform {
class HeadlessPlatform;
}

class EffectGUIBase : public gui::Window {
 public:
  explicit EffectGUIBase(InstrumentBase* instrument);
  ~EffectGUIBase() override;

  virtual void GetSize(int& width, int& height) const = 0;
  int Width() const;
  int Height() const;

  // The size the host gives the editor: its own at the editor's scale (the
  // open editor's, else the user's setting).
  void ScaledSize(int& width, int& height) const;
  double scale() const;
  // Shows the open editor at another scale, keeps it as the user's setting
  // and asks the host for the new size.
  void ChangeScale(double scale);

  // parentWindow: the host's X11 window id (what effEditOpen carries). False
  // when there is no display to open on.
  bool Open(void* parentWindow);
  // At 1x unless a scale is given: pictures do not follow the user's setting.
  bool OpenHeadless(double scale = 1.0);
  bool OpenOn(std::unique_ptr<platform::Platform> platform, std::uintptr_t parent, double scale = 1.0);
  void Close();
  bool isOpen() const { return top_ != nullptr; }

  // The host's idle: events, timers, the instrument's requests, painting.
  virtual void Idle();
  // Our host's picture of a dialog (editor_commands::Dialog) drawn headless
  // into a PNG at path; the dialog is opened, pictured and closed.
  virtual bool DialogPicture(int /*dialog*/, const char* /*path*/) { return false; }
  // A key the host passed on: its character, virtual key and modifier bits
  // (shift 1, alt 2, control 4 or 8 as hosts differ). True when used.
  virtual bool HostKey(int /*character*/, int /*virtualKey*/, int /*modifiers*/) { return false; }
  virtual void SelectPage(int /*page*/) {}

  InstrumentBase* instrument() const { return instrument_; }
  platform::HeadlessPlatform* headless() const { return headless_; }
  platform::NativeWindow* native() const { return top_ != nullptr ? &top_->native() : nullptr; }

 protected:
  // Builds the editor's windows once it is open.
  virtual void Build() = 0;
  // Tears down what Build made, before the native window goes.
  virtual void Unbuild() = 0;
  // The instrument's refresh requests (InstrumentEditor::Request bits).
  virtual void HandleRequests(unsigned requests) = 0;
  InstrumentEditor* board() const;

 private:
  InstrumentBase* instrument_;
  std::unique_ptr<platform::Platform> platform_;
  platform::HeadlessPlatform* headless_ = nullptr;
  std::unique_ptr<gui::Window> hostWindow_;
  std::unique_ptr<gui::TopLevel> top_;
};
