// A single adjustable value inside a range, with a name, change listeners, an
// optional modulation input and the value at the end of the previous block.
// Thread: values are atomics (relaxed): written by the user-interface thread,
// the host and MIDI learn, read by the audio thread. Listener lists are
// changed only while no other thread notifies (construction, editor set-up).
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "params/next_buffer_listener.h"
#include "params/value_display.h"

class Parameter;
class ParameterHost;
class MidiLearnManager;

class ParamUpdateListener {
 public:
  virtual ~ParamUpdateListener() = default;
  virtual void ParameterChanged(float value, Parameter* which) = 0;
};

// Told when the user starts and ends one edit of a parameter (a drag, a
// click, a wheel step), so that a host can group the changes in between.
class ParameterGestureSink {
 public:
  virtual ~ParameterGestureSink() = default;
  virtual void GestureBegan(Parameter& which) = 0;
  virtual void GestureEnded(Parameter& which) = 0;
};

class ModulationTarget {
 public:
  virtual ~ModulationTarget() = default;
  virtual void ModulationTargetHook() {}
};

// The modulation signal of one block for a parameter.
struct ParameterModulationInput {
  static constexpr int kCapacity = 128;
  std::atomic<bool> active{false};  // first: read with the value, buffer[0] just after
  std::array<float, kCapacity> buffer{};
};

// A parameter's range and kind as a value, which clamps as the parameter
// does: a copy kept where the audio thread reads it saves fetching the
// parameter itself.
struct ParameterBounds {
  float start = 0.0f;
  float end = 1.0f;
  bool integer = false;
  // NaN becomes the start; an integer is rounded half up; then into range.
  float RoundAndClamp(float v) const;
};

class Parameter : public ModulationTarget, public NextBufferListener {
 public:
  enum Type { kContinuous = 0, kInteger = 1 };
  enum Curve { kLinear = 0, kCubic = 1 };
  static constexpr std::size_t kMaxNameLength = 255;  // 256 bytes with the zero

  Parameter() = default;
  Parameter(std::string name, float start, float end, int type = kContinuous,
            int storageKind = 1, int curve = kLinear);
  ~Parameter() override = default;
  Parameter(const Parameter&) = delete;
  Parameter& operator=(const Parameter&) = delete;

  // Sets name, range, type, storage kind and curve; value, previous value
  // and initial value become the start.
  void Init(std::string name, float start, float end, int type = kContinuous, int storageKind = 1,
            int curve = kLinear);

  virtual int GetType() const { return type_.load(std::memory_order_relaxed); }
  virtual bool IsContinuous() const { return GetType() == kContinuous; }
  virtual bool IsInteger() const { return GetType() == kInteger; }
  virtual float GetValue() const;
  virtual void CopyFrom(const Parameter& other) { SetValue(other.GetValue()); }
  virtual float SetValue(float v) { return SetValue(v, nullptr); }
  // Rounds, clamps, moves the old value into previous and notifies every
  // listener but source, even when the value did not change.
  virtual float SetValue(float v, ParamUpdateListener* source);
  virtual bool GetBool() const { return GetValue() >= 0.5f; }
  virtual void SetBool(bool b);
  virtual int GetIntValue() const { return static_cast<int>(GetValue()); }
  virtual int GetStorageKind() const { return storageKind_; }
  virtual const std::string& GetName() const { return name_; }
  virtual bool HasName(const std::string& text) const { return GetName() == text; }
  virtual float GetMinimum() const { return start_; }
  virtual float GetMaximum() const { return end_; }
  virtual float GetRange() const { return end_ - start_; }
  virtual bool IsAscending() const { return ascending_; }
  virtual void NotifyListeners();
  // Notifies (all but source) only when the value changes; previous value
  // stays. Answers the normalised value held afterwards.
  virtual float SetNormalized(float n, ParamUpdateListener* source);
  virtual float GetNormalized() const { return Normalize(GetValue()); }
  virtual float Denormalize(float n) const;
  virtual float Normalize(float v) const;

  // The host's setParameter: SetValue (Denormalize (n), source), source being
  // the automation listener. Goes through the virtuals so that derived
  // parameters get their own SetValue.
  virtual void SetFromHost(float n, ParamUpdateListener* source);

  // The value a reader sees through any kind of parameter: a bridge's
  // target's, an edit proxy's value at the edit time.
  virtual float CurrentValue() const { return GetValue(); }
  // The value the parameter has in the reset patch, which a control's
  // double click restores; the start until stamped.
  virtual float GetInitialValue() const { return initial_; }
  void SetInitialValue(float v) { initial_ = v; }
  // Takes the value now held as the initial value.
  virtual void StampInitialValue() { initial_ = CurrentValue(); }
  // A short unit shown after the value ("Hz", "st"); empty when the value
  // has none. Not part of patches.
  virtual const std::string& GetDisplayUnit() const { return unit_; }
  void SetDisplayUnit(std::string unit) { unit_ = std::move(unit); }
  // A value as the user reads it, in the editor and in the host alike: the
  // formatter's text and unit when one is set; otherwise "On" or "Off" for
  // a switch (an integer from 0 to 1), a whole number for other integer
  // parameters and decimals by the span of the range, with the display unit.
  virtual ValueDisplay Display(float value) const;
  // The value held now (CurrentValue).
  ValueDisplay Display() const { return Display(CurrentValue()); }
  // Set once, before the parameter is used.
  void SetFormatter(ValueFormatter formatter) { formatter_ = std::move(formatter); }

  // A user's edit of this parameter starts: tells the gesture sink, if any.
  // Answers the parameter whose EndGesture ends it (a bridge answers its
  // target's, so a retarget meanwhile cannot unpair them), or null.
  virtual Parameter* BeginGesture();
  void EndGesture();
  // Set once, before the parameter is used (the automation server's).
  void SetGestureSink(ParameterGestureSink* sink) { gestureSink_ = sink; }

  float RoundAndClamp(float v) const { return bounds().RoundAndClamp(v); }
  ParameterBounds bounds() const { return {start_, end_, GetType() == kInteger}; }
  static float RoundHalfUp(float v);

  void AfterBlock() override { previous_.store(value_.load(std::memory_order_relaxed), std::memory_order_relaxed); }

  float rawValue() const { return value_.load(std::memory_order_relaxed); }
  float previousValue() const { return previous_.load(std::memory_order_relaxed); }
  const std::string& groupPrefix() const { return groupPrefix_; }
  void SetGroupPrefix(std::string prefix);
  void SetName(std::string name);
  void SetType(int type) { type_.store(type, std::memory_order_relaxed); }
  void SetCurve(int curve) { curve_.store(curve, std::memory_order_relaxed); }
  int curve() const { return curve_.load(std::memory_order_relaxed); }
  void SetStorageKind(int kind) { storageKind_ = kind; }
  void SetRange(float start, float end);
  void SetOwnerAppliesModulation(bool b) { ownerAppliesModulation_ = b; }
  ParameterHost* owner() const { return owner_; }
  void SetOwner(ParameterHost* owner) { owner_ = owner; }
  MidiLearnManager* learnManager() const { return learnManager_; }
  void SetLearnManager(MidiLearnManager* m) { learnManager_ = m; }
  ParameterModulationInput& modulationInput() { return modulation_[0]; }
  // The name as the host sees it: "prefix : name", or the bare name.
  std::string HostName() const;

  // Listeners may come and go on one thread while another notifies: each
  // notification works on a copy of the list taken under a short lock.
  void Subscribe(ParamUpdateListener* l);
  void Unsubscribe(ParamUpdateListener* l);
  // Unsubscribe, then wait until notifications running on other threads
  // have ended, so l may be destroyed at once. Never call it while holding
  // a lock a listener of this parameter may take.
  void UnsubscribeAndWait(ParamUpdateListener* l);
  std::vector<ParamUpdateListener*> listeners() const;

 protected:
  void NotifyAllBut(float value, ParamUpdateListener* source);
  // const: an edit proxy refreshes the value it holds while answering a read.
  void StoreValue(float v) const { value_.store(v, std::memory_order_relaxed); }
  void StorePrevious(float v) { previous_.store(v, std::memory_order_relaxed); }

 private:
  // What the audio thread reads comes first, so that reading a value (and
  // whether it is modulated) from a parameter out of the cache costs one
  // fetch, not three: voices read many when a note starts.
  mutable std::atomic<float> value_{0.0f};
  std::atomic<float> previous_{0.0f};
  float end_ = 1.0f;
  float start_ = 0.0f;
  std::atomic<int> type_{kContinuous};
  std::atomic<int> curve_{kLinear};
  bool ascending_ = true;
  bool ownerAppliesModulation_ = false;
  std::array<ParameterModulationInput, 1> modulation_;
  float initial_ = 0.0f;
  int storageKind_ = 1;
  std::string name_;
  std::string groupPrefix_;
  std::string unit_;
  ValueFormatter formatter_;
  ParameterGestureSink* gestureSink_ = nullptr;
  ParameterHost* owner_ = nullptr;
  mutable std::mutex listenersLock_;
  std::vector<ParamUpdateListener*> listeners_;
  std::atomic<int> notifying_{0};  // notifications in progress, on any thread
  MidiLearnManager* learnManager_ = nullptr;
};
