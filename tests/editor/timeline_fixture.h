// A timeline display on its own: a headless top-level whose black root
// stands for the synth page, an instrument, and a page link that records
// what the display asks of it. Mouse helpers take the display's own
// coordinates.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/events_display.h"
#include "editor/synth_page_link.h"
#include "engine/instrument/zelvane.h"
#include "gui/listeners.h"
#include "gui/top_level.h"
#include "gui/window.h"
#include "platform/headless_platform.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

class RecordingLink : public SynthPageLink {
 public:
  bool Following() const override { return following; }
  void RefreshTimeline(bool /*withBowl*/) override { ++timelineRefreshes; }
  void RepaintBowl() override { ++bowlRepaints; }
  void RepaintModDisplay() override { ++modDisplayRepaints; }
  void SelectionChanged(bool any) override { selectionChanges.push_back(any); }

  bool following = false;
  int timelineRefreshes = 0, bowlRepaints = 0, modDisplayRepaints = 0;
  std::vector<bool> selectionChanges;
};

class BlackPage : public gui::Window {
 public:
  void Paint(gui::GraphicsContext& g) override {
    g.SetColour(0, 0, 0);
    g.FillRect(0, 0, width, height);
  }
};

class TimelineTest : public ::testing::Test {
 protected:
  TimelineTest() : xdg_("XDG_DATA_HOME", home_.path().string()) {
    gui::SetUserInterfaceThread();
    gui::timers::Install();
    page.width = 600;
    page.height = 500;
    top = std::make_unique<gui::TopLevel>(headless, platform::WindowKind::kEmbedded, 0, nullptr, page, 0, 0);
    z = std::make_unique<Zelvane>(InstanceOptions{""});
    display = std::make_unique<EventsDisplay>();
    display->Create(&page, z.get(), &link);
    headless.Pump();
  }
  ~TimelineTest() override {
    display.reset();
    if (z->editor() != nullptr) z->SetEditorOpen(false);
    z.reset();
    top.reset();
  }

  // The editor open on the synth page, as step 4 of a time change needs.
  void OpenEditor() {
    z->SetEditorOpen(true);
    z->editorBoard().SetSynthPageShowing(true);
  }
  VoiceSettings& voice() { return z->voiceSettings(z->selectedVoice()); }
  EventEnvelope& line(int l) { return voice().line(l); }
  // Replaces a line by breakpoints of (time, values).
  void SetLine(int l, const std::vector<std::pair<float, PointValues>>& points) {
    Zelvane::EditLock lock(*z);
    line(l).Clear();
    for (const auto& [t, v] : points) line(l).Append(t).values = v;
  }
  void ShowAll(float end) {
    display->viewStart = 0.0f;
    display->viewEnd = end;
    display->Refresh(false);
  }

  platform::NativeWindow& native() { return top->native(); }
  void Down(int x, int y, bool shift = false) {
    headless.MouseDown(&native(), x + EventsDisplay::kX, y + EventsDisplay::kY, 1, false, shift);
  }
  void Move(int x, int y) { headless.MouseMove(&native(), x + EventsDisplay::kX, y + EventsDisplay::kY); }
  void Up(int x, int y) { headless.MouseUp(&native(), x + EventsDisplay::kX, y + EventsDisplay::kY); }
  void Drag(int x0, int y0, int x1, int y1) {
    headless.Drag(&native(), x0 + EventsDisplay::kX, y0 + EventsDisplay::kY, x1 + EventsDisplay::kX,
                  y1 + EventsDisplay::kY);
  }
  void DoubleClick(int x, int y) {
    headless.DoubleClick(&native(), x + EventsDisplay::kX, y + EventsDisplay::kY);
  }
  std::uint32_t Pixel(int x, int y) { return PagePixel(x + EventsDisplay::kX, y + EventsDisplay::kY); }
  std::uint32_t PagePixel(int x, int y) {
    headless.Pump();
    return headless.Pixel(&native(), x, y);
  }

  TempDir home_;
  ScopedEnv xdg_;
  platform::HeadlessPlatform headless;
  BlackPage page;
  std::unique_ptr<gui::TopLevel> top;
  std::unique_ptr<Zelvane> z;
  RecordingLink link;
  std::unique_ptr<EventsDisplay> display;
};

// The red, green and blue of a pixel as the headless platform reports it.
struct Channels {
  int r, g, b;
};
inline Channels Split(std::uint32_t pixel) {
  return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
          static_cast<int>(pixel & 0xFF)};
}
