/*
 * Paints and edits the selected voice's modulation matrix rows. ReadRows copies each row's switch,
 * source, target and depth under the instrument's edit mutex. Paint draws from that copy and keeps
 * it, so Refresh repaints only when a fresh copy or the voice differs. A left press acts by
 * column: the switch box toggles, the source and target cells open menus, and the depth cell
 * starts a horizontal drag. Depths are shown and dragged as cube roots. WriteDepth stores the cube
 * and asks the page, through the link, for a timeline refresh when a value was inserted.
 */
#include "editor/zmod_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "editor/build_failures.h"
#include "editor/mod_names.h"
#include "editor/synth_page_link.h"
#include "engine/instrument/zelvane.h"

namespace {

gui::PopupMenu MenuOf(std::span<const ModMenuEntry> entries) {
  gui::PopupMenu menu;
  for (const ModMenuEntry& e : entries) {
    // An entry with no text becomes a separator.
    if (e.text == nullptr) {
      menu.AddSeparator();
    } else {
      menu.AddItem(e.text, e.id);
    }
  }
  return menu;
}

}  // namespace

void ZModDisplay::Create(gui::Window* page, Zelvane* instrument, SynthPageLink* link) {
  z_ = instrument;
  link_ = link;
  Window::Create(page, kWidth, kHeight, kX, kY);
  editor_build::LoadDisplayImage(onImage_, kOnImage, kErrorText);
}

// A depth of 0.125 shows at 0.5 and -1 at -1; a non-finite depth shows at 0.
float ZModDisplay::PositionOf(float depth) { return std::isfinite(depth) ? std::cbrt(depth) : 0.0f; }

// n = 12 gives 1.0 and n = -7 gives -(2^(7/12) - 1), about -0.498.
float ZModDisplay::SemitoneDepth(int n) {
  const float up = std::exp2(static_cast<float>(std::abs(n)) / 12.0f) - 1.0f;
  return n < 0 ? -up : up;
}

gui::PopupMenu ZModDisplay::SourceMenu() { return MenuOf(ModSourceMenu()); }

gui::PopupMenu ZModDisplay::TargetMenu() { return MenuOf(ModTargetMenu()); }

gui::PopupMenu ZModDisplay::SemitoneMenu() {
  gui::PopupMenu menu;
  char text[32];
  // The item ids are the signed semitone counts, which OnRightUp passes straight to SemitoneDepth.
  for (int n = 12; n >= 1; --n) {
    std::snprintf(text, sizeof text, n == 1 ? "+%d semitone" : "+%d semitones", n);
    menu.AddItem(text, n);
  }
  menu.AddSeparator();
  menu.AddItem("0 semitones", 0);
  menu.AddSeparator();
  // The downward ones are all singular.
  for (int n = 1; n <= 12; ++n) {
    std::snprintf(text, sizeof text, "-%d semitone", n);
    menu.AddItem(text, -n);
  }
  return menu;
}

int ZModDisplay::RowAt(int y) {
  // A press above the rows or below the last row gives -1, which the callers ignore.
  if (y < 0) return -1;
  const int row = y / rowHeight;
  return row < rowCount ? row : -1;
}

std::array<ZModDisplay::RowView, ZModDisplay::rowCount> ZModDisplay::ReadRows(int& voice) const {
  std::array<RowView, rowCount> rows;
  // Only a copy is taken under the lock; the paint itself runs without it.
  std::lock_guard lock(z_->editMutex());
  voice = z_->selectedVoice();
  for (int r = 0; r < rowCount; ++r) {
    const ModRouting& m = z_->voiceSettings(voice).routing(r);
    rows[static_cast<std::size_t>(r)] = {m.enabled, m.sourceOutput, m.targetInput,
                                         z_->ReadEditedValue(voice, VoiceSettings::kModulation,
                                                             RoutingTable::kFirstAmountValue + r)};
  }
  return rows;
}

void ZModDisplay::Refresh() {
  if (z_ == nullptr) return;
  int voice = 0;
  if (ReadRows(voice) != shownRows_ || voice != shownVoice_) Repaint();
}

void ZModDisplay::Paint(gui::GraphicsContext& g) {
  int voice = 0;
  const auto rows = ReadRows(voice);
  shownRows_ = rows;
  shownVoice_ = voice;
  for (int r = 0; r < rowCount; ++r) {
    const RowView& row = rows[static_cast<std::size_t>(r)];
    const int y0 = r * rowHeight;
    const int text = row.enabled ? 255 : 180;
    if (row.enabled) onImage_.Draw(g, 0, y0 + 2);
    g.SetColour(text, text, text);
    g.DrawString(ModSourceDisplayName(row.source), 13, y0 + 3);
    g.DrawString(ModTargetDisplayName(row.target), 73, y0 + 3);

    const float p = PositionOf(row.depth);
    // A depth beyond the drag's range (from a patch) keeps its block in the cell.
    const int offset = static_cast<int>(std::lround(kPixelsPerUnit * std::clamp(p, -1.0f, 1.0f)));
    g.SetColour(row.enabled ? 200 : 100, 0, 0);
    g.FillRect(160 + offset, y0 + 1, 20, 13);
    char shown[32];
    // The label shows the cube-root position, not the stored depth.
    std::snprintf(shown, sizeof shown, "%.1f", static_cast<double>(p));
    g.SetColour(text, text, text);
    g.DrawString(shown, 162 + offset, y0 + 3);
  }
}

void ZModDisplay::OnLeftDown(int x, int y) {
  const int row = RowAt(y);
  // Columns run switch box, source, target, then depth up to kDepthRight; presses right of it are
  // ignored.
  if (row < 0 || x < 0 || x >= kDepthRight) return;
  const int voice = z_->selectedVoice();
  if (x >= kBoxRight && x < kSourceRight) {
    if (const auto choice = SourceMenu().Show(*this, 15, row * rowHeight + 2)) {
      z_->SetRoutingSource(voice, row, choice->id);
    }
    Repaint();
  } else if (x >= kSourceRight && x < kTargetRight) {
    if (const auto choice = TargetMenu().Show(*this, 75, row * rowHeight + 2)) {
      z_->SetRoutingTarget(voice, row, choice->id);
    }
    Repaint();
  } else if (x >= kTargetRight) {
    dragging_ = true;
    // The voice and row are kept so the whole drag writes the row it started on.
    dragVoice_ = voice;
    dragRow_ = row;
    startX_ = lastX_ = x;
    startPosition_ = PositionOf(
        z_->ReadEditedValue(voice, VoiceSettings::kModulation, RoutingTable::kFirstAmountValue + row));
    CaptureMouse();
  } else {
    bool on = false;
    {
      std::lock_guard lock(z_->editMutex());
      on = z_->voiceSettings(voice).routing(row).enabled;
    }
    z_->SetRoutingEnabled(voice, row, !on);
    Repaint();
  }
}

void ZModDisplay::OnMouseMove(int x, int /*y*/) {
  if (!dragging_ || x == lastX_) return;
  lastX_ = x;
  // The position moves one unit per kPixelsPerUnit pixels from where the drag began. Near zero it
  // snaps to 0, and it is cubed back: 0.5 writes 0.125.
  float p = std::clamp(startPosition_ + static_cast<float>(x - startX_) / kPixelsPerUnit, -1.0f, 1.0f);
  if (p >= -kDeadZone && p <= kDeadZone) p = 0.0f;
  WriteDepth(dragVoice_, dragRow_, p * p * p);
}

void ZModDisplay::OnLeftUp(int /*x*/, int /*y*/) {
  if (!dragging_) return;
  dragging_ = false;
  ReleaseMouse();
}

void ZModDisplay::OnRightUp(int x, int y) {
  const int row = RowAt(y);
  // Only the depth column has the semitone menu, and not during a drag.
  if (row < 0 || dragging_ || x < kTargetRight || x >= kDepthRight) return;
  const int voice = z_->selectedVoice();
  if (const auto choice = SemitoneMenu().Show(*this, 50, -10)) WriteDepth(voice, row, SemitoneDepth(choice->id));
}

void ZModDisplay::WriteDepth(int voice, int row, float depth) {
  // Refused (false) while the editor animates a playing note's timeline.
  const bool inserted =
      z_->WriteEditedValue(voice, VoiceSettings::kModulation, RoutingTable::kFirstAmountValue + row, depth);
  Repaint();
  // Without a link the display still repaints itself but asks for no timeline refresh.
  if (inserted && link_ != nullptr) link_->RefreshTimeline(false);
}
