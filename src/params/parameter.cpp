/*
 * Holds a parameter's value together with its range, curve and names, converts between plain and
 * normalised values, and passes every change to the subscribed listeners. SetValue rounds and
 * clamps, stores the previous value, stores the new one, then calls NotifyAllBut. NotifyAllBut
 * copies the listener list under its lock and calls each listener without the lock held.
 * notifying_ and a per-thread stack of the parameters being notified let UnsubscribeAndWait wait
 * for other threads' notifications without waiting on its own.
 */
#include "params/parameter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>

Parameter::Parameter(std::string name, float start, float end, int type, int storageKind,
                     int curve) {
  Init(std::move(name), start, end, type, storageKind, curve);
}

void Parameter::Init(std::string name, float start, float end, int type, int storageKind,
                     int curve) {
  SetName(std::move(name));
  SetType(type);
  storageKind_ = storageKind;
  SetCurve(curve);
  SetRange(start, end);
  StoreValue(start);
  // The value, the previous value and the initial value all begin at start, which need not be the
  // lower end: with start 10 and end 0 the parameter begins at 10.
  StorePrevious(start);
  initial_ = start;
}

void Parameter::SetRange(float start, float end) {
  start_ = start;
  end_ = end;
  // A range may run downward: with start 1 and end 0, ascending_ is false.
  ascending_ = end >= start;
}

void Parameter::SetName(std::string name) {
  if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
  name_ = std::move(name);
}

void Parameter::SetGroupPrefix(std::string prefix) {
  if (prefix.size() > kMaxNameLength) prefix.resize(kMaxNameLength);
  groupPrefix_ = std::move(prefix);
}

std::string Parameter::HostName() const {
  if (groupPrefix_.empty()) return GetName();
  return groupPrefix_ + " : " + GetName();
}

ValueDisplay Parameter::Display(float value) const {
  if (formatter_) return formatter_(value);
  // An integer parameter over 0..1 is shown as a switch. Other integers are shown as whole
  // numbers, and everything else as decimals formatted with the span max - min.
  if (GetType() == kInteger && GetMinimum() == 0.0f && GetMaximum() == 1.0f) {
    return value_format::Switch()(value);
  }
  if (GetType() == kInteger) return {value_format::Whole(value), GetDisplayUnit()};
  return {value_format::Decimal(value, GetMaximum() - GetMinimum()), GetDisplayUnit()};
}

float Parameter::RoundHalfUp(float v) {
  // Fraction dropped toward zero, then up by one when at least half remains:
  // positive halves round up, negative values are truncated.
  const float r = std::trunc(v);
  // For example, 2.5 gives 3, 2.4 gives 2, and -2.7 gives -2.
  return (v - r >= 0.5f) ? r + 1.0f : r;
}

float ParameterBounds::RoundAndClamp(float v) const {
  if (std::isnan(v)) v = start;  // a NaN from a host or file never reaches the DSP
  if (integer) v = Parameter::RoundHalfUp(v);
  // For a downward range the bounds are swapped, because std::clamp needs the low bound first.
  if (end >= start) return std::clamp(v, start, end);
  return std::clamp(v, end, start);
}

float Parameter::GetValue() const {
  const float v = rawValue();
  const auto& input = modulation_[0];
  // Modulation applies only when the owner does not apply it itself and the first input is active.
  // The stored value is then scaled by the first sample of that input's buffer: 0.8 with 0.5 reads
  // 0.4. rawValue stays unmodulated.
  if (!ownerAppliesModulation_ && input.active.load(std::memory_order_relaxed)) {
    return v * input.buffer[0];
  }
  return v;
}

float Parameter::SetValue(float v, ParamUpdateListener* source) {
  const float clamped = RoundAndClamp(v);
  // The previous value is stored and listeners are told even when the value does not change.
  // SetNormalized skips both when nothing changes.
  StorePrevious(rawValue());
  StoreValue(clamped);
  NotifyAllBut(clamped, source);
  return clamped;
}

void Parameter::SetBool(bool b) {
  StorePrevious(rawValue());
  StoreValue(b ? 1.0f : 0.0f);
  NotifyAllBut(rawValue(), nullptr);
}

void Parameter::NotifyListeners() { NotifyAllBut(rawValue(), nullptr); }

namespace {

// The parameters this thread is notifying for, innermost last: a listener
// that unsubscribes from one of them must not wait for itself.
struct NotifyStack {
  static constexpr int kDepth = 32;
  std::array<const Parameter*, kDepth> items{};
  int size = 0;
  int Count(const Parameter* p) const {
    int n = 0;
    for (int i = 0; i < size && i < kDepth; ++i) n += items[static_cast<std::size_t>(i)] == p;
    return n;
  }
};
thread_local NotifyStack notifyStack;

}  // namespace

void Parameter::NotifyAllBut(float value, ParamUpdateListener* source) {
  // Copied in pieces onto the stack, so notifying never allocates and no
  // lock is held while a listener runs (listeners set other parameters).
  constexpr std::size_t kPiece = 128;
  std::array<ParamUpdateListener*, kPiece> copy;
  // The count is raised before any listener runs, so an UnsubscribeAndWait on another thread waits
  // for this pass.
  notifying_.fetch_add(1, std::memory_order_acq_rel);
  // size grows even beyond kDepth so the decrement below stays paired, while Count reads at most
  // kDepth entries.
  if (notifyStack.size < NotifyStack::kDepth) notifyStack.items[static_cast<std::size_t>(notifyStack.size)] = this;
  ++notifyStack.size;
  for (std::size_t from = 0;; from += kPiece) {
    std::size_t n = 0;
    {
      std::lock_guard lock(listenersLock_);
      if (from >= listeners_.size()) break;
      n = std::min(kPiece, listeners_.size() - from);
      std::copy_n(listeners_.begin() + static_cast<std::ptrdiff_t>(from), n, copy.begin());
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (copy[i] != source) copy[i]->ParameterChanged(value, this);
    }
    // A short piece means the list has ended. A full piece loops to look for more listeners.
    if (n < kPiece) break;
  }
  --notifyStack.size;
  notifying_.fetch_sub(1, std::memory_order_acq_rel);
}

float Parameter::SetNormalized(float n, ParamUpdateListener* source) {
  const float v = RoundAndClamp(Denormalize(n));
  // The comparison is made after rounding and clamping, so resending the same value tells no one.
  // The result is the normalised position actually stored.
  if (v != rawValue()) {
    StoreValue(v);
    NotifyAllBut(v, source);
  }
  return GetNormalized();
}

float Parameter::Denormalize(float n) const {
  double x = n;
  // With the cubic curve, n = 0.5 gives x = 0.125, so a range of 0..100 reads 12.5 at the middle
  // of the control.
  if (curve() == kCubic) x = x * x * x;
  return static_cast<float>(static_cast<double>(start_) +
                            (static_cast<double>(end_) - static_cast<double>(start_)) * x);
}

float Parameter::Normalize(float v) const {
  float n = (v - start_) / (end_ - start_);
  // This is the inverse of Denormalize: 12.5 in 0..100 gives 0.125, whose cube root is 0.5. The
  // result is not clamped.
  if (curve() == kCubic) n = std::pow(n, 1.0f / 3.0f);
  return n;
}

Parameter* Parameter::BeginGesture() {
  if (gestureSink_ != nullptr) gestureSink_->GestureBegan(*this);
  return this;
}

void Parameter::EndGesture() {
  if (gestureSink_ != nullptr) gestureSink_->GestureEnded(*this);
}

void Parameter::SetFromHost(float n, ParamUpdateListener* source) {
  // The source passes straight through, so a host caller that passes its own listener is not told
  // of its own change.
  SetValue(Denormalize(n), source);
}

void Parameter::Subscribe(ParamUpdateListener* l) {
  std::lock_guard lock(listenersLock_);
  listeners_.push_back(l);
}

void Parameter::Unsubscribe(ParamUpdateListener* l) {
  std::lock_guard lock(listenersLock_);
  auto it = std::find(listeners_.begin(), listeners_.end(), l);
  if (it != listeners_.end()) listeners_.erase(it);
}

void Parameter::UnsubscribeAndWait(ParamUpdateListener* l) {
  Unsubscribe(l);
  // Notifications of this parameter that this thread is inside are not waited for, since they
  // could never finish. For example, a listener that unsubscribes during its own callback sees
  // notifying_ at 1 and own at 1, and returns at once.
  const int own = notifyStack.Count(this);
  while (notifying_.load(std::memory_order_acquire) > own) std::this_thread::yield();
}

std::vector<ParamUpdateListener*> Parameter::listeners() const {
  std::lock_guard lock(listenersLock_);
  // Returns a copy taken under the lock, so the caller can iterate it while listeners are added or
  // removed.
  return listeners_;
}
