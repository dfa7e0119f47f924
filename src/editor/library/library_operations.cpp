/*
 * Carries out the library screens' category and preset operations. Each one asks through a name
 * popup or a yes/no message box, then calls the matching PresetLibrary method. On failure it shows
 * a message box and reports no change. Adds and renames answer the new name, and deletes answer
 * true only once the library reports success. CategoryNames and ItemNames read the library's
 * current lists, so a screen can refill itself after any call.
 */
#include "editor/library/library_operations.h"

#include <algorithm>

#include "editor/library/name_popup.h"
#include "core/message_box.h"

namespace {

// Replaces only the first "%s" with name, and a pattern without one comes back unchanged; "Delete
// the Preset '%s'?" with "Bass" gives "Delete the Preset 'Bass'?".
std::string Format(const char* pattern, const std::string& name) {
  std::string text = pattern;
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name);
  return text;
}

// Only Yes counts as agreement; No or any other answer is taken as declined.
bool Confirmed(const std::string& text, const std::string& caption) {
  return ShowMessageBox(text, caption, MessageBoxButtons::kYesNo) == MessageBoxAnswer::kYes;
}

}  // namespace

std::optional<std::string> LibraryOperations::Ask(const std::string& prompt, const std::string& initial) {
  std::string text;
  // Cancel, or a popup that could not be opened, gives nullopt; OK gives the entered text, which
  // may be empty.
  if (!NamePopup::Run(&screen_, kPromptX, kPromptY, prompt, text, initial)) return std::nullopt;
  return text;
}

std::optional<std::string> LibraryOperations::AddCategory() {
  const auto name = Ask("New category name:", "");
  if (!name) return std::nullopt;
  if (!library_.CreateCategory(*name)) {
    ShowMessageBox(Format("Error: New category named '%s' could not be created.", *name), "",
                   MessageBoxButtons::kOk);
    return std::nullopt;
  }
  return name;
}

bool LibraryOperations::DeleteCategory(const std::string& name) {
  if (!Confirmed(Format("Delete the Category '%s' and all its contents?", name), "Delete Category")) return false;
  if (!library_.DeleteCategory(name)) {
    ShowMessageBox("Could not delete Category folder", "Zelvane Error", MessageBoxButtons::kOk);
    return false;
  }
  return true;
}

std::optional<std::string> LibraryOperations::RenameCategory(const std::string& oldName) {
  const auto name = Ask(Format("Choose new name for category '%s':", oldName), oldName);
  // An unchanged name counts as no rename, so the library is never asked.
  if (!name || *name == oldName) return std::nullopt;
  if (!library_.RenameCategory(oldName, *name)) {
    ShowMessageBox("Could not rename category. The new name is invalid or already in use", "Zelvane Error",
                   MessageBoxButtons::kOk);
    return std::nullopt;
  }
  return name;
}

bool LibraryOperations::DeleteItem(const std::string& category, const std::string& name) {
  if (!Confirmed(Format("Delete the Preset '%s'?", name), "Delete Preset")) return false;
  // By name rather than by a list position that may have gone stale.
  const auto& categories = library_.categories();
  const auto it = std::find_if(categories.begin(), categories.end(),
                               [&](const PresetLibrary::Category& c) { return c.name == category; });
  // A category that is no longer listed gives index -1, which is handed to the library as it is.
  const int index = it == categories.end() ? -1 : static_cast<int>(it - categories.begin());
  if (!library_.DeleteItem(index, name)) {
    ShowMessageBox("Could not delete Preset", "Zelvane Error", MessageBoxButtons::kOk);
    return false;
  }
  return true;
}

std::optional<std::string> LibraryOperations::RenameItem(const std::string& category, const std::string& oldName) {
  const auto name = Ask(Format("Choose new name for preset '%s':", oldName), oldName);
  if (!name || *name == oldName) return std::nullopt;
  if (!library_.RenameItem(category, oldName, *name)) {
    ShowMessageBox("Could not rename preset. The new name is invalid or already in use", "Zelvane Error",
                   MessageBoxButtons::kOk);
    return std::nullopt;
  }
  return name;
}

std::vector<std::string> LibraryOperations::CategoryNames() const {
  std::vector<std::string> names;
  for (const PresetLibrary::Category& c : library_.categories()) names.push_back(c.name);
  return names;
}

std::vector<std::string> LibraryOperations::ItemNames(const std::string& category) const {
  for (const PresetLibrary::Category& c : library_.categories()) {
    // Returns a copy of the items of the first category with that name; an unknown category gives
    // an empty list.
    if (c.name == category) return c.items;
  }
  return {};
}
