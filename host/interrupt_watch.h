// SIGINT and SIGTERM while the command works: the first signal only marks
// the run as interrupted, for the render loop and the writers to see at
// their next step and leave every target as it was; a second one, for a
// run stuck where nothing looks, removes the temporary files being written
// and exits at once with 128 + the signal. The handler does only
// async-signal-safe work (unlink, _exit) on paths kept in static storage.
// Thread: made and asked on the main thread; the handler runs wherever the
// signal lands.
#pragma once

#include <stdexcept>
#include <string>

namespace zhost {

// The run was interrupted by a signal; the files it was writing were left
// as they were.
class Interrupted : public std::runtime_error {
 public:
  explicit Interrupted(int signal);
  int signal() const { return signal_; }
  int exitStatus() const { return 128 + signal_; }

 private:
  int signal_;
};

class InterruptWatch {
 public:
  InterruptWatch();   // installs the handlers (without SA_RESTART, so a
                      // blocked read or write returns at the signal)
  ~InterruptWatch();  // restores the earlier ones
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // The signal received, or 0.
  static int Pending();
  // Throws Interrupted when a signal came.
  static void ThrowIfPending();

  // A temporary file for the second signal to remove, while this lives.
  // A path too long for the static room is simply not registered.
  class Temporary {
   public:
    explicit Temporary(const std::string& path);
    ~Temporary();
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

   private:
    int slot_ = -1;
  };
};

}  // namespace zhost
