// The selection panel on the synth page and the point clipboard: copy,
// paste, delete and unselect as a person works them, the right button's
// point menu, and a clipboard every instrument of the process shares.
#include <gtest/gtest.h>

#include "editor/events_display.h"
#include "editor/multiple_selection_panel.h"
#include "editor/point_clipboard.h"
#include "editor/synth_gui.h"
#include "editor_fixture.h"
#include "gui/menu_helpers.h"
#include "timeline_fixture.h"

namespace {

constexpr int kPageY = 40;

class SelectionPanelTest : public EditorTest {
 protected:
  SynthGUI& page() { return *dynamic_cast<SynthGUI*>(editor->currentPage()); }
  EventEnvelope& line(int l) { return z->voiceSettings(z->selectedVoice()).line(l); }
  void SetLine(int l, const std::vector<std::pair<float, PointValues>>& points) {
    Zelvane::EditLock lock(*z);
    line(l).Clear();
    for (const auto& [t, v] : points) line(l).Append(t).values = v;
  }
  // Selects every breakpoint of line l at or after `from`.
  void Select(int l, float from) {
    std::vector<MultipleSelectionBreakpoint> entries;
    for (int i = 0; i < line(l).size(); ++i) {
      if (line(l)[i].time >= from) entries.push_back({l, line(l)[i].time, line(l)[i].values});
    }
    page().events()->ReplaceSelection(entries);
    editor->Idle();
  }
  void ClickPanel(int id) {
    MultipleSelectionPanel* p = page().selectionPanel();
    ASSERT_NE(p, nullptr);
    gui::ZButton& b = p->button(id);
    Click(p->x + b.x + 4, p->y + b.y + kPageY + 4);
  }
};

TEST_F(SelectionPanelTest, CopyPasteDeleteAndUnselectWorkTheSelectionAndThePanelFollowsIt) {
  Open();
  PointClipboard::Shared().Replace({});
  SetLine(2, {{0.0f, {-1.0f, 0.0f, 1.0f}}, {1000.0f, {0.0f, 0.0f, 1.0f}}, {3000.0f, {0.5f, 0.0f, 0.5f}}});
  page().events()->rescale().SetValue(1.0f);

  Select(2, 1000.0f);
  MultipleSelectionPanel* panel = page().selectionPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->y, SynthGUI::kPanelY - MultipleSelectionPanel::kSlide);  // slid up into view
  EXPECT_FALSE(page().events()->rescale().GetBool());  // a new panel switches rescaling off

  // Copy moves the time to the selection's end; paste puts the copy there
  // and selects it, then moves the time to its end.
  ClickPanel(MultipleSelectionPanel::kCopy);
  EXPECT_EQ(z->editTime(), 3000.0f);
  ClickPanel(MultipleSelectionPanel::kPaste);
  ASSERT_EQ(line(2).size(), 5);
  EXPECT_EQ(line(2)[3].time, 3000.0f);
  EXPECT_EQ(line(2)[3].values[0], 0.0f);  // the copy of 1000
  EXPECT_EQ(line(2)[4].time, 5000.0f);
  EXPECT_EQ(line(2)[4].values[2], 0.5f);
  ASSERT_EQ(page().events()->selection().size(), 2);
  EXPECT_EQ(page().events()->selection().entries()[0].time, 3000.0f);
  EXPECT_EQ(z->editTime(), 5000.0f);

  // Delete takes the pasted points, the panel slides out and goes at the next idle.
  ClickPanel(MultipleSelectionPanel::kDelete);
  ASSERT_EQ(line(2).size(), 3);
  EXPECT_EQ(line(2)[2].time, 3000.0f);
  EXPECT_EQ(line(2)[2].values[0], 0.5f);  // the original, not its copy
  EXPECT_TRUE(page().events()->selection().empty());
  EXPECT_EQ(page().selectionPanel(), nullptr);
  editor->Idle();

  // A line's start is never deleted and stays selected, so the panel stays.
  Select(2, 0.0f);
  ClickPanel(MultipleSelectionPanel::kDelete);
  ASSERT_EQ(line(2).size(), 1);
  EXPECT_EQ(page().events()->selection().size(), 1);
  ASSERT_NE(page().selectionPanel(), nullptr);
  ClickPanel(MultipleSelectionPanel::kUnselect);
  EXPECT_TRUE(page().events()->selection().empty());
  EXPECT_EQ(page().selectionPanel(), nullptr);
}

// Two instruments of one process, each with its timeline: points copied
// from one's menu paste into the other's; an empty clipboard pastes nothing.
TEST_F(TimelineTest, ThePointMenuCopiesIntoAClipboardOtherInstrumentsPasteFrom) {
  PointClipboard::Shared().Replace({});
  gui::PopupMenu shown;
  shown.AddItem("Copy selected points", 0);
  shown.AddItem("Paste points", 1);
  shown.AddSeparator();
  shown.AddItem("Delete selection", 2);
  auto choose = [&](int row) {
    headless.SetModalStep([&, row] {
      if (auto* menu = headless.Topmost(platform::WindowKind::kMenu)) headless.Click(menu, 20, RowCentre(shown, row));
    });
    headless.Click(&native(), 200 + EventsDisplay::kX, 150 + EventsDisplay::kY, 3);
    headless.SetModalStep(nullptr);
  };

  const int before = line(3).size();
  choose(1);  // paste, nothing copied yet
  EXPECT_EQ(line(3).size(), before);

  SetLine(3, {{0.0f, {0.0f}}, {2000.0f, {0.25f}}, {4000.0f, {0.75f}}});
  std::vector<MultipleSelectionBreakpoint> entries;
  for (int i = 1; i < 3; ++i) entries.push_back({3, line(3)[i].time, line(3)[i].values});
  display->ReplaceSelection(entries);
  choose(0);  // copy

  // The other instrument pastes at its own current time; the points are not selected.
  BlackPage otherPage;
  otherPage.width = 600;
  otherPage.height = 500;
  gui::TopLevel otherTop(headless, platform::WindowKind::kEmbedded, 0, nullptr, otherPage, 0, 0);
  Zelvane other(InstanceOptions{""});
  RecordingLink otherLink;
  EventsDisplay otherDisplay;
  otherDisplay.Create(&otherPage, &other, &otherLink);
  other.SetCurrentTime(10000.0f);
  EXPECT_EQ(otherDisplay.PastePoints().size(), 2u);
  const EventEnvelope& pasted = other.voiceSettings(other.selectedVoice()).line(3);
  ASSERT_EQ(pasted.size(), 3);
  EXPECT_EQ(pasted[1].time, 10000.0f);
  EXPECT_EQ(pasted[1].values[0], 0.25f);
  EXPECT_EQ(pasted[2].time, 12000.0f);
  EXPECT_EQ(pasted[2].values[0], 0.75f);
  EXPECT_TRUE(otherDisplay.selection().empty());

  // Delete from the menu removes this instrument's selected points.
  choose(3);
  EXPECT_EQ(line(3).size(), 1);
  EXPECT_TRUE(display->selection().empty());
  EXPECT_FALSE(link.selectionChanges.back());
}

}  // namespace
