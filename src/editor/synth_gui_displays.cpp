// The synth page's displays: made, refreshed and linked to the page.
#include <algorithm>
#include <cmath>

#include "editor/synth_gui.h"
#include "engine/instrument/zelvane.h"

class EventsDisplay {};
class ZBowl {};
class ZModDisplay {};
class MiniWaveDisplay {};
class FilterSelector {};
class WaveSelector {};

SynthGUI::SynthGUI() = default;

SynthGUI::~SynthGUI() {
  StopTimer(nullptr);
  // The controls go before the follow parameter they may be bound to.
  toggles_.clear();
}

void SynthGUI::MakeWaveDisplays() {}
void SynthGUI::MakeBowl() {}
void SynthGUI::MakeFilterSelector() {}
void SynthGUI::MakeLfoShapeSelector(int, int, int, Parameter*) {}
void SynthGUI::MakeModDisplay() {}
void SynthGUI::MakeTimeline() {}
void SynthGUI::RefreshDisplays() {}
void SynthGUI::RefreshTimeline(bool) {}
void SynthGUI::RepaintBowl() {}
void SynthGUI::RepaintModDisplay() {}
void SynthGUI::SelectionChanged(bool) {}

void SynthGUI::ChooseGridStep(int item) {
  if (item < 0 || item >= static_cast<int>(kGridSteps.size())) return;
  gridLabel_.SetText(kGridSteps[static_cast<std::size_t>(item)].name);
}

void SynthGUI::SetCurrentTime(float t) {
  if (z_ != nullptr) z_->SetCurrentTime(t);
}

void SynthGUI::HandleRequests(unsigned requests) { ZSubEditor::HandleRequests(requests); }
