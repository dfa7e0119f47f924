// The plug-in's own editor on the virtual display, as a host shows it: the
// host's window, effEditOpen with its id, effEditIdle as the only pump, a
// person's click on the About button, a name typed into the save dialog
// while the host holds the keyboard, and many opens and closes while the
// audio thread plays.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "persist/data_folders.h"
#include "plugin_x11_fixture.h"

namespace {

int OpenFileCount() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                        std::filesystem::directory_iterator{}));
}

class PluginEditorX11 : public PluginX11Test {
 protected:
  std::size_t HostChildren() {
    auto* tree = xcb_query_tree_reply(host->connection(), xcb_query_tree(host->connection(), hostWindow_), nullptr);
    const std::size_t n = tree != nullptr ? xcb_query_tree_children_length(tree) : 0;
    std::free(tree);
    return n;
  }
};

TEST_F(PluginEditorX11, OpensInTheHostWindowAndTheAboutButtonShowsTheSplash) {
  ASSERT_EQ(width_, 767);
  ASSERT_EQ(height_, 638);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(Open());
  EXPECT_EQ(HostChildren(), 1u) << "the editor is a child of the host's window";
  // The page's background reaches the screen: the corner is no longer black.
  const int cx = kX + width_ / 2, cy = kY + height_ / 2;
  ASSERT_TRUE(IdleUntil([&] { return host->ScreenPixel(kX + 700, kY + 600) != 0; }));
  IdleUntil([] { return false; }, 200);  // settled
  const std::uint32_t page = host->ScreenPixel(cx, cy);

  host->Click(kX + 50, kY + 18);  // About
  ASSERT_TRUE(IdleUntil([&] { return host->ScreenPixel(cx, cy) != page; })) << "no splash";
  IdleUntil([] { return false; }, 300);
  const std::uint32_t splash = host->ScreenPixel(cx, cy);
  EXPECT_NE(splash, page);
  host->Click(cx, cy);  // the splash goes again
  EXPECT_TRUE(IdleUntil([&] { return host->ScreenPixel(cx, cy) == page; }));

  plugin_->Dispatch(vst2::effEditClose);
  host->Sync();
  EXPECT_EQ(HostChildren(), 0u) << "closed cleanly";
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("rror"), std::string::npos) << said;
}

TEST_F(PluginEditorX11, AtTheTwiceScaleSettingTheEditorFillsTheLargerWindowAndClicksFindTheirButtons) {
  TempDir config;
  ScopedEnv configHome("XDG_CONFIG_HOME", config.path().string());
  std::filesystem::create_directories(config.path() / "Zelvane");
  std::ofstream(config.path() / "Zelvane/editor.conf") << "scale=2\n";
  vst2::ERect* rect = nullptr;
  ASSERT_EQ(plugin_->Dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
  ASSERT_EQ(rect->right, 1534);
  ASSERT_EQ(rect->bottom, 1276);
  xcb_destroy_window(host->connection(), hostWindow_);
  hostWindow_ = host->CreateWindow(kX, kY, rect->right, rect->bottom);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(Open());
  // The background reaches the far corner of the larger window.
  ASSERT_TRUE(IdleUntil([&] { return host->ScreenPixel(kX + 1500, kY + 1250) != 0; }));
  IdleUntil([] { return false; }, 200);
  const int cx = kX + 767, cy = kY + 638;
  const std::uint32_t page = host->ScreenPixel(cx, cy);
  host->Click(kX + 100, kY + 36);  // About, at (50, 18) of the editor's own pixels
  EXPECT_TRUE(IdleUntil([&] { return host->ScreenPixel(cx, cy) != page; })) << "no splash";
  plugin_->Dispatch(vst2::effEditClose);
  host->Sync();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("rror"), std::string::npos) << said;
}

TEST_F(PluginEditorX11, AKnobDraggedOnScreenChangesTheHostParameterAndTheHostIsTold) {
  const int delayTime = plugin_->FindParameter("DELAY_TIME");
  ASSERT_GE(delayTime, 0);
  const float before = plugin_->GetParameter(delayTime);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(IdleUntil([&] { return host->ScreenPixel(kX + 700, kY + 600) != 0; }));
  plugin_->TakeEdits();
  // The delay's time knob: its window's centre on the synth page.
  const int cx = kX + 32, cy = kY + 40 + 557;
  host->MovePointer(cx, cy);
  host->Button(1, true);
  IdleUntil([] { return false; }, 60);
  for (int step = 1; step <= 5; ++step) {
    host->MovePointer(cx, cy - 6 * step);
    IdleUntil([] { return false; }, 40);
  }
  host->Button(1, false);
  IdleUntil([] { return false; }, 100);
  // 30 pixels up move the knob by 0.24 of its range.
  EXPECT_NEAR(plugin_->GetParameter(delayTime), std::min(1.0f, before + 0.24f), 0.02f);
  const auto edits = plugin_->TakeEdits();
  ASSERT_GE(edits.size(), 3u);
  EXPECT_EQ(edits.front().kind, zhost::PluginInstance::EditEvent::kBegin);
  EXPECT_EQ(edits.back().kind, zhost::PluginInstance::EditEvent::kEnd);
  int automated = 0;
  for (const auto& e : edits) {
    EXPECT_EQ(e.index, delayTime);
    automated += e.kind == zhost::PluginInstance::EditEvent::kAutomate;
  }
  EXPECT_GE(automated, 1);
  EXPECT_FLOAT_EQ(edits[edits.size() - 2].value, plugin_->GetParameter(delayTime)) << "the last value heard";
  plugin_->Dispatch(vst2::effEditClose);
}

// A person at the screen while the host's thread sits in the editor's modal
// loops: each step waits for what the server shows. Says what went wrong,
// or nothing.
class Person {
 public:
  Person(x11test::TestHost& host, xcb_window_t hostWindow) : host_(host), hostWindow_(hostWindow) {
    for (xcb_window_t w : host.RootChildrenBottomToTop()) known_.push_back(w);
  }
  // Waits for a viewable top-level that was not there before.
  xcb_window_t NewWindow() {
    xcb_window_t found = XCB_NONE;
    WaitFor([&] {
      for (xcb_window_t w : host_.RootChildrenBottomToTop()) {
        if (std::find(known_.begin(), known_.end(), w) == known_.end() && host_.Viewable(w)) found = w;
      }
      return found != XCB_NONE;
    });
    if (found != XCB_NONE) known_.push_back(found);
    return found;
  }
  bool Gone(xcb_window_t w) {
    return WaitFor([&] { return !host_.Viewable(w); });
  }
  bool FocusIs(xcb_window_t w) {
    return WaitFor([&] { return host_.InputFocus() == w; });
  }
  void Type(const std::string& text) {
    for (char ch : text) host_.Tap(static_cast<xcb_keysym_t>(std::tolower(ch)), std::isupper(ch) != 0);
  }
  // The host takes the keyboard for its own window, as hosts do for their
  // shortcuts.
  void HostTakesKeyboard() {
    xcb_set_input_focus(host_.connection(), XCB_INPUT_FOCUS_POINTER_ROOT, hostWindow_, XCB_CURRENT_TIME);
    host_.Sync();
  }
  // Closes whatever a failed step left open, so the host's thread returns.
  void CloseEverything() {
    for (int round = 0; round < 20; ++round) {
      for (xcb_window_t w : host_.RootChildrenBottomToTop()) {
        if (w == hostWindow_ || !host_.Viewable(w)) continue;
        if (host_.OverrideRedirect(w)) host_.Click(2, 2);  // a menu closes at a click outside it
        else host_.SendDeleteWindow(w);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

 private:
  bool WaitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  x11test::TestHost& host_;
  xcb_window_t hostWindow_;
  std::vector<xcb_window_t> known_;
};

TEST_F(PluginEditorX11, ANameTypedIntoTheSaveDialogSavesThePatchUnderThatName) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(IdleUntil([&] { return host->ScreenPixel(kX + 700, kY + 600) != 0; }));
  std::atomic<bool> finished{false};
  std::string failure;
  std::thread person([&] {
    Person p(*host, hostWindow_);
    failure = [&]() -> std::string {
      host->Click(kX + 85, kY + 12);  // File
      const xcb_window_t menu = p.NewWindow();
      if (menu == XCB_NONE) return "no File menu";
      int mx = 0, my = 0;
      host->Origin(menu, mx, my);
      host->Click(mx + 20, my + 3 + 18 + 9);  // "Save As..", the second row
      const xcb_window_t dialog = p.NewWindow();
      if (dialog == XCB_NONE) return "no save dialog";
      int dx = 0, dy = 0;
      host->Origin(dialog, dx, dy);
      // A new user has no category: one is made through the prompt, whose
      // field has the keyboard as it opens.
      host->Click(dx + 206, dy + 56);  // Add
      const xcb_window_t prompt = p.NewWindow();
      if (prompt == XCB_NONE) return "no name prompt";
      if (!p.FocusIs(prompt)) return "the prompt did not get the keyboard";
      p.Type("Mine");
      host->Tap(0xFF0D);  // Return
      if (!p.Gone(prompt)) return "the prompt stayed";
      if (!p.FocusIs(dialog)) return "the keyboard did not come back to the save dialog";
      // Where the host keeps the keyboard, a click in the field takes it.
      p.HostTakesKeyboard();
      if (host->InputFocus() != hostWindow_) return "the host could not take the keyboard";
      host->Click(dx + 60, dy + 276);  // the name field
      if (!p.FocusIs(dialog)) return "a click in the name field did not take the keyboard";
      p.Type("Sweep");
      host->Click(dx + 206, dy + 274);  // Save
      if (!p.Gone(dialog)) return "the save dialog stayed";
      return "";
    }();
    if (!failure.empty()) p.CloseEverything();
    finished = true;
  });
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!finished && std::chrono::steady_clock::now() < end) {
    plugin_->Dispatch(vst2::effEditIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  person.join();
  EXPECT_EQ(failure, "");
  // The library marks what the user saved.
  const std::filesystem::path saved = MakeDataFolders(dir_.path().string()).patches + "/Mine/Sweep(User).zel";
  EXPECT_TRUE(std::filesystem::is_regular_file(saved) && std::filesystem::file_size(saved) > 0) << saved;
  plugin_->Dispatch(vst2::effEditClose);
}

TEST_F(PluginEditorX11, AHundredOpensAndClosesWhileTheAudioThreadPlays) {
  std::atomic<bool> stop{false};
  std::atomic<long> blocks{0};
  std::thread audio([&] {
    std::vector<float> l(256), r(256);
    for (int b = 0; !stop; ++b) {
      if (b % 8 == 0) plugin_->SendMidi({{0, {0x90, static_cast<std::uint8_t>(48 + b % 24), 100}}});
      if (b % 8 == 4) plugin_->SendMidi({{0, {0x80, static_cast<std::uint8_t>(48 + (b - 4) % 24), 0}}});
      plugin_->Process(l.data(), r.data(), 256);
      ++blocks;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  testing::internal::CaptureStderr();
  ASSERT_TRUE(Open());
  plugin_->Dispatch(vst2::effEditIdle);
  plugin_->Dispatch(vst2::effEditClose);
  const int files = OpenFileCount();
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(Open()) << "open " << i;
    plugin_->Dispatch(vst2::effEditIdle);
    if (i % 25 == 0) plugin_->Dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t{hostWindow_}));
    plugin_->Dispatch(vst2::effEditIdle);
    plugin_->Dispatch(vst2::effEditClose);
  }
  stop = true;
  audio.join();
  host->Sync();
  EXPECT_EQ(OpenFileCount(), files);
  EXPECT_EQ(HostChildren(), 0u);
  EXPECT_GT(blocks.load(), 100);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("rror"), std::string::npos) << said;
}

}  // namespace
