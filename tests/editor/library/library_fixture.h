// The editor open headless over a patch library of the test's own, and
// modal dialogs driven by scripts: each turn of the innermost modal loop
// runs the next step on the topmost floating window (a dialog, or a name
// prompt over it). Message boxes go to the test's handler (EditorTest).
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "gui/top_level.h"

class LibraryScreenTest : public EditorTest {
 protected:
  using Step = std::function<void(platform::HeadlessWindow*, gui::Window&)>;

  ~LibraryScreenTest() override {
    if (headless != nullptr) headless->SetModalStep(nullptr);
  }

  std::filesystem::path PatchRoot() const { return home_.path() / "Tarvenn Audio/Zelvane/Patches"; }
  // Saves the instrument's sound as category/name (the name as saved).
  void SavePatch(const std::string& category, const std::string& name) {
    ASSERT_TRUE(z->SavePatch(category, name)) << name;
  }

  // Steps run one a turn; a dialog still open after them is closed and
  // fails the test.
  void Script(std::vector<Step> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    headless->SetModalStep([this] {
      platform::HeadlessWindow* w = headless->Topmost(platform::WindowKind::kFloating);
      if (w == nullptr) return;
      auto& root = static_cast<gui::TopLevel*>(w->client())->root();
      if (next_ < steps_.size()) {
        steps_[next_++](w, root);
      } else {
        ADD_FAILURE() << "a dialog stayed open";
        w->client()->NativeCloseRequested();
      }
    });
  }
  bool ScriptDone() const { return next_ == steps_.size(); }

  // A click at (x, y) of a window inside w's tree.
  void ClickIn(platform::NativeWindow* w, const gui::Window& target, int x, int y) {
    const gui::Point o = target.OriginInTopLevel();
    headless->Click(w, o.x + x, o.y + y);
  }
  void ClickCentre(platform::NativeWindow* w, const gui::Window& target) {
    ClickIn(w, target, target.width / 2, target.height / 2);
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
};
