/*
 * Routes message boxes to the most recently registered editor window. Registering the first editor
 * installs ShowOverEditor as the message box handler and saves the handler it replaced;
 * unregistering the last editor restores that handler and frees the list. ShowOverEditor reads the
 * newest editor under the lock, then shows a modal box over it, or falls back to the saved handler
 * when no editor is registered or it is called off the user-interface thread.
 */
#include "gui/editor_message_boxes.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "gui/message_box_frame.h"
#include "core/message_box.h"

namespace gui {
namespace {

// Plain data, constant-initialised: usable from any thread at any time,
// even while the process exits.
struct Registry {
  std::mutex lock;
  // Allocated only while at least one editor is registered, and null otherwise.
  std::vector<Window*>* editors = nullptr;  // oldest first
  MessageBoxHandler previous = nullptr;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

MessageBoxAnswer ShowOverEditor(const std::string& text, const std::string& caption, MessageBoxButtons buttons) {
  Registry& r = TheRegistry();
  Window* editor = nullptr;
  MessageBoxHandler previous = nullptr;
  {
    std::lock_guard guard(r.lock);
    previous = r.previous;
    if (r.editors != nullptr && !r.editors->empty()) editor = r.editors->back();
  }
  // Without a saved handler, a yes-or-no question answers No and any other box answers OK.
  if (editor == nullptr || !OnUserInterfaceThread()) {
    if (previous != nullptr) return previous(text, caption, buttons);
    return buttons == MessageBoxButtons::kYesNo ? MessageBoxAnswer::kNo : MessageBoxAnswer::kOk;
  }
  // Only the user-interface thread changes the list, so editor stays valid.
  return ShowWindowMessageBox(*editor, text, caption, buttons);
}

}  // namespace

void RegisterEditorForMessageBoxes(Window& editorRoot) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  if (r.editors == nullptr) r.editors = new std::vector<Window*>();
  // Erasing first keeps each editor in the list once and moves a re-registered one to the back,
  // where it becomes the newest.
  std::erase(*r.editors, &editorRoot);
  r.editors->push_back(&editorRoot);
  if (r.editors->size() == 1) {
    // SetMessageBoxHandler answers the handler being replaced.
    r.previous = SetMessageBoxHandler(&ShowOverEditor);
  }
}

void UnregisterEditorForMessageBoxes(Window& editorRoot) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  if (r.editors == nullptr) return;
  const std::size_t before = r.editors->size();
  std::erase(*r.editors, &editorRoot);
  // Only the removal of the last editor puts back the handler saved at the first registration.
  if (before > 0 && r.editors->empty()) {
    SetMessageBoxHandler(r.previous);
    r.previous = nullptr;
    delete r.editors;
    r.editors = nullptr;
  }
}

}  // namespace gui
