// The perform page of the plug-in's editor on the virtual display: a pad
// dragged by a person moves both of its host parameters, and the host hears
// the drag as one gesture on each with the values in between; the drag is
// undone by the top bar's arrow and redone by the keys the host passes on.
#include <string>

#include "plugin_x11_fixture.h"

namespace {

using PerformX11 = PluginX11Test;

TEST_F(PerformX11, APadDraggedOnScreenMovesBothHostParametersInOneGesture) {
  // The first pad's X and Y are the host's first two parameters.
  constexpr int kPadX = 0, kPadY = 1;
  ASSERT_TRUE(Open());
  ASSERT_TRUE(IdleUntil([&] { return host->ScreenPixel(kX + 700, kY + 600) != 0; }));
  Settle(200);
  // The first pad lies at (15, 145) of the editor, 100 pixels square.
  const int cx = kX + 65, cy = kY + 195;  // its middle
  const std::uint32_t synthPage = host->ScreenPixel(cx, cy);
  host->Click(kX + 290, kY + 18);  // the Perform tab
  ASSERT_TRUE(IdleUntil([&] { return host->ScreenPixel(cx, cy) != synthPage; }))
      << "no perform page";
  Settle(200);
  plugin_->TakeEdits();

  host->MovePointer(cx, cy);
  host->Button(1, true);
  Settle(60);
  host->MovePointer(cx + 25, cy - 25);
  Settle(60);
  EXPECT_NEAR(plugin_->GetParameter(kPadX), 0.75f, 1e-4f);
  EXPECT_NEAR(plugin_->GetParameter(kPadY), 0.75f, 1e-4f);
  // Past the top-right corner, outside the pad: the drag still has it.
  host->MovePointer(cx + 90, cy - 80);
  Settle(60);
  host->Button(1, false);
  Settle(100);
  EXPECT_EQ(plugin_->GetParameter(kPadX), 1.0f);
  EXPECT_EQ(plugin_->GetParameter(kPadY), 1.0f);

  // One gesture on each: both begin, then only their values, both end; the
  // last values heard are the parameters'.
  std::string told;
  float last[2] = {-1.0f, -1.0f};
  for (const auto& e : plugin_->TakeEdits()) {
    using Kind = zhost::PluginInstance::EditEvent::Kind;
    const bool ours = e.index == kPadX || e.index == kPadY;
    if (e.kind == Kind::kAutomate && ours) last[e.index] = e.value;
    const std::string index = std::to_string(e.index);
    const std::string mark = e.kind == Kind::kBegin ? "B" + index
                             : e.kind == Kind::kEnd ? "E" + index
                             : ours                 ? "A"
                                                    : "A" + index;
    if (!told.ends_with(" A") || mark != "A") told += " " + mark;  // a run of values as one
  }
  EXPECT_EQ(told, " B0 B1 A E0 E1");
  EXPECT_EQ(last[0], 1.0f);
  EXPECT_EQ(last[1], 1.0f);

  // The drag is one step: the top bar's undo arrow puts the pad back, and
  // Ctrl+Shift+Z passed on by the host brings it back again; a key the
  // editor has no use for stays the host's.
  host->Click(kX + 548 + 11, kY + 6 + 13);
  ASSERT_TRUE(IdleUntil([&] { return plugin_->GetParameter(kPadX) == 0.5f; })) << "not undone";
  EXPECT_EQ(plugin_->GetParameter(kPadY), 0.5f);
  constexpr float kShift = 1.0f, kControl = 4.0f;
  EXPECT_EQ(plugin_->Dispatch(vst2::effEditKeyDown, ' ', 0, nullptr, 0.0f), 0);
  EXPECT_EQ(plugin_->Dispatch(vst2::effEditKeyDown, 'z', 0, nullptr, kControl + kShift), 1);
  ASSERT_TRUE(IdleUntil([&] { return plugin_->GetParameter(kPadX) == 1.0f; })) << "not redone by the keys";
  EXPECT_EQ(plugin_->GetParameter(kPadY), 1.0f);
  plugin_->Dispatch(vst2::effEditClose);
}

}  // namespace
