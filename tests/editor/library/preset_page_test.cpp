// The preset page and the timeline preset dialog driven as a user would.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/library/name_popup.h"
#include "editor/library/preset_gui.h"
#include "editor/library/timeline_preset_dlg.h"
#include "editor/library/zsave_dialog.h"
#include "editor/library/library_fixture.h"
#include "editor/menu_path.h"
#include "persist/patch.h"
#include "persist/streams.h"

namespace fs = std::filesystem;

namespace {

// Answers the name prompt with text.
std::function<void(platform::HeadlessWindow*, gui::Window&)> Prompted(const std::string& expectedPrompt,
                                                                       const std::string& text) {
  return [=](platform::HeadlessWindow*, gui::Window& root) {
    auto* p = dynamic_cast<NamePopup*>(&root);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->prompt(), expectedPrompt);
    p->field().SetText(text);
    p->ButtonClicked(NamePopup::kOk);
  };
}

}  // namespace

class PresetPageTest : public LibraryScreenTest {
 protected:
  PresetGUI& Page() { return *dynamic_cast<PresetGUI*>(editor->currentPage()); }
  void ClickRow(ZPatchList& list, const std::string& name) {
    const auto& items = list.items();
    const int row = static_cast<int>(std::find(items.begin(), items.end(), name) - items.begin());
    ASSERT_LT(row, static_cast<int>(items.size())) << name;
    ClickIn(native(), list, 20, (row - list.firstVisibleRow()) * ZPatchList::kRowHeight + 7);
    editor->Idle();
  }
  // Chooses item of the synth page's voice menu, then runs steps on the
  // dialog it opens, as Script does.
  void FromVoiceMenu(const std::string& item, std::vector<Step> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    MenuPath menu;
    menu.Take({item});
    headless->SetModalStep([this, &menu] {
      if (menu.Step(*headless)) return;
      platform::HeadlessWindow* w = headless->Topmost(platform::WindowKind::kFloating);
      if (w == nullptr) return;
      if (next_ < steps_.size()) {
        steps_[next_++](w, static_cast<gui::TopLevel*>(w->client())->root());
      } else {
        ADD_FAILURE() << "a dialog stayed open";
        w->client()->NativeCloseRequested();
      }
    });
    Click(657 + 4, 40 + 307 + 4);  // the voice menu's button
    headless->SetModalStep(nullptr);
    EXPECT_TRUE(menu.done());
  }
  std::string LineText(int voice, int line) {
    std::string text;
    StringWriter w(text);
    patch::WriteLine(z->voiceSettings(voice).line(line), w);
    return text;
  }
};

// Opening on the current patch, loading by a click on a category and on a
// patch, a failed load saying what failed, renaming a patch, "Save As.."
// through the save dialog, and deleting the current patch's category.
TEST_F(PresetPageTest, BrowsesLoadsRenamesAndSavesPatches) {
  Open();
  SavePatch("Bass", "Deep");
  SavePatch("Pads", "Cold");
  SavePatch("Pads", "Warm");
  std::ofstream(PatchRoot() / "Pads/Broken.zel") << "not a patch";
  {  // a whole header, then a body cut short: damaged data
    std::ifstream in(PatchRoot() / "Pads/Warm(User).zel", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(PatchRoot() / "Pads/Cut.zel", std::ios::binary) << bytes.substr(0, bytes.size() / 3);
  }
  editor->SelectPage(GUI::kPresetPage);
  PresetGUI& page = Page();
  EXPECT_EQ(page.categoryList().GetSelected(), "Pads");
  EXPECT_EQ(page.patchList().items(), (std::vector<std::string>{"Broken", "Cold(User)", "Cut", "Warm(User)"}));
  EXPECT_EQ(page.patchList().GetSelected(), "Warm(User)");

  ClickRow(page.categoryList(), "Bass");
  EXPECT_EQ(z->category(), "Bass");
  EXPECT_EQ(z->patchName(), "Deep(User)");
  EXPECT_EQ(editor->patchName().text(), "Deep(User)");
  ClickRow(page.categoryList(), "Pads");
  EXPECT_EQ(z->patchName(), "Deep(User)") << "its first patch, Broken, does not load";
  ClickRow(page.patchList(), "Cut");
  EXPECT_EQ(z->patchName(), "Deep(User)");
  ClickRow(page.patchList(), "Cold(User)");
  EXPECT_EQ(z->patchName(), "Cold(User)");
  // One box for each failure, the page's, saying which patch.
  EXPECT_EQ(boxes, (std::vector<std::string>{"File error|Error: Could not load patch Pads/Broken",
                                             "File error|Error: Could not load patch Pads/Cut"}));

  // Renaming keeps the extension and adds no "(User)".
  boxes.clear();
  Script({Prompted("Choose new name for preset 'Cold(User)':", "Frost")});
  ClickCentre(native(), page.button(PresetGUI::kRenamePreset));
  EXPECT_TRUE(ScriptDone());
  EXPECT_TRUE(fs::exists(PatchRoot() / "Pads/Frost.zel"));
  EXPECT_FALSE(fs::exists(PatchRoot() / "Pads/Cold(User).zel"));
  EXPECT_EQ(page.patchList().GetSelected(), "Frost");

  // "Save As.." from the File menu: the dialog opens on the current
  // category and name; the saved patch becomes the current one.
  Script({[&](platform::HeadlessWindow* w, gui::Window& root) {
    auto* d = dynamic_cast<ZSaveDialog*>(&root);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->categories().GetSelected(), "Pads");
    EXPECT_EQ(d->nameField().text(), "Cold(User)");
    d->nameField().SetText("Night");
    ClickCentre(w, d->button(ZSaveDialog::kSave));
  }});
  editor->RunFileCommand(GUI::kSaveAs);
  editor->Idle();
  EXPECT_TRUE(ScriptDone());
  EXPECT_TRUE(fs::exists(PatchRoot() / "Pads/Night(User).zel"));
  EXPECT_EQ(page.patchList().GetSelected(), "Night(User)");
  EXPECT_TRUE(boxes.empty()) << boxes.front();

  // Deleting the current patch's category changes the lists only.
  const std::string state = z->GetState();
  Script({});
  ClickCentre(native(), page.button(PresetGUI::kDeleteCategory));
  editor->Idle();
  EXPECT_EQ(boxes, (std::vector<std::string>{"Delete Category|Delete the Category 'Pads' and all its contents?"}));
  EXPECT_FALSE(fs::exists(PatchRoot() / "Pads"));
  EXPECT_EQ(page.categoryList().items(), (std::vector<std::string>{"Bass"}));
  EXPECT_EQ(z->GetState(), state);
  EXPECT_EQ(z->patchName(), "Night(User)");
  EXPECT_EQ(editor->patchName().text(), "Night(User)");
}

// "Sweep" saved into "Pads" with only Wave and Filter on lists as
// "Sweep(User)"; its availability follows the last preset clicked; loading
// it into another voice replaces only those two lines and keeps the dialog
// open.
TEST_F(PresetPageTest, TimelinePresetsSaveAndLoadChosenLines) {
  Open();
  const fs::path timeline = home_.path() / "Tarvenn Audio/Zelvane/Timeline";
  fs::create_directories(timeline / "Pads");
  {
    Zelvane::EditLock lock(*z);
    for (int i = 0; i < 6; ++i) z->voiceSettings(0).line(i).Append(1000.0f * static_cast<float>(i + 1), 0.25f);
  }
  std::array<std::string, 6> voice1, voice3;
  for (int i = 0; i < 6; ++i) voice1[static_cast<std::size_t>(i)] = LineText(0, i);
  // A preset of all six lines, from voice 3 as it is.
  z->SelectVoice(2);
  for (int i = 0; i < 6; ++i) voice3[static_cast<std::size_t>(i)] = LineText(2, i);
  ASSERT_NE(voice1[2], voice3[2]);
  {
    ParameterFileWriter writer;
    ASSERT_TRUE(z->timelineLibrary().OpenForWrite("Pads", "All", writer));
    WriteTimelinePreset(*z, {true, true, true, true, true, true}, writer);
    ASSERT_TRUE(writer.Close());
  }
  z->SelectVoice(0);

  FromVoiceMenu("Save Timeline preset", {
      [&](platform::HeadlessWindow* w, gui::Window& root) {
        auto* d = dynamic_cast<TimelinePresetDlg*>(&root);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->nameField().text(), "<untitled>");
        for (int i : {0, 1, 4, 5}) ClickCentre(w, d->toggle(i));
        ClickCentre(w, d->button(TimelinePresetDlg::kSaveButton));
        EXPECT_EQ(boxes, (std::vector<std::string>{"|Please enter a name for the preset"}));
        d->nameField().SetText("Sweep");
        ClickCentre(w, d->button(TimelinePresetDlg::kSaveButton));
      },
  });
  EXPECT_TRUE(ScriptDone());
  ASSERT_TRUE(fs::exists(timeline / "Pads/Sweep(User).ztl"));

  boxes.clear();
  z->SelectVoice(2);
  FromVoiceMenu("Load Timeline preset", {
      [&](platform::HeadlessWindow* w, gui::Window& root) {
        auto* d = dynamic_cast<TimelinePresetDlg*>(&root);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->presetList().items(), (std::vector<std::string>{"All(User)", "Sweep(User)"}));
        for (const auto& item : d->items()) EXPECT_TRUE(item.available && item.on) << "the first preset's items";
        ClickIn(w, d->presetList(), 20, ZPatchList::kRowHeight + 7);
        const bool expected[6] = {false, false, true, true, false, false};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(d->items()[static_cast<std::size_t>(i)].available, expected[i]) << i;
        ClickCentre(w, d->toggle(0));
        EXPECT_FALSE(d->Chosen()[0]) << "an unavailable item cannot be switched on";
        ClickCentre(w, d->button(TimelinePresetDlg::kLoadButton));
      },
      [&](platform::HeadlessWindow* w, gui::Window& root) {
        auto* d = dynamic_cast<TimelinePresetDlg*>(&root);
        ASSERT_NE(d, nullptr) << "the dialog stays open after a load";
        for (int i = 0; i < 6; ++i) {
          EXPECT_EQ(LineText(2, i), (i == 2 || i == 3 ? voice1 : voice3)[static_cast<std::size_t>(i)]) << i;
        }
        ClickCentre(w, d->button(TimelinePresetDlg::kClose));
      },
  });
  EXPECT_TRUE(ScriptDone());
  EXPECT_TRUE(boxes.empty());
}
