/*
 * Builds the synth page of the editor from controls at fixed positions and routes their events.
 * Create loads the shared images and then builds six sections in turn. An image error stops the
 * build and is reported at the next idle, and built_ then stays false, so Idle does not touch the
 * voice or loop toggles. Button ids 0 to 7 open the wave browser or wave editor for a corner, and
 * the zoom and freeze-learn ids are handled here; every other id goes to SynthCommands. A follow
 * switch, mirrored into the instrument's animation setting, runs a timer that moves the current
 * time with playback and returns to the remembered time when playback stops.
 */
#include "editor/synth_gui.h"

#include <algorithm>
#include <cmath>

#include "editor/library/wave_editor.h"
#include "editor/library/zwave_browser.h"
#include "editor/multiple_selection_panel.h"
#include "editor/pages.h"
#include "editor/synth_commands.h"
#include "engine/instrument/zelvane.h"
#include "gui/midi_learn_menu.h"
#include "gui/popup_menu.h"
#include "gui/image.h"
#include "core/message_box.h"

namespace {

// Where the page lies in the editor.
using namespace page_layout;

// Up and down images, in line order: red, blue, green, cyan, yellow.
constexpr std::array<std::array<const char*, 2>, 5> kPasteImages{{{"PasteRedUp.png", "PasteRedDown.png"},
                                                                 {"PasteBlueUp.png", "PasteBlueDown.png"},
                                                                 {"PasteGreenUp.png", "PasteGreenDown.png"},
                                                                 {"PasteCyanUp.png", "PasteCyanDown.png"},
                                                                 {"PasteYellowUp.png", "PasteYellowDown.png"}}};
// Same order and layout as kPasteImages: index 0 is the up image, index 1 the down image.
constexpr std::array<std::array<const char*, 2>, 5> kMenuImages{{{"MenuRedUp.png", "MenuRedDown.png"},
                                                                {"MenuBlueUp.png", "MenuBlueDown.png"},
                                                                {"MenuGreenUp.png", "MenuGreenDown.png"},
                                                                {"MenuCyanUp.png", "MenuCyanDown.png"},
                                                                {"MenuYellowUp.png", "MenuYellowDown.png"}}};
// On (pressed) and off images of the four voice selectors.
constexpr std::array<std::array<const char*, 2>, 4> kVoiceImages{{{"Voice1Down.png", "Voice1Up.png"},
                                                                 {"Voice2Down.png", "Voice2Up.png"},
                                                                 {"Voice3Down.png", "Voice3Up.png"},
                                                                 {"Voice4Down.png", "Voice4Up.png"}}};

// Button ids of the page's commands.
enum Command {
  // The ids from 10 to 34 have the same values as SynthCommands::Button, because ButtonClicked
  // passes any id it does not handle to SynthCommands::Run unchanged. Ids 8, 9 and 35 are handled
  // by the page itself.
  kZoomOut = 8, kZoomIn = 9, kCopyLines = 10, kPasteAllLines = 11, kPasteLine = 12, kPreviousPoint = 17,
  kNextPoint = 22, kLineMenu = 27, kVoiceMenu = 32, kAmplitudeMenu = 33, kMatrixMenu = 34,
  kFreezeLearn = 35,
};

}  // namespace

// Each step's name is shown on the grid label, and the menu item for it uses its index here as the
// id. The value is a fraction of a whole note, for example 1/4T is 1/6 against 1/4's 0.25. Index 1
// is the step the label shows when it is built.
const std::array<SynthGUI::GridStep, 12> SynthGUI::kGridSteps = {{
    {"1/1", 1.0f},
    {"1/4", 0.25f},
    {"1/8", 0.125f},
    {"1/16", 0.0625f},
    {"1/32", 0.03125f},
    {"1/64", 0.015625f},
    {"1/1T", 1.0f},
    {"1/2T", 1.0f / 3.0f},
    {"1/4T", 1.0f / 6.0f},
    {"1/8T", 1.0f / 12.0f},
    {"1/16T", 1.0f / 24.0f},
    {"1/32T", 1.0f / 48.0f},
}};

void SynthGUI::Create(gui::Window* editor, Zelvane* instrument) {
  z_ = instrument;
  CreatePage(editor, instrument, kSynthX, kSynthY, kSynthWidth, kSynthHeight);
  // Without an instrument the page stays empty: there is no commands_, no control is built, and
  // every handler returns early on the null z_.
  if (z_ == nullptr) return;
  // Made before Build, since any button id the page does not handle goes to it. It holds
  // references to this page and to the instrument.
  commands_ = std::make_unique<SynthCommands>(*this, *z_);
  try {
    LoadPageImages();
    Build();
    // Set only when every section was built. Idle checks it before using voiceToggles_, which may
    // not all have been set if the build stopped early.
    built_ = true;
  } catch (const gui::ImageError& e) {
    // Never a modal box inside the host's editor open: it shows at the
    // next idle, and the page stays as far as it was built.
    ShowMessageBoxLater(e.what(), kErrorCaption);
  }
  // The follow switch starts off and then takes the instrument's setting,
  // which starts the timer when it is on.
  follow_.Init("", 0.0f, 1.0f, Parameter::kInteger, 1);
  // Registered with the page so that changes to follow_ arrive in ParameterChanged, which starts
  // or stops the follow timer.
  AddParameter(&follow_);
  // Remembered before SetValue. ParameterChanged takes the edit time again if follow turns on, and
  // returns to this time when follow is off.
  rememberedTime_ = z_->editTime();
  follow_.SetValue(z_->animationEnabled().GetValue());
  // Brings the voice toggles, the displays and the loop toggle into line with the instrument.
  Idle();
}

void SynthGUI::LoadPageImages() {
  // Held while the page lives: the controls then share the decoded pixels.
  static constexpr const char* kImages[] = {
      "OnBut.png", "OffBut.png", "SmallOn.png", "SmallOff.png", "SliderDownPointer.png", "SliderLeftPointer.png",
      "Voice1Up.png", "Voice1Down.png", "Voice2Up.png", "Voice2Down.png", "Voice3Up.png", "Voice3Down.png",
      "Voice4Up.png", "Voice4Down.png", "WaveLoadUp.png", "WaveLoadDown.png", "WaveEditUp.png",
      "WaveEditDown.png", "LoopButOn.png", "LoopButOff.png", "Fader.png", "PositiveOnlyOn.png",
      "PositiveOnlyOff.png", "MenuCyanDown.png", "MenuCyanUp.png", "CopyAllButDown.png", "CopyAllButUp.png",
      "PasteAllButDown.png", "PasteAllButUp.png", "PasteRedDown.png", "PasteRedUp.png", "PasteBlueDown.png",
      "PasteBlueUp.png", "PasteGreenDown.png", "PasteGreenUp.png", "PasteCyanDown.png", "PasteCyanUp.png",
      "PasteYellowDown.png", "PasteYellowUp.png", "PrevButUp.png", "PrevButDown.png", "NextButUp.png",
      "NextButDown.png", "MenuGreyDown.png", "MenuGreyUp.png", "TimeFreezeOn.png", "TimeFreezeOff.png",
      "MIDILearn Small Down.png", "MIDILearn Small Up.png", "MenuRedDown.png", "MenuRedUp.png",
      "MenuBlueDown.png", "MenuBlueUp.png", "MenuGreenDown.png", "MenuGreenUp.png", "MenuYellowDown.png",
      "MenuYellowUp.png", "StereoBut Off.png", "StereoBut On.png", "SyncBut Off.png", "SyncBut On.png",
      "Knob.png", "KnobPointer.png"};
  // Cleared first so a repeated call does not keep a second copy. The reserve avoids reallocations
  // while the list fills.
  images_.clear();
  images_.reserve(std::size(kImages));
  for (const char* name : kImages) images_.emplace_back(gui::SkinPath(name));
}

// The sections are built in this order. An exception leaves the earlier sections' controls in
// place and skips the later ones.
void SynthGUI::Build() {
  BuildVoiceSection();
  BuildVectorSection();
  BuildFilterAndLfoSection();
  BuildTimelineSection();
  BuildEffectsSection();
  BuildLevelsSection();
}

// Each helper like this one appends a control to the page's list for its kind, creates it as a
// child of this page and returns it, so the caller can still set its step, colour or direction.
gui::ZPot& SynthGUI::Knob(int x, int y, Parameter* p) {
  gui::ZPot& k = knobs_.emplace_back();
  k.Create(this, x, y, p);
  return k;
}

gui::Slider& SynthGUI::HSlider(int x, int y, int length, Parameter* p, const char* pointer) {
  gui::Slider& s = sliders_.emplace_back();
  s.Create(this, x, y, false, length, p, pointer);
  return s;
}

gui::Slider& SynthGUI::VSlider(int x, int y, int length, Parameter* p, const char* pointer, bool reversed) {
  gui::Slider& s = sliders_.emplace_back();
  s.reversed = reversed;
  s.Create(this, x, y, true, length, p, pointer);
  return s;
}

gui::ToggleBox& SynthGUI::Toggle(int x, int y, const std::string& on, const std::string& off, Parameter* p,
                                 gui::ToggleListener* listener, int id) {
  gui::ToggleBox& t = toggles_.emplace_back();
  t.Create(this, x, y, on, off, p, listener, id);
  return t;
}

gui::ZButton& SynthGUI::Button(int x, int y, const std::string& up, const std::string& down, int id) {
  gui::ZButton& b = buttons_.emplace_back();
  // Every button reports to this page, and ButtonClicked then routes its id.
  b.Create(this, x, y, up, down, this, id);
  return b;
}

gui::NumericDisplay& SynthGUI::Display(int x, int y, int w, int h, Parameter* p) {
  gui::NumericDisplay& d = displays_.emplace_back();
  d.Create(this, x, y, w, h, p, gui::NumericDisplay::kAutomatic);
  return d;
}

void SynthGUI::BuildVoiceSection() {
  Zelvane& z = *z_;
  for (int k = 0; k < Zelvane::kVoices; ++k) {
    const auto& images = kVoiceImages[static_cast<std::size_t>(k)];
    // Toggle ids 0 to 3 equal the voice index, which is how Toggled tells voice selection apart
    // from the loop toggle. The first image, the pressed one, shows when the toggle is on.
    voiceToggles_[static_cast<std::size_t>(k)] = &Toggle(295 + 100 * k, 8, images[0], images[1], nullptr, this, k);
  }
  for (int k = 0; k < Zelvane::kVoices; ++k) {
    // Bound directly to each voice's own layer-on setting, so these switch layers of voices other
    // than the selected one too.
    Toggle(269 + 100 * k, 10, "SmallOn.png", "SmallOff.png", &z.voiceSettings(k).setting(VoiceSettings::kLayerOn));
  }
  Toggle(27, 30, "OnBut.png", "OffBut.png", &z.bridge(1));
  // The "Voice" line: pitch in whole semitones (a dot every six), fine
  // pitch, pan, unison count, detune and spread.
  constexpr std::array<int, 4> kLineOneColour{200, 70, 70, 255};
  gui::ZPot& pitch = Knob(18, 76, z.FindProxy(1, 0));
  pitch.step = 6;
  // Shares the pitch knob's parameter and shows its value as a number.
  Display(15, 60, 20, 10, z.FindProxy(1, 0));
  gui::ZPot& fine = Knob(55, 76, z.FindProxy(1, 1));
  HSlider(25, 140, 48, z.FindProxy(1, 2));
  HSlider(35, 169, 48, &z.bridge(2));
  gui::ZPot& detune = Knob(18, 193, z.FindProxy(1, 3));
  gui::ZPot& spread = Knob(55, 193, z.FindProxy(1, 4));
  for (gui::ZPot* k : {&pitch, &fine, &detune, &spread}) k->valueColour = kLineOneColour;
  HSlider(125, 220, 50, z.FindProxy(2, 2));
}

void SynthGUI::BuildVectorSection() {
  MakeBowl();
  MakeWaveDisplays();
  // Load (even id) and edit (odd id) for each corner, beside its wave.
  constexpr std::array<std::array<int, 2>, 4> kCorner{{{116, 149}, {245, 43}, {285, 149}, {245, 195}}};
  for (int c = 0; c < 4; ++c) {
    const auto [x, y] = kCorner[static_cast<std::size_t>(c)];
    // Corner c gets ids 2c and 2c + 1, and ButtonClicked recovers the corner as id / 2. For
    // example, id 5 is the edit button of corner 2.
    Button(x, y, "WaveLoadUp.png", "WaveLoadDown.png", 2 * c);
    Button(x, y + 15, "WaveEditUp.png", "WaveEditDown.png", 2 * c + 1);
  }
  // The zoom buttons use the page's ids 8 and 9 and report to this page. ButtonClicked zooms in
  // only for kZoomIn.
  zoom_[0].Create(this, 554, 263, 13, 13, this, kZoomOut);
  zoom_[1].Create(this, 571, 263, 13, 13, this, kZoomIn);
}

void SynthGUI::BuildFilterAndLfoSection() {
  Zelvane& z = *z_;
  Toggle(367, 60, "OnBut.png", "OffBut.png", &z.bridge(3));
  constexpr std::array<int, 4> kLineThreeColour{25, 200, 25, 255};
  Knob(360, 90, z.FindProxy(3, 0)).valueColour = kLineThreeColour;
  Knob(360, 125, z.FindProxy(3, 2)).valueColour = kLineThreeColour;
  MakeFilterSelector();
  Toggle(378, 200, "SmallOn.png", "SmallOff.png", &z.bridge(4));
  // LFO 1 and 2: rate, shape, tempo sync, phase continuity, positive only.
  Knob(468, 58, z.FindProxy(4, 1));
  MakeLfoShapeSelector(0, 500, 58, z.FindProxy(4, 2));
  Toggle(551, 60, "SmallOn.png", "SmallOff.png", &z.bridge(5));
  Toggle(585, 60, "SmallOn.png", "SmallOff.png", &z.bridge(7));
  Toggle(619, 59, "PositiveOnlyOn.png", "PositiveOnlyOff.png", &z.bridge(9));
  Knob(468, 104, z.FindProxy(4, 4));
  MakeLfoShapeSelector(1, 500, 103, z.FindProxy(4, 5));
  Toggle(551, 105, "SmallOn.png", "SmallOff.png", &z.bridge(6));
  Toggle(585, 105, "SmallOn.png", "SmallOff.png", &z.bridge(8));
  Toggle(619, 104, "PositiveOnlyOn.png", "PositiveOnlyOff.png", &z.bridge(10));
  // The effect sends of the "Effects" line: delay, reverb, distortion.
  HSlider(700, 105, 40, z.FindProxy(5, 2));
  HSlider(700, 158, 40, z.FindProxy(5, 1));
  HSlider(700, 210, 40, z.FindProxy(5, 3));
  MakeModDisplay();
  // kMatrixMenu has no case of its own in ButtonClicked, so this button reaches SynthCommands
  // through the default branch.
  Button(644, 130, "MenuCyanUp.png", "MenuCyanDown.png", kMatrixMenu);
}

void SynthGUI::BuildTimelineSection() {
  Zelvane& z = *z_;
  MakeTimeline();
  Button(557, 330, "PasteAllButUp.png", "PasteAllButDown.png", kPasteAllLines);
  Button(554, 351, "CopyAllButUp.png", "CopyAllButDown.png", kCopyLines);
  constexpr std::array<int, 5> kRowY{352, 372, 391, 410, 429};
  for (int line = 0; line < 5; ++line) {
    const auto& images = kPasteImages[static_cast<std::size_t>(line)];
    Button(590, kRowY[static_cast<std::size_t>(line)], images[0], images[1], kPasteLine + line);
  }
  for (int line = 0; line < 5; ++line) {
    Button(518, kRowY[static_cast<std::size_t>(line)], "PrevButUp.png", "PrevButDown.png", kPreviousPoint + line);
  }
  for (int line = 0; line < 5; ++line) {
    Button(535, kRowY[static_cast<std::size_t>(line)], "NextButUp.png", "NextButDown.png", kNextPoint + line);
  }
  constexpr std::array<int, 5> kMenuY{350, 370, 389, 408, 428};
  for (int line = 0; line < 5; ++line) {
    const auto& images = kMenuImages[static_cast<std::size_t>(line)];
    Button(636, kMenuY[static_cast<std::size_t>(line)], images[0], images[1], kLineMenu + line);
  }
  Button(657, 307, "MenuGreyUp.png", "MenuGreyDown.png", kVoiceMenu);
  HSlider(529, 282, 52, &z.bridge(11));  // release length
  Toggle(560, 308, "SmallOn.png", "SmallOff.png", &z.bridge(12));
  Button(590, 289, "MenuGreyUp.png", "MenuGreyDown.png", kAmplitudeMenu);
  // Not bound to a parameter. It reports through Toggled with kLoopToggle, and the page then
  // writes the selected voice's loop flag under the edit lock.
  loopToggle_ = &Toggle(523, 449, "LoopButOn.png", "LoopButOff.png", nullptr, this, kLoopToggle);
  Toggle(17, 450, "TimeFreezeOn.png", "TimeFreezeOff.png", &z.timeFreeze());
  // MIDI learn for the freeze position. ButtonClicked opens the learn menu only while time freeze
  // is on.
  Button(80, 451, "MIDILearn Small Up.png", "MIDILearn Small Down.png", kFreezeLearn);
  Toggle(675, 250, "SmallOn.png", "SmallOff.png", &z.bridge(13));
  // Starts by showing step 1, "1/4". A left click inside this rectangle opens the grid step menu.
  gridLabel_.Create(this, kGridLabelX, kGridLabelY, kGridLabelWidth, kGridLabelHeight, kGridSteps[1].name);
  // The follow switch is the page's own parameter, not one of the instrument's. ParameterChanged
  // copies it into the instrument's animation setting.
  Toggle(700, 460, "SmallOn.png", "SmallOff.png", &follow_);
}

void SynthGUI::BuildEffectsSection() {
  Zelvane& z = *z_;
  // The effects are bound directly to the effect objects' own parameters, not to line proxies
  // found through FindProxy.
  Toggle(52, 517, "SmallOn.png", "SmallOff.png", &z.delay().enabled());
  Knob(20, 545, &z.delay().time());
  Knob(50, 545, &z.delay().feedback());
  Knob(80, 545, &z.delay().mix());
  Toggle(81, 509, "StereoBut On.png", "StereoBut Off.png", &z.delay().stereo());
  Toggle(81, 526, "SyncBut On.png", "SyncBut Off.png", &z.delay().syncToHost());
  Toggle(162, 517, "SmallOn.png", "SmallOff.png", &z.reverb().enabled());
  Knob(130, 545, &z.reverb().time());
  Knob(160, 545, &z.reverb().size());
  Knob(190, 545, &z.reverb().mix());
  Toggle(272, 517, "SmallOn.png", "SmallOff.png", &z.distortion().enabled());
  Knob(240, 545, &z.distortion().crunch());
  Knob(270, 545, &z.distortion().drive());
  Knob(300, 545, &z.distortion().highCut());
  Toggle(352, 570, "SmallOn.png", "SmallOff.png", &z.masterFilter(0).enabled());
  Knob(350, 538, &z.masterFilter(0).cutoff());
  Toggle(412, 570, "SmallOn.png", "SmallOff.png", &z.masterFilter(1).enabled());
  Knob(410, 538, &z.masterFilter(1).cutoff());
}

void SynthGUI::BuildLevelsSection() {
  Zelvane& z = *z_;
  for (int k = 0; k < Zelvane::kVoices; ++k) {
    // One fader per voice, each bound to that voice's level setting rather than to the selected
    // voice.
    VSlider(465 + 20 * k, 535, 40, &z.voiceSettings(k).setting(VoiceSettings::kLevel), "Fader.png", true);
  }
  VSlider(748, 525, 40, &z.masterVolume(), "Fader.png", true);
  Knob(690, 518, &z.pitchBendRange());
  Display(670, 526, 15, 15, &z.pitchBendRange());
  VSlider(582, 532, 43, &z.keyMode(), "SliderLeftPointer.png", false);
  Knob(615, 550, &z.portamentoTime());
  Knob(615, 510, &z.polyphony());
  Display(595, 517, 15, 15, &z.polyphony());
}

void SynthGUI::Toggled(int id, bool on) {
  if (z_ == nullptr) return;
  // Ids 0 to 3 are the voice toggles. Of the other ids, only kLoopToggle does anything.
  if (id >= 0 && id < Zelvane::kVoices) {
    // A click on the selected voice leaves it selected.
    for (int k = 0; k < Zelvane::kVoices; ++k) voiceToggles_[static_cast<std::size_t>(k)]->SetOn(k == id);
    z_->SelectVoice(id);
  } else if (id == kLoopToggle) {
    {
      // The flag is written under the instrument's edit lock. The lock is released before
      // RefreshTimeline redraws.
      Zelvane::EditLock lock(*z_);
      z_->voiceSettings(z_->selectedVoice()).loop().on = on;
    }
    RefreshTimeline(false);
  }
}

void SynthGUI::ButtonClicked(int id) {
  if (z_ == nullptr) return;
  switch (id) {
    case kFreezeLearn:
      if (!z_->timeFreeze().GetBool()) {
        // Learning the freeze position needs time freeze on; otherwise a message box explains this
        // and nothing else happens.
        ShowMessageBox("Enable Time Freeze before using MIDI learn", "", MessageBoxButtons::kOk);
      } else {
        gui::ShowMidiLearnMenu(*this, 88, 460, z_->freezePosition());
      }
      break;
    case kZoomIn:
    case kZoomOut:
      Zoom(id == kZoomIn);
      break;
    case 0:
    case 2:
    case 4:
    case 6: {
      // The corner's load button: the browser acts on the voice selected at each action.
      ZWaveBrowser::Open(this, id / 2, (width - ZWaveBrowser::kWidth) / 2, (height - ZWaveBrowser::kHeight) / 2, *z_);
      RefreshDisplays();
      break;
    }
    case 1:
    case 3:
    case 5:
    case 7: {
      // The corner's edit button, on the voice selected now; centred over the page.
      const gui::Point at = ClientToScreen({(width - WaveEditor::kWidth) / 2, (height - WaveEditor::kHeight) / 2});
      WaveEditor::Open(this, *z_, at.x, at.y, z_->voiceSettings(z_->selectedVoice()).waveSet(), id / 2);
      RefreshDisplays();
      break;
    }
    default:
      // Every other id, including 10 to 34, goes to SynthCommands. Run returns false for an id it
      // does not know, and that result is ignored here.
      if (commands_ != nullptr) commands_->Run(id);
      break;
  }
}

void SynthGUI::OnLeftDown(int x, int y) {
  // Only clicks inside the grid label act here; any other left click on the page is ignored.
  if (x >= kGridLabelX && x <= kGridLabelX + kGridLabelWidth && y >= kGridLabelY &&
      y < kGridLabelY + kGridLabelHeight) {
    ShowGridStepMenu();
  }
}

void SynthGUI::ShowGridStepMenu() {
  gui::PopupMenu menu;
  for (std::size_t i = 0; i < kGridSteps.size(); ++i) menu.AddItem(kGridSteps[i].name, static_cast<int>(i));
  // An item id is an index into kGridSteps. A dismissed menu gives no choice and leaves the step
  // unchanged.
  if (const auto choice = menu.Show(*this, kGridMenuX, kGridMenuY)) ChooseGridStep(choice->id);
}

void SynthGUI::ParameterChanged(float /*value*/, Parameter* which) {
  // Only the follow switch is handled, and only when an instrument is present.
  if (which != &follow_ || z_ == nullptr) return;
  if (follow_.GetBool()) {
    // Turning follow on starts the timer and saves the edit time, so that turning it off can
    // return to that time.
    StartTimer(nullptr, kFollowPeriodMs);
    rememberedTime_ = z_->editTime();
    z_->animationEnabled().SetValue(1.0f);
  } else {
    StopTimer(nullptr);
    following_ = false;
    z_->animationEnabled().SetValue(0.0f);
    // Turning follow off stops following and returns to the saved time, truncated and not below 0,
    // so 7.8 becomes 7.
    SetCurrentTime(std::max(0.0f, std::trunc(rememberedTime_)));
  }
}

void SynthGUI::OnTimer(void* /*context*/) {
  if (z_ == nullptr || !follow_.GetBool()) return;
  // While time freeze is on, playback is not followed; the timeline only refreshes. Resetting
  // following_ means the next played time begins a new follow and remembers the edit time at that
  // point.
  if (z_->timeFreeze().GetBool()) {
    following_ = false;
    RefreshTimeline(true);
    return;
  }
  const float t = z_->GetPlayingTime();
  // A playing time of -1 means nothing is playing. The first playing tick remembers the edit time,
  // and later ticks move the current time along, so 12.6 shows as 12. When playback stops, the
  // time returns to the remembered one.
  if (t != -1.0f) {
    if (!following_) {
      following_ = true;
      rememberedTime_ = z_->editTime();
    }
    SetCurrentTime(std::max(0.0f, std::trunc(t)));
  } else if (following_) {
    following_ = false;
    SetCurrentTime(std::max(0.0f, std::trunc(rememberedTime_)));
  }
}

void SynthGUI::Idle() {
  // Releases leavingPanel_ on every idle, even on an empty or partly built page.
  leavingPanel_.reset();
  // Without a complete build, voiceToggles_ may not all be set, so nothing is synced.
  if (z_ == nullptr || !built_) return;
  const int selected = z_->selectedVoice();
  // The toggles follow the instrument's selected voice, which can change from outside this page.
  for (int k = 0; k < Zelvane::kVoices; ++k) voiceToggles_[static_cast<std::size_t>(k)]->SetOn(k == selected);
  RefreshDisplays();
  if (loopToggle_ != nullptr) loopToggle_->SetOn(z_->voiceSettings(selected).loop().on);
}

void SynthGUI::RefreshPage() {
  // Syncs the controls first and then repaints the whole page.
  Idle();
  Repaint();
}
