// The timeline display driven with the mouse as a user would, its multiple
// selection's operations on their own, the corner wave display, and the
// display editing while an audio thread plays.
#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#include "editor/mini_wave_display.h"
#include "timeline_fixture.h"

namespace {

const PointValues kVoicePoint{0, 0, 0, 0.1f, 0.1f};

class CountingListener : public ParamUpdateListener {
 public:
  void ParameterChanged(float, Parameter*) override { ++count; }
  int count = 0;
};

TEST_F(TimelineTest, DoubleClickInsertsAtTheSnappedTimeOrTheClickedOneUnderTimeFreeze) {
  voice().setting(VoiceSettings::kTimelineSync).SetValue(1.0f);  // bars, on the grid
  SetLine(3, {{0.0f, {0.2f, 0.0f, 1.0f}}, {66150.0f, {0.8f, 0.0f, 1.0f}}});
  const int row = EventsDisplay::RowCentre(3);
  // x 69 is 32523 units, a little before three quarters of a bar.
  ASSERT_EQ(display->XToTime(69), 32523.0f);
  DoubleClick(69, row);
  ASSERT_EQ(line(3).size(), 3);
  EXPECT_EQ(line(3)[1].time, 33075.0f);
  EXPECT_NEAR(line(3)[1].values[0], 0.5f, 1e-5f);  // the line's value there
  EXPECT_EQ(line(3)[1].values[2], 1.0f);
  EXPECT_EQ(z->editTime(), 33075.0f);
  EXPECT_NEAR(z->freezePosition().GetValue(), 33075.0f / 264600.0f, 1e-6f);
  // A breakpoint already there: nothing more.
  DoubleClick(69, row);
  EXPECT_EQ(line(3).size(), 3);

  z->timeFreeze().SetValue(1.0f);
  DoubleClick(69, 60);  // the amplitude graph
  ASSERT_EQ(line(0).size(), 4);
  EXPECT_EQ(line(0)[1].time, 32523.0f);
  EXPECT_NEAR(line(0)[1].values[0], 0.7f, 1e-6f);
  EXPECT_EQ(z->editTime(), 32523.0f);
}

TEST_F(TimelineTest, DraggedPointsPickTheLaterHitFollowTheMouseAndStayBetweenNeighbours) {
  SetLine(1, {{0.0f, kVoicePoint}, {22050.0f, kVoicePoint}, {23000.0f, kVoicePoint}});
  display->Refresh(false);
  const int row = EventsDisplay::RowCentre(1);
  // Both later points lie within 5 pixels of x 50: the later one moves.
  Drag(50, row, 150, row);
  EXPECT_EQ(line(1)[1].time, 22050.0f);
  EXPECT_EQ(line(1)[2].time, display->XToTime(150));
  EXPECT_EQ(z->editTime(), line(1)[2].time);
  // Past the right edge the view scrolls along with the point.
  Drag(150, row, 419, row);
  EXPECT_GT(line(1)[2].time, EventsDisplay::kInitialViewEnd);
  EXPECT_EQ(display->viewEnd, line(1)[2].time);
  EXPECT_EQ(z->editTime(), line(1)[2].time);

  display->viewStart = 0.0f;
  display->viewEnd = EventsDisplay::kInitialViewEnd;
  SetLine(0, {{0.0f, {0.7f}}, {110250.0f, {0.7f}}, {220500.0f, {0.7f}}, {264600.0f, {0.0f}}});
  display->Refresh(false);
  Down(210, 57);  // the amplitude point at 110250
  EXPECT_EQ(z->editTime(), 110250.0f);
  Move(300, 10);
  EXPECT_EQ(line(0)[1].values[0], 1.0f);  // above the graph: level 1
  EXPECT_EQ(line(0)[1].time, display->XToTime(300));
  Move(419, 200);
  Up(419, 200);
  EXPECT_EQ(line(0)[1].values[0], 0.0f);
  EXPECT_EQ(line(0)[1].time, 220500.0f);  // not past its right neighbour
  EXPECT_EQ(line(0)[2].values[0], 0.7f);
  EXPECT_EQ(z->editTime(), 220500.0f);

  // While the cursor shows an animated note, the level stays; the time moves.
  z->SetSampleRate(44100.0f);
  OpenEditor();
  z->animationEnabled().SetValue(1.0f);
  z->NoteOn(0, 60, 100, 0);
  z->GetPlayingTime();
  ASSERT_TRUE(z->EditingLocked());
  Drag(410, 97, 300, 40);
  EXPECT_EQ(line(0)[1].values[0], 0.0f);
  EXPECT_EQ(line(0)[1].time, display->XToTime(300));
  // Time freeze does not unlock the level under an animated note.
  z->timeFreeze().SetValue(1.0f);
  Drag(300, 97, 300, 40);
  EXPECT_EQ(line(0)[1].values[0], 0.0f);
}

TEST_F(TimelineTest, CurrentTimeCursorViewAndLoopDrags) {
  SetLine(0, {{0.0f, {0.7f}}});  // every line now holds one breakpoint
  z->freezePosition().SetValue(0.5f);
  display->SetCurrentTime(5000.7f);
  EXPECT_EQ(z->editTime(), 5000.0f);
  EXPECT_EQ(z->freezePosition().GetValue(), 0.0f);
  EXPECT_EQ(link.modDisplayRepaints, 0);  // no editor: the display's part only

  OpenEditor();
  CountingListener proxy, volume;
  z->proxy(0).Subscribe(&proxy);
  z->masterVolume().Subscribe(&volume);
  display->SetCurrentTime(100000.0f);
  EXPECT_EQ(link.modDisplayRepaints, 1);
  EXPECT_GE(link.bowlRepaints, 1);
  EXPECT_GE(proxy.count, 1);
  EXPECT_EQ(volume.count, 0);  // nothing the host would hear as automation
  z->proxy(0).Unsubscribe(&proxy);
  z->masterVolume().Unsubscribe(&volume);

  // The cursor dragged to 3 pixels from a breakpoint of a line lands on it
  // at the next refresh tick.
  SetLine(5, {{0.0f, {0, 0, 0, 0}}, {66150.0f, {0, 0, 0, 0}}});  // x 130
  display->Refresh(false);
  Drag(191, 25, 133, 25);  // the handle of 100000 at x 191
  EXPECT_EQ(z->editTime(), 66150.0f);
  EXPECT_EQ(display->pendingTime(), -1.0f);

  // The ruler dragged right shows earlier times, down to 0 and no further.
  display->viewStart = 44100.0f;
  display->viewEnd = 264600.0f;
  display->Refresh(false);
  Drag(100, 25, 200, 25);
  EXPECT_EQ(display->viewStart, 0.0f);
  EXPECT_EQ(display->viewEnd, 220500.0f);

  // A rectangle drawn out past the left edge scrolls until the view starts at 0.
  display->viewStart = 20000.0f;
  display->viewEnd = 240500.0f;
  display->Refresh(false);
  Down(200, 150);
  Move(-50, 150);
  EXPECT_TRUE(display->autoScrolling());
  headless.Advance(1000);
  EXPECT_EQ(display->viewStart, 0.0f);
  EXPECT_NEAR(display->viewEnd, 220500.0f, 0.1f);
  Up(-50, 150);
  EXPECT_FALSE(display->autoScrolling());
  EXPECT_EQ(z->editTime(), 66150.0f);  // it stayed in view throughout

  // Loop markers: the start stops at the end, the end at the start.
  {
    Zelvane::EditLock lock(*z);
    voice().loop().start = 22050.0f;  // tab at x 40 to 50
    voice().loop().end = 44100.0f;    // tab at x 90 to 100
  }
  display->Refresh(false);
  Drag(45, 210, 150, 210);
  EXPECT_EQ(voice().loop().start, 44100.0f);
  Drag(95, 210, 20, 210);
  EXPECT_EQ(voice().loop().end, 44100.0f);
  Drag(95, 210, 150, 210);
  EXPECT_EQ(voice().loop().end, 74418.0f);  // 44100 + 55 pixels of 551.25 units
  EXPECT_EQ(voice().loop().start, 44100.0f);
}

TEST_F(TimelineTest, RectangleSelectionGoesToTheInstrumentAndMovesTogether) {
  ShowAll(441000.0f);  // 1102.5 units a pixel
  SetLine(2, {{0.0f, {-1.0f, 0.0f, 1.0f}}, {44100.0f, {0.0f, 0.0f, 1.0f}}, {66150.0f, {0.5f, 0.0f, 1.0f}}});
  display->Refresh(false);
  // Up to x 55 (49612 units): the time-0 points of every line and 44100 of line 2.
  Drag(3, 35, 55, 200);
  std::vector<int> lines;
  for (const MultipleSelectionBreakpoint& e : display->selection().entries()) lines.push_back(e.line);
  EXPECT_EQ(lines, (std::vector<int>{0, 1, 2, 2, 3, 4, 5}));
  EXPECT_EQ(display->selection().entries()[3].time, 44100.0f);
  ASSERT_FALSE(link.selectionChanges.empty());
  EXPECT_TRUE(link.selectionChanges.back());

  // The instrument writes through the selection it was handed.
  z->multipleSelectionMode().SetValue(2.0f);
  ZParam* balance = z->FindProxy(2, 2);
  ASSERT_NE(balance, nullptr);
  balance->SetValue(0.25f);
  EXPECT_EQ(line(2)[0].values[2], 0.25f);
  EXPECT_EQ(line(2)[1].values[2], 0.25f);
  EXPECT_EQ(line(2)[2].values[2], 1.0f);

  // Dragging a selected point moves every selected point above 0; the one at
  // 44100 passes 66150 and the instrument's pairs follow it.
  const float d = display->XToTime(90) - display->XToTime(50);
  Drag(50, EventsDisplay::RowCentre(2), 90, EventsDisplay::RowCentre(2));
  ASSERT_EQ(line(2).size(), 3);
  EXPECT_EQ(line(2)[0].time, 0.0f);
  EXPECT_EQ(line(2)[1].time, 66150.0f);
  EXPECT_EQ(line(2)[2].time, 44100.0f + d);
  EXPECT_EQ(line(2)[2].values[2], 0.25f);
  EXPECT_EQ(line(0)[0].time, 0.0f);
  balance->SetValue(0.75f);
  EXPECT_EQ(line(2)[0].values[2], 0.75f);
  EXPECT_EQ(line(2)[1].values[2], 1.0f);
  EXPECT_EQ(line(2)[2].values[2], 0.75f);

  // Selected points at 0 hold the whole selection against moving left.
  Drag(90, EventsDisplay::RowCentre(2), 20, EventsDisplay::RowCentre(2));
  EXPECT_EQ(line(2)[2].time, 44100.0f + d);

  display->ClearSelection();
  EXPECT_TRUE(display->selection().empty());
  EXPECT_FALSE(link.selectionChanges.back());
  balance->SetValue(0.5f);  // no selection: written at the edit time only
  EXPECT_EQ(line(2)[2].values[2], 0.75f);
}

TEST_F(TimelineTest, PaintShowsTheLoopTheCursorAndSelectedPoints) {
  {
    Zelvane::EditLock lock(*z);
    voice().loop().on = true;
    voice().loop().start = 22050.0f;  // x 50
    voice().loop().end = 44100.0f;    // x 90
  }
  SetLine(0, {{0.0f, {0.7f}}, {110250.0f, {0.7f}}, {220500.0f, {0.7f}}});
  SetLine(1, {{0.0f, kVoicePoint}, {110250.0f, kVoicePoint}, {165375.0f, kVoicePoint}});
  display->SetCurrentTime(154350.0f);  // x 290
  display->Refresh(false);

  const Channels loop = Split(Pixel(70, 35)), outside = Split(Pixel(120, 35));
  EXPECT_NEAR(loop.b, 30, 1);
  EXPECT_NEAR(loop.r, 9, 1);
  EXPECT_EQ(outside.b, 0);
  const Channels cursor = Split(Pixel(290, 100));
  EXPECT_NEAR(cursor.r, 180, 1);
  EXPECT_NEAR(cursor.b, 180, 1);
  EXPECT_GT(Split(Pixel(287, 25)).r, Split(Pixel(230, 25)).r);  // the handle over the ruler
  z->timeFreeze().SetValue(1.0f);
  display->Refresh(false);
  const Channels frozen = Split(Pixel(290, 100));
  EXPECT_EQ(frozen.r, 0);
  EXPECT_NEAR(frozen.b, 180, 1);

  // The line point and the amplitude point at 110250 (x 210) selected.
  Drag(200, 50, 220, 124);
  ASSERT_EQ(display->selection().size(), 2);
  const Channels line1 = Split(Pixel(210, EventsDisplay::RowCentre(1)));
  EXPECT_EQ(line1.r + line1.g + line1.b, 3 * 255);
  const Channels amplitude = Split(Pixel(210, 57));
  EXPECT_EQ(amplitude.r, 0);
  EXPECT_EQ(amplitude.b, 255);
  // An unselected one: an outline in the line's colour around the row.
  const Channels other = Split(Pixel(310, EventsDisplay::RowCentre(1)));
  EXPECT_LT(other.r, 200);
  EXPECT_EQ(Split(Pixel(307, EventsDisplay::RowCentre(1) - 3)).r, 255);
}

TEST_F(TimelineTest, CornerWavesDrawTheirLane) {
  MiniWaveDisplay square, silence;
  square.Create(&page, 10, 10);
  silence.Create(&page, 60, 10);
  square.SetWave(*z, 0, 2);
  silence.SetWave(*z, 0, 1);
  ASSERT_EQ(square.cycle().size(), 4096u);
  // Lit pixels of a display in rows y0 to y1 of its own.
  auto lit = [&](int x0, int y0, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x < x0 + MiniWaveDisplay::kWidth; ++x) n += Split(PagePixel(x, 10 + y)).r > 50;
    }
    return n;
  };
  // The square's two plateaus lie above and below the centre row (17, 10
  // pixels a unit); silence is the centre row alone.
  EXPECT_GT(lit(10, 5, 12), 15);
  EXPECT_GT(lit(10, 22, 29), 15);
  EXPECT_EQ(lit(60, 5, 12) + lit(60, 22, 29), 0);
  EXPECT_GT(lit(60, 16, 17), 40);
  silence.SetWave(nullptr, 0);
  EXPECT_TRUE(silence.cycle().empty());
}

TEST(MultipleSelectionTest, OperationsLimitTheirStepFollowTheBreakpointsAndKeepLinesInOrder) {
  VoiceSettings v;
  EventEnvelope& amp = v.line(0);
  EventEnvelope& wave = v.line(2);
  for (auto [t, level] : {std::pair{0.0f, 0.5f}, {100.0f, 0.9f}, {200.0f, 0.2f}, {200.0f, 0.2f}}) amp.Append(t, level);
  for (auto [t, x] : {std::pair{0.0f, 0.0f}, {50.0f, 0.3f}, {100.0f, 0.6f}, {150.0f, 0.6f}}) wave.Append(t, x);

  MultipleSelection s;
  s.Add(0, amp[3]);  // two equal breakpoints at 200: each entry takes its own
  s.Add(0, amp[2]);
  s.Add(0, amp[1]);
  s.Add(2, wave[2]);
  s.Add(2, wave[3]);
  s.Match(v);
  ASSERT_EQ(s.points().size(), 5);
  EXPECT_EQ(s.points().points[0].index, 2);
  EXPECT_EQ(s.points().points[1].index, 3);

  // Levels: the breakpoint nearest its bound limits the step for all.
  s.ChangeLevel(v, 0.5f);
  EXPECT_NEAR(amp[1].values[0], 1.0f, 1e-6f);
  EXPECT_NEAR(amp[2].values[0], 0.3f, 1e-6f);
  EXPECT_EQ(amp[0].values[0], 0.5f);
  EXPECT_EQ(s.entries()[2].values[0], amp[1].values[0]);
  s.ChangeLevel(v, -1.0f);
  EXPECT_NEAR(amp[1].values[0], 0.7f, 1e-6f);
  EXPECT_EQ(amp[3].values[0], 0.0f);
  EXPECT_EQ(wave[2].values[0], 0.6f);  // other lines take no part

  // Moves: 100 passes the unselected 50 and the line is put back in order.
  s.Move(v, -80.0f);
  EXPECT_EQ(wave[1].time, 20.0f);
  EXPECT_EQ(wave[2].time, 50.0f);
  EXPECT_EQ(wave[2].values[0], 0.3f);
  EXPECT_EQ(wave[3].time, 70.0f);
  EXPECT_EQ(s.points().points[3].index, 1);
  EXPECT_EQ(s.entries()[3].time, 20.0f);
  // Further left only as far as the earliest selected time reaches 0 ...
  s.Move(v, -500.0f);
  EXPECT_EQ(amp[1].time, 0.0f);
  EXPECT_EQ(wave[1].time, 0.0f);
  EXPECT_EQ(wave[3].time, 50.0f);
  // ... where it then stays while the others move on.
  s.Move(v, 10.0f);
  EXPECT_EQ(amp[1].time, 0.0f);
  EXPECT_EQ(amp[2].time, 110.0f);
  EXPECT_EQ(wave[3].time, 60.0f);

  // Rescale about the earliest entry (0 here): times truncated.
  s.Rescale(v, 1.0f / 3.0f);
  EXPECT_EQ(amp[2].time, 36.0f);
  EXPECT_EQ(wave[1].time, 0.0f);
  EXPECT_EQ(wave[2].time, 20.0f);  // 60 came back before the unselected 50
  EXPECT_EQ(wave[2].values[0], 0.6f);
  EXPECT_EQ(wave[3].time, 50.0f);
  EXPECT_EQ(s.points().size(), 5);
  EXPECT_EQ(s.points().points[4].index, 2);
  // Nothing to do for a selection that matches nothing.
  MultipleSelection none;
  none.Move(v, 10.0f);
  none.Rescale(v, 2.0f);
  EXPECT_TRUE(none.points().points.empty());
}

TEST_F(TimelineTest, ThreadsAudioPlaysWhileTheDisplayEdits) {
  z->SetSampleRate(48000.0f);
  OpenEditor();
  std::atomic<bool> stop{false};
  std::atomic<long> bad{0}, blocks{0};
  std::thread audio([&] {
    std::vector<float> l(256), r(256);
    float* out[2] = {l.data(), r.data()};
    z->NoteOn(0, 60, 100, 0);
    while (!stop.load()) {
      z->Process(out, 256);
      for (std::size_t i = 0; i < l.size(); ++i) bad += std::isfinite(l[i]) && std::isfinite(r[i]) ? 0 : 1;
      ++blocks;
    }
  });
  std::mt19937 random(7);
  auto x = [&] { return 12 + static_cast<int>(random() % 396); };
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  for (int round = 0; std::chrono::steady_clock::now() < end || round < 20; ++round) {
    const int row = EventsDisplay::RowCentre(1 + static_cast<int>(random() % 5));
    switch (random() % 5) {
      case 0: DoubleClick(x(), row); break;
      case 1: DoubleClick(x(), 45 + static_cast<int>(random() % 50)); break;
      case 2: Drag(x(), row, x(), row); break;
      case 3: Drag(display->TimeToX(z->editTime()), 25, x(), 25); break;
      default: Drag(x(), 40, x(), 195); Drag(x(), row, x(), row); break;
    }
  }
  stop = true;
  audio.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_GT(blocks.load(), 0);
  for (int l = 0; l < VoiceSettings::kLineCount; ++l) {
    for (int i = 1; i < line(l).size(); ++i) EXPECT_LE(line(l)[i - 1].time, line(l)[i].time);
  }
}

}  // namespace
