/*
 * Draws one perform pad and turns mouse input into parameter writes and assignment changes on the
 * instrument. A press inside the pad square, or within a margin around it, starts a drag. The drag
 * maps the pointer to X and Y in [-1, 1] inside one host gesture. Other presses go to four hot
 * rectangles, which open the assignment menu or a MIDI learn menu. The block binds to the source's
 * X and Y parameters so outside changes mark it for repainting, and it reads assignments under the
 * instrument's edit mutex.
 */
#include "editor/perform_block.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "editor/build_failures.h"
#include "editor/mod_names.h"
#include "engine/instrument/zelvane.h"
#include "gui/midi_learn_menu.h"

namespace {

struct TargetItem {
  const char* text;
  int id;
};
// Item ids are the routing table's target identifiers, listed in this display order.
constexpr std::array<TargetItem, 7> kTargets{{
    {"Osc Pitch", kOscPitch},
    {"Osc Pan", kOscPan},
    {"Osc Amp.", kOscAmp},
    {"Vector X", kVectorX},
    {"Vector Y", kVectorY},
    {"Filter Freq.", kFilterFreq},
    {"Filter Res.", kFilterRes},
}};
// A submenu's index is its voice choice: 0 to 3 single voices, 4 all voices, matching kAllVoices
// and kVoiceNames.
constexpr std::array<const char*, 5> kSubmenus{"Voice1", "Voice2", "Voice3", "Voice4",
                                               "All voices"};
constexpr std::array<const char*, 5> kVoiceNames{"Voice 1", "Voice 2", "Voice 3", "Voice 4",
                                                 "All voices"};
constexpr const char* kNotAssigned = "<not assigned>";

// Where each hot rectangle lies; the assign buttons take their image's size.
constexpr int kAssignXX = 13, kAssignXY = 117, kAssignYX = 120, kAssignYY = 10;
constexpr int kLearnXX = 111, kLearnXY = 154, kLearnYX = 144, kLearnYY = 82;
constexpr int kLearnWidth = 60, kLearnHeight = 23;
// Where each menu opens, by hot rectangle.
constexpr std::array<gui::Point, 4> kMenuAt{{{50, 50}, {150, 20}, {50, 151}, {50, 79}}};

// Texts: the values, then per axis the target and the voice choice.
constexpr gui::Point kXValueAt{67, 120}, kYValueAt{175, 13};
constexpr std::array<gui::Point, 2> kTargetAt{{{16, 138}, {122, 33}}};
constexpr std::array<gui::Point, 2> kVoiceAt{{{16, 158}, {122, 53}}};

constexpr int kPointRed = 230, kPointGreen = 230, kPointBlue = 255, kPointAlpha = 200;
constexpr int kPointSize = 10;
constexpr int kDim = 55;

// An axis routes nothing unless it is assigned to a real target.
bool Effective(const PerformModSource::Assignment& a) {
  // An axis flagged assigned but with target -1 is drawn dimmed and named as having no target.
  return a.assigned && a.target != -1;
}

// Maps an offset within the pad to [-1, 1] around its centre. With size 100, offset 0 gives -1, 50
// gives 0 and 75 gives 0.5; offsets in the margin clamp to the ends.
float AxisValue(int offset, int size) {
  const float half = static_cast<float>(size) * 0.5f;
  return std::clamp((static_cast<float>(offset) - half) / half, -1.0f, 1.0f);
}

std::string Decimals(float v) {
  char text[32];
  // Fixed two decimals, so 0.5 shows as 0.50.
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
  return text;
}

}  // namespace

PerformBlock::~PerformBlock() {
  // Undoes the two Binds made in Create before the block's members go.
  UnbindAllAndWait();
}

gui::PopupMenu PerformBlock::AssignmentMenu() {
  gui::PopupMenu menu;
  menu.AddItem("<None>", kNoneId);
  for (std::size_t v = 0; v < kSubmenus.size(); ++v) {
    gui::PopupMenu& sub = menu.AddSubmenu(kSubmenus[v]);
    // The voice choice travels as the item's data and the target as its id; each submenu offers
    // the same seven targets.
    for (const TargetItem& t : kTargets) sub.AddItem(t.text, t.id, static_cast<std::intptr_t>(v));
  }
  return menu;
}

void PerformBlock::Create(gui::Window* page, Zelvane* instrument, int sourceIndex, int x, int y) {
  z_ = instrument;
  index_ = sourceIndex;
  Window::Create(page, kWidth, kHeight, x, y);
  editor_build::LoadDisplayImage(assignUp_[0], "AssignXUp.png", kErrorText);
  editor_build::LoadDisplayImage(assignDown_[0], "AssignXDown.png", kErrorText);
  editor_build::LoadDisplayImage(assignUp_[1], "AssignYUp.png", kErrorText);
  editor_build::LoadDisplayImage(assignDown_[1], "AssignYDown.png", kErrorText);
  editor_build::LoadDisplayImage(learnImage_, "MIDILearnImg.png", kErrorText);
  // Hot ids index both hot_ and kMenuAt, so both arrays follow HotId order.
  hot_[kAssignX] = {kAssignXX, kAssignXY, assignUp_[0].width(), assignUp_[0].height()};
  hot_[kAssignY] = {kAssignYX, kAssignYY, assignUp_[1].width(), assignUp_[1].height()};
  hot_[kLearnX] = {kLearnXX, kLearnXY, kLearnWidth, kLearnHeight};
  hot_[kLearnY] = {kLearnYX, kLearnYY, kLearnWidth, kLearnHeight};
  menu_ = AssignmentMenu();
  // Bound once the window exists: a notification may come at once.
  Bind(&source().x());
  Bind(&source().y());
}

PerformModSource& PerformBlock::source() const {
  return z_->performSource(index_);
}

PerformModSource::Assignment PerformBlock::AssignmentOf(int axis) const {
  // Edits and patch loads write it under the edit mutex.
  std::lock_guard lock(z_->editMutex());
  // Returns a copy, so the lock is released before the caller reads the fields.
  return source().assignment(axis);
}

std::string PerformBlock::TargetText(int axis) const {
  const PerformModSource::Assignment a = AssignmentOf(axis);
  // An ineffective axis is named as target -1, whatever target it still holds.
  return ZGetModTargetName(Effective(a) ? a.target : -1);
}

std::string PerformBlock::VoiceText(int axis) const {
  const PerformModSource::Assignment a = AssignmentOf(axis);
  if (!Effective(a)) return kNotAssigned;
  // A voice outside 0 to 4 shows as not assigned instead of indexing past kVoiceNames.
  return a.voice >= 0 && a.voice <= kAllVoices ? kVoiceNames[static_cast<std::size_t>(a.voice)]
                                               : kNotAssigned;
}

int PerformBlock::HotAt(int x, int y) const {
  for (int id = 0; id < static_cast<int>(hot_.size()); ++id) {
    const Hot& h = hot_[static_cast<std::size_t>(id)];
    // Rectangles are half-open, and the lowest id wins where they overlap.
    if (x >= h.x && y >= h.y && x < h.x + h.width && y < h.y + h.height) return id;
  }
  return -1;
}

void PerformBlock::ParameterChanged(float /*value*/, Parameter* /*which*/) {
  MarkChanged();
}

void PerformBlock::OnLeftDown(int x, int y) {
  // The margin widens the pad by kPadMargin on each side: with the pad at 5 and size 100, x from 0
  // to 109 is accepted.
  if (x >= kPadX - kPadMargin && x < kPadX + kPadSize + kPadMargin && y >= kPadY - kPadMargin &&
      y < kPadY + kPadSize + kPadMargin) {
    CaptureMouse();
    dragging_ = true;
    // The press itself moves the point, inside the gesture just begun.
    BeginGesture();
    MovePoint(x, y);
    return;
  }
  // A press outside both the pad and the hot rectangles does nothing.
  if (const int id = HotAt(x, y); id >= 0) ButtonClicked(id);
}

void PerformBlock::OnMouseMove(int x, int y) {
  if (dragging_) MovePoint(x, y);
}

void PerformBlock::OnLeftUp(int /*x*/, int /*y*/) {
  // A release that follows no drag, such as one after a hot-rectangle press, must not end a
  // gesture that never began.
  if (!dragging_) return;
  dragging_ = false;
  ReleaseMouse();
  EndGesture();
}

void PerformBlock::MovePoint(int x, int y) {
  PerformModSource& s = source();
  // The block is the writer: it is not told of its own change.
  s.x().SetValue(AxisValue(x - kPadX, kPadSize), this);
  // Y is negated so that up on screen is positive: a y offset of 25 in 100 gives 0.5.
  s.y().SetValue(-AxisValue(y - kPadY, kPadSize), this);
  // Marks the block itself, since its own writes bring it no notification.
  MarkChanged();
}

void PerformBlock::ButtonClicked(int id) {
  // Ids outside kMenuAt are ignored, so the default case below is reached only for kLearnY.
  if (id < 0 || id >= static_cast<int>(kMenuAt.size())) return;
  const gui::Point at = kMenuAt[static_cast<std::size_t>(id)];
  // Set for as long as the menu call lasts, so DrawHot shows the assign button's down image, and
  // cleared once the call returns.
  pressed_ = id;
  Repaint();
  switch (id) {
    case kAssignX:
      ChooseAssignment(0, at.x, at.y);
      break;
    case kAssignY:
      ChooseAssignment(1, at.x, at.y);
      break;
    case kLearnX:
      gui::ShowMidiLearnMenu(*this, at.x, at.y, source().x());
      break;
    default:
      gui::ShowMidiLearnMenu(*this, at.x, at.y, source().y());
      break;
  }
  pressed_ = -1;
  Repaint();
}

void PerformBlock::ChooseAssignment(int axis, int menuX, int menuY) {
  const auto choice = menu_.Show(*this, menuX, menuY);
  // A dismissed menu leaves the assignment unchanged.
  if (!choice) return;
  if (choice->id == kNoneId) {
    // "<None>" stores the axis as unassigned, with voice 0 and target -1.
    z_->SetPadAssignment(index_, axis, false, 0, -1);
  } else {
    // The item's data is the submenu index, which is the voice choice, and its id is the target.
    z_->SetPadAssignment(index_, axis, true, static_cast<int>(choice->data), choice->id);
  }
}

void PerformBlock::DrawHot(gui::GraphicsContext& g, int id) const {
  const Hot& h = hot_[static_cast<std::size_t>(id)];
  if (id == kAssignX || id == kAssignY) {
    const std::size_t axis = static_cast<std::size_t>(id);
    const gui::Image& image =
        pressed_ == id && assignDown_[axis].loaded() ? assignDown_[axis] : assignUp_[axis];
    image.Draw(g, h.x, h.y);
  } else {
    learnImage_.Draw(g, h.x, h.y);
  }
}

void PerformBlock::Paint(gui::GraphicsContext& g) {
  // Before Create there is no source to draw.
  if (z_ == nullptr) return;
  const float xv = source().x().GetValue(), yv = source().y().GetValue();
  const float half = static_cast<float>(kPadSize) * 0.5f;
  // Inverse of AxisValue: xv 0.5 gives 5 + lround(50 + 25) = 80. The y value is subtracted so that
  // positive values sit higher.
  const int px = kPadX + static_cast<int>(std::lround(half + std::clamp(xv, -1.0f, 1.0f) * half));
  const int py = kPadY + static_cast<int>(std::lround(half - std::clamp(yv, -1.0f, 1.0f) * half));
  g.SetColour(kPointRed, kPointGreen, kPointBlue, 2, kPointAlpha);
  g.DrawRect(px - kPointSize / 2, py - kPointSize / 2, kPointSize, kPointSize);
  g.DrawString(Decimals(xv), kXValueAt.x, kXValueAt.y);
  g.DrawString(Decimals(yv), kYValueAt.x, kYValueAt.y);

  for (int axis = 0; axis < 2; ++axis) {
    const PerformModSource::Assignment a = AssignmentOf(axis);
    // Texts of an axis that routes nothing are dimmed to grey kDim.
    const int shade = Effective(a) ? 255 : kDim;
    g.SetColour(shade, shade, shade);
    const gui::Point t = kTargetAt[static_cast<std::size_t>(axis)];
    const gui::Point v = kVoiceAt[static_cast<std::size_t>(axis)];
    g.DrawString(TargetText(axis), t.x, t.y);
    g.DrawString(VoiceText(axis), v.x, v.y);
  }
  for (int id = 0; id < static_cast<int>(hot_.size()); ++id) DrawHot(g, id);
}
