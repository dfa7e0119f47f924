// The perform page: six X/Y pads, one per perform source of the instrument,
// and the 50 ms timer that repaints the pads whose values or assignments
// changed, so automation and MIDI redraw them at most 20 times a second.
// Thread: user-interface thread.
#pragma once

#include <array>

#include "editor/perform_block.h"
#include "editor/zsub_editor.h"
#include "gui/listeners.h"

class PerformGUI : public ZSubEditor, public gui::TimerListener {
 public:
  static constexpr int kBlocks = 6;
  static constexpr int kRefreshMs = 50;

  ~PerformGUI() override;

  // The page in the editor, block k showing perform source k. Without an
  // instrument the page is empty.
  void Create(gui::Window* editor, Zelvane* instrument);
  void Idle() override {}
  // A loaded patch brings other assignments and values: every pad repaints.
  void RefreshPage() override;
  void OnTimer(void* context) override;

  PerformBlock& block(int k) { return blocks_[static_cast<std::size_t>(k)]; }

 private:
  std::array<PerformBlock, kBlocks> blocks_;
};
