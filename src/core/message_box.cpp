/*
 * Sends each message box to a handler held in an atomic, by default a stderr printer that never
 * blocks. A thread-local depth, raised by MessageBoxesWait, turns OK boxes into entries of a
 * mutex-guarded queue that ShowWaitingMessageBoxes drains later.
 */
#include "core/message_box.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace {

MessageBoxAnswer PrintToStderr(const std::string& text, const std::string& caption,
                               MessageBoxButtons buttons) {
  std::fprintf(stderr, "Zelvane: %s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ",
               text.c_str());
  // Answers at once, with No for a Yes/No question and OK otherwise.
  return buttons == MessageBoxButtons::kYesNo ? MessageBoxAnswer::kNo : MessageBoxAnswer::kOk;
}

std::atomic<MessageBoxHandler> gHandler{&PrintToStderr};

// Only the user-interface thread ever waits; other threads read 0.
thread_local int tWaitDepth = 0;

struct WaitingBox {
  std::string text, caption;
};

struct Waiting {
  std::mutex lock;
  std::vector<WaitingBox> boxes;
};

Waiting& TheWaiting() {
  static Waiting waiting;
  return waiting;
}

}  // namespace

MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons) {
  if (tWaitDepth > 0) {
    if (buttons != MessageBoxButtons::kOk) return PrintToStderr(text, caption, buttons);
    ShowMessageBoxLater(text, caption);
    return MessageBoxAnswer::kOk;
  }
  // The handler is loaded once per call, so a handler swapped meanwhile applies from the next box.
  return gHandler.load()(text, caption, buttons);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  return gHandler.exchange(handler != nullptr ? handler : &PrintToStderr);
}

void ShowMessageBoxLater(const std::string& text, const std::string& caption) {
  Waiting& w = TheWaiting();
  std::lock_guard guard(w.lock);
  // Duplicates are matched on text alone: the same text under another caption is dropped and keeps
  // the first caption.
  const bool queued = std::any_of(w.boxes.begin(), w.boxes.end(), [&](const WaitingBox& b) { return b.text == text; });
  if (!queued) w.boxes.push_back({text, caption});
}

int ShowWaitingMessageBoxes() {
  std::vector<WaitingBox> boxes;
  {
    Waiting& w = TheWaiting();
    std::lock_guard guard(w.lock);
    boxes.swap(w.boxes);
  }
  // Outside the lock: a box runs a modal loop.
  for (const WaitingBox& b : boxes) ShowMessageBox(b.text, b.caption, MessageBoxButtons::kOk);
  // Counts boxes taken, not shown: under a live MessageBoxesWait each went straight back to the
  // queue.
  return static_cast<int>(boxes.size());
}

MessageBoxesWait::MessageBoxesWait() { ++tWaitDepth; }
MessageBoxesWait::~MessageBoxesWait() { --tWaitDepth; }
