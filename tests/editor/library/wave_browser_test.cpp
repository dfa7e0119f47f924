// The wave browser and its lane actions on the selected voice: shapes
// chosen by the release position, WAV imports normalised to full scale or
// refused with a message, damaged waveform files refused with the category
// named; the browser driven through its modal loop (opening, list clicks,
// import, save), and the wave editor's save.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "editor/library/library_fixture.h"
#include "editor/library/standard_wave_buttons.h"
#include "editor/library/wave_editor.h"
#include "editor/library/wave_lane_actions.h"
#include "editor/library/zsave_dialog.h"
#include "editor/library/zwave_browser.h"
#include "engine/oscillators/wave_set.h"
#include "gui/file_open_dialog.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class WaveBrowserTest : public LibraryScreenTest {
 protected:
  fs::path WaveRoot() const { return home_.path() / "Tarvenn Audio/Zelvane/Waveforms"; }
  static ZWaveBrowser* Browser(gui::Window& root) {
    auto* b = dynamic_cast<ZWaveBrowser*>(&root);
    EXPECT_NE(b, nullptr) << "the browser is the topmost dialog";
    return b;
  }
  void ClickRow(platform::NativeWindow* w, const ZPatchList& list, int row) {
    ClickIn(w, list, 20, row * ZPatchList::kRowHeight + ZPatchList::kRowHeight / 2);
  }
  static std::vector<float> Table0(const WaveSet& set, int lane) {
    std::vector<float> t;
    for (int k = 0; k < set.length(); ++k) t.push_back(set.tables()->level(0)[4 * k + lane]);
    return t;
  }
  // The largest difference between two cycles.
  static float Distance(const std::vector<float>& a, const std::vector<float>& b) {
    float d = a.size() == b.size() ? 0.0f : 1e9f;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) d = std::max(d, std::fabs(a[i] - b[i]));
    return d;
  }
  // A 16-bit mono WAV file of one value per sample.
  std::string WriteWav(const std::string& name, const std::vector<std::int16_t>& samples) {
    const std::string path = (home_.path() / name).string();
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(2 * samples.size());
    out << "RIFF", u32(36 + bytes), out << "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(44100), u32(88200), u16(2), u16(16);
    out << "data", u32(bytes);
    for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
    return path;
  }
  static float Peak(const WaveSet& set, int lane) {
    float peak = 0.0f;
    for (int k = 0; k < set.length(); ++k) peak = std::max(peak, std::fabs(set.tables()->level(0)[4 * k + lane]));
    return peak;
  }
};

TEST_F(WaveBrowserTest, StandardWavesActOnTheReleasePositionOfTheSelectedVoice) {
  PutTopBar();
  Open();
  z->SelectVoice(1);
  StandardWaveButtons strip;
  strip.Create(editor.get(), 348, 240, [&](WaveSet::Kind k) { wave_lane::SetStandard(*z, 2, k); });
  headless->MouseMove(native(), 348 + 5, 245);
  EXPECT_EQ(strip.hovered(), 1);
  headless->MouseDown(native(), 348 + 5, 245);
  headless->MouseMove(native(), 348 + 37, 245);
  headless->MouseUp(native(), 348 + 37, 245);  // pressed on the ramp, released on the sine
  EXPECT_EQ(z->voiceSettings(1).waveSet().kind(2), WaveSet::kSine);
  EXPECT_NE(z->voiceSettings(0).waveSet().kind(2), WaveSet::kSine);
  EXPECT_EQ(StandardWaveButtons::ButtonAt(65, 3), 4);  // the strip's last pixels: silence, not a fifth
  headless->MouseUp(native(), 348 + 65, 245);
  EXPECT_EQ(z->voiceSettings(1).waveSet().kind(2), WaveSet::kSilence);
  headless->MouseMove(native(), 348 + 30, 270);  // off the strip: nothing marked, nothing chosen
  EXPECT_EQ(strip.hovered(), 0);
  headless->MouseUp(native(), 348 + 30, 270);
  EXPECT_EQ(z->voiceSettings(1).waveSet().kind(2), WaveSet::kSilence);
  strip.RemoveFromParent();
}

TEST_F(WaveBrowserTest, ImportsNormaliseAndFailuresChangeNothingAndSaySo) {
  PutTopBar();
  Open();
  WaveSet& set = z->voiceSettings(0).waveSet();
  std::vector<std::int16_t> quiet(8000), negative(8000);
  for (std::size_t i = 0; i < quiet.size(); ++i) {
    const double x = std::sin(2.0 * M_PI * 100.0 * static_cast<double>(i) / 44100.0);
    quiet[i] = static_cast<std::int16_t>(3000.0 * x);
    negative[i] = static_cast<std::int16_t>(-3000.0 - 9000.0 * std::fabs(x));  // never above zero
  }
  ASSERT_TRUE(wave_lane::Import(*z, 1, WriteWav("Bell.tone.wav", quiet)));
  EXPECT_EQ(set.kind(1), WaveSet::kUser);
  EXPECT_NEAR(Peak(set, 1), 1.0f, 1e-4f);
  ASSERT_TRUE(wave_lane::Import(*z, 3, WriteWav("Low.wav", negative)));
  EXPECT_NEAR(Peak(set, 3), 1.0f, 1e-4f);  // scaled by its deepest trough, so it never clips
  EXPECT_EQ(wave_lane::NameFromPath("C:\\Waves\\Bell.tone.wav"), "Bell.tone");
  EXPECT_EQ(wave_lane::NameFromPath("/home/u/Bell.tone.wav"), "Bell.tone");

  // Neither a WAV file that cannot be read nor a damaged waveform touches the lane.
  const std::vector<float> before(set.tables()->level(0), set.tables()->level(0) + 4 * set.length());
  const std::string junk = (home_.path() / "junk.wav").string();
  std::ofstream(junk) << "not a wave";
  EXPECT_FALSE(wave_lane::Import(*z, 1, junk));
  const auto bells = home_.path() / "Tarvenn Audio/Zelvane/Waveforms/Bells";
  std::filesystem::create_directories(bells);
  ASSERT_TRUE(z->SaveWaveform("Bells", "Bell", 1));
  std::filesystem::resize_file(bells / "Bell(User).wfm", 60);
  z->waveformLibrary().Rescan();
  EXPECT_FALSE(wave_lane::Load(*z, 1, "Bells", "Bell(User)"));
  EXPECT_FALSE(wave_lane::Load(*z, 1, "Bells", "Missing"));  // not there: nothing said
  EXPECT_TRUE(std::equal(before.begin(), before.end(), set.tables()->level(0)));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "File error|Error: Could not read the WAV file " + junk);
  EXPECT_EQ(boxes[1], "File error|Error: Could not load waveform file Bells");
}

// Opened from the synth page's load button of corner 1 on voice 3: nothing
// loads until a click; an empty category clears the preview and keeps the
// lane; a category click loads its first waveform, a waveform click that one.
TEST_F(WaveBrowserTest, OpensOnNothingAndLoadsTheCategoryOrWaveformClicked) {
  PutTopBar();
  Open();
  WaveSet& first = z->voiceSettings(0).waveSet();
  first.BuildFromPartials(0, std::vector<float>{0.0f, 0.0f, 0.5f});
  const std::vector<float> bell = Table0(first, 0);
  ASSERT_TRUE(z->SaveWaveform("Bells", "Bell", 0));
  first.BuildFromPartials(0, std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f, 0.25f});
  const std::vector<float> chime = Table0(first, 0);
  ASSERT_TRUE(z->SaveWaveform("Bells", "Chime", 0));
  fs::create_directories(WaveRoot() / "Empty");
  z->SelectVoice(2);
  WaveSet& set = z->voiceSettings(2).waveSet();
  const std::vector<float> before = Table0(set, 1);
  Script({[&](platform::HeadlessWindow* w, gui::Window& root) {
    ZWaveBrowser* b = Browser(root);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->lane(), 1);
    EXPECT_EQ(b->categoryList().items(), (Names{"Bells", "Empty"}));
    EXPECT_EQ(b->categoryList().GetSelected(), "Bells");
    EXPECT_EQ(b->waveList().items(), (Names{"Bell(User)", "Chime(User)"}));
    EXPECT_EQ(b->waveList().selectedIndex(), -1);
    EXPECT_EQ(b->preview().waveSet(), nullptr);
    EXPECT_EQ(Table0(set, 1), before) << "opening loads nothing";

    ClickRow(w, b->categoryList(), 1);
    EXPECT_TRUE(b->waveList().items().empty());
    EXPECT_EQ(b->preview().waveSet(), nullptr);
    EXPECT_EQ(Table0(set, 1), before) << "an empty category leaves the lane";

    ClickRow(w, b->categoryList(), 0);
    EXPECT_EQ(b->waveList().GetSelected(), "Bell(User)");
    EXPECT_LT(Distance(Table0(set, 1), bell), 1e-3f);
    EXPECT_EQ(b->preview().waveSet(), &set);
    EXPECT_EQ(b->preview().lane(), 1);

    ClickRow(w, b->waveList(), 1);
    EXPECT_LT(Distance(Table0(set, 1), chime), 1e-3f);
    EXPECT_EQ(Table0(z->voiceSettings(0).waveSet(), 1), Table0(z->voiceSettings(1).waveSet(), 1))
        << "other voices untouched";
    ClickCentre(w, b->button(ZWaveBrowser::kClose));
  }});
  Click(245 + 4, 40 + 43 + 4);  // corner 1's load button (id 2)
  EXPECT_TRUE(ScriptDone());
  EXPECT_EQ(headless->Topmost(platform::WindowKind::kFloating), nullptr);
  EXPECT_TRUE(boxes.empty());
}

// Import through the file-open dialog, then save as "Bell" into "Bells",
// whose first waveform is another: the saved wave ends up selected and the
// lane keeps the import (nothing is loaded). Saving over it again and
// keeping the old file changes nothing and says nothing more.
TEST_F(WaveBrowserTest, SavingAnImportIntoACategorySelectsItAndKeepsTheLane) {
  PutTopBar();
  Open();
  WaveSet& set = z->voiceSettings(0).waveSet();
  set.BuildFromPartials(2, std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f});
  ASSERT_TRUE(z->SaveWaveform("Bells", "Aaa", 2));
  std::vector<std::int16_t> tone(8000);
  for (std::size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<std::int16_t>(5000.0 * std::sin(2.0 * M_PI * 100.0 * static_cast<double>(i) / 44100.0));
  const std::string wav = WriteWav("Bell.wav", tone);
  std::vector<float> imported;
  ZWaveBrowser* b = nullptr;
  Script({
      [&](platform::HeadlessWindow* w, gui::Window& root) {
        b = Browser(root);
        ASSERT_NE(b, nullptr);
        ClickCentre(w, b->button(ZWaveBrowser::kSave));  // nothing chosen yet: no dialog
        ClickCentre(w, b->button(ZWaveBrowser::kImport));
      },
      [&](platform::HeadlessWindow*, gui::Window& root) {
        auto* d = dynamic_cast<gui::FileOpenDialog*>(&root);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->title(), "Wave (*.wav)");
        d->nameField().SetText(wav);
        d->Submit();
      },
      [&](platform::HeadlessWindow* w, gui::Window&) {
        EXPECT_EQ(b->pendingName(), "Bell");
        EXPECT_EQ(b->categoryList().GetSelected(), std::nullopt);
        EXPECT_TRUE(b->waveList().items().empty());
        EXPECT_EQ(set.kind(0), WaveSet::kUser);
        EXPECT_EQ(b->preview().waveSet(), &set);
        imported = Table0(set, 0);
        ClickCentre(w, b->button(ZWaveBrowser::kSave));
      },
      [&](platform::HeadlessWindow* w, gui::Window& root) {
        auto* d = dynamic_cast<ZSaveDialog*>(&root);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->nameField().text(), "Bell");
        EXPECT_EQ(d->categories().GetSelected(), std::nullopt);
        EXPECT_EQ(w->bounds().x - w->owner()->bounds().x, ZWaveBrowser::kSaveDialogX);
        ClickRow(w, d->categories(), 0);
        ClickCentre(w, d->button(ZSaveDialog::kSave));
      },
      [&](platform::HeadlessWindow* w, gui::Window&) {
        EXPECT_TRUE(fs::exists(WaveRoot() / "Bells/Bell(User).wfm"));
        EXPECT_EQ(b->categoryList().GetSelected(), "Bells");
        EXPECT_EQ(b->waveList().items(), (Names{"Aaa(User)", "Bell(User)"}));
        EXPECT_EQ(b->waveList().GetSelected(), "Bell(User)");
        EXPECT_EQ(Table0(set, 0), imported) << "the lane holds the saved wave, not the category's first";
        EXPECT_TRUE(b->pendingName().empty());
        reply = MessageBoxAnswer::kNo;  // to the overwrite question
        ClickCentre(w, b->button(ZWaveBrowser::kSave));
      },
      [&](platform::HeadlessWindow* w, gui::Window& root) {
        auto* d = dynamic_cast<ZSaveDialog*>(&root);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->categories().GetSelected(), "Bells");
        EXPECT_EQ(d->nameField().text(), "Bell(User)");
        ClickCentre(w, d->button(ZSaveDialog::kSave));
      },
      [&](platform::HeadlessWindow* w, gui::Window&) {
        EXPECT_EQ(boxes, (Names{"File Save|File already exists. Overwrite?"}));
        EXPECT_EQ(b->waveList().GetSelected(), "Bell(User)");
        EXPECT_EQ(Table0(set, 0), imported);
        ClickCentre(w, b->button(ZWaveBrowser::kClose));
      },
  });
  ZWaveBrowser::Open(editor.get(), 0, 100, 60, *z);
  EXPECT_TRUE(ScriptDone());
}

// The wave editor's Save asks with no category and no name, at (50, 50) of
// the editor; the file it writes is what the browser then lists and loads.
TEST_F(WaveBrowserTest, TheWaveEditorSavesAWaveformTheBrowserLists) {
  PutTopBar();
  Open();
  fs::create_directories(WaveRoot() / "Pads");
  WaveSet& set = z->voiceSettings(0).waveSet();
  set.BuildFromPartials(3, std::vector<float>{0.0f, 0.5f});
  const std::vector<float> glass = Table0(set, 3);
  Script({
      [&](platform::HeadlessWindow* w, gui::Window& root) {
        ASSERT_NE(dynamic_cast<WaveEditor*>(&root), nullptr);
        ClickIn(w, root, 115, 480);  // Save
      },
      [&](platform::HeadlessWindow* w, gui::Window& root) {
        auto* d = dynamic_cast<ZSaveDialog*>(&root);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->categories().GetSelected(), std::nullopt);
        EXPECT_EQ(d->nameField().text(), "");
        EXPECT_EQ(w->bounds().x - w->owner()->bounds().x, WaveEditor::kSaveX);
        EXPECT_EQ(w->bounds().y - w->owner()->bounds().y, WaveEditor::kSaveY);
        ClickRow(w, d->categories(), 0);
        headless->Type("Glass");
        ClickCentre(w, d->button(ZSaveDialog::kSave));
      },
      [&](platform::HeadlessWindow* w, gui::Window& root) {
        ASSERT_NE(dynamic_cast<WaveEditor*>(&root), nullptr);
        ClickIn(w, root, 560, 8);  // close
        set.BuildBuiltIn(3, WaveSet::kSilence);
      },
      [&](platform::HeadlessWindow* w, gui::Window& root) {
        ZWaveBrowser* b = Browser(root);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->lane(), 3);
        EXPECT_EQ(b->waveList().items(), (Names{"Glass(User)"}));
        ClickRow(w, b->waveList(), 0);
        EXPECT_LT(Distance(Table0(set, 3), glass), 1e-3f);
        ClickCentre(w, b->button(ZWaveBrowser::kClose));
      },
  });
  WaveEditor::Open(editor.get(), *z, 100, 60, set, 3);
  Click(245 + 4, 40 + 195 + 4);  // corner 3's load button (id 6)
  EXPECT_TRUE(ScriptDone());
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
