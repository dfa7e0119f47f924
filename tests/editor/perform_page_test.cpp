// The perform page headless: a pad dragged as the host hears it, an axis
// routed through the assignment menu (and a held note as the pad moves),
// and automation repainting only on the page's tick.
#include <map>
#include <string>
#include <vector>

#include "../gui/menu_helpers.h"
#include "editor/perform_gui.h"
#include "editor_fixture.h"
#include "support/audio_analysis.h"

namespace {

constexpr std::uint32_t kBackground = Rgb(25, 76, 25);

class PerformPageTest : public EditorTest, public HostLink {
 protected:
  // What the host was told, as "B0 A1 E0 ..." (begin, automate, end and the index).
  std::string told;
  std::map<int, float> lastValue;
  void Automate(int index, float value) override {
    told += (told.empty() ? "A" : " A") + std::to_string(index);
    lastValue[index] = value;
  }
  void Gesture(int index, bool begin) override {
    told += (told.empty() ? "" : " ") + std::string(begin ? "B" : "E") + std::to_string(index);
  }
  bool ResizeEditor(int, int) override { return false; }

  void SetUp() override {
    PutTopBar();
    z = std::make_unique<Zelvane>(InstanceOptions{""});
    z->SetHostLink(this);
    editor = std::make_unique<GUI>(z.get());
    ASSERT_TRUE(editor->OpenHeadless());
    headless = editor->headless();
    Click(290, 18);  // the Perform tab
    page = dynamic_cast<PerformGUI*>(editor->currentPage());
    ASSERT_NE(page, nullptr);
    told.clear();
  }
  // Pad k's top-left corner in the editor.
  static gui::Point Pad(int k) { return {(k % 3) * 270 + 15, 145 + (k / 3) * 220}; }
  // Chooses item `row` of submenu `voice` (-1: "<None>") from pad k's menu of an axis.
  void Assign(int k, int axis, int voice, int row) {
    const gui::PopupMenu menu = PerformBlock::AssignmentMenu();
    int step = 0;
    headless->SetModalStep([&] {
      auto* open = headless->Topmost(platform::WindowKind::kMenu);
      if (open == nullptr) return;
      if (voice < 0) return headless->Click(open, 30, RowCentre(menu, 0));
      if (step++ == 0)
        return headless->MouseMove(open, 30, RowCentre(menu, 1 + voice));  // the submenu
      const int y = RowCentre(*menu.items()[static_cast<std::size_t>(1 + voice)].submenu, row);
      headless->MouseMove(open, 30, y);
      headless->Click(open, 30, y);
    });
    Click(Pad(k).x + (axis == 0 ? 11 : 118), Pad(k).y + (axis == 0 ? 115 : 8));
    headless->SetModalStep(nullptr);
  }
  // Pixels a text line of pad k touches (the axis's target, or its voice
  // choice below), and how many of them are near white.
  std::pair<int, int> Ink(int k, int axis, bool voiceLine) {
    editor->Idle();
    const int x0 = Pad(k).x - 5 + (axis == 0 ? 16 : 122),
              y0 = Pad(k).y - 5 + (axis == 0 ? 138 : 33) + 20 * voiceLine;
    int touched = 0, bright = 0;
    for (int y = y0; y < y0 + 14; ++y) {
      for (int x = x0; x < x0 + 80; ++x) {
        const std::uint32_t p = headless->Pixel(native(), x, y);
        touched += p != kBackground;
        bright += ((p >> 16) & 0xFF) > 160 && ((p >> 8) & 0xFF) > 160 && (p & 0xFF) > 160;
      }
    }
    return {touched, bright};
  }
  std::vector<float> Render(int blocks) {
    std::vector<float> l(512), r(512), all;
    float* out[2] = {l.data(), r.data()};
    for (int i = 0; i < blocks; ++i) {
      z->Process(out, 512);
      all.insert(all.end(), l.begin(), l.end());
    }
    return all;
  }

  PerformGUI* page = nullptr;
};

TEST_F(PerformPageTest, APadDragIsOneHostGestureClampedToTheSquare) {
  PerformModSource& pad = z->performSource(0);
  const gui::Point p = Pad(0);
  headless->MouseDown(native(), p.x - 3, p.y + 50);  // 3 pixels outside the pad
  EXPECT_TRUE(page->block(0).dragging());
  EXPECT_EQ(pad.x().GetValue(), -1.0f);
  EXPECT_FLOAT_EQ(pad.y().GetValue(), 0.0f);
  headless->MouseMove(native(), p.x + 75, p.y + 30);  // Y grows upwards
  EXPECT_FLOAT_EQ(pad.x().GetValue(), 0.5f);
  EXPECT_FLOAT_EQ(pad.y().GetValue(), 0.4f);
  headless->MouseMove(native(), p.x + 180, p.y - 60);  // far past the corner, outside the block
  headless->MouseUp(native(), p.x + 180, p.y - 60);
  EXPECT_EQ(pad.x().GetValue(), 1.0f);
  EXPECT_EQ(pad.y().GetValue(), 1.0f);
  EXPECT_FALSE(page->block(0).dragging());
  headless->MouseMove(native(), p.x + 50, p.y + 50);
  EXPECT_EQ(pad.x().GetValue(), 1.0f) << "a move after the release drags nothing";
  // One gesture on both of the pad's host parameters, both values at each point.
  EXPECT_EQ(told, "B0 B1 A0 A1 A0 A1 A0 A1 E0 E1");
  EXPECT_EQ(lastValue[0], 1.0f);
  EXPECT_EQ(lastValue[1], 1.0f);
  // The point shows in the corner at the next tick.
  headless->Advance(PerformGUI::kRefreshMs);
  EXPECT_FALSE(page->block(0).changed());
  EXPECT_NE(Pixel(p.x + 94, p.y + 2), kBackground);
  EXPECT_EQ(Pixel(p.x + 44, p.y + 50), kBackground) << "no point left in the middle";
}

TEST_F(PerformPageTest, TheAssignmentMenuRoutesOneLayerOfEveryNoteAndNoneUndoesIt) {
  const PerformBlock& block = page->block(1);
  const int row = RoutingTable::kFirstPerformRow + 2 * 1;  // the second pad's X
  // Per layer: 100 for its settings' row, 1 for each note's row, routed as chosen.
  auto routed = [&](int layer, int target) {
    const ModRouting& s = z->voiceSettings(layer).routing(row);
    int n = s.enabled && s.sourceOutput == 2 + 1 && s.targetInput == target ? 100 : 0;
    for (int i = 0; i < Zelvane::kNoteCount; ++i) {
      const ModRouting& r = z->znote(i).layer(layer).routing().row(row);
      n += r.enabled && r.source == &z->performSource(1) && r.sourceOutput == 0 &&
           r.targetInput == target;
    }
    return n;
  };
  const int everywhere = 100 + Zelvane::kNoteCount;
  EXPECT_EQ(block.TargetText(0), "<None>");
  EXPECT_EQ(block.VoiceText(0), "<not assigned>");
  EXPECT_GT(Ink(1, 0, true).first, 20);
  EXPECT_EQ(Ink(1, 0, true).second + Ink(1, 0, false).second, 0) << "grey, not white";

  Assign(1, 0, 1, 5);  // "Voice2" > "Filter Freq."
  EXPECT_EQ(routed(1, kFilterFreq), everywhere);
  EXPECT_EQ(routed(0, kFilterFreq) + routed(2, kFilterFreq) + routed(3, kFilterFreq), 0);
  EXPECT_EQ(block.TargetText(0), "Filter Freq.");
  EXPECT_EQ(block.VoiceText(0), "Voice 2");
  EXPECT_EQ(block.VoiceText(1), "<not assigned>");
  EXPECT_GT(Ink(1, 0, false).second, 5);
  EXPECT_GT(Ink(1, 0, true).second, 5);
  EXPECT_GT(Ink(1, 1, true).first, 20);
  EXPECT_EQ(Ink(1, 1, true).second, 0) << "Y stays grey";

  Assign(1, 0, 4, 2);  // "All voices" > "Osc Amp."
  EXPECT_EQ(block.VoiceText(0), "All voices");
  for (int layer = 0; layer < 4; ++layer) EXPECT_EQ(routed(layer, kOscAmp), everywhere) << layer;
  Assign(1, 0, -1, 0);  // "<None>"
  EXPECT_EQ(block.VoiceText(0), "<not assigned>");
  for (int layer = 0; layer < 4; ++layer) {
    EXPECT_FALSE(z->voiceSettings(layer).routing(row).enabled);
    for (int i = 0; i < Zelvane::kNoteCount; ++i)
      EXPECT_FALSE(z->znote(i).layer(layer).routing().row(row).enabled);
  }
  EXPECT_EQ(Ink(1, 0, false).second + Ink(1, 0, true).second, 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PerformPageTest, AHeldNoteGetsLouderAndSofterAsThePadAssignedToAmplitudeMoves) {
  Assign(0, 1, 4, 2);  // Y: "All voices" > "Osc Amp."
  const gui::Point p = Pad(0);
  z->NoteOn(0, 60, 100, 0);
  Render(40);
  auto levelAt = [&](int y) {
    headless->Click(native(), p.x + 50, y);
    const std::vector<float> sound = Render(16);
    EXPECT_FALSE(analysis::HasNonFinite(sound));
    return analysis::Rms(
        std::span<const float>(sound).subspan(sound.size() / 2));  // smoothing settled
  };
  const double middle = levelAt(p.y + 50), top = levelAt(p.y - 4), bottom = levelAt(p.y + 104);
  const double middleAgain = levelAt(p.y + 50);
  ASSERT_GT(middle, 1e-3) << "the note sounds";
  EXPECT_GT(top / middle, 1.25);
  EXPECT_NEAR(bottom / middleAgain, 0.5, 0.1) << "Y = -1 halves the amplitude";
  EXPECT_NEAR(middleAgain / middle, 1.0, 0.1);
}

TEST_F(PerformPageTest, AutomationOnlyMarksTheBlockAndThePagesTickRepaintsIt) {
  const gui::Point p = Pad(2);
  const std::uint32_t outline = Pixel(p.x + 44, p.y + 50);  // the point's left edge, in the middle
  ASSERT_NE(outline, kBackground);
  ASSERT_EQ(Pixel(p.x + 94, p.y + 50), kBackground);
  z->SetFromHost(2 * 2, 1.0f);  // the third pad's X
  EXPECT_TRUE(page->block(2).changed());
  EXPECT_FALSE(page->block(1).changed());
  EXPECT_EQ(Pixel(p.x + 44, p.y + 50), outline) << "not repainted before the tick";
  headless->Advance(PerformGUI::kRefreshMs);
  EXPECT_FALSE(page->block(2).changed());
  EXPECT_EQ(Pixel(p.x + 44, p.y + 50), kBackground);
  EXPECT_EQ(Pixel(p.x + 94, p.y + 50), outline) << "the point at the right edge";
  EXPECT_EQ(told, "") << "the host is not told of its own change";
}

}  // namespace
