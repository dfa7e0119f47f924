// Undo and redo in the editor: a knob drag, a menu command and a patch load
// from the top bar are one step each; the buttons and keys walk the steps
// back and forth, each giving back the state chunk byte for byte; the host's
// later moves of what a step left alone survive its undo; and the history
// outlives the editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor/synth_gui.h"
#include "editor_fixture.h"
#include "menu_path.h"

namespace {

constexpr int kPageY = 40;

// Two state chunks compared without printing them.
testing::AssertionResult Same(const std::string& a, const std::string& b) {
  if (a == b) return testing::AssertionSuccess();
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at byte " << i;
}
testing::AssertionResult Differ(const std::string& a, const std::string& b) {
  return a != b ? testing::AssertionSuccess() : testing::AssertionFailure() << "the same chunk";
}

class UndoTest : public EditorTest {
 protected:
  std::string State() { return z->GetState(); }
  void Drag(int x0, int y0, int x1, int y1) {
    headless->Drag(native(), x0, y0 + kPageY, x1, y1 + kPageY);
    editor->Idle();
  }
  void ClickPage(int x, int y) { Click(x, y + kPageY); }
  void Undo() { Click(548 + 11, 6 + 13); }
  void Redo() { Click(572 + 11, 6 + 13); }
  // A key with Ctrl held, as the window system delivers it.
  void ControlKey(const char* text, bool shift) {
    platform::KeyEvent k;
    k.key = platform::KeyEvent::kCharacter;
    k.text = text;
    k.control = true;
    k.shift = shift;
    headless->Topmost(platform::WindowKind::kEmbedded)->client()->NativeKey(k);
    editor->Idle();
  }
  int HostIndex(const Parameter& p) {
    for (int i = 0; i < z->automatableCount(); ++i) {
      if (z->Automatable(i) == &p) return i;
    }
    return -1;
  }
};

TEST_F(UndoTest, EachGestureIsOneStepUndoneAndRedoneByteForByte) {
  Open();
  ASSERT_TRUE(z->SavePatch("Pads", "Other"));  // the sound as it starts, for the load below
  const std::string s0 = State();

  Drag(30, 88, 30, 68);  // the pitch knob, many moves: one step
  const std::string s1 = State();
  ASSERT_TRUE(Differ(s1, s0));
  EXPECT_EQ(z->undoHistory().size(), 1u);
  // A command: line 1's menu copies the line just edited to voice 4.
  MenuPath menu;
  menu.Take({"Copy Line To..", "Voice 4"});
  headless->SetModalStep([&] { menu.Step(*headless); });
  ClickPage(636 + 4, 350 + 4);
  headless->SetModalStep(nullptr);
  ASSERT_TRUE(menu.done());
  const std::string s2 = State();
  EXPECT_EQ(z->undoHistory().size(), 2u);
  ASSERT_TRUE(Differ(s2, s1));
  Click(516 + 11, 6 + 13);  // the next patch: "Pads/Other" loads
  const std::string s3 = State();
  ASSERT_TRUE(Differ(s3, s2));
  EXPECT_EQ(z->undoHistory().size(), 3u);

  Undo();
  EXPECT_TRUE(Same(State(), s2));
  Undo();
  EXPECT_TRUE(Same(State(), s1));
  ControlKey("z", false);
  EXPECT_TRUE(Same(State(), s0));
  Undo();  // nothing left: nothing changes
  EXPECT_TRUE(Same(State(), s0));
  ControlKey("Z", true);
  EXPECT_TRUE(Same(State(), s1));
  ControlKey("y", false);
  EXPECT_TRUE(Same(State(), s2));
  EXPECT_EQ(z->undoHistory().size(), 3u) << "undoing and redoing made no steps";

  // The history outlives the editor.
  editor->Close();
  ASSERT_TRUE(editor->OpenHeadless());
  headless = editor->headless();
  Redo();
  EXPECT_TRUE(Same(State(), s3));

  // A new gesture after an undo drops the steps undone.
  Undo();
  ClickPage(490, 560);
  EXPECT_FALSE(z->undoHistory().canRedo());
  EXPECT_EQ(z->undoHistory().size(), 3u);
}

TEST_F(UndoTest, AnUndoKeepsWhatTheHostMovedSinceWhereTheStepLeftItAloneAndTheNotesPlaying) {
  Open();
  z->SetSampleRate(44100.0f);
  std::vector<float> left(256), right(256);
  auto blockPeak = [&] {
    float* out[2] = {left.data(), right.data()};
    std::fill(left.begin(), left.end(), 0.0f);
    z->Process(out, 256);
    float peak = 0.0f;
    for (float v : left) peak = std::max(peak, std::abs(v));
    return peak;
  };
  z->NoteOn(0, 60, 100, 0);
  for (int i = 0; i < 20; ++i) blockPeak();
  ASSERT_GT(blockPeak(), 0.01f) << "the note sounds";
  Parameter& voice2 = z->voiceSettings(1).setting(VoiceSettings::kLevel);
  const float before = voice2.GetValue();
  ClickPage(490, 535);  // voice 2's level fader
  ASSERT_NE(voice2.GetValue(), before);

  // The host moves the master volume and voice 2's level after the click.
  const int master = HostIndex(z->masterVolume());
  const int level2 = HostIndex(voice2);
  ASSERT_GE(master, 0);
  ASSERT_GE(level2, 0);
  z->SetFromHost(master, 0.25f);
  const float hostMaster = z->masterVolume().GetValue();
  const float playing = blockPeak();
  Undo();
  EXPECT_EQ(z->masterVolume().GetValue(), hostMaster) << "the step left it alone";
  EXPECT_EQ(voice2.GetValue(), before) << "the step's own change is undone";
  EXPECT_EQ(z->undoHistory().size(), 1u) << "host moves are no steps";
  EXPECT_GT(blockPeak(), 0.5f * playing) << "the held note sounds on through the undo";
}

}  // namespace
