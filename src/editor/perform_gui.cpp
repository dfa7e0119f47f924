/*
 * Builds the perform page's pads at fixed positions and repaints them from a timer, but only the
 * pads that report a change since the last tick. Create starts that timer after the blocks exist,
 * and the destructor stops it.
 */
#include "editor/perform_gui.h"

#include "editor/pages.h"

namespace {

// Top-left corner of each block, three to a row in two rows. The array length is kBlocks, so a new
// block needs a new entry here.
constexpr std::array<gui::Point, PerformGUI::kBlocks> kBlockAt{
    {{10, 30}, {280, 30}, {550, 30}, {10, 250}, {280, 250}, {550, 250}}};

}  // namespace

PerformGUI::~PerformGUI() {
  StopTimer(nullptr);
}

void PerformGUI::Create(gui::Window* editor, Zelvane* instrument) {
  using namespace page_layout;
  CreatePage(editor, instrument, kPerformX, kPerformY, kPerformWidth, kPerformHeight);
  if (instrument == nullptr) return;
  for (int k = 0; k < kBlocks; ++k) {
    const gui::Point at = kBlockAt[static_cast<std::size_t>(k)];
    block(k).Create(this, instrument, k, at.x, at.y);
  }
  StartTimer(nullptr, kRefreshMs);
}

void PerformGUI::RefreshPage() {
  for (PerformBlock& b : blocks_) b.MarkChanged();
  Repaint();
}

void PerformGUI::OnTimer(void* /*context*/) {
  for (PerformBlock& b : blocks_) {
    if (b.created() && b.TakeChanged()) b.Repaint();
  }
}
