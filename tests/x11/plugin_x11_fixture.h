// The plug-in's own editor on the virtual display, as a host shows it: the
// .so loaded by our host with a new user's empty data folder, a host window
// of the editor's size, effEditOpen with its id and effEditIdle as the only
// pump.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "plugin_host.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "x11_fixture.h"

class PluginX11Test : public X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // A new user's: only the plug-in, no data folder (the skin is built in).
    xdg_.emplace("XDG_DATA_HOME", dir_.path().string());
    library_ = std::make_unique<zhost::PluginLibrary>(ZELVANE_PLUGIN_PATH);
    plugin_ = std::make_unique<zhost::PluginInstance>(*library_);
    plugin_->Start(44100, 256);
    vst2::ERect* rect = nullptr;
    ASSERT_EQ(plugin_->Dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
    width_ = rect->right;
    height_ = rect->bottom;
    hostWindow_ = host->CreateWindow(kX, kY, width_, height_);
  }
  void TearDown() override {
    plugin_.reset();
    library_.reset();
  }
  bool Open() {
    return plugin_->Dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t{hostWindow_})) == 1;
  }
  // Idles the editor as a host does until the screen shows what is wanted.
  bool IdleUntil(const std::function<bool()>& done, int timeoutMs = 4000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      plugin_->Dispatch(vst2::effEditIdle);
      host->Sync();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  void Settle(int ms) {
    IdleUntil([] { return false; }, ms);
  }

  static constexpr int kX = 40, kY = 30;
  TempDir dir_;
  std::optional<ScopedEnv> xdg_;
  std::unique_ptr<zhost::PluginLibrary> library_;
  std::unique_ptr<zhost::PluginInstance> plugin_;
  xcb_window_t hostWindow_ = 0;
  int width_ = 0, height_ = 0;
};
