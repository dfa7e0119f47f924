// The vector bowl and the wave and filter selectors, driven with the mouse
// and read back from their parameters and their pixels.
#include <gtest/gtest.h>

#include "display_fixture.h"
#include "editor/filter_selector.h"
#include "editor/wave_selector.h"
#include "editor/zbowl.h"

namespace {

constexpr std::uint32_t kDot = 0xFFFF0000u;

TEST_F(DisplayTest, TheBowlDotFollowsTheMouseAndStaysOnTheRim) {
  skin.Write("BowlDot.png", 10, 10, kDot);
  Parameter x("Vector X", 0.0f, 1.0f), y("Vector Y", 0.0f, 1.0f);
  ZBowl bowl;
  bowl.Create(&page, &x, &y);
  bowl.controllerY().SetInverted(true);  // the top of the bowl is Y = 1
  ASSERT_EQ(At(bowl, 0, 0), (gui::Point{169, 82}));

  // Inside: X = (c + dx - w/2) / (S - w), Y the same but inverted.
  DragOn(bowl, 53, 53, 73, 43);
  EXPECT_NEAR(x.GetValue(), 68.0f / 96.0f, 1e-5);
  EXPECT_NEAR(y.GetValue(), 1.0f - 38.0f / 96.0f, 1e-5);
  EXPECT_EQ(PixelOf(bowl, 73, 43), kDot);  // the dot's centre is under the mouse
  EXPECT_NE(PixelOf(bowl, 53, 53), kDot);

  // Far outside towards (3, 4): the dot stops on the rim, 48 pixels out.
  DragOn(bowl, 53, 53, 53 + 300, 53 + 400);
  EXPECT_FALSE(bowl.dragging);
  EXPECT_NEAR(x.GetValue(), (53.0f + 28.8f - 5.0f) / 96.0f, 1e-5);
  EXPECT_NEAR(y.GetValue(), 1.0f - (53.0f + 38.4f - 5.0f) / 96.0f, 1e-5);
  EXPECT_EQ(PixelOf(bowl, 81, 91), kDot);
  EXPECT_NE(PixelOf(bowl, 88, 99), kDot);

  // A change from elsewhere (automation, another voice) moves the dot too.
  x.SetValue(0.0f);
  EXPECT_EQ(PixelOf(bowl, 4, 90), kDot);
  EXPECT_NE(PixelOf(bowl, 81, 91), kDot);
}

class SelectorTest : public DisplayTest {
 protected:
  static constexpr std::uint32_t kSine = 0xFF102030u, kRandom = 0xFF4080C0u, kRamp = 0xFF306090u,
                                 kLowPass = 0xFF00FF00u, kHighPass = 0xFFFFFF00u;
  SelectorTest() {
    skin.Write("WaveBackground.png", 46, 12, 0xFF202020u);
    for (const char* arrow : {"WaveLeft.png", "WaveLeftPressed.png", "WaveRight.png", "WaveRightPressed.png"}) {
      skin.Write(arrow, 10, 12, 0xFF808080u);
    }
    const std::pair<const char*, std::uint32_t> icons[] = {
        {"WaveSine.png", kSine},     {"WaveSquare.png", 0xFF204060u}, {"WaveRamp.png", kRamp},
        {"WaveRandom.png", kRandom}, {"FilterLP.png", kLowPass},      {"FilterBP.png", 0xFF00FFFFu},
        {"FilterHP.png", kHighPass}};
    for (const auto& [file, colour] : icons) skin.Write(file, 18, 12, colour);
  }
  std::uint32_t Icon(const gui::Window& selector) { return PixelOf(selector, 22, 6); }
  void Left(const gui::Window& selector) { ClickOn(selector, 5, 6); }
  void Right(const gui::Window& selector) { ClickOn(selector, 37, 6); }
};

TEST_F(SelectorTest, ArrowsStepWrapRoundAndRoundHalvesUp) {
  Parameter shape("LFO1 Shape", 0.0f, 3.0f, Parameter::kInteger);
  Parameter type("Filter Type", 0.0f, 2.0f, Parameter::kInteger);
  Parameter wide("LFO2 Shape", -2.0f, 6.0f);  // continuous, wider than the icons
  WaveSelector wave, wave2;
  wave.Create(&page, 500, 58, &shape);
  wave2.Create(&page, 500, 103, &wide);
  FilterSelector filter;
  filter.Create(&page, 366, 165, &type);
  type.SetValue(2.0f);

  EXPECT_EQ(Icon(wave), kSine);
  Left(wave);
  EXPECT_EQ(shape.GetValue(), 3.0f);
  EXPECT_EQ(Icon(wave), kRandom);
  Right(wave);
  EXPECT_EQ(shape.GetValue(), 0.0f);
  EXPECT_EQ(Icon(filter), kHighPass);
  Right(filter);
  EXPECT_EQ(type.GetValue(), 0.0f);
  EXPECT_EQ(Icon(filter), kLowPass);

  wide.SetValue(1.5f);
  EXPECT_EQ(Icon(wave2), kRamp);
  Right(wave2);
  EXPECT_FLOAT_EQ(wide.GetValue(), 3.0f);
  wide.SetValue(5.6f);  // beyond the icons: the last one shows, and right wraps
  EXPECT_EQ(Icon(wave2), kRandom);
  Right(wave2);
  EXPECT_FLOAT_EQ(wide.GetValue(), 0.0f);
  EXPECT_TRUE(boxes.Seen().empty());
}

}  // namespace
