// The wave editor headless, driven through its modal loop: what it shows of
// a lane, zooming and scrolling the partials, setting the partial that never
// sounds, redrawing the cycle by hand, and the timer that rebuilds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "editor/editor_fixture.h"
#include "editor/library/wave_editor.h"
#include "engine/oscillators/wave_set.h"
#include "gui/top_level.h"

namespace {

class WaveEditorTest : public EditorTest {
 protected:
  using Step = std::function<void(platform::HeadlessWindow*, WaveEditor&)>;
  ~WaveEditorTest() override {
    if (headless != nullptr) headless->SetModalStep(nullptr);
  }
  // Runs the steps one a turn of the editor's modal loop.
  void Run(WaveSet* set, int lane, std::vector<Step> steps) {
    std::size_t next = 0;
    headless->SetModalStep([&] {
      platform::HeadlessWindow* w = headless->Topmost(platform::WindowKind::kFloating);
      if (w == nullptr) return;
      auto* dialog = dynamic_cast<WaveEditor*>(&static_cast<gui::TopLevel*>(w->client())->root());
      if (dialog == nullptr) return;
      if (next < steps.size()) steps[next++](w, *dialog);
      else w->client()->NativeCloseRequested();
    });
    if (set != nullptr) WaveEditor::Open(editor.get(), *z, 100, 60, *set, lane);
    else headless->Click(native(), pageClick.x, pageClick.y);  // the synth page opens it
    EXPECT_EQ(next, steps.size());
  }
  gui::Point pageClick;
  static gui::Point At(const gui::Window& target, int x, int y) {
    const gui::Point o = target.OriginInTopLevel();
    return {o.x + x, o.y + y};
  }
  void Drag(platform::HeadlessWindow* w, const gui::Window& target, std::vector<gui::Point> path) {
    gui::Point p = At(target, path.front().x, path.front().y);
    headless->MouseDown(w, p.x, p.y);
    for (const gui::Point& q : path) {
      p = At(target, q.x, q.y);
      headless->MouseMove(w, p.x, p.y);
    }
    headless->MouseUp(w, p.x, p.y);
  }
  // Partial amplitudes 1.. of a lane as it now sounds (table 0).
  static std::vector<float> Partials(WaveSet& set, int lane, int count) {
    std::vector<float> a(static_cast<std::size_t>(count)), p(static_cast<std::size_t>(count));
    set.AnalyseLane(lane, a, p);
    return a;
  }
};

TEST_F(WaveEditorTest, ShowsZoomsSetsBarsAndRedrawsTheCycle) {
  PutTopBar();
  Open();
  WaveSet& set = z->voiceSettings(0).waveSet();
  set.BuildBuiltIn(1, WaveSet::kSine);
  std::vector<float> heard;
  Run(&set, 1, {
    [&](platform::HeadlessWindow* w, WaveEditor& e) {  // a sine: one bar, nothing hovered
      PartialGraph& g = e.partialGraph();
      EXPECT_NEAR(e.amplitudes()[0], 1.0f, 1e-3f);
      for (int k = 1; k < WaveEditor::kSlots; ++k) ASSERT_LT(e.amplitudes()[static_cast<std::size_t>(k)], 1e-3f) << k;
      EXPECT_EQ(g.partialLabel().text(), "Partial: ---");
      const gui::Point bar = At(g, 0, PartialGraph::kBaseline - 2), empty = At(g, 2, PartialGraph::kBaseline - 2);
      EXPECT_EQ(headless->Pixel(w, bar.x, bar.y), Rgb(255, 0, 0));
      EXPECT_NE(headless->Pixel(w, empty.x, empty.y), Rgb(255, 0, 0));
      const gui::Point over = At(g, 0, 50);
      headless->MouseMove(w, over.x, over.y);
      EXPECT_EQ(g.partialLabel().text(), "Partial: 1");
    },
    [&](platform::HeadlessWindow* w, WaveEditor& e) {  // zoom stays within 1x and 8x
      PartialGraph& g = e.partialGraph();
      const gui::Point minus = At(g, 185, 233), plus = At(g, 200, 233);
      headless->Click(w, minus.x, minus.y);
      EXPECT_EQ(g.zoom(), 1);
      EXPECT_EQ(g.zoomLabel().text(), "1x");
      for (int i = 0; i < 5; ++i) headless->Click(w, plus.x, plus.y);
      EXPECT_EQ(g.zoom(), 4);
      EXPECT_EQ(g.zoomLabel().text(), "8x");
    },
    [&](platform::HeadlessWindow* w, WaveEditor& e) {  // thumb to the end, raise partial 256
      PartialGraph& g = e.partialGraph();
      Drag(w, g, {{10, 220}, {300, 220}, {600, 220}});
      EXPECT_EQ(g.firstVisible(), 224);
      const int last = 31 * 16 + 6;
      Drag(w, g, {{last, 100}, {last, -40}});
      EXPECT_FLOAT_EQ(e.amplitudes()[255], 1.0f);
      EXPECT_TRUE(e.rebuildPending());
      headless->Advance(WaveEditor::kRebuildMs + 20);
      EXPECT_FALSE(e.rebuildPending());
      heard = Partials(set, 1, 300);
    },
    [&](platform::HeadlessWindow* w, WaveEditor& e) {  // draw a square by hand
      WaveGraph& g = e.waveGraph();
      std::vector<gui::Point> stroke;  // a hand's pace: a few pixels a move
      for (int x = 0; x <= 512; x += 4) stroke.push_back({x, x < 256 ? 0 : 146});
      Drag(w, g, stroke);
      EXPECT_FALSE(g.dragging());
      std::size_t sounding = 0;
      for (int k = 0; k < WaveEditor::kSlots; ++k) sounding += e.amplitudes()[static_cast<std::size_t>(k)] > 1e-3f;
      EXPECT_GT(sounding, 100u);
      EXPECT_EQ(e.amplitudes()[255], 0.0f);
      EXPECT_EQ(e.partialGraph().amplitude(1), e.amplitudes()[1]);
      const std::vector<float> square = Partials(set, 1, 600);
      EXPECT_NEAR(square[0], 4.0f / std::numbers::pi_v<float>, 0.05f);
      EXPECT_LT(square[1], 0.05f);  // even partials all but gone
      EXPECT_NEAR(square[2], 4.0f / (3.0f * std::numbers::pi_v<float>), 0.05f);
      for (std::size_t h = 255; h < square.size(); ++h) ASSERT_LT(square[h], 1e-3f) << h + 1;
      // The graph now shows the band-limited cycle: it rings above full scale.
      float peak = 0.0f;
      for (float v : g.cycle()) peak = std::max(peak, v);
      EXPECT_GT(peak, 1.0f);
      const gui::Point close = At(e, 60, 480);
      headless->Click(w, close.x, close.y);
    },
  });
  ASSERT_EQ(heard.size(), 300u);
  EXPECT_NEAR(heard[0], 1.0f, 1e-3f);  // still the sine: partial 256 never sounds
  for (std::size_t h = 1; h < heard.size(); ++h) ASSERT_LT(heard[h], 1e-3f) << h + 1;
  EXPECT_EQ(set.kind(1), WaveSet::kUser);
}

TEST_F(WaveEditorTest, TheSynthPageEditButtonOpensItOnTheSelectedVoicesCorner) {
  PutTopBar();
  Open();
  z->SelectVoice(2);
  z->voiceSettings(2).waveSet().BuildFromPartials(1, std::vector<float>{0.0f, 0.0f, 0.5f, 0.0f});
  editor->Idle();
  pageClick = {245 + 4, 40 + 58 + 4};  // corner 2's edit button (id 3), below its load button
  Run(nullptr, 0, {[&](platform::HeadlessWindow* w, WaveEditor& e) {
    EXPECT_NEAR(e.amplitudes()[2], 0.5f, 1e-3f);  // partial 3 of voice 3's corner 2
    EXPECT_LT(e.amplitudes()[0], 1e-3f);
    const gui::Point close = At(e, 560, 8);
    headless->Click(w, close.x, close.y);
  }});
  EXPECT_EQ(headless->Topmost(platform::WindowKind::kFloating), nullptr);
}

}  // namespace
