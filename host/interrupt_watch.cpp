#include "interrupt_watch.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace zhost {
namespace {

constexpr int kSlots = 4;

volatile std::sig_atomic_t gSignal = 0;
// A slot's path is written before it is marked in use and unmarked before
// it is reused, so the handler never reads a path being written.
char gPaths[kSlots][PATH_MAX];
volatile std::sig_atomic_t gInUse[kSlots] = {};

struct sigaction gOldInt {}, gOldTerm {};

void OnSignal(int signal) {
  if (gSignal == 0) {
    gSignal = signal;
    return;
  }
  for (int i = 0; i < kSlots; ++i) {
    if (gInUse[i] != 0) unlink(gPaths[i]);
  }
  _exit(128 + signal);
}

}  // namespace

Interrupted::Interrupted(int signal)
    : std::runtime_error(std::string("interrupted by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM")),
      signal_(signal) {}

InterruptWatch::InterruptWatch() {
  gSignal = 0;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &gOldInt);
  sigaction(SIGTERM, &action, &gOldTerm);
}

InterruptWatch::~InterruptWatch() {
  sigaction(SIGINT, &gOldInt, nullptr);
  sigaction(SIGTERM, &gOldTerm, nullptr);
}

int InterruptWatch::Pending() { return gSignal; }

void InterruptWatch::ThrowIfPending() {
  if (const int signal = gSignal; signal != 0) throw Interrupted(signal);
}

InterruptWatch::Temporary::Temporary(const std::string& path) {
  if (path.size() >= PATH_MAX) return;
  for (int i = 0; i < kSlots; ++i) {
    if (gInUse[i] == 0) {
      std::memcpy(gPaths[i], path.c_str(), path.size() + 1);
      std::atomic_signal_fence(std::memory_order_seq_cst);  // the path before the mark
      gInUse[i] = 1;
      slot_ = i;
      return;
    }
  }
}

InterruptWatch::Temporary::~Temporary() {
  if (slot_ >= 0) gInUse[slot_] = 0;
}

}  // namespace zhost
