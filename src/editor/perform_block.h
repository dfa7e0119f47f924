// One X/Y pad of the perform page: a point dragged in a square drives the X
// and Y parameters of one perform source (one host gesture per drag), two
// buttons choose the voice and target each axis modulates, and two areas
// offer each axis's MIDI learn menu. Parameter changes, from whatever
// thread, only mark the block; the page's timer repaints it.
// Thread: user-interface thread; ParameterChanged on any.
#pragma once

#include <array>
#include <atomic>
#include <string>

#include "engine/modulation/perform_mod_source.h"
#include "gui/controls/parameter_controller_window.h"
#include "gui/image.h"
#include "gui/listeners.h"
#include "gui/popup_menu.h"

class Zelvane;

class PerformBlock : public gui::ParameterControllerWindow, public gui::ButtonListener {
 public:
  static constexpr int kWidth = 205, kHeight = 200;
  static constexpr int kPadX = 5, kPadY = 5, kPadSize = 100;
  // A press this close outside the pad still takes the point.
  static constexpr int kPadMargin = 5;
  enum HotId { kAssignX = 0, kAssignY = 1, kLearnX = 2, kLearnY = 3 };
  static constexpr int kNoneId = -2;  // the assignment menu's "<None>"
  static constexpr int kAllVoices = 4;
  static constexpr const char* kErrorText = "Zelvane error in PerformBlock::Create";

  ~PerformBlock() override;

  using Window::Create;
  // Shows perform source `source` (0 to 5) of instrument at (x, y) of page.
  void Create(gui::Window* page, Zelvane* instrument, int source, int x, int y);

  void Paint(gui::GraphicsContext& g) override;
  void OnLeftDown(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void OnLeftUp(int x, int y) override;
  void ButtonClicked(int id) override;
  // Only marks the block: automation and MIDI may come at any rate.
  void ParameterChanged(float value, Parameter* which) override;

  // True once after the block was marked for repainting.
  bool TakeChanged() { return changed_.exchange(false, std::memory_order_acq_rel); }
  void MarkChanged() { changed_.store(true, std::memory_order_release); }
  bool changed() const { return changed_.load(std::memory_order_acquire); }
  bool dragging() const { return dragging_; }
  // The hot rectangle under (x, y), first in id order, or -1.
  int HotAt(int x, int y) const;
  // The assignment of one axis (0 X, 1 Y) as it stands.
  PerformModSource::Assignment AssignmentOf(int axis) const;
  // The two texts the block shows for an axis: target and voice choice.
  std::string TargetText(int axis) const;
  std::string VoiceText(int axis) const;
  // The assignment menu: "<None>", then a submenu per voice choice, whose
  // items carry the target as id and the voice choice as data.
  static gui::PopupMenu AssignmentMenu();

 private:
  struct Hot {
    int x, y, width, height;
  };
  PerformModSource& source() const;
  void MovePoint(int x, int y);
  void ChooseAssignment(int axis, int menuX, int menuY);
  void DrawHot(gui::GraphicsContext& g, int id) const;

  Zelvane* z_ = nullptr;
  int index_ = 0;
  gui::PopupMenu menu_;
  // Up and down images of the two assign buttons; the learn image.
  std::array<gui::Image, 2> assignUp_, assignDown_;
  gui::Image learnImage_;
  std::array<Hot, 4> hot_{};
  int pressed_ = -1;  // the hot rectangle whose menu is open
  bool dragging_ = false;
  std::atomic<bool> changed_{false};
};
