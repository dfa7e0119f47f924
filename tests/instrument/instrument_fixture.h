// An instrument made in the test program, with a host link that records
// automation reports and edit gestures.
#pragma once

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/instrument/zelvane.h"

// The host's side: automation reports and, for tests that ask, every edit
// message in order (automation with the gestures around it); each checked
// for being sent while another thread could not take the watched lock.
struct RecordingHost : HostLink {
  struct Automation {
    int index;
    float value;
  };
  enum Kind { kAutomate, kBegin, kEnd };
  struct Edit {
    Kind opcode;
    int index;
    bool operator==(const Edit&) const = default;
  };
  static inline std::vector<Automation> automation;
  static inline std::vector<Edit> edits;
  static inline bool recordEdits = false;   // the log grows: not while a test counts allocations
  static inline std::mutex automationLock;  // hosts report from any thread
  static inline std::recursive_mutex* watchLock = nullptr;
  static inline int calledUnderLock = 0;

  void Automate(int index, float value) override { Record(kAutomate, index, value); }
  void Gesture(int index, bool begin) override { Record(begin ? kBegin : kEnd, index, 0.0f); }
  bool ResizeEditor(int, int) override { return false; }

  static void Record(Kind kind, int index, float value) {
    {
      std::lock_guard lock(automationLock);
      if (kind == kAutomate) automation.push_back({index, value});
      if (recordEdits) edits.push_back({kind, index});
    }
    if (watchLock != nullptr) {
      // Another thread can take the instrument's mutex: we were not called under it.
      auto free = std::async(std::launch::async, [] {
        const bool got = watchLock->try_lock();
        if (got) watchLock->unlock();
        return got;
      });
      if (!free.get()) ++calledUnderLock;
    }
  }
};

class InstrumentTest : public ::testing::Test, protected RecordingHost {
 protected:
  InstrumentTest() {
    automation.clear();
    z = std::make_unique<Zelvane>(InstanceOptions{""});
    z->SetHostLink(this);
  }

  void Render(int frames = 64) {
    std::vector<float> l(static_cast<std::size_t>(frames)), r(static_cast<std::size_t>(frames));
    float* out[2] = {l.data(), r.data()};
    z->Process(out, frames);
  }

  std::unique_ptr<Zelvane> z;
};
