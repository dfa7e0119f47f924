// Message boxes in the editor: answered by their buttons and keys, centred
// over the editor with the text wrapped, ShowMessageBox routed to the
// newest open editor while any is open, and boxes that wait while a screen
// is built.
#include <thread>

#include "control_fixture.h"
#include "gui/controls/zbutton.h"
#include "gui/editor_message_boxes.h"
#include "gui/message_box_frame.h"
#include "gui/text_metrics.h"

namespace {

using platform::KeyEvent;
using platform::WindowKind;

class MessageBoxTest : public ControlTest {
 protected:
  // The modal step captures this fixture and each test's locals by reference, so it is cleared
  // here rather than left installed on headless after they are gone.
  ~MessageBoxTest() override { headless.SetModalStep(nullptr); }

  // Gives null unless the window's client is a TopLevel whose root is a MessageBoxFrame, so
  // floating windows that are not boxes are passed over.
  static gui::MessageBoxFrame* BoxOf(platform::HeadlessWindow* w) {
    auto* top = dynamic_cast<gui::TopLevel*>(w->client());
    return top != nullptr ? dynamic_cast<gui::MessageBoxFrame*>(&top->root()) : nullptr;
  }
  // Answers the next box by act (given its native window and frame).
  void AnswerWith(std::function<void(platform::HeadlessWindow*, gui::MessageBoxFrame&)> act) {
    // act is copied into the step because the step runs later, when headless takes a modal step
    // during the next box, after AnswerWith has returned.
    headless.SetModalStep([this, act] {
      platform::HeadlessWindow* w = headless.Topmost(WindowKind::kFloating);
      // A step may come before any box is open; it then does nothing and waits for a later step.
      if (w == nullptr) return;
      if (gui::MessageBoxFrame* box = BoxOf(w)) act(w, *box);
    });
  }
  // Clicks the middle of button i, using its origin in the top level because headless clicks are
  // placed within the native window; at() throws if the box has fewer buttons.
  void ClickButton(platform::HeadlessWindow* w, gui::MessageBoxFrame& box, std::size_t i) {
    const gui::SimpleTextButton& b = *box.buttons().at(i);
    const gui::Point o = b.OriginInTopLevel();
    headless.Click(w, o.x + b.width / 2, o.y + b.height / 2);
  }
};

TEST_F(MessageBoxTest, AQuestionIsAnsweredYesOrNoByItsButtonsAndKeys) {
  std::vector<std::string> labels;
  // The first step that finds the box records every label and then clicks the first, so the labels
  // are read while the box is still open.
  AnswerWith([&](platform::HeadlessWindow* w, gui::MessageBoxFrame& box) {
    for (gui::SimpleTextButton* b : box.buttons()) labels.push_back(b->text);
    ClickButton(w, box, 0);
  });
  EXPECT_EQ(gui::ShowWindowMessageBox(root, "Delete the category?", "", MessageBoxButtons::kYesNo),
            MessageBoxAnswer::kYes);
  EXPECT_EQ(labels, (std::vector<std::string>{"Yes", "No"}));
  // Once answered, the box's floating window is gone, so the next AnswerWith meets a new box.
  EXPECT_EQ(headless.Topmost(WindowKind::kFloating), nullptr) << "closed";

  AnswerWith([&](platform::HeadlessWindow* w, gui::MessageBoxFrame& box) { ClickButton(w, box, 1); });
  EXPECT_EQ(gui::ShowWindowMessageBox(root, "Delete?", "", MessageBoxButtons::kYesNo), MessageBoxAnswer::kNo);
  // Return gives the first answer, Escape and a close request from the native window give No.
  AnswerWith([&](platform::HeadlessWindow*, gui::MessageBoxFrame&) { headless.Key(KeyEvent::kReturn); });
  EXPECT_EQ(gui::ShowWindowMessageBox(root, "Delete?", "", MessageBoxButtons::kYesNo), MessageBoxAnswer::kYes);
  AnswerWith([&](platform::HeadlessWindow*, gui::MessageBoxFrame&) { headless.Key(KeyEvent::kEscape); });
  EXPECT_EQ(gui::ShowWindowMessageBox(root, "Delete?", "", MessageBoxButtons::kYesNo), MessageBoxAnswer::kNo);
  AnswerWith([&](platform::HeadlessWindow* w, gui::MessageBoxFrame&) { w->client()->NativeCloseRequested(); });
  EXPECT_EQ(gui::ShowWindowMessageBox(root, "Delete?", "", MessageBoxButtons::kYesNo), MessageBoxAnswer::kNo);

  // A plain box: one OK, Escape answers it too; the editor took no input.
  struct Counter : gui::Window {
    int presses = 0;
    void OnLeftDown(int, int) override { ++presses; }
  } under;
  under.Create(&root, 400, 300, 0, 0);
  AnswerWith([&](platform::HeadlessWindow*, gui::MessageBoxFrame& box) {
    EXPECT_EQ(box.buttons().size(), 1u);
    EXPECT_EQ(box.buttons()[0]->text, "OK");
    // A click on the editor while the box is up must not reach it, and Escape still answers a box
    // with only OK.
    headless.Click(&native(), 5, 5);
    headless.Key(KeyEvent::kEscape);
  });
  EXPECT_EQ(gui::ShowWindowMessageBox(root, "Please enter a name for the preset", "", MessageBoxButtons::kOk),
            MessageBoxAnswer::kOk);
  EXPECT_EQ(under.presses, 0) << "modal";

  // A box asked for by a modal dialog leaves the editor disabled for it.
  gui::Frame dialog;
  dialog.Create(&root, 50, 50, 200, 100);
  bool editorEnabledAfterBox = true;
  bool asked = false;
  // One step serves both levels: when a box is up it is answered with Return, otherwise, once
  // only, a box is asked for from inside the dialog's modal loop, the editor's state is read after
  // that box returns, and the dialog is ended.
  headless.SetModalStep([&] {
    platform::HeadlessWindow* w = headless.Topmost(WindowKind::kFloating);
    if (w != nullptr && BoxOf(w) != nullptr) {
      headless.Key(KeyEvent::kReturn);
    } else if (!asked) {
      asked = true;
      gui::ShowWindowMessageBox(root, "File error", "", MessageBoxButtons::kOk);
      editorEnabledAfterBox = top->enabled();
      dialog.EndModal();
    }
  });
  dialog.RunModal();
  headless.SetModalStep(nullptr);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(editorEnabledAfterBox);
  // The editor is enabled again only after RunModal returns, not when the inner box closed.
  EXPECT_TRUE(top->enabled()) << "until the dialog ends";
}

TEST_F(MessageBoxTest, TheBoxIsCentredOverTheEditorWithItsTextWrapped) {
  const std::string text =
      "Error in Image::LoadFromFile.. Could not find image file: /a/rather/long/folder/name/that/goes/on/Knob.png"
      "\nSecond paragraph.";
  platform::Rect bounds;
  std::vector<std::string> lines;
  AnswerWith([&](platform::HeadlessWindow* w, gui::MessageBoxFrame& box) {
    bounds = w->bounds();
    lines = box.lines();
    headless.Key(KeyEvent::kReturn);
  });
  gui::Window deep;  // any window of the editor owns the box
  deep.Create(&root, 10, 10, 300, 200);
  gui::ShowWindowMessageBox(deep, text, "Zelvane Error in ZButton::Create", MessageBoxButtons::kOk);
  // The box's centre must land within a pixel of (200, 150) even though a child window, not root,
  // asked for it.
  EXPECT_NEAR(bounds.x + bounds.width / 2, 200, 1);
  EXPECT_NEAR(bounds.y + bounds.height / 2, 150, 1);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.back(), "Second paragraph.");
  std::string joined;
  // The last line is the second paragraph, so only the lines of the first are checked against the
  // width and joined.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_LE(gui::MeasureTextWidth(lines[i]), gui::MessageBoxFrame::kMaxTextWidth);
    joined += lines[i];
  }
  // Each break inside the first paragraph drops one space: with three lines the first paragraph
  // has two, one space is lost, and the joined length is one short of the position of the newline.
  EXPECT_EQ(joined.size() + lines.size() - 2, text.find('\n')) << "only the breaking spaces are dropped";

  // Wrapping by itself: blank lines kept, an overlong word cut.
  EXPECT_EQ(gui::WrapText("a\n\nb", 100), (std::vector<std::string>{"a", "", "b"}));
  // A run of 200 letters has no space to break at, so the word itself must be cut into pieces no
  // wider than 60.
  const auto cut = gui::WrapText(std::string(200, 'w'), 60);
  EXPECT_GT(cut.size(), 2u);
  for (const std::string& l : cut) EXPECT_LE(gui::MeasureTextWidth(l), 60);
}

TEST_F(MessageBoxTest, ShowMessageBoxGoesToTheNewestOpenEditor) {
  gui::Window second;
  second.width = 300;
  second.height = 200;
  // A second editor with its own embedded top level, so its native window can be told apart from
  // root's.
  gui::TopLevel secondTop(headless, WindowKind::kEmbedded, 0, nullptr, second, 600, 500);

  platform::HeadlessWindow* owner = nullptr;
  AnswerWith([&](platform::HeadlessWindow* w, gui::MessageBoxFrame&) {
    owner = w->owner();
    headless.Key(KeyEvent::kReturn);
  });
  // Both are registered; the later one, second, is the newest and gets the box.
  gui::RegisterEditorForMessageBoxes(root);
  gui::RegisterEditorForMessageBoxes(second);
  EXPECT_EQ(ShowMessageBox("Overwrite?", "Zelvane", MessageBoxButtons::kYesNo), MessageBoxAnswer::kYes);
  EXPECT_EQ(owner, &secondTop.native());
  EXPECT_TRUE(MessageBoxRecorder::Seen().empty());

  // Off the user-interface thread no window may open: the earlier handler.
  MessageBoxAnswer fromThread = MessageBoxAnswer::kYes;
  // Off the user-interface thread the call falls back to the handler in place before the editors,
  // the recorder, which answers OK and keeps the message.
  std::thread([&] { fromThread = ShowMessageBox("busy", "Zelvane", MessageBoxButtons::kYesNo); }).join();
  EXPECT_EQ(fromThread, MessageBoxAnswer::kOk) << "the recorder's answer";
  ASSERT_EQ(MessageBoxRecorder::Seen().size(), 1u);

  // With second unregistered, root is the newest left.
  gui::UnregisterEditorForMessageBoxes(second);
  owner = nullptr;
  ShowMessageBox("Saved", "");
  EXPECT_EQ(owner, &native()) << "the one still open";

  {
    // Registers second for the block's lifetime, making it the newest again.
    gui::EditorMessageBoxes scoped(second);
    ShowMessageBox("Saved", "");
    EXPECT_EQ(owner, &secondTop.native());
  }
  // With no editor registered the box has no owner and goes to the recorder as its second entry.
  gui::UnregisterEditorForMessageBoxes(root);
  owner = nullptr;
  ShowMessageBox("No editor", "Zelvane error");
  EXPECT_EQ(owner, nullptr);
  ASSERT_EQ(MessageBoxRecorder::Seen().size(), 2u) << "back to the handler from before";
  EXPECT_EQ(MessageBoxRecorder::Seen()[1].second, "No editor");
}

TEST_F(MessageBoxTest, BoxesAskedForWhileAScreenIsBuiltWaitAndShowOncePerText) {
  using Seen = std::vector<std::pair<std::string, std::string>>;
  const std::string missing = "Error in Image::LoadFromFile.. Could not find image file: ";
  gui::ZButton a, b, c;
  // Stderr is captured to see what happens to the question that cannot wait.
  testing::internal::CaptureStderr();
  {
    // While building lives, boxes asked for on this thread are held; nested is a second level
    // inside it.
    MessageBoxesWait building;
    a.Create(&root, 0, 0, "Gone.png", "", nullptr, 1);
    {
      MessageBoxesWait nested;
      // The same text as the first button's, so it must not be queued twice.
      b.Create(&root, 30, 0, "Gone.png", "", nullptr, 2);  // the same text again
    }
    c.Create(&root, 60, 0, "Also Gone.png", "", nullptr, 3);
    // A question is answered No at once and written to stderr instead of waiting.
    EXPECT_EQ(ShowMessageBox("Replace it?", "Zelvane", MessageBoxButtons::kYesNo), MessageBoxAnswer::kNo)
        << "a question cannot wait for its answer";
    // Another thread is not building: its box is not held back.
    std::thread([] { ShowMessageBox("From elsewhere", "Other"); }).join();
    // Queued with the held boxes and shown after them, in the order asked.
    gui::ShowMessageBoxLater("The page could not be built", "Zelvane Error in SynthGUI");
    // Only the other thread's box has reached the recorder while building lives.
    EXPECT_EQ(MessageBoxRecorder::Seen(), (Seen{{"Other", "From elsewhere"}}));
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Zelvane: Zelvane: Replace it?\n");
  // Three are waiting: the two missing images, the duplicate dropped, then the later box, shown in
  // the order they were asked.
  EXPECT_EQ(ShowWaitingMessageBoxes(), 3);
  EXPECT_EQ(MessageBoxRecorder::Seen(), (Seen{{"Other", "From elsewhere"},
                                              {gui::ZButton::kErrorCaption, missing + skin.Path("Gone.png")},
                                              {gui::ZButton::kErrorCaption, missing + skin.Path("Also Gone.png")},
                                              {"Zelvane Error in SynthGUI", "The page could not be built"}}));
  // Showing empties the queue, so a second call shows nothing.
  EXPECT_EQ(ShowWaitingMessageBoxes(), 0) << "each shown once";
  EXPECT_EQ(MessageBoxRecorder::Seen().size(), 4u);
}

}  // namespace
