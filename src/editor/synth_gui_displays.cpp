// The synth page's displays: made at their places, refreshed at idle, and
// the link through which they ask the page for each other's refreshes.
#include <algorithm>
#include <cmath>

#include "editor/events_display.h"
#include "editor/filter_selector.h"
#include "editor/mini_wave_display.h"
#include "editor/multiple_selection_panel.h"
#include "editor/synth_commands.h"
#include "editor/synth_gui.h"
#include "editor/wave_selector.h"
#include "editor/zbowl.h"
#include "editor/zmod_display.h"
#include "engine/instrument/zelvane.h"

SynthGUI::SynthGUI() = default;

SynthGUI::~SynthGUI() {
  StopTimer(nullptr);
  // The selection panel's switch is bound to the timeline display's
  // parameter: it goes before the display.
  leavingPanel_.reset();
  panel_.reset();
  // The displays call back into the page while they go (a selection handed
  // back): they go first, while the page is whole.
  events_.reset();
  modDisplay_.reset();
  bowl_.reset();
}

void SynthGUI::MakeWaveDisplays() {
  // Corners 1 to 4 at the bowl's left, top, right and bottom.
  constexpr std::array<std::array<int, 2>, 4> kPlace{{{114, 115}, {198, 43}, {283, 115}, {198, 193}}};
  for (std::size_t c = 0; c < waves_.size(); ++c) {
    waves_[c] = std::make_unique<MiniWaveDisplay>();
    waves_[c]->Create(this, kPlace[c][0], kPlace[c][1]);
  }
}

void SynthGUI::MakeBowl() {
  bowl_ = std::make_unique<ZBowl>();
  bowl_->Create(this, z_->FindProxy(2, 0), z_->FindProxy(2, 1));
}

void SynthGUI::MakeFilterSelector() {
  filterSelector_ = std::make_unique<FilterSelector>();
  filterSelector_->Create(this, 366, 165, z_->FindProxy(3, 1));
}

void SynthGUI::MakeLfoShapeSelector(int i, int x, int y, Parameter* p) {
  auto& selector = lfoShapes_[static_cast<std::size_t>(i)];
  selector = std::make_unique<WaveSelector>();
  selector->Create(this, x, y, p);
}

void SynthGUI::MakeModDisplay() {
  modDisplay_ = std::make_unique<ZModDisplay>();
  modDisplay_->Create(this, z_, this);
}

void SynthGUI::MakeTimeline() {
  events_ = std::make_unique<EventsDisplay>();
  events_->Create(this, z_, this);
}

void SynthGUI::RefreshDisplays() {
  const int voice = z_->selectedVoice();
  for (std::size_t c = 0; c < waves_.size(); ++c) {
    if (waves_[c] == nullptr) continue;
    waves_[c]->SetWave(*z_, voice, static_cast<int>(c));
  }
  RepaintModDisplay();
  RefreshTimeline(true);
}

void SynthGUI::RefreshTimeline(bool withBowl) {
  if (events_ != nullptr) events_->Refresh(withBowl);
}

void SynthGUI::RepaintBowl() {
  if (bowl_ != nullptr) bowl_->Refresh();
}

void SynthGUI::RepaintModDisplay() {
  if (modDisplay_ != nullptr) modDisplay_->Refresh();
}

void SynthGUI::SelectionChanged(bool any) {
  if (any && panel_ == nullptr && events_ != nullptr && z_ != nullptr) {
    // At the editor's (0, 590): below the page's last row, then up into view.
    panel_ = std::make_unique<MultipleSelectionPanel>();
    panel_->Create(this, 0, kPanelY, *events_, *z_);
    panel_->SlideIn();
  } else if (!any && panel_ != nullptr) {
    panel_->SlideOut();
    leavingPanel_ = std::move(panel_);
  }
}

void SynthGUI::ChooseGridStep(int item) {
  if (item < 0 || item >= static_cast<int>(kGridSteps.size())) return;
  const GridStep& s = kGridSteps[static_cast<std::size_t>(item)];
  if (events_ != nullptr) {
    events_->SetGridStep(s.step);
    events_->Refresh(false);
  }
  gridLabel_.SetText(s.name);
}

void SynthGUI::Zoom(bool in) {
  if (events_ == nullptr) return;
  // Around the current time: in halves both distances to it, out doubles
  // them without starting before 0.
  const float t = z_->editTime();
  EventsDisplay& e = *events_;
  const float k = in ? 0.5f : 2.0f;
  e.viewStart = t - (t - e.viewStart) * k;
  e.viewEnd = t + (e.viewEnd - t) * k;
  if (e.viewStart < 0.0f) {
    e.viewEnd -= e.viewStart;
    e.viewStart = 0.0f;
  }
  e.Refresh(false);
}

void SynthGUI::SetCurrentTime(float t) {
  if (events_ != nullptr) {
    events_->SetCurrentTime(t);
  } else if (z_ != nullptr) {
    z_->SetCurrentTime(t);
  }
}

void SynthGUI::HandleRequests(unsigned requests) {
  if (requests & InstrumentEditor::kClearTimelineSelection && events_ != nullptr) events_->ClearSelection();
  if (requests & InstrumentEditor::kRefreshPage && events_ != nullptr) events_->ClearSelection();
  ZSubEditor::HandleRequests(requests);
}
