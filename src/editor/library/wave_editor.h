// The wave editor: a floating dialog that reshapes one corner wave of a
// voice as a drawn cycle (WaveGraph) and as partial amplitudes and phases
// (PartialGraph). Every edit rebuilds the lane as a band-limited user wave,
// so the voice plays it while the dialog is open: phases and drawings at
// once, amplitudes on a 200 ms timer (at most one rebuild a period however
// many bars a drag crosses). The lane can be saved to the waveform library.
// Rebuilds hold the instrument's edit lock only; the wave set publishes new
// tables, so the audio thread plays on meanwhile.
// Thread: user-interface thread.
#pragma once

#include <array>

#include "editor/library/partial_graph.h"
#include "editor/library/wave_graph.h"
#include "gui/controls/zbutton.h"
#include "gui/frame.h"
#include "gui/image.h"
#include "gui/listeners.h"

class WaveSet;
class Zelvane;

class WaveEditor : public gui::Frame,
                   public gui::ButtonListener,
                   public gui::TimerListener,
                   public PartialGraphListener {
 public:
  static constexpr const char* kErrorCaption = "Zelvane Error in WaveEditor::Create";
  static constexpr int kWidth = 573, kHeight = 503;
  static constexpr int kRebuildMs = 200;
  static constexpr int kSaveX = 50, kSaveY = 50;
  static constexpr const char* kSaveTitle = "Save waveform";
  static constexpr int kSlots = PartialGraph::kSlots;
  enum ButtonId { kClose = 0, kSave = 1 };

  WaveEditor() = default;
  ~WaveEditor() override;

  // Builds the dialog at (x, y) on the screen over owner's editor for lane
  // of set; false (after a message box) when its background is missing.
  bool Create(gui::Window* owner, Zelvane& instrument, int x, int y, WaveSet& set, int lane);
  // Create, then run modally until closed.
  static void Open(gui::Window* owner, Zelvane& instrument, int x, int y, WaveSet& set, int lane);

  // Sets a partial's phase and rebuilds the lane at once.
  void ApplyPhase(int slot, float phase);
  // Rebuilds the lane from the partials now when an amplitude edit waits.
  void RebuildIfPending();

  void ButtonClicked(int id) override;
  void OnTimer(void* context) override;
  void OnClose() override;
  void Paint(gui::GraphicsContext& g) override;
  void AmplitudeChanged(int slot, float amplitude) override;
  void PhaseChanged(int slot, float phase) override { ApplyPhase(slot, phase); }

  const std::array<float, kSlots>& amplitudes() const { return amplitudes_; }
  const std::array<float, kSlots>& phases() const { return phases_; }
  bool rebuildPending() const { return pending_; }
  WaveGraph& waveGraph() { return waveGraph_; }
  PartialGraph& partialGraph() { return partialGraph_; }

 private:
  void RebuildFromPartials();
  // The drawn cycle becomes a band-limited wave of partials 1 to 255.
  void CycleDrawn();
  void Analyse();
  void Close();
  void Save();

  Zelvane* z_ = nullptr;
  WaveSet* set_ = nullptr;
  int lane_ = 0;
  std::array<float, kSlots> amplitudes_{};
  std::array<float, kSlots> phases_{};
  bool pending_ = false;
  gui::Image background_;
  WaveGraph waveGraph_;
  PartialGraph partialGraph_;
  gui::ZButton close_, closeSmall_, save_;
};
