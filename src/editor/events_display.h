// The timeline display of the synth page: the selected voice's amplitude
// graph and its five coloured lines of breakpoints over a time ruler and
// grid, with the loop region and the current-time cursor. The user drags
// breakpoints, the cursor, the loop markers and the view, double-clicks new
// breakpoints in, and draws a rectangle to select many, which then move,
// change level or rescale together.
// Thread: user-interface thread. Breakpoint edits take the instrument's
// EditLock for the edit alone; the caches the paint reads are copied from
// the lines under the edit mutex at every refresh.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "editor/multiple_selection.h"
#include "gui/listeners.h"
#include "gui/window.h"
#include "params/parameter.h"

class SynthPageLink;
class Zelvane;

class EventsDisplay : public gui::Window, public gui::TimerListener {
 public:
  static constexpr int kX = 105, kY = 244, kWidth = 420, kHeight = 240;
  // Geometry inside the display.
  static constexpr int kAreaLeft = 10, kAreaWidth = 400, kAreaRight = kAreaLeft + kAreaWidth;
  static constexpr int kRulerTop = 20, kRulerBottom = 30;
  static constexpr int kLevelTop = 40, kLevelBottom = 97, kLevelSpan = 57;
  static constexpr int kRowTop = 105, kRowHeight = 19, kLinesBottom = 200;
  static constexpr int kMarkerTop = 204, kMarkerHeight = 14;
  static constexpr int kSelectTop = 33, kSelectBottom = 201, kSelectRight = 413;
  static constexpr int kHitRadius = 5;
  static constexpr float kUnitsPerStep = 44100.0f;
  static constexpr float kInitialViewEnd = 5.0f * kUnitsPerStep;
  static constexpr int kRefreshMs = 20, kAutoScrollMs = 100;
  static constexpr int kLines = 6;  // the amplitude graph and the five rows

  EventsDisplay();
  ~EventsDisplay() override;

  using gui::Window::Create;
  // link may be null: the display then does only its own part.
  void Create(gui::Window* page, Zelvane* z, SynthPageLink* link);

  // Recomputes the caches from the voice's lines and repaints; withBowl
  // has the page's bowl repaint too.
  void Refresh(bool withBowl);
  // The instrument's current time and freeze position follow t; with the
  // editor showing the synth page, its displays refresh, and the edit
  // proxies tell their controls the values at the new time.
  void SetCurrentTime(float t);
  // To the grid while the voice's timeline follows the tempo and time
  // freeze is off; otherwise t itself.
  float SnapTime(float t) const;
  // Moves the view just far enough to show t, then refreshes.
  void ScrollToShow(float t);
  void SetGridStep(float step);
  float gridStep() const { return gridStep_; }
  // The visible span in timeline units; the zoom buttons set them and
  // refresh.
  float viewStart = 0.0f;
  float viewEnd = kInitialViewEnd;
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  int TimeToX(float t) const;
  float XToTime(int x) const;
  // The time the next refresh tick makes current, -1 when none.
  float pendingTime() const { return pendingTime_; }

  // "Rescale": while on, dragging a breakpoint rescales the selection.
  Parameter& rescale() { return rescale_; }

  // Empties the selection, hands none to the instrument and tells the page.
  void ClearSelection();
  // The selection becomes a copy of entries, handed to the instrument.
  void ReplaceSelection(const std::vector<MultipleSelectionBreakpoint>& entries);
  const MultipleSelection& selection() const { return *selection_; }

  // The selection's points, the process's point clipboard and the current
  // time (events_display_points.cpp). Copy replaces the clipboard with the
  // selection; paste inserts the clipboard at the current time and answers
  // the points inserted; delete removes the selected points but those at
  // time 0, and slides the panel out when nothing stays selected.
  void CopySelection();
  std::vector<MultipleSelectionBreakpoint> PastePoints();
  void DeleteSelection();
  // The current time moves to the latest selected time.
  void MoveTimeToSelectionEnd();
  // The right-click menu's item ids.
  enum PointMenuItem { kCopyPoints = 0, kPastePoints = 1, kDeletePoints = 2 };
  void RunPointMenuItem(int id);
  std::shared_ptr<MultipleSelection> sharedSelection() const { return selection_; }

  void Paint(gui::GraphicsContext& g) override;
  void OnLeftDown(int x, int y) override;
  void OnLeftUp(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void OnLeftDoubleClick(int x, int y) override;
  void OnRightUp(int x, int y) override;
  void OnTimer(void* context) override;

  bool dragging() const { return drag_ != Drag::kNone; }
  bool autoScrolling() const { return autoScrolling_; }
  static int RowCentre(int line) { return kRowTop + (line - 1) * kRowHeight + kRowHeight / 2; }
  static float LevelY(float level) { return static_cast<float>(kLevelBottom) - kLevelSpan * level; }

 private:
  enum class Drag {
    kNone, kCursor, kScroll, kLoopStart, kLoopEnd, kRectangle, kRescale, kMoveSelection,
    kAmplitudePoint, kLinePoint
  };
  // A breakpoint as drawn: its time and its first value (the level of the
  // amplitude graph).
  struct CachedPoint {
    float time;
    float value;
    bool operator==(const CachedPoint&) const = default;
  };
  struct Hit {
    int line;
    int index;
  };
  struct Rectangle {
    float startTime;
    int startY;
    float extentTime = 0.0f;
    int extentY = 0;
  };
  struct LoopView {
    bool on = false;
    float start = 0.0f, end = 0.0f;
    bool operator==(const LoopView&) const = default;
  };
  // What a paint shows besides the caches: a refresh that finds these and
  // the caches as they were paints nothing.
  struct Shown {
    float currentTime = -1.0f, viewStart = 0.0f, viewEnd = 0.0f, gridStep = 0.0f;
    bool following = false, timeFreeze = false, tempoSync = false;
    bool operator==(const Shown&) const = default;
  };
  Shown NowShown() const;

  static void* RefreshContext() { return nullptr; }
  static void* AutoScrollContext() { return &autoScrollTag_; }

  // events_display.cpp
  void UpdateScale();
  void CacheLines();
  void HandSelection();
  void ShiftView(float d);
  void KeepCurrentTimeInView();
  bool TempoSync() const;
  float CurrentTime() const;

  // events_display_mouse.cpp
  std::optional<Hit> HitTest(int first, int last, int x, int y) const;
  void StartDrag(Drag d, int x, int y);
  void StartSelectionMove(int x, int y);
  void Moved(int x, int y);
  void DragRectangle(int x, int y);
  void DragRescale(int x);
  void DragSelection(int x, int y);
  void DragAmplitudePoint(int x, int y);
  void DragLinePoint(int x);
  void DragCursor(int x);
  void DragScroll(int x);
  void DragLoop(int x);
  void UpdateAutoScroll(int x, int y);
  void StopAutoScroll();
  void FollowDraggedPoint(float t);

  // events_display_paint.cpp
  void PaintGrid(gui::GraphicsContext& g);
  void PaintRuler(gui::GraphicsContext& g);
  void PaintLoopRegion(gui::GraphicsContext& g);
  void PaintRows(gui::GraphicsContext& g);
  void PaintCursor(gui::GraphicsContext& g);
  void PaintLinePoints(gui::GraphicsContext& g);
  void PaintAmplitude(gui::GraphicsContext& g);
  void PaintLoopMarkers(gui::GraphicsContext& g);
  void PaintRectangle(gui::GraphicsContext& g);

  static inline char autoScrollTag_ = 0;

  Zelvane* z_ = nullptr;
  SynthPageLink* link_ = nullptr;
  Parameter rescale_;
  float gridStep_ = 0.25f;
  float pixelsPerUnit_ = kAreaWidth / kInitialViewEnd;
  std::array<std::vector<CachedPoint>, kLines> points_;
  LoopView loop_;
  Shown shown_;
  std::shared_ptr<MultipleSelection> selection_ = std::make_shared<MultipleSelection>();
  bool selectionHanded_ = false;
  std::optional<Rectangle> rectangle_;

  Drag drag_ = Drag::kNone;
  Hit dragPoint_{0, 0};
  gui::Point dragStart_, dragPrevious_;
  float dragStartTime_ = 0.0f;
  float dragStartView_ = 0.0f;
  float dragStartViewEnd_ = 0.0f;
  float selectionOffset_ = 0.0f;

  float pendingTime_ = -1.0f;
  bool autoScrolling_ = false;
  float autoScrollStep_ = 0.0f;  // pixels a tick, negative towards earlier times
};
