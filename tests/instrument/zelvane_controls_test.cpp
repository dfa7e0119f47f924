// Controls on the instrument's parameters as a host sees them: every edit
// made with a knob, slider or toggle on an automatable parameter arrives as
// begin, automation, end; and a double click puts back the reset patch's
// values through edit proxies and voice bridges.
#include <memory>

#include "../gui/control_fixture.h"
#include "gui/controls/slider.h"
#include "gui/controls/toggle_box.h"
#include "gui/controls/zpot.h"
#include "instrument_fixture.h"

namespace {

using HostEdit = RecordingHost::Edit;
constexpr auto kBegin = RecordingHost::kBegin;
constexpr auto kAutomate = RecordingHost::kAutomate;
constexpr auto kEnd = RecordingHost::kEnd;

class InstrumentControlsTest : public ControlTest, protected RecordingHost {
 protected:
  InstrumentControlsTest() {
    skin.Write(gui::ZPot::kKnobFile, 1, 1, 0x00000000u);
    skin.Write(gui::ZPot::kPointerFile, 2, 2, 0xFFFFFF00u);
    z = std::make_unique<Zelvane>(InstanceOptions{""});
    z->SetHostLink(this);
    edits.clear();
    recordEdits = true;
    calledUnderLock = 0;
    watchLock = &z->mutex();
  }
  ~InstrumentControlsTest() override {
    watchLock = nullptr;
    recordEdits = false;
  }

  // One gesture on index: a begin, at least one automation, an end.
  static void ExpectOneGesture(int index) {
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front(), (HostEdit{kBegin, index}));
    EXPECT_EQ(edits.back(), (HostEdit{kEnd, index}));
    for (std::size_t i = 1; i + 1 < edits.size(); ++i)
      EXPECT_EQ(edits[i], (HostEdit{kAutomate, index})) << i;
    edits.clear();
  }

  std::unique_ptr<Zelvane> z;
};

TEST_F(InstrumentControlsTest, EditsOfAutomatableParametersReachTheHostAsGesturesAndNoOthers) {
  gui::ZPot volume;
  volume.Create(&root, 103, 104, &z->masterVolume());  // host index 13
  DragOn(volume, 15, 16, 15, 16 + 20);
  ExpectOneGesture(13);
  EXPECT_NEAR(z->masterVolume().GetNormalized(), 0.84f, 1e-5f);

  DoubleClickOn(volume, 15, 16);  // a click (begin, end), then the reset
  EXPECT_FLOAT_EQ(z->masterVolume().GetValue(), 1.0f);
  ASSERT_EQ(edits.size(), 5u);
  EXPECT_EQ(edits[1], (HostEdit{kEnd, 13}));
  edits.erase(edits.begin(), edits.begin() + 2);
  ExpectOneGesture(13);

  skin.Write("On.png", 8, 8, 0xFF00FF00u);
  skin.Write("Off.png", 8, 8, 0xFFFF0000u);
  gui::ToggleBox delayOn;
  delayOn.Create(&root, 10, 10, "On.png", "Off.png", &z->delay().enabled());  // 15
  ClickOn(delayOn, 4, 4);
  ExpectOneGesture(15);
  EXPECT_TRUE(z->delay().enabled().GetBool());

  // A wheel step while the instrument holds its reports back: the host hears
  // the whole gesture once the hold ends.
  gui::Slider delayTime;
  delayTime.Create(&root, 50, 200, false, 100, &z->delay().time(), "");  // 16
  {
    Zelvane::DeferredAutomation hold(*z);
    WheelOn(delayTime, 2);
    EXPECT_TRUE(edits.empty());
  }
  ExpectOneGesture(16);
  EXPECT_NEAR(z->delay().time().GetNormalized(), 0.02f, 1e-5f);

  // An edit proxy and a voice bridge are nothing the host automates.
  gui::ZPot pitch, unison;
  pitch.Create(&root, 203, 104, z->FindProxy(1, 0));
  unison.Create(&root, 253, 104, &z->bridge(2));
  DragOn(pitch, 15, 16, 15, 16 - 20);
  WheelOn(unison, 1);
  DoubleClickOn(pitch, 15, 16);
  EXPECT_TRUE(edits.empty());
  EXPECT_EQ(z->voiceSettings(0).setting(VoiceSettings::kUnisonCount).GetIntValue(), 2);

  // A knob destroyed in the middle of its drag still ends the gesture.
  auto feedback = std::make_unique<gui::ZPot>();
  feedback->Create(&root, 303, 104, &z->delay().feedback());  // 17
  PressOn(*feedback, 15, 16);
  MoveOn(*feedback, 15, 6);
  feedback.reset();
  headless.MouseUp(&native(), 318, 110);  // where it was
  ExpectOneGesture(17);
  EXPECT_EQ(calledUnderLock, 0);
}

TEST_F(InstrumentControlsTest, ADoubleClickPutsBackTheResetPatchThroughProxiesAndBridges) {
  // The filter cutoff proxy past the first breakpoint: the reset content
  // has 1.0 at time 0, and the drag puts a breakpoint of its own at 44100.
  z->SetCurrentTime(44100.0f);
  gui::ZPot cutoff, pitch;
  cutoff.Create(&root, 103, 104, z->FindProxy(3, 0));
  pitch.Create(&root, 153, 104, z->FindProxy(1, 0));
  DragOn(cutoff, 15, 16, 15, 16 + 50);
  WheelOn(pitch, -3);
  EXPECT_NEAR(z->ReadEditedValue(0, VoiceSettings::kFilter, 0), 0.6f, 1e-5f);
  EXPECT_FLOAT_EQ(z->ReadEditedValue(0, VoiceSettings::kVoice, 0), -3.0f);
  EXPECT_EQ(pitch.tip().text(), "-3 st");
  DoubleClickOn(cutoff, 15, 16);
  DoubleClickOn(pitch, 15, 16);
  EXPECT_FLOAT_EQ(z->ReadEditedValue(0, VoiceSettings::kFilter, 0), 1.0f);
  EXPECT_FLOAT_EQ(z->ReadEditedValue(0, VoiceSettings::kVoice, 0), 0.0f);
  EXPECT_FLOAT_EQ(cutoff.value(), 1.0f);
  EXPECT_EQ(z->voiceSettings(0).line(VoiceSettings::kFilter).size(), 2)
      << "the written breakpoint stays";

  // The release length through its bridge: each voice's own reset value
  // (the selected voice's was set to the bottom of its range).
  gui::Slider release;
  release.Create(&root, 50, 200, false, 100, &z->bridge(11), "");
  DragOn(release, 9 + 50, 9, 9 + 70, 9);
  EXPECT_NEAR(z->voiceSettings(0).setting(VoiceSettings::kReleaseLength).GetNormalized(), 0.7f,
              1e-4f);
  DoubleClickOn(release, 9 + 70, 9);
  EXPECT_FLOAT_EQ(z->voiceSettings(0).setting(VoiceSettings::kReleaseLength).GetValue(), 256.0f);
  EXPECT_EQ(release.tip().text(), "256 samples");
  z->SelectVoice(1);
  DragOn(release, 9 + 20, 9, 9 + 30, 9);
  DoubleClickOn(release, 9 + 30, 9);
  EXPECT_FLOAT_EQ(z->voiceSettings(1).setting(VoiceSettings::kReleaseLength).GetValue(), 352544.0f);
  EXPECT_FLOAT_EQ(z->voiceSettings(0).setting(VoiceSettings::kReleaseLength).GetValue(), 256.0f);
}

}  // namespace
