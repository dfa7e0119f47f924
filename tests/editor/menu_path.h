// Works an open popup menu from inside its modal loop by the texts of the
// items on the way: each submenu on the path is opened by hovering its row,
// the last item is clicked, or, when the path ends on a submenu, the menu is
// dismissed once it has opened. Records the texts each level offered.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/menu_level.h"
#include "gui/top_level.h"
#include "platform/headless_platform.h"

class MenuPath {
 public:
  // One turn of a modal loop; false when no menu is open (another modal
  // loop's turn) or the path was taken already.
  bool Step(platform::HeadlessPlatform& headless) {
    if (done_ || headless.Topmost(platform::WindowKind::kMenu) == nullptr) return false;
    done_ = true;
    offered.clear();
    for (const std::string& text : path) {
      platform::HeadlessWindow* w = headless.Topmost(platform::WindowKind::kMenu);
      auto* level = w != nullptr ? dynamic_cast<gui::MenuLevel*>(&static_cast<gui::TopLevel*>(w->client())->root())
                                 : nullptr;
      if (level == nullptr) break;
      const auto& items = level->menu().items();
      std::vector<std::string>& texts = offered.emplace_back();
      int row = -1;
      for (std::size_t i = 0; i < items.size(); ++i) {
        texts.push_back(items[i].text);
        if (row < 0 && !items[i].separator && items[i].text == text) row = static_cast<int>(i);
      }
      if (row < 0) {
        ADD_FAILURE() << "no item \"" << text << "\"";
        break;
      }
      const int y = level->RowTop(row) + gui::MenuLevel::kRowHeight / 2;
      headless.MouseMove(w, 30, y);
      if (items[static_cast<std::size_t>(row)].submenu == nullptr) {
        headless.Click(w, 30, y);
        return true;
      }
    }
    // The path ended on a submenu: record it, then dismiss the menu.
    if (platform::HeadlessWindow* w = headless.Topmost(platform::WindowKind::kMenu)) {
      if (auto* level = dynamic_cast<gui::MenuLevel*>(&static_cast<gui::TopLevel*>(w->client())->root());
          level != nullptr && offered.size() == path.size()) {
        std::vector<std::string>& texts = offered.emplace_back();
        for (const auto& item : level->menu().items()) texts.push_back(item.text);
      }
    }
    headless.Key(platform::KeyEvent::kEscape);
    return true;
  }

  // Sets a new path for the next menu.
  void Take(std::vector<std::string> texts) {
    path = std::move(texts);
    done_ = false;
  }
  bool done() const { return done_; }

  std::vector<std::string> path;
  std::vector<std::vector<std::string>> offered;

 private:
  bool done_ = true;
};
