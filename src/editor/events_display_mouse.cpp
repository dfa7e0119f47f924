// The display's mouse: what a press starts, each drag, the auto-scroll while
// a rectangle or the selection goes past the edge, double-click inserts, and
// the right button's point menu.
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "editor/events_display.h"
#include "editor/synth_page_link.h"
#include "engine/instrument/zelvane.h"
#include "gui/popup_menu.h"

namespace {

// Where the auto-scroll does not run: the area a little inside the window.
constexpr int kScrollLeft = 7, kScrollRight = 410, kScrollTop = 38, kScrollBottom = 199;
// Each pixel of horizontal drag adds this much to the rescale factor. DragRescale turns a move of
// d pixels into k = 1 + 0.02·|d|, inverted for leftward moves. So 5 pixels right gives 1.1 and 5
// pixels left gives 1/1.1, and the two cancel.
constexpr float kRescalePerPixel = 0.02f;
// This is the width in pixels of the grab area beside each loop marker. It lies left of the start
// marker and right of the end marker, matching the 10-pixel tabs that PaintLoopMarkers draws.
constexpr int kLoopTabWidth = 10;

}  // namespace

std::optional<EventsDisplay::Hit> EventsDisplay::HitTest(int first, int last, int x, int y) const {
  std::optional<Hit> hit;
  for (int l = first; l <= last; ++l) {
    const std::vector<CachedPoint>& cache = points_[static_cast<std::size_t>(l)];
    for (std::size_t i = 0; i < cache.size(); ++i) {
      const float py = l == 0 ? LevelY(cache[i].value) : static_cast<float>(RowCentre(l));
      // The last hit in list order wins.
      if (std::abs(x - TimeToX(cache[i].time)) <= kHitRadius &&
          std::abs(static_cast<float>(y) - py) <= kHitRadius) {
        hit = Hit{l, static_cast<int>(i)};
      }
    }
  }
  return hit;
}

// The start and previous points both begin at the press. Drags that work from the press and drags
// that work from the last move then share one origin. OnLeftUp releases the captured mouse.
void EventsDisplay::StartDrag(Drag d, int x, int y) {
  drag_ = d;
  dragStart_ = dragPrevious_ = {x, y};
  CaptureMouse();
}

// The offset keeps the pointer's place within the selection. If the press is at time 100000 and
// the earliest selected time is 88200, the offset is 11800. Moving to time 150000 then aims the
// earliest point at 138200, before snapping.
void EventsDisplay::StartSelectionMove(int x, int y) {
  selectionOffset_ = XToTime(x) - selection_->EarliestTimeAboveZero();
  StartDrag(Drag::kMoveSelection, x, y);
}

// The tests run in priority order: cursor handle, breakpoint, ruler scroll, loop start tab, loop
// end tab, then rectangle. The cursor handle lies inside the ruler band, so it must be tested
// before the scroll. Presses are ignored with no instrument, during a drag, or while the page
// follows.
void EventsDisplay::OnLeftDown(int x, int y) {
  if (z_ == nullptr || drag_ != Drag::kNone) return;
  if (link_ != nullptr && link_->Following()) return;
  const int cursor = TimeToX(CurrentTime());
  // The handle spans 10 pixels, [cursor−5, cursor+5), over the ruler, like the square PaintCursor
  // draws.
  if (x >= cursor - 5 && x < cursor + 5 && y >= kRulerTop && y < kRulerBottom) {
    dragStartTime_ = CurrentTime();
    StartDrag(Drag::kCursor, x, y);
    return;
  }
  // The coloured lines are tested first, and the amplitude graph only when none of them is hit.
  // onLine records which of the two hit.
  std::optional<Hit> hit = HitTest(1, kLines - 1, x, y);
  const bool onLine = hit.has_value();
  if (!onLine) hit = HitTest(0, 0, x, y);
  if (hit) {
    const CachedPoint& p = points_[static_cast<std::size_t>(hit->line)][static_cast<std::size_t>(hit->index)];
    dragPoint_ = *hit;
    // Rescale mode takes any hit point. Otherwise a selected point moves the whole selection, and
    // an unselected one is dragged alone. An amplitude point also becomes the current time at the
    // press.
    if (rescale_.GetBool()) {
      StartDrag(Drag::kRescale, x, y);
    } else if (selection_->Contains(hit->line, p.time, p.value)) {
      StartSelectionMove(x, y);
    } else if (onLine) {
      StartDrag(Drag::kLinePoint, x, y);
    } else {
      SetCurrentTime(p.time);
      StartDrag(Drag::kAmplitudePoint, x, y);
    }
    return;
  }
  // A press on the ruler away from the cursor scrolls. The view at the press is kept so DragScroll
  // works from it rather than step by step.
  if (x >= kAreaLeft && x <= kAreaRight && y >= kRulerTop && y <= kRulerBottom) {
    dragStartView_ = viewStart;
    dragStartViewEnd_ = viewEnd;
    StartDrag(Drag::kScroll, x, y);
    return;
  }
  // The band covers rows 204 to 218. A marker outside the view cannot be grabbed.
  const bool markerBand = y > kMarkerTop - 1 && y < kMarkerTop + kMarkerHeight + 1;
  auto visible = [&](float t) { return t >= viewStart && t <= viewEnd; };
  const int startX = TimeToX(loop_.start), endX = TimeToX(loop_.end);
  // The start is tested first, so when both markers share a pixel the start tab wins at that
  // pixel.
  if (markerBand && visible(loop_.start) && x >= startX - kLoopTabWidth && x <= startX) {
    dragStartTime_ = loop_.start;
    StartDrag(Drag::kLoopStart, x, y);
    return;
  }
  if (markerBand && visible(loop_.end) && x >= endX && x <= endX + kLoopTabWidth) {
    dragStartTime_ = loop_.end;
    StartDrag(Drag::kLoopEnd, x, y);
    return;
  }
  // The immediate Moved call builds a zero-size rectangle. It empties the selection and keeps only
  // points drawn exactly at the press pixel. The selection is handed to the instrument at release.
  if (x >= 0 && x <= kSelectRight && y >= kSelectTop && y <= kSelectBottom) {
    // The instrument lets go of the old pairs while the new ones are drawn.
    z_->SetMultipleSelection(nullptr);
    selectionHanded_ = false;
    rectangle_ = Rectangle{XToTime(x), y};
    StartDrag(Drag::kRectangle, x, y);
    Moved(x, y);
  }
}

// The move is applied before the auto-scroll check, so the scroll test uses the same position.
void EventsDisplay::OnMouseMove(int x, int y) {
  if (drag_ == Drag::kNone) return;
  Moved(x, y);
  UpdateAutoScroll(x, y);
}

// dragPrevious_ is updated after the handler. DragRescale and the level change then see the delta
// since the last move.
void EventsDisplay::Moved(int x, int y) {
  switch (drag_) {
    case Drag::kRectangle: DragRectangle(x, y); break;
    case Drag::kRescale: DragRescale(x); break;
    case Drag::kMoveSelection: DragSelection(x, y); break;
    case Drag::kAmplitudePoint: DragAmplitudePoint(x, y); break;
    case Drag::kLinePoint: DragLinePoint(x); break;
    case Drag::kCursor: DragCursor(x); break;
    case Drag::kScroll: DragScroll(x); break;
    case Drag::kLoopStart:
    case Drag::kLoopEnd: DragLoop(x); break;
    case Drag::kNone: break;
  }
  dragPrevious_ = {x, y};
}

// Only the rectangle hands anything over at release. The other drags wrote their edits during the
// moves.
void EventsDisplay::OnLeftUp(int /*x*/, int /*y*/) {
  if (drag_ == Drag::kNone) return;
  const Drag ended = drag_;
  drag_ = Drag::kNone;
  StopAutoScroll();
  ReleaseMouse();
  if (ended == Drag::kRectangle) {
    rectangle_.reset();
    Repaint();
    HandSelection();
    if (link_ != nullptr) link_->SelectionChanged(!selection_->empty());
  }
}

// No menu opens during a drag, and a dismissed menu runs nothing.
void EventsDisplay::OnRightUp(int x, int y) {
  if (drag_ != Drag::kNone) return;
  gui::PopupMenu menu;
  menu.AddItem("Copy selected points", kCopyPoints);
  menu.AddItem("Paste points", kPastePoints);
  menu.AddSeparator();
  menu.AddItem("Delete selection", kDeletePoints);
  if (const auto choice = menu.Show(*this, x, y)) RunPointMenuItem(choice->id);
}

// The rectangle is kept as a start time plus extent, so it stays anchored in time while
// auto-scroll moves the view. Membership is judged in pixels. The selection is rebuilt from all
// six lines under the edit mutex on every move.
void EventsDisplay::DragRectangle(int x, int y) {
  if (!rectangle_ || z_ == nullptr) return;
  rectangle_->extentTime = XToTime(x) - rectangle_->startTime;
  rectangle_->extentY = y - rectangle_->startY;
  // Marks inside, edges included, compared where they are drawn.
  const int xa = TimeToX(rectangle_->startTime);
  const int xb = TimeToX(rectangle_->startTime + rectangle_->extentTime);
  const int x0 = std::min(xa, xb), x1 = std::max(xa, xb);
  const float y0 = static_cast<float>(std::min(rectangle_->startY, y));
  const float y1 = static_cast<float>(std::max(rectangle_->startY, y));
  auto inside = [&](float time, float py) {
    const int px = TimeToX(time);
    return px >= x0 && px <= x1 && py >= y0 && py <= y1;
  };
  selection_->Clear();
  {
    std::lock_guard lock(z_->editMutex());
    const VoiceSettings& voice = z_->voiceSettings(z_->selectedVoice());
    for (int l = 0; l < kLines; ++l) {
      const EventEnvelope& line = voice.line(l);
      for (int i = 0; i < line.size(); ++i) {
        const float py = l == 0 ? LevelY(line[i].values[0]) : static_cast<float>(RowCentre(l));
        if (inside(line[i].time, py)) selection_->Add(l, line[i]);
      }
    }
  }
  Repaint();
}

// A move with no horizontal change edits nothing. Each call rescales by the factor for the pixels
// since the last move, then refreshes with the bowl.
void EventsDisplay::DragRescale(int x) {
  const int d = x - dragPrevious_.x;
  if (d == 0) return;
  float k = 1.0f + std::abs(kRescalePerPixel * static_cast<float>(d));
  if (d < 0) k = 1.0f / k;
  {
    Zelvane::EditLock lock(*z_);
    selection_->Rescale(z_->voiceSettings(z_->selectedVoice()), k);
  }
  Refresh(true);
}

// With Shift, the level changes by the vertical move since the last event, with up as positive; 57
// pixels (kLevelSpan) is 1.0. Otherwise the earliest selected time above zero goes to the snapped
// target. For example, earliest 88200 and target 132300 gives Move(44100).
void EventsDisplay::DragSelection(int x, int y) {
  {
    Zelvane::EditLock lock(*z_);
    VoiceSettings& voice = z_->voiceSettings(z_->selectedVoice());
    if (shiftDown) {
      selection_->ChangeLevel(voice, -static_cast<float>(y - dragPrevious_.y) / kLevelSpan);
    } else {
      const float t = SnapTime(XToTime(x) - selectionOffset_);
      selection_->Move(voice, t - selection_->EarliestTimeAboveZero());
    }
  }
  Refresh(true);
}

// Height maps to level with kLevelBottom giving 0 and kLevelTop giving 1, clamped. For example, y
// = 68 gives (68−97)/−57 ≈ 0.51. The time is snapped, rounded and kept between the neighbours; the
// last point has no upper bound.
void EventsDisplay::DragAmplitudePoint(int x, int y) {
  const float level = std::clamp(static_cast<float>(y - kLevelBottom) / -kLevelSpan, 0.0f, 1.0f);
  float t = 0.0f;
  {
    Zelvane::EditLock lock(*z_);
    EventEnvelope& line = z_->voiceSettings(z_->selectedVoice()).line(VoiceSettings::kAmplitude);
    const int i = dragPoint_.index;
    if (i >= line.size()) return;  // the line changed under the drag
    const float lo = i > 0 ? line[i - 1].time : 0.0f;
    const float hi = i + 1 < line.size() ? line[i + 1].time : std::numeric_limits<float>::max();
    t = Parameter::RoundHalfUp(std::max(0.0f, SnapTime(XToTime(x))));
    t = std::min(std::max(t, lo), hi);
    // No level is written under an animated note, frozen or not.
    if (!z_->AnimatingNote()) line[i].values[0] = level;
    line[i].time = t;
  }
  FollowDraggedPoint(t);
}

// Only the time moves; the breakpoint's values stay as they were.
void EventsDisplay::DragLinePoint(int x) {
  float t = 0.0f;
  {
    Zelvane::EditLock lock(*z_);
    EventEnvelope& line = z_->voiceSettings(z_->selectedVoice()).line(dragPoint_.line);
    const int i = dragPoint_.index;
    if (i >= line.size()) return;
    // Between its neighbours, so the line stays in time order.
    const float lo = i > 0 ? line[i - 1].time : 0.0f;
    const float hi = i + 1 < line.size() ? line[i + 1].time : std::numeric_limits<float>::max();
    t = std::min(std::max(std::max(0.0f, SnapTime(XToTime(x))), lo), hi);
    line[i].time = t;
  }
  FollowDraggedPoint(t);
}

// The view shifts only by the amount t lies outside it, keeping its width. The current time then
// follows the point, and the bowl is not repainted.
void EventsDisplay::FollowDraggedPoint(float t) {
  if (t < viewStart) {
    ShiftView(t - viewStart);
  } else if (t > viewEnd) {
    ShiftView(t - viewEnd);
  }
  SetCurrentTime(t);
  Refresh(false);
}

// The time is measured from the press, so snapping errors do not pile up over moves. Past the view
// end the view widens instead of scrolling. A coloured-line breakpoint within kHitRadius pixels
// then captures the cursor, and on a tie the first one found wins. The time becomes current only
// at the next refresh tick, through pendingTime_.
void EventsDisplay::DragCursor(int x) {
  float t = SnapTime(dragStartTime_ + static_cast<float>(x - dragStart_.x) / pixelsPerUnit_);
  if (!std::isfinite(t)) return;
  t = std::max(0.0f, t);
  if (t > viewEnd) viewEnd = t;
  if (t < viewStart) ShiftView(t - viewStart);
  UpdateScale();
  // A breakpoint of the coloured lines within reach draws the cursor onto it.
  const int tx = TimeToX(t);
  int nearest = kHitRadius + 1;
  for (int l = 1; l < kLines; ++l) {
    for (const CachedPoint& p : points_[static_cast<std::size_t>(l)]) {
      const int distance = std::abs(TimeToX(p.time) - tx);
      if (distance < nearest) {
        nearest = distance;
        t = p.time;
      }
    }
  }
  pendingTime_ = t;
  Repaint();
}

// Dragging right shows earlier times. The width is kept and the start stops at 0. For a view
// 0–220500, each pixel is 551.25 units, so 40 pixels left gives viewStart 22050.
void EventsDisplay::DragScroll(int x) {
  // The view goes with the ruler under the mouse.
  const float width = dragStartViewEnd_ - dragStartView_;
  const float d = static_cast<float>(x - dragStart_.x) * width / kAreaWidth;
  viewStart = std::max(0.0f, dragStartView_ - d);
  viewEnd = viewStart + width;
  UpdateScale();
  KeepCurrentTimeInView();
  Refresh(false);
}

// The time comes from the press, is truncated to whole units, then snapped. It is written to the
// voice's loop record, which the refresh then copies into loop_.
void EventsDisplay::DragLoop(int x) {
  float t = dragStartTime_ + static_cast<float>(x - dragStart_.x) / pixelsPerUnit_;
  if (!std::isfinite(t)) return;
  t = SnapTime(std::trunc(std::max(0.0f, t)));
  if (t < viewStart) {
    ShiftView(t - viewStart);
  } else if (t > viewEnd) {
    ShiftView(t - viewEnd);
  }
  {
    Zelvane::EditLock lock(*z_);
    LoopRecord& loop = z_->voiceSettings(z_->selectedVoice()).loop();
    // The start never passes the end, nor the end the start.
    if (drag_ == Drag::kLoopStart) {
      loop.start = std::min(t, loop.end);
    } else {
      loop.end = std::max(t, loop.start);
    }
  }
  Refresh(false);
}

// Auto-scroll runs only for rectangle and selection drags, and only outside the inner area. Its
// speed is a sixth of a pixel per tick for each pixel past the left or right edge, so 30 pixels
// past the right edge gives 5. Beyond the top or bottom alone the timer runs with step 0.
void EventsDisplay::UpdateAutoScroll(int x, int y) {
  if (drag_ != Drag::kRectangle && drag_ != Drag::kMoveSelection) return;
  if (x >= kScrollLeft && x <= kScrollRight && y >= kScrollTop && y < kScrollBottom) {
    StopAutoScroll();
    return;
  }
  if (x < kScrollLeft) {
    autoScrollStep_ = -static_cast<float>(kScrollLeft - x) / 6.0f;
  } else if (x > kScrollRight) {
    autoScrollStep_ = static_cast<float>(x - kScrollRight) / 6.0f;
  } else {
    autoScrollStep_ = 0.0f;
  }
  if (!autoScrolling_) {
    autoScrolling_ = true;
    StartTimer(AutoScrollContext(), kAutoScrollMs);
  }
}

// Calling this when not scrolling does nothing, so OnLeftUp may call it after any drag.
void EventsDisplay::StopAutoScroll() {
  if (!autoScrolling_) return;
  autoScrolling_ = false;
  StopTimer(AutoScrollContext());
}

// The same guards as a press apply, plus the click must be within the area horizontally. The row
// is the last one whose centre is within kHitRadius, otherwise the amplitude band. A line that
// already has a breakpoint at exactly that time gets no new one, but the current time still moves
// there.
void EventsDisplay::OnLeftDoubleClick(int x, int y) {
  if (z_ == nullptr || drag_ != Drag::kNone) return;
  if (link_ != nullptr && link_->Following()) return;
  if (x < kAreaLeft || x > kAreaRight) return;
  int target = -1;
  for (int l = 1; l < kLines; ++l) {
    if (std::abs(y - RowCentre(l)) <= kHitRadius) target = l;
  }
  if (target < 0 && y >= kLevelTop && y <= kLevelBottom) target = VoiceSettings::kAmplitude;
  if (target < 0) return;
  const float t = std::max(0.0f, SnapTime(XToTime(x)));
  {
    Zelvane::EditLock lock(*z_);
    VoiceSettings& voice = z_->voiceSettings(z_->selectedVoice());
    EventEnvelope& line = voice.line(target);
    bool present = false;
    for (int i = 0; i < line.size(); ++i) present = present || line[i].time == t;
    if (!present) {
      int hint = 0;
      line.Insert(t, true, hint);
      // Indices after the new breakpoint moved: the instrument's pairs follow.
      if (!selection_->empty()) selection_->Match(voice);
    }
  }
  SetCurrentTime(t);
  Refresh(false);
}
