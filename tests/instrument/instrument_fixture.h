// An instrument made in the test program, with a host callback that records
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
struct RecordingHost {
  struct Automation {
    int index;
    float value;
  };
  struct Edit {
    vst2::VstInt32 opcode;  // audioMasterAutomate, audioMasterBeginEdit or audioMasterEndEdit
    int index;
    bool operator==(const Edit&) const = default;
  };
  static inline std::vector<Automation> automation;
  static inline std::vector<Edit> edits;
  static inline bool recordEdits = false;   // the log grows: not while a test counts allocations
  static inline std::mutex automationLock;  // hosts report from any thread
  static inline std::recursive_mutex* watchLock = nullptr;
  static inline int calledUnderLock = 0;

  static vst2::VstIntPtr Host(vst2::AEffect*, vst2::VstInt32 opcode, vst2::VstInt32 index,
                              vst2::VstIntPtr, void*, float opt) {
    if (opcode == vst2::audioMasterVersion) return 2400;
    if (opcode == vst2::audioMasterAutomate || opcode == vst2::audioMasterBeginEdit ||
        opcode == vst2::audioMasterEndEdit) {
      {
        std::lock_guard lock(automationLock);
        if (opcode == vst2::audioMasterAutomate) automation.push_back({index, opt});
        if (recordEdits) edits.push_back({opcode, index});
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
    return 0;
  }
};

class InstrumentTest : public ::testing::Test, protected RecordingHost {
 protected:
  InstrumentTest() {
    automation.clear();
    z = std::make_unique<Zelvane>(Host, InstanceOptions{""});
  }

  void Render(int frames = 64) {
    std::vector<float> l(static_cast<std::size_t>(frames)), r(static_cast<std::size_t>(frames));
    float* out[2] = {l.data(), r.data()};
    z->processReplacing(nullptr, out, frames);
  }

  std::unique_ptr<Zelvane> z;
};
