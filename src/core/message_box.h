// Plain message boxes (OK, or Yes/No). Until an editor window can show them,
// the default handler prints caption and text to stderr and answers the
// default at once: it never blocks, so it is safe from any thread.
// Boxes can also wait: while the editor is being built (inside the host's
// effEditOpen, or a page's build) no modal loop may run, so the editor holds
// a MessageBoxesWait and shows what was asked for at its next idle.
// Thread: any; the handler is swapped by the editor on the user-interface
// thread, which alone holds MessageBoxesWait and shows waiting boxes.
#pragma once

#include <string>

enum class MessageBoxButtons { kOk, kYesNo };
enum class MessageBoxAnswer { kOk, kYes, kNo };

using MessageBoxHandler = MessageBoxAnswer (*)(const std::string& text, const std::string& caption,
                                               MessageBoxButtons buttons);

MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption = "",
                                MessageBoxButtons buttons = MessageBoxButtons::kOk);
// Installs a handler (null restores the stderr one); answers the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// Queues an OK box for ShowWaitingMessageBoxes; a text already waiting is
// not queued twice.
void ShowMessageBoxLater(const std::string& text, const std::string& caption = "");
// Shows the waiting boxes, oldest first, through ShowMessageBox; answers how
// many. Boxes queued while they show wait for the next call.
int ShowWaitingMessageBoxes();

// While one lives, an OK box asked for on its thread waits as with
// ShowMessageBoxLater, and a Yes/No question, which cannot wait for its
// answer, goes to stderr and is answered No. Nests.
class MessageBoxesWait {
 public:
  MessageBoxesWait();
  ~MessageBoxesWait();
  MessageBoxesWait(const MessageBoxesWait&) = delete;
  MessageBoxesWait& operator=(const MessageBoxesWait&) = delete;
};

namespace gui {
// The editor's screens call it by this name.
using ::ShowMessageBoxLater;
}  // namespace gui
