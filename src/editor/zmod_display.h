// The modulation matrix display of the synth page: the first five routing
// rows of the selected voice, each with an on/off box, a source and a target
// (chosen from menus) and a depth. The depth lives in the voice's
// Modulation line at the edit time, so it can change over time; it is
// dragged sideways (drawn on a cube-root scale, so small depths get room)
// or set from a menu of semitones.
// Thread: user-interface thread.
#pragma once

#include <array>

#include "gui/image.h"
#include "gui/popup_menu.h"
#include "gui/window.h"

class SynthPageLink;
class Zelvane;

class ZModDisplay : public gui::Window {
 public:
  static constexpr int kX = 450, kY = 146, kWidth = 228, kHeight = 81;
  static constexpr int rowCount = 5;
  static constexpr int columnWidth = 60;
  static constexpr int rowHeight = 16;
  // Cell edges along x: on/off box, source, target, depth.
  static constexpr int kBoxRight = 10;
  static constexpr int kSourceRight = kBoxRight + columnWidth;
  static constexpr int kTargetRight = kSourceRight + columnWidth;
  static constexpr int kDepthRight = 210;
  // A depth drag moves the shown position by one per this many pixels.
  static constexpr float kPixelsPerUnit = 29.0f;
  // Positions this close to 0 snap to exactly 0.
  static constexpr float kDeadZone = 0.01f;
  static constexpr const char* kOnImage = "ModulationOn.png";
  static constexpr const char* kErrorText = "Zelvane error in ZModDisplay::Create";

  using Window::Create;
  // link may be null (the display on its own): timeline refreshes are then
  // left out.
  void Create(gui::Window* page, Zelvane* instrument, SynthPageLink* link);

  void Paint(gui::GraphicsContext& g) override;
  void OnLeftDown(int x, int y) override;
  void OnLeftDoubleClick(int x, int y) override { OnLeftDown(x, y); }
  void OnMouseMove(int x, int y) override;
  void OnLeftUp(int x, int y) override;
  void OnRightUp(int x, int y) override;

  // The shown position of a depth: its cube root, sign kept.
  static float PositionOf(float depth);
  // The depth that moves an oscillator's pitch by n semitones (down for n < 0).
  static float SemitoneDepth(int n);
  static gui::PopupMenu SourceMenu();
  static gui::PopupMenu TargetMenu();
  // Ids are the semitones, -12 to 12.
  static gui::PopupMenu SemitoneMenu();

  bool dragging() const { return dragging_; }
  // Repaints when the rows differ from those last painted (the page asks
  // at every idle).
  void Refresh();

 private:
  struct RowView {
    bool enabled = false;
    int source = -1, target = -1;
    float depth = 0.0f;
    bool operator==(const RowView&) const = default;
  };
  // The selected voice's first rows as they are now.
  std::array<RowView, rowCount> ReadRows(int& voice) const;
  // The row under y, or -1.
  static int RowAt(int y);
  void WriteDepth(int voice, int row, float depth);

  Zelvane* z_ = nullptr;
  SynthPageLink* link_ = nullptr;
  gui::Image onImage_;
  std::array<RowView, rowCount> shownRows_{};
  int shownVoice_ = -1;
  bool dragging_ = false;
  int dragVoice_ = 0, dragRow_ = 0, startX_ = 0, lastX_ = 0;
  float startPosition_ = 0.0f;
};
