/*
 * Runs the wave editor for one lane of a WaveSet. amplitudes_ and phases_ are the shared state:
 * Analyse fills them from the lane, the PartialGraph edits them through AmplitudeChanged and
 * PhaseChanged, and RebuildFromPartials writes them back into the lane under the instrument's edit
 * mutex. Amplitude edits only set pending_, which the timer, Close and Save flush. A drawn cycle
 * replaces the lane and is analysed again, which drops any waiting amplitude edit.
 */
#include "editor/library/wave_editor.h"

#include <mutex>
#include <span>
#include <string>

#include "editor/library/wave_lane_actions.h"
#include "editor/library/zsave_dialog.h"
#include "engine/instrument/zelvane.h"
#include "engine/oscillators/wave_set.h"
#include "gui/controls/skin_images.h"
#include "core/message_box.h"

// The timer is stopped here as well as in Close, which covers an editor destroyed without being
// closed.
WaveEditor::~WaveEditor() { StopTimer(nullptr); }

bool WaveEditor::Create(gui::Window* owner, Zelvane& instrument, int x, int y, WaveSet& set, int lane) {
  try {
    // The background is loaded first; if that fails nothing else is set up and the frame is never
    // created.
    background_.LoadFromFile(gui::SkinPath("WaveEditorBackground.png"));
  } catch (const gui::ImageError& e) {
    ShowMessageBox(e.what(), kErrorCaption, MessageBoxButtons::kOk);
    return false;
  }
  z_ = &instrument;
  set_ = &set;
  lane_ = lane;
  draggable = true;
  Frame::Create(owner, x, y, kWidth, kHeight);
  // Analyse runs before the graphs are created so the PartialGraph receives the lane's current
  // partials.
  Analyse();
  waveGraph_.Create(this, 28, 32, 513, 147, [this] { CycleDrawn(); });
  waveGraph_.TakeLane(set, lane);
  partialGraph_.Create(this, 28, 213, this, kErrorCaption);
  partialGraph_.TakePartials(amplitudes_, phases_);
  close_.Create(this, 50, 475, "CloseUp.png", "CloseDown.png", this, kClose);
  closeSmall_.Create(this, 555, 3, "CloseSmallBut Up.png", "CloseSmallBut Down.png", this, kClose);
  save_.Create(this, 110, 475, "SaveUpBut.png", "SaveDownBut.png", this, kSave);
  StartTimer(nullptr, kRebuildMs);
  return true;
}

void WaveEditor::Open(gui::Window* owner, Zelvane& instrument, int x, int y, WaveSet& set, int lane) {
  // The editor lives on this stack frame for the whole modal run, and it keeps pointers to
  // instrument and set, which must outlive it.
  WaveEditor editor;
  if (editor.Create(owner, instrument, x, y, set, lane)) editor.RunModal();
}

void WaveEditor::Analyse() {
  std::lock_guard edit(z_->editMutex());
  // Partials 1 to 255; slot 256 is there to be set, never to sound.
  set_->AnalyseLane(lane_, std::span(amplitudes_).first(kSlots - 1), std::span(phases_).first(kSlots - 1));
  amplitudes_.back() = 0.0f;
  phases_.back() = 0.0f;
}

void WaveEditor::RebuildFromPartials() {
  {
    // The lock is held only while the set rebuilds; the graph reads the new lane after it is
    // released.
    std::lock_guard edit(z_->editMutex());
    set_->BuildFromPartials(lane_, amplitudes_, phases_);
  }
  waveGraph_.TakeLane(*set_, lane_);
}

void WaveEditor::ApplyPhase(int slot, float phase) {
  // Slots outside 0 to kSlots - 1 are ignored.
  if (slot < 0 || slot >= kSlots) return;
  phases_[static_cast<std::size_t>(slot)] = phase;
  RebuildFromPartials();
}

void WaveEditor::AmplitudeChanged(int slot, float amplitude) {
  if (slot < 0 || slot >= kSlots) return;
  amplitudes_[static_cast<std::size_t>(slot)] = amplitude;
  pending_ = true;
}

void WaveEditor::RebuildIfPending() {
  if (!pending_) return;
  // Cleared before rebuilding so the next timer tick does not repeat the same rebuild.
  pending_ = false;
  RebuildFromPartials();
}

void WaveEditor::OnTimer(void* /*context*/) { RebuildIfPending(); }

void WaveEditor::CycleDrawn() {
  {
    std::lock_guard edit(z_->editMutex());
    set_->BuildFromSamples(lane_, waveGraph_.cycle(), WaveSet::kEditorCap);
  }
  pending_ = false;  // the drawing replaces every partial
  Analyse();
  waveGraph_.TakeLane(*set_, lane_);
  partialGraph_.TakePartials(amplitudes_, phases_);
}

void WaveEditor::Close() {
  // An amplitude dragged just before closing is heard, not dropped.
  RebuildIfPending();
  StopTimer(nullptr);
  EndModal();
}

void WaveEditor::OnClose() { Close(); }

void WaveEditor::ButtonClicked(int id) {
  if (id == kClose) Close();
  else if (id == kSave) Save();
}

void WaveEditor::Save() {
  RebuildIfPending();  // save what is heard
  std::string category, name;
  // Returns without writing when the save dialog is not confirmed.
  if (!ZSaveDialog::Run(this, kSaveX, kSaveY, z_->waveformLibrary(), category, name, kSaveTitle, -1, "")) return;
  wave_lane::Save(*z_, *set_, lane_, category, name);
}

void WaveEditor::Paint(gui::GraphicsContext& g) { background_.Draw(g, 0, 0); }
