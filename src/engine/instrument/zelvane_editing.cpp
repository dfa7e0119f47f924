// The instrument's parameter reactions and the editing of the selected
// voice: bridges, edit proxies, multiple selections, freeze position.
#include <algorithm>
#include <cmath>

#include "engine/instrument/zelvane.h"

// Each branch reacts to one parameter only, and writes made here can call back into this method
// for another parameter, so every branch must settle after at most one further pass.
void Zelvane::ParameterChanged(float /*value*/, Parameter* which) {
  InstrumentEditor* ed = editor();
  if (which == &enabled_) {
    if (!enabled_.GetBool()) CutAllNotes();
  } else if (which == &keyMode_) {
    // The exchange records the new mode. Notes are cut only when it differs from the mode the
    // sounding notes started in, so a mode that is sent again unchanged leaves them playing.
    if (keyModeInForce_.exchange(keyMode_.GetIntValue()) != keyMode_.GetIntValue()) CutAllNotes();
    // Polyphonic mode (0) allows as many notes as the polyphony parameter; both other modes allow
    // one.
    activeNoteLimit_ = keyMode_.GetIntValue() == 0 ? polyphony_.GetIntValue() : 1;
  } else if (which == &polyphony_) {
    activeNoteLimit_ = polyphony_.GetIntValue();
  } else if (which == &bridge(5)) {
    SetProxySteps(4, 1, bridge(5).GetBool());
  } else if (which == &bridge(6)) {
    SetProxySteps(4, 4, bridge(6).GetBool());
  } else if (which == &filter1_.cutoff()) {
    // This branch and the next keep filter 1's cutoff at or below filter 2's. Moving either one
    // past the other drags the other along, and the nested call then finds the pair ordered and
    // does nothing.
    if (filter1_.cutoff().GetValue() > filter2_.cutoff().GetValue()) {
      filter2_.cutoff().SetValue(filter1_.cutoff().GetValue());
    }
  } else if (which == &filter2_.cutoff()) {
    if (filter2_.cutoff().GetValue() < filter1_.cutoff().GetValue()) {
      filter1_.cutoff().SetValue(filter2_.cutoff().GetValue());
    }
  } else if (which == &freezePosition_) {
    FreezePositionChanged();
  } else if (which == &multipleSelectionMode_) {
    // The guard keeps the timeline refresh from running the reactions meant for user edits.
    GuardScope guard(*this);
    if (ed != nullptr) ed->RefreshTimeline();
  } else if (which == &bridge(13) || which == &timeFreeze_) {
    if (ed != nullptr) ed->RefreshPage();
  }
}

void Zelvane::SetProxySteps(int line, int index, bool stepped) {
  ZParam* p = FindProxy(line, index);
  if (p == nullptr) return;
  // Stepped proxies get integer type with a linear curve; smooth ones get continuous type with a
  // cubic curve. Listeners are told so their controls redraw with the new stepping.
  p->SetType(stepped ? Parameter::kInteger : Parameter::kContinuous);
  p->SetCurve(stepped ? Parameter::kLinear : Parameter::kCubic);
  p->NotifyListeners();
}

void Zelvane::FreezePositionChanged() {
  // A write that the instrument made itself (the guard is raised) returns here, so the write-back
  // below cannot start another pass.
  if (!timeFreeze_.GetBool() || editorGuard_) return;
  const float longest = voiceSettings(selectedVoice()).LongestLine();
  // The normalised position is scaled by the selected voice's longest line and rounded. The
  // position is then rewritten as t over that length. For example, with a longest line of 7 and a
  // position of 0.5, the product 3.5 is rounded to a whole time t, and the stored position becomes
  // t/7.
  const float t = std::max(0.0f, Parameter::RoundHalfUp(freezePosition_.GetValue() * longest));
  SetEditTime(t);
  {
    GuardScope guard(*this);
    freezePosition_.SetValue(longest > 0.0f ? t / longest : 0.0f);
  }
  if (editor() != nullptr) editor()->RefreshTimeline();
}

ZParam* Zelvane::FindProxy(int line, int index) {
  for (ZParam& p : proxies_) {
    if (p.group() == line && p.index() == index) return &p;
  }
  return nullptr;
}

void Zelvane::SelectVoice(int k) {
  // Automation is deferred before the locks are taken, so the host is never called while the block
  // mutex is held.
  DeferredAutomation deferred(*this);
  EditLock lock(*this);
  k = std::clamp(k, 0, kVoices - 1);
  selectedVoice_ = k;
  // Each bridge is pointed at the setting that kBridgeTargets lists for it in the new voice. For
  // example, bridge 5 (index 4) follows setting 6.
  for (int i = 0; i < kBridges; ++i) {
    bridges_[static_cast<std::size_t>(i)].SetTarget(
        &voiceSettings(k).setting(kBridgeTargets[static_cast<std::size_t>(i)]));
  }
  if (InstrumentEditor* ed = editor()) {
    {
      GuardScope guard(*this);
      ed->IdleRefresh();
      NotifyParameters(1, false);
      // The bridges are no parameters of the instrument's own, yet their
      // controls must show the newly selected voice too.
      for (BridgeParameter& b : bridges_) b.NotifyListeners();
    }
    if (ed->IsSynthPageShowing()) ed->ClearTimelineSelection();
  }
  // The multiple selection belonged to the old voice's lines. Dropping it also zeroes the relative
  // offsets.
  SetMultipleSelection(nullptr);
}

void Zelvane::SetCurrentTime(float t) {
  // NaN or infinite times fall back to 0. The edit time is truncated, but the freeze position
  // below uses t as given.
  if (!std::isfinite(t)) t = 0.0f;
  SetEditTime(std::max(0.0f, std::trunc(t)));
  float longest = 0.0f;
  {
    std::lock_guard edit(editMutex_);  // the lines may be changing under a load
    longest = voiceSettings(selectedVoice()).LongestLine();
  }
  GuardScope guard(*this);
  freezePosition_.SetValue(longest > 0.0f ? t / longest : 0.0f);
}

void Zelvane::NotifyEditProxies() {
  GuardScope guard(*this);
  for (ZParam& p : proxies_) p.NotifyIfChanged();
}

float Zelvane::ReadEditedValue(int voice, int line, int index) {
  std::lock_guard lock(mutex());
  const EventEnvelope& l = voiceSettings(voice).line(line);
  // Out-of-range value indices read as 0 instead of indexing past the line's values.
  if (index < 0 || index >= l.valuesPerPoint()) return 0.0f;
  std::array<float, 23> values{};
  int hint = 0;
  // The line is evaluated at the edit time into a 23-slot buffer, matching the per-line size of
  // the offset table.
  l.Evaluate(editTime(), hint, values.data());
  return values[static_cast<std::size_t>(index)];
}

bool Zelvane::WriteEditedValue(int voice, int line, int index, float value) {
  EditLock lock(*this);
  // While a playing note is animated without time freeze, the cursor moves, so nothing is written.
  if (EditingLocked()) return false;
  EventEnvelope& l = voiceSettings(voice).line(line);
  if (index < 0 || index >= l.valuesPerPoint()) return false;
  const float t = editTime();
  int found = -1;
  // The scan relies on points being ordered by time. It stops at the first point later than t, so
  // only an exact time match counts as found.
  for (int i = 0; i < l.size() && l[i].time <= t; ++i) {
    if (l[i].time == t) {
      found = i;
      break;
    }
  }
  const bool inserted = found < 0;
  if (inserted) {
    int hint = 0;
    found = l.Insert(t, true, hint);
  }
  // Whether the point was found or freshly inserted, only the one value index changes; the point's
  // other values stay as they were.
  l[found].values[static_cast<std::size_t>(index)] = value;
  return inserted;
}

void Zelvane::WriteSelectionValue(int line, int index, float value, ZParam& proxy) {
  EditLock lock(*this);
  if (selection_ == nullptr) return;
  EventEnvelope& l = voiceSettings(selectedVoice()).line(line);
  if (index < 0 || index >= l.valuesPerPoint()) return;
  auto selected = [&](auto&& f) {
    for (const PointSelection::Point& p : selection_->points) {
      if (p.line == line && p.index >= 0 && p.index < l.size()) {
        f(l[p.index].values[static_cast<std::size_t>(index)]);
      }
    }
  };
  // Mode 2 is absolute: every selected point of this line takes the proxy's value.
  if (multipleSelectionMode_.GetIntValue() == 2) {
    selected([&](float& v) { v = value; });
    return;
  }
  const float lo = std::min(proxy.GetMinimum(), proxy.GetMaximum());
  const float hi = std::max(proxy.GetMinimum(), proxy.GetMaximum());
  const float range = proxy.GetRange();
  // A proxy with zero range cannot be normalised into a move, so nothing is written.
  if (range == 0.0f) return;
  float& offset = selectionOffsets_[static_cast<std::size_t>(line)][static_cast<std::size_t>(index)];
  // Relative mode maps the control's centre (0.5) to "no move". The offset holds how far the
  // selection has already moved, so d is only the new part. Example: range 10, offset 0, control
  // at 0.7 gives d = 2. If a selected value sits at 9 with hi 10, d shrinks to 1 and the offset
  // becomes 0.1. The same control position later gives (0.7 − 0.5 − 0.1) × 10 = 1.
  float d = (proxy.Normalize(value) - 0.5f - offset) * range;
  // Move the whole selection only as far as its outermost value may go.
  selected([&](float& v) {
    if (v + d > hi) d = hi - v;
    if (v + d < lo) d = lo - v;
  });
  // The offset records the clamped move, so the control reads back where the selection actually
  // went.
  offset += d / range;
  selected([&](float& v) { v += d; });
}

void Zelvane::SetMultipleSelection(const PointSelection* selection) {
  std::lock_guard edit(editMutex_);
  selection_ = selection;
  // Offsets belong to one selection, so every new or cleared selection starts from centre.
  for (auto& line : selectionOffsets_) line.fill(0.0f);
}

float Zelvane::ReadProxyValue(const ZParam& proxy) {
  std::lock_guard edit(editMutex_);  // the selection and its offsets
  // In relative mode with several points selected, the control shows centre plus the accumulated
  // offset rather than a point's value.
  if (SelectionActive() && multipleSelectionMode_.GetIntValue() == 1) {
    const float offset = selectionOffset(proxy.group(), proxy.index());
    return proxy.Denormalize(offset + 0.5f);
  }
  return ReadEditedValue(selectedVoice(), proxy.group(), proxy.index());
}

void Zelvane::WriteProxyValue(ZParam& proxy, float value) {
  std::lock_guard edit(editMutex_);
  if (SelectionActive()) {
    // Mode 0 leaves a multiple selection alone.
    if (multipleSelectionMode_.GetIntValue() != 0) {
      WriteSelectionValue(proxy.group(), proxy.index(), value, proxy);
      if (editor() != nullptr) editor()->RefreshTimeline();
    }
    return;
  }
  // The timeline is refreshed only when a breakpoint was inserted, because only then did the
  // line's points change.
  if (WriteEditedValue(selectedVoice(), proxy.group(), proxy.index(), value) && editor() != nullptr) {
    editor()->RefreshTimeline();
  }
}

void Zelvane::SetPatchName(std::string name) {
  std::lock_guard edit(editMutex_);  // a state save may be reading it
  patchName_ = std::move(name);
  if (editor() != nullptr) editor()->UpdatePatchName();
}

void Zelvane::SetRoutingSource(int layer, int row, int id) {
  EditLock lock(*this);
  // The sixth pad's Y row has no settings row: its assignment record keeps it.
  if (row < VoiceSettings::kRoutingRows) voiceSettings(layer).routing(row).sourceOutput = id;
  EachRouting(layer, [&](RoutingTable& t) { t.SetSource(row, id); });
}

void Zelvane::SetRoutingTarget(int layer, int row, int id) {
  EditLock lock(*this);
  if (row < VoiceSettings::kRoutingRows) {
    ModRouting& r = voiceSettings(layer).routing(row);
    r.targetInput = id;
    // Target ids below 7 are flagged as voice targets; a cleared target (-1) is flagged the same
    // way.
    r.voiceTarget = id < 7;
  }
  EachRouting(layer, [&](RoutingTable& t) { t.SetTarget(row, id); });
}

void Zelvane::SetRoutingEnabled(int layer, int row, bool on) {
  EditLock lock(*this);
  if (row < VoiceSettings::kRoutingRows) voiceSettings(layer).routing(row).enabled = on;
  EachRouting(layer, [&](RoutingTable& t) { t.row(row).enabled = on; });
}

void Zelvane::ClearRoutings(int layer) {
  EditLock lock(*this);
  for (int row = 0; row < RoutingTable::kMatrixRows; ++row) {
    // Both calls take the edit lock again, which works because both mutexes are recursive.
    SetRoutingSource(layer, row, -1);
    SetRoutingTarget(layer, row, -1);
    voiceSettings(layer).routing(row).enabled = true;
    EachRouting(layer, [&](RoutingTable& t) { t.row(row).enabled = true; });
  }
}

void Zelvane::SetPadAssignment(int k, int axis, bool assigned, int voice, int target) {
  EditLock lock(*this);
  // Each pad has two adjacent rows after the first perform row. For example, pad 2's Y axis is row
  // kFirstPerformRow + 5.
  const int row = RoutingTable::kFirstPerformRow + 2 * k + axis;
  auto forLayers = [](int choice, auto&& f) {
    for (int layer = 0; layer < kVoices; ++layer) {
      // A choice of 4 applies to all four layers; any other choice applies to that layer alone.
      if (choice == 4 || choice == layer) f(layer);
    }
  };
  auto enable = [&](int layer, bool on) {
    if (row < VoiceSettings::kRoutingRows) {
      ModRouting& r = voiceSettings(layer).routing(row);
      r.enabled = on;
      r.amount = 1.0f;
      r.amountFromLine = false;
    }
    EachRouting(layer, [&](RoutingTable& t) {
      ModRouting& r = t.row(row);
      r.enabled = on;
      r.amount = 1.0f;
      r.amountFromLine = false;
    });
  };
  PerformModSource::Assignment& a = performSource(k).assignment(axis);
  // The rows of the previous assignment are disabled first, so moving a pad to another layer does
  // not leave the old routing live.
  if (a.assigned) forLayers(a.voice, [&](int layer) { enable(layer, false); });
  a = {assigned, voice, target};
  if (!assigned) return;
  forLayers(voice, [&](int layer) {
    enable(layer, true);
    // X axes use sources 2 + k and Y axes use 6 + k; for example, pad 1 gives sources 3 and 7.
    SetRoutingSource(layer, row, axis == 0 ? 2 + k : 6 + k);
    SetRoutingTarget(layer, row, target);
  });
}

bool Zelvane::AnimatingNote() const {
  return animatedNote_ != nullptr && editor() != nullptr && animationEnabled_.GetBool();
}

bool Zelvane::EditingLocked() const { return AnimatingNote() && !timeFreeze_.GetBool(); }

void Zelvane::SetCategory(std::string name) {
  std::lock_guard edit(editMutex_);
  category_ = std::move(name);
}
