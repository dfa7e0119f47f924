// The perform page headless: a pad dragged as the host hears it, an axis
// routed through the assignment menu (and what a held note then sounds
// like as the pad moves), and automation repainting only on the page's tick.
#include <algorithm>
#include <vector>

#include "../gui/menu_helpers.h"
#include "editor/perform_gui.h"
#include "editor_fixture.h"
#include "support/audio_analysis.h"

namespace {

class PerformPageTest : public EditorTest {
 protected:
  struct HostEdit {
    vst2::VstInt32 opcode;
    int index;
    float value;
  };
  static inline std::vector<HostEdit> edits;

  static vst2::VstIntPtr RecordingHost(vst2::AEffect*, vst2::VstInt32 opcode, vst2::VstInt32 index,
                                       vst2::VstIntPtr, void*, float opt) {
    if (opcode == vst2::audioMasterVersion) return 2400;
    if (opcode == vst2::audioMasterAutomate || opcode == vst2::audioMasterBeginEdit ||
        opcode == vst2::audioMasterEndEdit) {
      edits.push_back({opcode, index, opt});
    }
    return 0;
  }

  // The editor on the perform page, its host recording what it is told.
  void OpenPerformPage() {
    PutTopBar();
    edits.clear();
    z = std::make_unique<Zelvane>(RecordingHost, InstanceOptions{""});
    editor = std::make_unique<GUI>(z.get());
    ASSERT_TRUE(editor->OpenHeadless());
    headless = editor->headless();
    headless->Pump();
    Click(290, 18);  // the Perform tab
    page = dynamic_cast<PerformGUI*>(editor->currentPage());
    ASSERT_NE(page, nullptr);
    headless->Advance(PerformGUI::kRefreshMs);
    edits.clear();
  }
  // A block's corner in the editor.
  static gui::Point BlockAt(int k) {
    return {(k % 3) * 270 + 10, 110 + (k / 3) * 220 + 30};
  }
  // Chooses submenu `voice`'s item `row` (or "<None>" for voice -1) from
  // block k's assignment menu of an axis.
  void Assign(int k, int axis, int voice, int row) {
    const gui::PopupMenu menu = PerformBlock::AssignmentMenu();
    int step = 0;
    headless->SetModalStep([&] {
      auto* open = headless->Topmost(platform::WindowKind::kMenu);
      if (open == nullptr) return;
      if (voice < 0) {
        headless->Click(open, 30, RowCentre(menu, 0));
      } else if (step++ == 0) {
        headless->MouseMove(open, 30, RowCentre(menu, 1 + voice));  // opens the submenu
      } else {
        const gui::PopupMenu& sub = *menu.items()[static_cast<std::size_t>(1 + voice)].submenu;
        headless->MouseMove(open, 30, RowCentre(sub, row));
        headless->Click(open, 30, RowCentre(sub, row));
      }
    });
    const gui::Point b = BlockAt(k);
    Click(b.x + (axis == 0 ? 13 : 120) + 3, b.y + (axis == 0 ? 117 : 10) + 3);
    headless->SetModalStep(nullptr);
  }
  // Text drawn in a rectangle of the editor, over the page's background:
  // how many pixels it touches, and how many of them are near white.
  struct Ink {
    int touched = 0, bright = 0;
  };
  Ink InkIn(int x0, int y0, int w, int h) {
    editor->Idle();
    Ink ink;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        const std::uint32_t p = headless->Pixel(native(), x, y);
        ink.touched += p != kBackground;
        ink.bright += ((p >> 16) & 0xFF) > 160 && ((p >> 8) & 0xFF) > 160 && (p & 0xFF) > 160;
      }
    }
    return ink;
  }
  static constexpr std::uint32_t kBackground = Rgb(25, 76, 25);
  std::vector<float> Render(int blocks) {
    std::vector<float> l(512), r(512), all;
    float* out[2] = {l.data(), r.data()};
    for (int i = 0; i < blocks; ++i) {
      z->processReplacing(nullptr, out, 512);
      all.insert(all.end(), l.begin(), l.end());
    }
    return all;
  }

  PerformGUI* page = nullptr;
};

TEST_F(PerformPageTest, APadDragIsOneHostGestureClampedToTheSquare) {
  OpenPerformPage();
  PerformModSource& pad = z->performSource(0);
  PerformBlock& block = page->block(0);
  const gui::Point b = BlockAt(0);
  const int padX = b.x + PerformBlock::kPadX, padY = b.y + PerformBlock::kPadY;

  // 3 pixels left of the pad, level with its middle: the drag starts there.
  headless->MouseDown(native(), padX - 3, padY + 50);
  EXPECT_TRUE(block.dragging());
  EXPECT_FLOAT_EQ(pad.x().GetValue(), -1.0f);
  EXPECT_FLOAT_EQ(pad.y().GetValue(), 0.0f);
  // Inside: X to the right, Y upwards.
  headless->MouseMove(native(), padX + 75, padY + 30);
  EXPECT_FLOAT_EQ(pad.x().GetValue(), 0.5f);
  EXPECT_FLOAT_EQ(pad.y().GetValue(), 0.4f);
  // Far beyond the top-right corner, outside the block: still this drag.
  headless->MouseMove(native(), padX + 180, padY - 60);
  EXPECT_EQ(pad.x().GetValue(), 1.0f);
  EXPECT_EQ(pad.y().GetValue(), 1.0f);
  headless->MouseUp(native(), padX + 180, padY - 60);
  EXPECT_FALSE(block.dragging());
  headless->MouseMove(native(), padX + 50, padY + 50);
  EXPECT_EQ(pad.x().GetValue(), 1.0f) << "a move after the release drags nothing";

  // The host heard one gesture on both parameters (indices 0 and 1), every
  // value in between, and the last values it heard are the pad's.
  ASSERT_GE(edits.size(), 6u);
  EXPECT_EQ(edits[0].opcode, vst2::audioMasterBeginEdit);
  EXPECT_EQ(edits[1].opcode, vst2::audioMasterBeginEdit);
  EXPECT_EQ(edits[0].index + edits[1].index, 1);
  EXPECT_EQ(edits[edits.size() - 2].opcode, vst2::audioMasterEndEdit);
  EXPECT_EQ(edits.back().opcode, vst2::audioMasterEndEdit);
  float lastX = -2.0f, lastY = -2.0f;
  int automated = 0;
  for (std::size_t i = 2; i + 2 < edits.size(); ++i) {
    ASSERT_EQ(edits[i].opcode, vst2::audioMasterAutomate) << i;
    ++automated;
    (edits[i].index == 0 ? lastX : lastY) = edits[i].value;
  }
  EXPECT_EQ(automated, 6) << "both values at the press and each of two moves";
  EXPECT_FLOAT_EQ(lastX, 1.0f);
  EXPECT_FLOAT_EQ(lastY, 1.0f);

  // The point and the values show at the next tick.
  headless->Advance(PerformGUI::kRefreshMs);
  EXPECT_FALSE(block.changed());
  EXPECT_NE(Pixel(padX + 100 - 6, padY + 2), kBackground) << "the point's outline at the corner";
  EXPECT_EQ(Pixel(padX + 50 - 6, padY + 50), kBackground) << "no point left in the middle";
}

TEST_F(PerformPageTest, TheAssignmentMenuRoutesOneLayerOfEveryNoteAndNoneUndoesIt) {
  OpenPerformPage();
  PerformBlock& block = page->block(1);
  const gui::Point b = BlockAt(1);
  const int xRow = RoutingTable::kFirstPerformRow + 2 * 1;
  auto routedIn = [&](int layer) {
    const ModRouting& settings = z->voiceSettings(layer).routing(xRow);
    int notes = 0;
    for (int i = 0; i < Zelvane::kNoteCount; ++i) {
      const ModRouting& r = z->znote(i).layer(layer).routing().row(xRow);
      notes += r.enabled && r.source == &z->performSource(1) && r.sourceOutput == 0 &&
               r.targetInput == kFilterFreq;
    }
    if (settings.enabled) {
      EXPECT_EQ(settings.sourceOutput, 2 + 1) << "the X source of the second pad";
      EXPECT_EQ(settings.targetInput, kFilterFreq);
    }
    return (settings.enabled ? 100 : 0) + notes;
  };

  // Nothing assigned yet: both axes say so, in grey.
  EXPECT_EQ(block.VoiceText(0), "<not assigned>");
  EXPECT_EQ(block.TargetText(1), "<None>");
  // Text lines of an axis: its target (0) and its voice choice (1).
  auto line = [&](int axis, int which) {
    return axis == 0 ? InkIn(b.x + 16, b.y + 138 + 20 * which, 80, 14)
                     : InkIn(b.x + 122, b.y + 33 + 20 * which, 80, 14);
  };
  for (int which : {0, 1}) {
    EXPECT_GT(line(0, which).touched, 20) << which;
    EXPECT_EQ(line(0, which).bright, 0) << which;
  }

  Assign(1, 0, 1, 5);  // "Voice2" > "Filter Freq."
  EXPECT_EQ(routedIn(1), 100 + Zelvane::kNoteCount) << "the layer's settings and every note";
  EXPECT_EQ(routedIn(0) + routedIn(2) + routedIn(3), 0) << "only the second layer";
  const PerformModSource::Assignment a = block.AssignmentOf(0);
  EXPECT_TRUE(a.assigned);
  EXPECT_EQ(a.voice, 1);
  EXPECT_EQ(a.target, kFilterFreq);
  EXPECT_EQ(block.TargetText(0), "Filter Freq.");
  EXPECT_EQ(block.VoiceText(0), "Voice 2");
  EXPECT_EQ(block.VoiceText(1), "<not assigned>") << "the other axis keeps its own";
  // X's texts are white now; Y's voice line stays grey.
  EXPECT_GT(line(0, 0).bright, 5);
  EXPECT_GT(line(0, 1).bright, 5);
  EXPECT_GT(line(1, 1).touched, 20);
  EXPECT_EQ(line(1, 1).bright, 0);

  // Moving the axis to every layer takes it out of the old one first, and
  // "<None>" takes it out everywhere.
  Assign(1, 0, 4, 2);  // "All voices" > "Osc Amp."
  EXPECT_EQ(block.VoiceText(0), "All voices");
  EXPECT_EQ(block.TargetText(0), "Osc Amp.");
  for (int layer = 0; layer < 4; ++layer) {
    EXPECT_TRUE(z->voiceSettings(layer).routing(xRow).enabled) << layer;
    EXPECT_EQ(z->znote(3).layer(layer).routing().row(xRow).targetInput, kOscAmp) << layer;
  }
  Assign(1, 0, -1, 0);
  EXPECT_EQ(block.VoiceText(0), "<not assigned>");
  for (int layer = 0; layer < 4; ++layer) {
    EXPECT_FALSE(z->voiceSettings(layer).routing(xRow).enabled) << layer;
    EXPECT_FALSE(z->znote(7).layer(layer).routing().row(xRow).enabled) << layer;
  }
  EXPECT_EQ(line(0, 0).bright + line(0, 1).bright, 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PerformPageTest, AHeldNoteGetsLouderAndSofterAsThePadAssignedToAmplitudeMoves) {
  OpenPerformPage();
  Assign(0, 1, 4, 2);  // Y: "All voices" > "Osc Amp."
  const gui::Point b = BlockAt(0);
  const int padX = b.x + PerformBlock::kPadX, padY = b.y + PerformBlock::kPadY;
  z->NoteOn(0, 60, 100, 0);
  Render(40);
  auto levelAt = [&](int y) {
    headless->MouseDown(native(), padX + 50, y);
    headless->MouseUp(native(), padX + 50, y);
    const std::vector<float> sound = Render(16);
    EXPECT_FALSE(analysis::HasNonFinite(sound));
    // The last half, after the pad's smoothing has settled.
    return analysis::Rms(std::span<const float>(sound).subspan(sound.size() / 2));
  };
  const double middle = levelAt(padY + 50);
  const double top = levelAt(padY - 4);
  const double bottom = levelAt(padY + 104);
  const double middleAgain = levelAt(padY + 50);
  ASSERT_GT(middle, 1e-3) << "the note sounds";
  EXPECT_EQ(z->performSource(0).y().GetValue(), 0.0f);
  // Up is louder, down softer (Y = -1 halves the amplitude), and the middle
  // comes back to where it was.
  EXPECT_GT(top / middle, 1.25);
  EXPECT_NEAR(bottom / middleAgain, 0.5, 0.1);
  EXPECT_NEAR(middleAgain / middle, 1.0, 0.1);
}

TEST_F(PerformPageTest, AutomationOnlyMarksTheBlockAndThePagesTickRepaintsIt) {
  OpenPerformPage();
  PerformBlock& block = page->block(2);
  const gui::Point b = BlockAt(2);
  const int padX = b.x + PerformBlock::kPadX, padY = b.y + PerformBlock::kPadY;
  const std::uint32_t centre = Pixel(padX + 50 - 6, padY + 50);
  ASSERT_NE(centre, kBackground) << "the point starts in the middle";
  ASSERT_EQ(Pixel(padX + 100 - 6, padY + 50), kBackground);

  z->SetFromHost(2 * 2, 1.0f);  // the third pad's X, from the host
  EXPECT_EQ(z->performSource(2).x().GetValue(), 1.0f);
  EXPECT_TRUE(block.changed());
  EXPECT_FALSE(page->block(1).changed());
  EXPECT_EQ(Pixel(padX + 50 - 6, padY + 50), centre) << "not repainted before the tick";
  headless->Advance(PerformGUI::kRefreshMs);
  EXPECT_FALSE(block.changed());
  EXPECT_EQ(Pixel(padX + 50 - 6, padY + 50), kBackground);
  EXPECT_EQ(Pixel(padX + 100 - 6, padY + 50), centre) << "the point moved to the right edge";
  EXPECT_TRUE(edits.empty()) << "the host is not told of its own change";
}

}  // namespace
