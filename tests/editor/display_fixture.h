// The synth page's displays on their own: a headless editor-sized page, a
// skin folder of the test's own, message boxes recorded, an instrument made
// by the test, and a page link that counts the timeline refreshes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "editor/synth_page_link.h"
#include "engine/instrument/zelvane.h"
#include "gui/control_fixture.h"
#include "gui/menu_helpers.h"
#include "gui/top_level.h"

class CountingLink : public SynthPageLink {
 public:
  bool Following() const override { return false; }
  void RefreshTimeline(bool) override { ++refreshes; }
  void RepaintBowl() override {}
  void RepaintModDisplay() override {}
  void SelectionChanged(bool) override {}
  int refreshes = 0;
};

class DisplayTest : public ::testing::Test {
 protected:
  DisplayTest() {
    gui::SetUserInterfaceThread();
    gui::timers::Install();
    page.width = 767;
    page.height = 638;
    top = std::make_unique<gui::TopLevel>(headless, platform::WindowKind::kEmbedded, 0, nullptr, page, 0, 0);
    headless.Pump();
  }
  ~DisplayTest() override { top.reset(); }

  gui::Point At(const gui::Window& w, int x, int y) const {
    const gui::Point o = w.OriginInTopLevel();
    return {o.x + x, o.y + y};
  }
  void ClickOn(const gui::Window& w, int x, int y, int button = 1) {
    const gui::Point p = At(w, x, y);
    headless.Click(&top->native(), p.x, p.y, button);
    headless.Advance(500);  // the next click is no double click
  }
  void DragOn(const gui::Window& w, int x0, int y0, int x1, int y1) {
    const gui::Point a = At(w, x0, y0), b = At(w, x1, y1);
    headless.Drag(&top->native(), a.x, a.y, b.x, b.y);
  }
  std::uint32_t PixelOf(const gui::Window& w, int x, int y) {
    const gui::Point p = At(w, x, y);
    headless.Pump();
    return headless.Pixel(&top->native(), p.x, p.y);
  }
  // Runs open, which should show menu, and chooses the item with the text.
  // False when no such item is shown.
  bool Choose(const gui::PopupMenu& menu, const std::string& text, const std::function<void()>& open) {
    int row = -1;
    for (std::size_t i = 0; i < menu.items().size(); ++i) {
      if (!menu.items()[i].separator && menu.items()[i].text == text) row = static_cast<int>(i);
    }
    bool chosen = false;
    headless.SetModalStep([&] {
      platform::HeadlessWindow* shown = headless.Topmost(platform::WindowKind::kMenu);
      if (shown == nullptr || chosen || row < 0) return;
      chosen = true;
      headless.Click(shown, 40, RowCentre(menu, row));
    });
    open();
    headless.SetModalStep(nullptr);
    return chosen;
  }

  SkinFolder skin;  // first: what the test makes after it finds the test's folders
  MessageBoxRecorder boxes;
  platform::HeadlessPlatform headless;
  gui::Window page;
  std::unique_ptr<gui::TopLevel> top;
  std::unique_ptr<Zelvane> z;
  CountingLink link;
};
