/*
 * Keeps a proxy's value in step with its timeline owner. Every read fetches the value from the
 * owner and stores it, and every change the proxy's own listener part hears is written back.
 */
#include "params/zparam.h"

#include "params/parameter_host.h"

ZParam::~ZParam() = default;

void ZParam::Init(TimelineEditOwner& owner, int group, int index, float start, float end,
                  int type) {
  editOwner_ = &owner;
  group_ = group;
  index_ = index;
  Parameter::Init(std::string(), start, end, type, 1, kLinear);
  // The base Init runs first, so the host files the proxy under storage kind 1.
  owner.proxyHost().AddParameter(this);
  Subscribe(selfListener());
}

float ZParam::FetchValue() const {
  if (editOwner_ == nullptr) return GetValue();
  float v = editOwner_->ReadProxyValue(*this);
  if (GetType() == kInteger) v = RoundHalfUp(v);
  StoreValue(v);
  return v;
}

float ZParam::GetNormalized() const { return Normalize(FetchValue()); }

void ZParam::NotifyListeners() {
  const float v = FetchValue();
  told_.store(v, std::memory_order_relaxed);
  NotifyAllBut(v, selfListener());
}

// told_ starts as NaN, which equals nothing, so the first call always notifies.
void ZParam::NotifyIfChanged() {
  // A type switched between stepped and continuous tells through
  // NotifyListeners itself, whatever the value.
  if (FetchValue() != told_.load(std::memory_order_relaxed)) NotifyListeners();
}

void ZParam::ParameterChanged(float value, Parameter* /*which*/) {
  if (editOwner_ != nullptr) editOwner_->WriteProxyValue(*this, value);
}
