// The display's state: view and scale, caches, current time, selection
// hand-over and the two timers. Mouse handling and painting have files of
// their own.
#include "editor/events_display.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "editor/synth_page_link.h"
#include "engine/instrument/zelvane.h"

EventsDisplay::EventsDisplay() { rescale_.Init("Rescale", 0.0f, 1.0f, Parameter::kInteger); }

EventsDisplay::~EventsDisplay() {
  StopTimer(RefreshContext());
  StopTimer(AutoScrollContext());
  // The instrument must not keep reading pairs that go with us.
  if (z_ != nullptr && selectionHanded_) z_->SetMultipleSelection(nullptr);
}

void EventsDisplay::Create(gui::Window* page, Zelvane* z, SynthPageLink* link) {
  z_ = z;
  link_ = link;
  gui::Window::Create(page, kWidth, kHeight, kX, kY);
  Refresh(false);
  StartTimer(RefreshContext(), kRefreshMs);
}

bool EventsDisplay::TempoSync() const { return z_ != nullptr && z_->bridge(13).GetBool(); }

float EventsDisplay::CurrentTime() const { return z_ != nullptr ? z_->editTime() : 0.0f; }

void EventsDisplay::UpdateScale() {
  if (!std::isfinite(viewStart) || viewStart < 0.0f) viewStart = 0.0f;
  if (!std::isfinite(viewEnd) || viewEnd <= viewStart) viewEnd = viewStart + 1.0f;
  pixelsPerUnit_ = static_cast<float>(kAreaWidth) / (viewEnd - viewStart);
}

int EventsDisplay::TimeToX(float t) const {
  const float x = (t - viewStart) * pixelsPerUnit_ + static_cast<float>(kAreaLeft);
  // Far outside the window either way; kept well inside int.
  return static_cast<int>(std::floor(std::clamp(x, -1.0e6f, 1.0e6f)));
}

float EventsDisplay::XToTime(int x) const {
  return std::trunc(static_cast<float>(x - kAreaLeft) / pixelsPerUnit_ + viewStart);
}

float EventsDisplay::SnapTime(float t) const {
  if (z_ == nullptr || !TempoSync() || z_->timeFreeze().GetBool()) return t;
  const double step = static_cast<double>(gridStep_) * kUnitsPerStep;
  const double n = std::floor(static_cast<double>(t) / step + 0.5);
  // A hair over, so a product such as 3 x 14700.0000001 stays on its unit.
  return static_cast<float>(std::trunc(n * step + 1.0e-4));
}

void EventsDisplay::SetGridStep(float step) {
  if (std::isfinite(step) && step > 0.0f) gridStep_ = step;
  Repaint();
}

void EventsDisplay::CacheLines() {
  if (z_ == nullptr) return;
  std::lock_guard lock(z_->editMutex());
  VoiceSettings& voice = z_->voiceSettings(z_->selectedVoice());
  for (int l = 0; l < kLines; ++l) {
    const EventEnvelope& line = voice.line(l);
    std::vector<CachedPoint>& cache = points_[static_cast<std::size_t>(l)];
    cache.clear();
    for (int i = 0; i < line.size(); ++i) {
      cache.push_back({line[i].time, line[i].values.empty() ? 0.0f : line[i].values[0]});
    }
  }
  const LoopRecord& loop = voice.loop();
  loop_ = {loop.on, loop.start, loop.end};
  // The edit proxies may have written into the selected breakpoints.
  if (!selection_->empty()) selection_->Match(voice);
}

EventsDisplay::Shown EventsDisplay::NowShown() const {
  return {CurrentTime(), viewStart, viewEnd, gridStep_, link_ != nullptr && link_->Following(),
          z_ != nullptr && z_->timeFreeze().GetBool(), TempoSync()};
}

void EventsDisplay::Refresh(bool withBowl) {
  UpdateScale();
  // The page refreshes at every idle: only a change is painted.
  const auto previousPoints = points_;
  const LoopView previousLoop = loop_;
  CacheLines();
  const Shown now = NowShown();
  if (points_ != previousPoints || !(loop_ == previousLoop) || !(now == shown_)) {
    shown_ = now;
    Repaint();
  }
  if (withBowl && link_ != nullptr) link_->RepaintBowl();
}

void EventsDisplay::SetCurrentTime(float t) {
  if (z_ == nullptr) return;
  z_->SetCurrentTime(t);
  InstrumentEditor* ed = z_->editor();
  if (ed == nullptr) return;
  if (ed->IsSynthPageShowing()) {
    Zelvane::GuardScope guard(*z_);
    if (link_ != nullptr) link_->RepaintModDisplay();
    Refresh(true);
  }
  // Only the proxies show values that depend on the time; re-notifying the
  // automatable parameters would send the host automation nobody made.
  z_->NotifyEditProxies();
}

void EventsDisplay::ShiftView(float d) {
  if (!std::isfinite(d)) return;
  viewStart += d;
  viewEnd += d;
  if (viewStart < 0.0f) {
    viewEnd -= viewStart;
    viewStart = 0.0f;
  }
  UpdateScale();
}

void EventsDisplay::ScrollToShow(float t) {
  if (t < viewStart) {
    ShiftView(t - viewStart);
  } else if (t > viewEnd) {
    ShiftView(t - viewEnd);
  }
  Refresh(false);
}

void EventsDisplay::KeepCurrentTimeInView() {
  const float t = CurrentTime();
  if (t < viewStart) {
    SetCurrentTime(viewStart);
  } else if (t > viewEnd) {
    SetCurrentTime(viewEnd);
  }
}

void EventsDisplay::HandSelection() {
  if (z_ == nullptr) return;
  std::lock_guard lock(z_->editMutex());
  selection_->Match(z_->voiceSettings(z_->selectedVoice()));
  selectionHanded_ = !selection_->empty();
  z_->SetMultipleSelection(selectionHanded_ ? &selection_->points() : nullptr);
}

void EventsDisplay::ClearSelection() {
  // Taken from the instrument first: then nobody else reads the pairs.
  if (z_ != nullptr) z_->SetMultipleSelection(nullptr);
  selectionHanded_ = false;
  selection_->Clear();
  if (z_ != nullptr) {
    std::lock_guard lock(z_->editMutex());
    selection_->Match(z_->voiceSettings(z_->selectedVoice()));
  }
  if (link_ != nullptr) link_->SelectionChanged(false);
  Repaint();
}

void EventsDisplay::ReplaceSelection(const std::vector<MultipleSelectionBreakpoint>& entries) {
  if (z_ != nullptr) z_->SetMultipleSelection(nullptr);
  selectionHanded_ = false;
  selection_->Clear();
  for (const MultipleSelectionBreakpoint& e : entries) selection_->Add(e.line, {e.time, e.values});
  HandSelection();
  if (link_ != nullptr) link_->SelectionChanged(!selection_->empty());
  Repaint();
}

void EventsDisplay::OnTimer(void* context) {
  if (context == RefreshContext()) {
    if (pendingTime_ != -1.0f) {
      const float t = pendingTime_;
      pendingTime_ = -1.0f;
      if (t != CurrentTime()) SetCurrentTime(t);
    }
    return;
  }
  if (context == AutoScrollContext() && drag_ != Drag::kNone) {
    ShiftView(autoScrollStep_ / pixelsPerUnit_);
    KeepCurrentTimeInView();
    // The rectangle or the moved selection keeps up with the scrolled view.
    Moved(dragPrevious_.x, dragPrevious_.y);
    Refresh(false);
  }
}
