// The synth page in the editor, as a user works it: controls of every kind
// on the selected voice and on the next one selected, what an edit does to
// the sound and to the host's state, the follow switch, the grid step, and
// the whole page against its reference image.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "editor/events_display.h"
#include "editor/synth_gui.h"
#include "editor_fixture.h"
#include "gui/controls/zpot.h"
#include "gui/menu_helpers.h"
#include "persist/patch.h"
#include "persist/preset_library.h"
#include "persist/streams.h"
#include "support/audio_analysis.h"

namespace {

// The page lies 40 pixels below the editor's top.
constexpr int kPageY = 40;

class SynthPageTest : public EditorTest {
 protected:
  SynthGUI& page() { return *dynamic_cast<SynthGUI*>(editor->currentPage()); }
  // The control whose window starts at (x, y) of the page.
  template <class T>
  T* ControlAt(int x, int y) {
    for (gui::Window* w : page().children()) {
      if (auto* t = dynamic_cast<T*>(w); t != nullptr && w->x == x && w->y == y) return t;
    }
    return nullptr;
  }
  void Drag(int x0, int y0, int x1, int y1) {
    headless->Drag(native(), x0, y0 + kPageY, x1, y1 + kPageY);
    editor->Idle();
  }
  void ClickPage(int x, int y) { Click(x, y + kPageY); }
  float Edited(int voice, int line, int index) { return z->ReadEditedValue(voice, line, index); }
  void Start() {
    z->SetSampleRate(44100.0f);
  }
  // The left channel of a second of a held note.
  std::vector<float> PlayNote(Zelvane& instrument, int key) {
    std::vector<float> left(44100), right(44100);
    instrument.NoteOn(0, key, 100, 0);
    for (std::size_t i = 0; i < left.size(); i += 256) {
      float* out[2] = {left.data() + i, right.data() + i};
      instrument.Process(out, static_cast<int>(std::min<std::size_t>(256, left.size() - i)));
    }
    instrument.NoteOff(0, key, 0);
    instrument.CutAllNotes();
    return left;
  }
};

TEST_F(SynthPageTest, ControlsOfEveryKindEditTheSelectedVoiceHeardAndKeptInTheState) {
  Open();
  Start();
  ASSERT_TRUE(page().built());
  EXPECT_TRUE(boxes.empty());
  const double before = analysis::EstimateFundamental(PlayNote(*z, 57), 44100.0);

  // The pitch knob: 20 pixels up from 0 is 11.52 semitones, kept whole.
  gui::ZPot* pitch = ControlAt<gui::ZPot>(15, 72);
  ASSERT_NE(pitch, nullptr);
  Drag(30, 88, 30, 68);
  EXPECT_EQ(Edited(0, 1, 0), 12.0f);
  EXPECT_FLOAT_EQ(pitch->value(), 48.0f / 72.0f) << "the knob shows the rounded value";
  const double after = analysis::EstimateFundamental(PlayNote(*z, 57), 44100.0);
  EXPECT_NEAR(after / before, 2.0, 0.01) << "an octave up is heard";

  ClickPage(25 + 48, 143);  // the pan slider's right end
  EXPECT_EQ(Edited(0, 1, 2), 1.0f);
  ClickPage(490, 535);  // the top of voice 2's level fader
  EXPECT_EQ(z->voiceSettings(1).setting(VoiceSettings::kLevel).GetValue(), 1.0f);
  ClickPage(366 + 38, 170);  // the filter type's right arrow
  EXPECT_EQ(Edited(0, 3, 1), 1.0f);
  ClickPage(169 + 53, 82 + 53);  // the bowl's centre
  EXPECT_EQ(Edited(0, 2, 0), 0.0f);
  ClickPage(455, 154);  // the first matrix row's switch
  EXPECT_FALSE(z->voiceSettings(0).routing(0).enabled);
  ClickPage(32, 35);  // the voice's on switch, through its bridge
  EXPECT_EQ(z->voiceSettings(0).setting(VoiceSettings::kLayerOn).GetValue(), 0.0f);
  EXPECT_EQ(analysis::Peak(PlayNote(*z, 57)), 0.0f) << "a voice switched off is silent";
  ClickPage(32, 35);

  // Everything edited is in the host's state.
  const std::string state = z->GetState();
  Zelvane restored(InstanceOptions{""});
  ASSERT_TRUE(restored.SetState(state.data(), state.size()));
  EXPECT_EQ(restored.ReadEditedValue(0, 1, 0), 12.0f);
  EXPECT_EQ(restored.ReadEditedValue(0, 1, 2), 1.0f);
  EXPECT_EQ(restored.ReadEditedValue(0, 3, 1), 1.0f);
  EXPECT_EQ(restored.voiceSettings(1).setting(VoiceSettings::kLevel).GetValue(), 1.0f);

  // Voice 2 selected: the same controls now show and edit voice 2.
  z->voiceSettings(1).line(VoiceSettings::kVoice)[0].values[0] = -24.0f;
  ClickPage(400, 13);
  ASSERT_EQ(z->selectedVoice(), 1);
  EXPECT_FLOAT_EQ(pitch->value(), 12.0f / 72.0f);
  Drag(30, 88, 30, 96);  // 8 pixels down: -28.6, whole toward zero
  EXPECT_EQ(Edited(1, 1, 0), -28.0f);
  EXPECT_EQ(Edited(0, 1, 0), 12.0f) << "voice 1 keeps its pitch";
  ClickPage(32, 35);
  EXPECT_EQ(z->voiceSettings(1).setting(VoiceSettings::kLayerOn).GetValue(), 1.0f);
  EXPECT_EQ(z->voiceSettings(0).setting(VoiceSettings::kLayerOn).GetValue(), 1.0f);
  ClickPage(400, 13);  // a click on the selected voice keeps it
  EXPECT_EQ(z->selectedVoice(), 1);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SynthPageTest, TheCursorFollowsAPlayingNoteAndComesBack) {
  Open();
  Start();
  ASSERT_TRUE(page().follow().GetBool()) << "on as the instrument's animation is";
  page().events()->SetCurrentTime(1000.0f);
  z->NoteOn(0, 60, 100, 0);
  std::vector<float> l(512), r(512);
  float* out[2] = {l.data(), r.data()};
  for (int i = 0; i < 40; ++i) z->Process(out, 512);
  headless->Advance(100);
  const float playing = z->editTime();
  EXPECT_GT(playing, 15000.0f) << "the cursor is where the note plays";
  EXPECT_TRUE(page().Following());

  // The note ends: the cursor goes back to where it was.
  z->NoteOff(0, 60, 0);
  for (int i = 0; i < 400 && z->GetPlayingTime() != -1.0f; ++i) z->Process(out, 512);
  headless->Advance(100);
  EXPECT_FALSE(page().Following());
  EXPECT_EQ(z->editTime(), 1000.0f);

  // Following again, then switched off: back again, and no more following.
  z->NoteOn(0, 60, 100, 0);
  for (int i = 0; i < 40; ++i) z->Process(out, 512);
  headless->Advance(100);
  EXPECT_GT(z->editTime(), 15000.0f);
  ClickPage(705, 465);  // the follow switch
  EXPECT_FALSE(page().follow().GetBool());
  EXPECT_FALSE(z->animationEnabled().GetBool());
  EXPECT_EQ(z->editTime(), 1000.0f);
  for (int i = 0; i < 40; ++i) z->Process(out, 512);
  headless->Advance(300);
  EXPECT_EQ(z->editTime(), 1000.0f);
}

TEST_F(SynthPageTest, TheGridStepMenuSetsTheStepAndItsLabel) {
  Open();
  EXPECT_EQ(page().gridLabel().text(), "1/4");
  EXPECT_EQ(page().events()->gridStep(), 0.25f);
  gui::PopupMenu shown;
  for (const auto& s : SynthGUI::kGridSteps) shown.AddItem(s.name, 0);
  headless->SetModalStep([&] {
    if (auto* menu = headless->Topmost(platform::WindowKind::kMenu)) {
      headless->Click(menu, 20, RowCentre(shown, 9));  // "1/8T"
    }
  });
  ClickPage(715, 260);
  headless->SetModalStep(nullptr);
  EXPECT_EQ(page().gridLabel().text(), "1/8T");
  EXPECT_FLOAT_EQ(page().events()->gridStep(), 1.0f / 12.0f);
}

// The whole page with the demonstration patch, against the reference image
// tests/editor/golden/synth_page.png (ZELVANE_UPDATE_GOLDEN=1 writes it anew).
TEST_F(SynthPageTest, TheWholePageMatchesItsReferenceImage) {
  Open();
  {
    ParameterFileReader reader;
    reader.kind = PatchLibraryKind();
    ASSERT_TRUE(reader.Open(std::string(ZELVANE_SOURCE_DIR) + "/docs/patches/Glass Vector Pad.zel"));
    ASSERT_TRUE(patch::ReadPatch(*z, reader));
  }
  z->SetPatchName("Glass Vector Pad");
  editor->Idle();
  headless->Advance(200);
  const std::filesystem::path golden = std::filesystem::path(ZELVANE_SOURCE_DIR) / "tests/editor/golden/synth_page.png";
  if (std::getenv("ZELVANE_UPDATE_GOLDEN") != nullptr) {
    std::filesystem::create_directories(golden.parent_path());
    ASSERT_TRUE(headless->WritePng(native(), golden.string()));
    GTEST_SKIP() << "wrote " << golden;
  }
  cairo_surface_t* reference = cairo_image_surface_create_from_png(golden.c_str());
  ASSERT_EQ(cairo_surface_status(reference), CAIRO_STATUS_SUCCESS) << golden;
  ASSERT_EQ(cairo_image_surface_get_width(reference), GUI::kWidth);
  ASSERT_EQ(cairo_image_surface_get_height(reference), GUI::kHeight);
  cairo_surface_flush(reference);
  const unsigned char* data = cairo_image_surface_get_data(reference);
  const int stride = cairo_image_surface_get_stride(reference);
  // Small differences of anti-aliasing are allowed, not a moved or missing part.
  int differing = 0;
  for (int y = 0; y < GUI::kHeight; ++y) {
    for (int x = 0; x < GUI::kWidth; ++x) {
      const std::uint32_t want = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
      const std::uint32_t got = headless->Pixel(native(), x, y);
      int worst = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        worst = std::max(worst, std::abs(static_cast<int>((want >> shift) & 0xFF) - static_cast<int>((got >> shift) & 0xFF)));
      }
      differing += worst > 24;
    }
  }
  cairo_surface_destroy(reference);
  EXPECT_LT(differing, GUI::kWidth * GUI::kHeight / 500) << "pixels that differ from " << golden;
}

}  // namespace
