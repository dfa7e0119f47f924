// A per-block breakpoint list as its readers see it: a list, or one set of
// values held from the block start (time 0) to its end, read in place where
// it lies (a timeline line's last breakpoint) instead of copied twice into a
// list of its own.
// Thread: as the list or line it reads.
#pragma once

#include "engine/envelope/envelope.h"

class WindowView {
 public:
  WindowView(const Envelope& list) : list_(&list) {}  // NOLINT: a list is a view of itself
  // values stay where they are while the view is read.
  WindowView(const float* values, float end) : held_(values), end_(end) {}

  bool held() const { return list_ == nullptr; }
  int size() const { return list_ != nullptr ? list_->size() : 2; }
  bool empty() const { return size() == 0; }
  float time(int i) const { return list_ != nullptr ? (*list_)[i].time : i == 0 ? 0.0f : end_; }
  const float* values(int i) const { return list_ != nullptr ? (*list_)[i].values.data() : held_; }

  // Writes the view into out, as the list it stands for (out's width kept).
  void CopyTo(Envelope& out) const {
    if (list_ != nullptr) {
      out.CopyFrom(*list_);
      return;
    }
    out.Clear();
    for (int i = 0; i < 2; ++i) {
      Breakpoint& p = out.AppendToFill(time(i));
      std::copy_n(held_, p.values.size(), p.values.begin());
    }
  }

 private:
  const Envelope* list_ = nullptr;
  const float* held_ = nullptr;
  float end_ = 0.0f;
};
