// The shared pieces of the library screens: the patch list, the save dialog
// with its category operations and name prompt.
#include <filesystem>

#include "editor/library/name_popup.h"
#include "editor/library/zpatch_list.h"
#include "editor/library/zsave_dialog.h"
#include "editor/library/library_fixture.h"

namespace fs = std::filesystem;

namespace {

struct Recorder : ZPatchListListener {
  void ItemSelected(int listId, int index) override { calls.push_back({listId, index}); }
  std::vector<std::pair<int, int>> calls;
};

}  // namespace

// Twenty names in a list 100 pixels high: six whole rows, never a part of
// one; the wheel moves a row a notch, the bar's parameter rounds to rows,
// clicks select the row under them and nothing below the last name; the
// bar's thumb shows only while there is something to scroll.
TEST_F(LibraryScreenTest, PatchListScrollsByWholeRowsAndSelectsOnlyNames) {
  Open();
  Recorder recorder;
  ZPatchList list;
  list.Create(editor.get(), 10, 100, 200, 100, 7, &recorder);
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("Patch " + std::to_string(i));
  list.SetItems(names);
  EXPECT_EQ(list.visibleRows(), 6);
  EXPECT_EQ(list.GetSelected(), "Patch 0");
  EXPECT_EQ(list.scrollParameter().GetMaximum(), 14.0f);
  const int thumbX = 10 + 200 - gui::ZScrollBar::kWidth / 2, thumbY = 100 + gui::ZScrollBar::kArrowHeight + 4;
  EXPECT_EQ(Pixel(thumbX, thumbY) & 0xFFFFFF, 0xFFFFFFu) << "the thumb at the top";

  // Notches towards the user (negative here) move down the list.
  headless->Wheel(native(), 50, 150, -1);
  EXPECT_EQ(list.firstVisibleRow(), 1);
  headless->Wheel(native(), 50, 150, -3);
  EXPECT_EQ(list.firstVisibleRow(), 4);
  headless->Wheel(native(), 50, 150, -40);
  EXPECT_EQ(list.firstVisibleRow(), 14) << "the last row shown is the last name";
  headless->Wheel(native(), 50, 150, 1);
  EXPECT_EQ(list.firstVisibleRow(), 13);
  list.scrollParameter().SetValue(2.4f);
  EXPECT_EQ(list.firstVisibleRow(), 2);
  list.scrollParameter().SetValue(2.5f);
  EXPECT_EQ(list.firstVisibleRow(), 3);

  // The third visible row is name 5; the selected band is drawn red on the
  // row, and over the scroll bar's room it is not.
  Click(60, 100 + 2 * ZPatchList::kRowHeight + 7);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0], std::make_pair(7, 5));
  EXPECT_EQ(list.GetSelected(), "Patch 5");
  const std::uint32_t band = Pixel(150, 100 + 2 * ZPatchList::kRowHeight + 12);
  EXPECT_GT((band >> 16) & 0xFF, (band >> 8) & 0xFF) << std::hex << band;
  // The part row at the bottom edge is no row.
  Click(60, 100 + 6 * ZPatchList::kRowHeight + 5);
  EXPECT_EQ(recorder.calls.size(), 1u);

  list.SetItems({"One", "Two", "Three"});
  EXPECT_EQ(list.scrollParameter().GetMaximum(), 0.0f) << "everything fits: nothing to scroll";
  EXPECT_NE(Pixel(thumbX, thumbY) & 0xFFFFFF, 0xFFFFFFu) << "no thumb with nothing to scroll";
  headless->Wheel(native(), 50, 150, -2);
  EXPECT_EQ(list.firstVisibleRow(), 0);
  Click(60, 100 + 4 * ZPatchList::kRowHeight + 5);
  EXPECT_TRUE(recorder.calls.size() == 1u && list.GetSelected() == "One") << "below the last name";
  EXPECT_TRUE(list.SelectByName("Three"));
  EXPECT_FALSE(list.SelectByName("Four"));
  EXPECT_EQ(list.GetSelected(), std::nullopt);
  list.SetItems({});
  EXPECT_EQ(list.selectedIndex(), -1);
  list.SetItems(names);
  EXPECT_EQ(Pixel(thumbX, thumbY) & 0xFFFFFF, 0xFFFFFFu) << "the thumb is back with more names";
}

// The whole save gesture: Save without a category is refused and keeps the
// typed name; a category made through the name prompt is selected; renaming
// and deleting categories ask, act and refresh; Save answers the choice.
TEST_F(LibraryScreenTest, SaveDialogNeedsACategoryAndKeepsTheTypedName) {
  Open();
  fs::create_directories(PatchRoot() / "Bass");
  fs::create_directories(PatchRoot() / "Leads");
  PresetLibrary& library = z->patchLibrary();
  ZSaveDialog* seen = nullptr;
  const auto dialog = [&](gui::Window& root) {
    seen = dynamic_cast<ZSaveDialog*>(&root);
    EXPECT_NE(seen, nullptr);
    return seen;
  };
  Script({
      [&](platform::HeadlessWindow* w, gui::Window& root) {
        ZSaveDialog* d = dialog(root);
        EXPECT_EQ(d->categories().items(), (std::vector<std::string>{"Bass", "Leads"}));
        EXPECT_EQ(d->categories().GetSelected(), std::nullopt) << "nothing preselected";
        EXPECT_EQ(d->nameField().text(), "Glass");
        EXPECT_TRUE(d->nameField().focused());
        headless->Type(" Pad");
        ClickCentre(w, d->button(ZSaveDialog::kSave));
      },
      [&](platform::HeadlessWindow* w, gui::Window& root) {
        ZSaveDialog* d = dialog(root);
        EXPECT_EQ(boxes, (std::vector<std::string>{std::string("|") + ZSaveDialog::kNoCategory}));
        EXPECT_EQ(d->nameField().text(), "Glass Pad");
        ClickCentre(w, d->button(ZSaveDialog::kAdd));
      },
      [&](platform::HeadlessWindow*, gui::Window& root) {
        auto* p = dynamic_cast<NamePopup*>(&root);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->prompt(), "New category name:");
        EXPECT_TRUE(p->field().focused());
        headless->Type("Pads");
        headless->Key(platform::KeyEvent::kReturn);
      },
      [&](platform::HeadlessWindow* w, gui::Window& root) {
        ZSaveDialog* d = dialog(root);
        EXPECT_TRUE(fs::is_directory(PatchRoot() / "Pads"));
        EXPECT_EQ(d->categories().GetSelected(), "Pads");
        EXPECT_TRUE(d->nameField().focused()) << "typing goes on into the name";
        ClickCentre(w, d->button(ZSaveDialog::kRename));
      },
      [&](platform::HeadlessWindow*, gui::Window& root) {
        auto* p = dynamic_cast<NamePopup*>(&root);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->field().text(), "Pads") << "the old name to edit";
        headless->Type("Bass");  // "PadsBass"
        ClickCentre(headless->Topmost(platform::WindowKind::kFloating), p->okButton());
      },
      [&](platform::HeadlessWindow* w, gui::Window& root) {
        ZSaveDialog* d = dialog(root);
        EXPECT_EQ(d->categories().GetSelected(), "PadsBass");
        // Deleting asks first; No keeps it.
        reply = MessageBoxAnswer::kNo;
        d->categories().SelectByName("Bass");
        ClickCentre(w, d->button(ZSaveDialog::kDelete));
        EXPECT_TRUE(fs::is_directory(PatchRoot() / "Bass"));
        reply = MessageBoxAnswer::kYes;
        ClickCentre(w, d->button(ZSaveDialog::kDelete));
      },
      [&](platform::HeadlessWindow* w, gui::Window& root) {
        ZSaveDialog* d = dialog(root);
        EXPECT_FALSE(fs::exists(PatchRoot() / "Bass"));
        EXPECT_EQ(d->categories().items(), (std::vector<std::string>{"Leads", "PadsBass"}));
        d->categories().SelectByName("PadsBass");
        ClickCentre(w, d->button(ZSaveDialog::kSave));
      },
  });
  std::string category, name;
  EXPECT_TRUE(ZSaveDialog::Run(editor.get(), 170, 30, library, category, name, "Save Patch As..", -1, "Glass"));
  EXPECT_TRUE(ScriptDone());
  EXPECT_EQ(category, "PadsBass");
  EXPECT_EQ(name, "Glass Pad");
  EXPECT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1], "Delete Category|Delete the Category 'Bass' and all its contents?");
  EXPECT_EQ(headless->Topmost(platform::WindowKind::kFloating), nullptr);
  EXPECT_TRUE(editor->topLevel()->enabled()) << "the editor takes input again";

  // Cancel answers nothing; a failed category operation says so.
  boxes.clear();
  Script({
      [&](platform::HeadlessWindow* w, gui::Window& root) {
        ZSaveDialog* d = dialog(root);
        EXPECT_EQ(d->categories().GetSelected(), "PadsBass") << "preselected";
        ClickCentre(w, d->button(ZSaveDialog::kAdd));
      },
      [&](platform::HeadlessWindow*, gui::Window&) {
        headless->Type("Leads");
        headless->Key(platform::KeyEvent::kReturn);
      },
      [&](platform::HeadlessWindow* w, gui::Window& root) {
        EXPECT_EQ(boxes, (std::vector<std::string>{"|Error: New category named 'Leads' could not be created."}));
        ClickCentre(w, dialog(root)->button(ZSaveDialog::kCancel));
      },
  });
  EXPECT_FALSE(ZSaveDialog::Run(editor.get(), 170, 30, library, category, name, "Save Patch As..", 1, ""));
  EXPECT_TRUE(ScriptDone());
}
