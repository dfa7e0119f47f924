// The modulation display on an instrument of its own: depth drags and the
// semitone menu write the selected voice's Modulation line at the edit
// time; the menus and the on/off box reach the voice settings and every
// note; the rows are painted as they are.
#include <gtest/gtest.h>

#include <cmath>

#include "display_fixture.h"
#include "editor/zmod_display.h"

namespace {

class ModDisplayTest : public DisplayTest {
 protected:
  static constexpr int kVoice = 2;
  static constexpr float kTime = 5000.0f;

  ModDisplayTest() {
    skin.Write("ModulationOn.png", 8, 8, 0xFF00FF00u);
    z = std::make_unique<Zelvane>(InstanceOptions{""});
    z->SelectVoice(kVoice);
    z->SetCurrentTime(kTime);
    // Depths start at 0 (a new patch has them halfway).
    for (int r = 0; r < ZModDisplay::rowCount; ++r) Line(kVoice)[0].values[Value(r)] = 0.0f;
    display.Create(&page, z.get(), &link);
  }

  static std::size_t Value(int row) { return static_cast<std::size_t>(RoutingTable::kFirstAmountValue + row); }
  static int Middle(int row) { return row * ZModDisplay::rowHeight + 8; }
  EventEnvelope& Line(int voice) { return z->voiceSettings(voice).line(VoiceSettings::kModulation); }
  // The depth on the breakpoint at the edit time; NaN without one.
  float DepthAt(int row, int voice = kVoice) {
    for (int i = 0; i < Line(voice).size(); ++i) {
      if (Line(voice)[i].time == kTime) return Line(voice)[i].values[Value(row)];
    }
    return NAN;
  }
  void ChooseSemitones(int row, const std::string& item) {
    EXPECT_TRUE(Choose(ZModDisplay::SemitoneMenu(), item, [&] { ClickOn(display, 170, Middle(row), 3); })) << item;
  }
  ModRouting& SettingsRow(int row) { return z->voiceSettings(kVoice).routing(row); }

  ZModDisplay display;
};

TEST_F(ModDisplayTest, DepthDragsWriteTheSelectedVoicesModulationLineAtTheEditTime) {
  ASSERT_EQ(At(display, 0, 0), (gui::Point{450, 146}));
  ASSERT_TRUE(std::isnan(DepthAt(1)));

  // 29 pixels right from 0: depth 1, on a breakpoint made at the edit time,
  // which the timeline hears of; the block follows, now starting at 160 + 29.
  DragOn(display, 170, Middle(1), 199, Middle(1));
  EXPECT_FALSE(display.dragging());
  EXPECT_FLOAT_EQ(DepthAt(1), 1.0f);
  EXPECT_EQ(link.refreshes, 1);
  EXPECT_EQ(PixelOf(display, 207, Middle(1) - 6), Rgb(200, 0, 0));
  EXPECT_NE(PixelOf(display, 170, Middle(1) - 6), Rgb(200, 0, 0));

  // 10 pixels: the cube of 10/29, on the breakpoint now there.
  DragOn(display, 150, Middle(3), 160, Middle(3));
  EXPECT_NEAR(DepthAt(3), 0.041f, 0.0005f);
  EXPECT_EQ(link.refreshes, 1);

  // From position 0.2, 6 pixels back ends at -0.007: the dead zone stores 0.
  z->WriteEditedValue(kVoice, VoiceSettings::kModulation, static_cast<int>(Value(4)), 0.008f);
  DragOn(display, 180, Middle(4), 174, Middle(4));
  EXPECT_EQ(DepthAt(4), 0.0f);

  // Far left stops at -1; the other rows and voices keep theirs.
  DragOn(display, 140, Middle(0), -60, Middle(0));
  EXPECT_FLOAT_EQ(DepthAt(0), -1.0f);
  EXPECT_FLOAT_EQ(DepthAt(1), 1.0f);
  EXPECT_TRUE(std::isnan(DepthAt(1, 0)));
}

TEST_F(ModDisplayTest, SemitoneItemsSetTheDepthThatMovesThePitchBySoMuch) {
  ChooseSemitones(2, "+7 semitones");
  EXPECT_NEAR(DepthAt(2), 0.4983f, 1e-4);
  EXPECT_EQ(link.refreshes, 1);
  ChooseSemitones(2, "+12 semitones");
  EXPECT_FLOAT_EQ(DepthAt(2), 1.0f);
  ChooseSemitones(0, "-12 semitone");
  EXPECT_FLOAT_EQ(DepthAt(0), -1.0f);
  EXPECT_FLOAT_EQ(DepthAt(2), 1.0f);
  // Beside the depth cells a right click opens nothing.
  EXPECT_FALSE(Choose(ZModDisplay::SemitoneMenu(), "0 semitones", [&] { ClickOn(display, 40, Middle(0), 3); }));
}

TEST_F(ModDisplayTest, MenusAndTheSwitchReachTheSettingsAndEveryNote) {
  ASSERT_TRUE(Choose(ZModDisplay::SourceMenu(), "Aftertouch", [&] { ClickOn(display, 30, Middle(2)); }));
  ASSERT_TRUE(Choose(ZModDisplay::TargetMenu(), "LFO2 Depth", [&] { ClickOn(display, 100, Middle(2)); }));
  EXPECT_EQ(SettingsRow(2).sourceOutput, 11);
  EXPECT_EQ(SettingsRow(2).targetInput, 10);
  for (int i = 0; i < Zelvane::kNoteCount; ++i) {
    ModRouting& row = z->znote(i).layer(kVoice).routing().row(2);
    EXPECT_EQ(row.source, static_cast<ZModSource*>(&z->aftertouchSource())) << i;
    EXPECT_FALSE(row.voiceTarget) << i;
    EXPECT_EQ(row.targetInput, 0) << i;  // the LFO's depth input
    EXPECT_EQ(z->znote(i).layer(0).routing().row(2).source, nullptr) << i;
  }

  const bool was = SettingsRow(2).enabled;
  ClickOn(display, 4, Middle(2));
  EXPECT_EQ(SettingsRow(2).enabled, !was);
  EXPECT_EQ(z->znote(5).layer(kVoice).routing().row(2).enabled, !was);
  ClickOn(display, 4, Middle(2));
  EXPECT_EQ(SettingsRow(2).enabled, was);
}

TEST_F(ModDisplayTest, RowsArePaintedWithTheirNamesStateAndDepth) {
  z->SetRoutingEnabled(kVoice, 1, true);
  z->SetRoutingSource(kVoice, 1, -1);
  z->SetRoutingEnabled(kVoice, 3, false);
  z->SetRoutingSource(kVoice, 3, 11);
  ChooseSemitones(3, "-12 semitone");
  // The brightest grey of a row's source name, and its last lit column.
  auto text = [&](int row, int& last) {
    int brightest = 0;
    for (int x = 13; x < 70; ++x) {
      for (int y = row * 16 + 3; y < row * 16 + 15; ++y) {
        const int grey = Red(PixelOf(display, x, y));
        if (grey > 100) last = x, brightest = std::max(brightest, grey);
      }
    }
    return brightest;
  };
  int noneEnd = 0, aftertouchEnd = 0;

  // Enabled: the on image, white text, a bright block at 160.
  EXPECT_EQ(PixelOf(display, 4, 16 + 5), Rgb(0, 255, 0));
  EXPECT_GT(text(1, noneEnd), 200);
  EXPECT_EQ(PixelOf(display, 178, 16 + 2), Rgb(200, 0, 0));
  // Disabled: no image, grey text, a dark block moved to 160 - 29.
  EXPECT_NE(PixelOf(display, 4, 48 + 5), Rgb(0, 255, 0));
  const int grey = text(3, aftertouchEnd);
  EXPECT_GT(grey, 100);
  EXPECT_LE(grey, 180);
  EXPECT_EQ(PixelOf(display, 149, 48 + 2), Rgb(100, 0, 0));
  EXPECT_NE(PixelOf(display, 178, 48 + 2), Rgb(100, 0, 0));
  // The names are the rows' own: "<None>" is far narrower than "Aftertouch".
  EXPECT_LT(noneEnd + 10, aftertouchEnd);
}

}  // namespace
