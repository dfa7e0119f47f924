// The category and item operations every library screen offers (preset
// page, save dialog, wave browser, timeline preset dialog), with their
// prompts, questions and failure messages, over any library. Prompts are
// name popups at (50, 50) of the screen's window; messages go through
// ShowMessageBox. Each answers whether the library changed as asked; the
// screen then refills its lists from the library.
// Thread: user-interface thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gui/window.h"
#include "persist/preset_library.h"

class LibraryOperations {
 public:
  static constexpr int kPromptX = 50, kPromptY = 50;

  LibraryOperations(PresetLibrary& library, gui::Window& screen) : library_(library), screen_(screen) {}

  // Each answers the new name when it was made.
  std::optional<std::string> AddCategory();
  std::optional<std::string> RenameCategory(const std::string& oldName);
  std::optional<std::string> RenameItem(const std::string& category, const std::string& oldName);
  // Both ask first; true when the category or item is gone.
  bool DeleteCategory(const std::string& name);
  bool DeleteItem(const std::string& category, const std::string& name);

  // The names as the library lists them now.
  std::vector<std::string> CategoryNames() const;
  std::vector<std::string> ItemNames(const std::string& category) const;
  PresetLibrary& library() const { return library_; }

 private:
  std::optional<std::string> Ask(const std::string& prompt, const std::string& initial);

  PresetLibrary& library_;
  gui::Window& screen_;
};
