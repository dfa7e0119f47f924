// The display's operations on selected points: the point clipboard, delete,
// and the current time moved to the selection's end.
#include <algorithm>
#include <cmath>

#include "editor/events_display.h"
#include "editor/point_clipboard.h"
#include "editor/synth_page_link.h"
#include "engine/instrument/zelvane.h"

void EventsDisplay::CopySelection() {
  if (!selection_->empty()) PointClipboard::Shared().Replace(selection_->entries());
}

std::vector<MultipleSelectionBreakpoint> EventsDisplay::PastePoints() {
  std::vector<MultipleSelectionBreakpoint> pasted;
  if (z_ == nullptr) return pasted;
  {
    Zelvane::EditLock lock(*z_);
    VoiceSettings& voice = z_->voiceSettings(z_->selectedVoice());
    pasted = PointClipboard::Shared().PasteInto(voice, z_->editTime());
    // Breakpoints after the new ones moved: the instrument's pairs follow.
    if (!pasted.empty() && !selection_->empty()) selection_->Match(voice);
  }
  if (pasted.empty()) return pasted;
  z_->NotifyEditProxies();
  Refresh(true);
  return pasted;
}

void EventsDisplay::DeleteSelection() {
  if (z_ == nullptr || selection_->empty()) return;
  bool removed = false;
  {
    Zelvane::EditLock lock(*z_);
    removed = selection_->DeleteSelected(z_->voiceSettings(z_->selectedVoice()));
  }
  if (selection_->empty()) {
    ClearSelection();
  } else {
    Repaint();
  }
  if (!removed) return;
  z_->NotifyEditProxies();
  Refresh(true);
}

void EventsDisplay::MoveTimeToSelectionEnd() {
  if (selection_->empty()) return;
  float latest = 0.0f;
  for (const MultipleSelectionBreakpoint& e : selection_->entries()) latest = std::max(latest, e.time);
  SetCurrentTime(std::max(0.0f, std::trunc(latest)));
}

void EventsDisplay::RunPointMenuItem(int id) {
  switch (id) {
    case kCopyPoints: CopySelection(); break;
    case kPastePoints: PastePoints(); break;  // the pasted points are not selected
    case kDeletePoints: DeleteSelection(); break;
    default: break;
  }
}
