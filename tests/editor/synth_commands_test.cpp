// The synth page's command buttons and menus as a user works them: the line
// clipboard, stepping between breakpoints, and the line, amplitude, voice
// and matrix menus.
#include <array>
#include <string>
#include <vector>

#include "editor/events_display.h"
#include "editor/synth_gui.h"
#include "editor_fixture.h"
#include "menu_path.h"

namespace {

constexpr int kPageY = 40;
// Row tops of the five lines' paste, previous and next buttons.
constexpr int kRowY[5] = {352, 372, 391, 410, 429};

class SynthCommandsTest : public EditorTest {
 protected:
  ~SynthCommandsTest() override {
    if (headless != nullptr) headless->SetModalStep(nullptr);
  }
  void OpenWithMenus() {
    Open();
    headless->SetModalStep([this] { menu.Step(*headless); });
  }
  SynthGUI& page() { return *dynamic_cast<SynthGUI*>(editor->currentPage()); }
  // A click inside the button whose image starts at (x, y) of the page.
  void Press(int x, int y) { Click(x + 4, y + kPageY + 4); }
  void Copy() { Press(554, 351); }
  void PasteAll() { Press(557, 330); }
  void Paste(int line) { Press(590, kRowY[line - 1]); }
  void Previous(int line) { Press(518, kRowY[line - 1]); }
  void Next(int line) { Press(535, kRowY[line - 1]); }
  // Opens a menu by its button and takes the path through it.
  void Choose(int x, int y, std::vector<std::string> path) {
    menu.Take(std::move(path));
    Press(x, y);
    EXPECT_TRUE(menu.done()) << "the menu opened";
  }
  void LineMenu(int line, std::vector<std::string> path) {
    constexpr int kMenuY[5] = {350, 370, 389, 408, 428};
    Choose(636, kMenuY[line - 1], std::move(path));
  }
  void VoiceMenu(std::vector<std::string> path) { Choose(657, 307, std::move(path)); }
  void AmplitudeMenu(std::vector<std::string> path) { Choose(590, 289, std::move(path)); }
  void MatrixMenu(std::vector<std::string> path) { Choose(644, 130, std::move(path)); }

  VoiceSettings& voice(int k) { return z->voiceSettings(k); }
  void SetLine(int k, int l, const std::vector<std::pair<float, PointValues>>& points) {
    Zelvane::EditLock lock(*z);
    EventEnvelope& line = voice(k).line(l);
    line.Clear();
    for (const auto& [t, v] : points) line.Append(t).values = v;
  }
  static std::vector<float> Times(const EventEnvelope& line) {
    std::vector<float> t;
    for (int i = 0; i < line.size(); ++i) t.push_back(line[i].time);
    return t;
  }
  static std::vector<float> Values(const Breakpoint& p) { return {p.values.begin(), p.values.end()}; }
  static bool SameLine(const EventEnvelope& a, const EventEnvelope& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i) {
      if (a[i].time != b[i].time || Values(a[i]) != Values(b[i])) return false;
    }
    return true;
  }
  void SetTime(float t) { page().SetCurrentTime(t); }

  MenuPath menu;
};

// Paste with nothing copied changes nothing; a copy takes the five lines'
// values at the current time; pasting where a line has a breakpoint
// overwrites it, elsewhere inserts exactly one; with tempo sync the paste
// snaps the time first; the clipboard outlives the editor.
TEST_F(SynthCommandsTest, TheLineClipboardCopiesValuesAndPastesThemAtTheCurrentTime) {
  Open();
  SetLine(0, 2, {{0.0f, {-1.0f, 0.0f, 1.0f}}, {44100.0f, {1.0f, 0.5f, -1.0f}}});
  SetLine(0, 3, {{0.0f, {0.2f, 1.0f, 4.0f}}});
  SetTime(22050.0f);
  PasteAll();
  EXPECT_EQ(Times(voice(0).line(2)), (std::vector<float>{0.0f, 44100.0f})) << "an empty clipboard";
  EXPECT_EQ(voice(0).line(3).size(), 1);

  Copy();
  const LineClipboard& clip = z->lineClipboard();
  ASSERT_TRUE(clip.filled);
  EXPECT_EQ(clip.records[1].values, (std::vector<float>{0.0f, 0.25f, 0.0f})) << "halfway along the Wave line";
  EXPECT_EQ(clip.records[2].values, (std::vector<float>{0.2f, 1.0f, 4.0f}));

  SetTime(44100.0f);
  Paste(2);  // the Wave line has a breakpoint here
  ASSERT_EQ(Times(voice(0).line(2)), (std::vector<float>{0.0f, 44100.0f}));
  EXPECT_EQ(Values(voice(0).line(2)[1]), (std::vector<float>{0.0f, 0.25f, 0.0f}));
  EXPECT_EQ(voice(0).line(3).size(), 1) << "only the blue line";
  EXPECT_EQ(z->ReadEditedValue(0, 2, 1), 0.25f);
  Paste(3);  // the Filter line has none
  ASSERT_EQ(Times(voice(0).line(3)), (std::vector<float>{0.0f, 44100.0f}));
  EXPECT_EQ(Values(voice(0).line(3)[1]), (std::vector<float>{0.2f, 1.0f, 4.0f}));

  // Another voice, following the tempo on a quarter grid, in a new editor.
  editor.reset();
  editor = std::make_unique<GUI>(z.get());
  ASSERT_TRUE(editor->OpenHeadless());
  headless = editor->headless();
  z->SelectVoice(1);
  voice(1).setting(VoiceSettings::kTimelineSync).SetValue(1.0f);
  SetTime(30000.0f);
  PasteAll();
  EXPECT_EQ(z->editTime(), 33075.0f) << "snapped to three quarters";
  for (int l = 1; l <= 5; ++l) {
    const EventEnvelope& line = voice(1).line(l);
    ASSERT_EQ(Times(line), (std::vector<float>{0.0f, 33075.0f})) << l;
    EXPECT_EQ(Values(line[1]), clip.records[static_cast<std::size_t>(l - 1)].values) << l;
  }
}

// Next and Previous walk a line's breakpoints; beyond the last, Next stays
// and Previous goes to the last breakpoint; a single breakpoint sends
// Previous to 0; the freeze position follows and the view keeps the time in
// sight.
TEST_F(SynthCommandsTest, SteppingWalksTheBreakpointsOfALine) {
  Open();
  SetLine(0, 1, {{0.0f, {0, 0, 0, 0.1f, 0.1f}}, {10000.0f, {0, 0, 0, 0.1f, 0.1f}}, {30000.0f, {0, 0, 0, 0.1f, 0.1f}}});
  SetLine(0, 3, {{5000.0f, {1, 0, 5}}, {8000.0f, {1, 0, 5}}});
  EventsDisplay& events = *page().events();
  events.viewStart = 100000.0f;
  events.viewEnd = 200000.0f;
  SetTime(150000.0f);
  std::vector<float> visited;
  Next(1);  // beyond the last: nothing
  visited.push_back(z->editTime());
  EXPECT_EQ(events.viewStart, 100000.0f) << "already in view";
  for (int i = 0; i < 5; ++i) {
    Previous(1);
    visited.push_back(z->editTime());
  }
  EXPECT_EQ(visited, (std::vector<float>{150000.0f, 30000.0f, 10000.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(events.viewStart, 0.0f);
  EXPECT_EQ(events.viewEnd, 100000.0f) << "the view keeps its width";
  Next(1);
  Next(1);
  EXPECT_EQ(z->editTime(), 30000.0f);
  const float longest = voice(0).LongestLine();  // the amplitude graph's
  EXPECT_FLOAT_EQ(z->freezePosition().GetValue(), 30000.0f / longest);
  Next(1);
  EXPECT_EQ(z->editTime(), 30000.0f) << "at the line's length";

  Previous(2);  // a single breakpoint
  EXPECT_EQ(z->editTime(), 0.0f);
  // A line that starts after 0: nothing before its first breakpoint, and
  // past its end Previous goes to its last breakpoint, Next still finds its
  // first.
  SetTime(2000.0f);
  Previous(3);
  EXPECT_EQ(z->editTime(), 2000.0f);
  Next(3);
  EXPECT_EQ(z->editTime(), 5000.0f);
  SetTime(9000.0f);
  Previous(3);
  EXPECT_EQ(z->editTime(), 8000.0f);
}

// The line menu offers the other voices, copies a line, clears line 1 to its
// default (unison back to one) and selects after the current time; the
// amplitude menu resets only on Yes and copies the graph to all others.
TEST_F(SynthCommandsTest, TheLineAndAmplitudeMenusCopyClearResetAndSelect) {
  OpenWithMenus();
  z->SelectVoice(1);
  SetLine(1, 1, {{0.0f, {12, 0, 0.5f, 0.2f, 0.3f}}, {20000.0f, {0, 0, -1, 0.1f, 0.1f}}});
  voice(1).setting(VoiceSettings::kUnisonCount).SetValue(3.0f);

  LineMenu(1, {"Copy Line To.."});
  EXPECT_EQ(menu.offered[0], (std::vector<std::string>{"Copy Line To..", "", "Clear this line", "", "Select.."}));
  EXPECT_EQ(menu.offered[1], (std::vector<std::string>{"Voice 1", "Voice 3", "Voice 4", "All other voices"}));
  LineMenu(1, {"Copy Line To..", "Voice 4"});
  EXPECT_TRUE(SameLine(voice(3).line(1), voice(1).line(1)));
  EXPECT_EQ(voice(0).line(1).size(), 1) << "only the chosen voice";

  SetTime(20000.0f);
  LineMenu(1, {"Select..", "After current time"});
  const auto& chosen = page().events()->selection().entries();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].line, 1);
  EXPECT_EQ(chosen[0].time, 20000.0f) << "a breakpoint at the current time counts as after it";

  LineMenu(1, {"Clear this line"});
  ASSERT_EQ(Times(voice(1).line(1)), (std::vector<float>{0.0f}));
  EXPECT_EQ(Values(voice(1).line(1)[0]), (std::vector<float>{0, 0, 0, 0.1f, 0.1f}));
  EXPECT_EQ(voice(1).setting(VoiceSettings::kUnisonCount).GetValue(), 1.0f);
  EXPECT_TRUE(boxes.empty()) << "no question";

  SetLine(1, 0, {{0.0f, {1.0f}}, {1000.0f, {0.3f}}});
  reply = MessageBoxAnswer::kNo;
  AmplitudeMenu({"Reset Amplitude Graph"});
  EXPECT_EQ(boxes, (std::vector<std::string>{"Confirm|Reset amplitude graph?"}));
  EXPECT_EQ(Times(voice(1).line(0)), (std::vector<float>{0.0f, 1000.0f}));
  AmplitudeMenu({"Copy Amplitude Graph settings to..", "All other voices"});
  for (int k : {0, 2, 3}) EXPECT_TRUE(SameLine(voice(k).line(0), voice(1).line(0))) << k;
  voice(1).setting(VoiceSettings::kReleaseLength).SetValue(12345.0f);
  AmplitudeMenu({"Copy Release settings to..", "Voice 3"});
  EXPECT_EQ(voice(2).setting(VoiceSettings::kReleaseLength).GetValue(), 12345.0f);
  EXPECT_NE(voice(0).setting(VoiceSettings::kReleaseLength).GetValue(), 12345.0f);
  reply = MessageBoxAnswer::kYes;
  AmplitudeMenu({"Reset Amplitude Graph"});
  EXPECT_EQ(Times(voice(1).line(0)), (std::vector<float>{0.0f, 220500.0f, 264600.0f}));
  EXPECT_EQ(Times(voice(0).line(0)), (std::vector<float>{0.0f, 1000.0f})) << "the copies stay";
}

// "Copy Voice To.." copies lines, settings, routing rows (into the notes
// too) and the loop, and leaves the target's waves, level and switch alone;
// the matrix menu copies rows without depths; "Reset this voice" acts only
// on Yes; "Select.." hands the instrument the breakpoints up to the current
// time, which then take a value together.
TEST_F(SynthCommandsTest, TheVoiceAndMatrixMenusCopyResetAndSelect) {
  OpenWithMenus();
  SetLine(0, 0, {{0.0f, {0.9f}}, {4000.0f, {0.4f}}, {9000.0f, {0.0f}}});
  SetLine(0, 1, {{0.0f, {7, 0, -0.5f, 0.2f, 0.1f}}, {4000.0f, {5, 0, 0.5f, 0.2f, 0.1f}}});
  SetLine(0, 5, {{0.0f, {0.1f, 0.2f, 0.3f, 0.4f}}, {6000.0f, {0, 0, 0, 0}}});
  // Every setting of voice 1 unlike voice 3's.
  std::array<float, VoiceSettings::kSettingCount> before{};
  for (int s = 0; s < VoiceSettings::kSettingCount; ++s) {
    before[static_cast<std::size_t>(s)] = voice(2).setting(s).GetValue();
    voice(0).setting(s).SetValue(s == VoiceSettings::kUnisonCount     ? 4.0f
                                 : s == VoiceSettings::kReleaseLength ? 9999.0f
                                 : s == VoiceSettings::kLevel         ? 0.2f
                                                                      : 1.0f - before[static_cast<std::size_t>(s)]);
  }
  z->SetRoutingSource(0, 1, 10);
  z->SetRoutingTarget(0, 1, 3);
  z->SetRoutingEnabled(0, 3, false);
  {
    Zelvane::EditLock lock(*z);
    voice(0).loop() = {true, 1000.0f, 5000.0f};
  }
  voice(2).waveSet().BuildBuiltIns({WaveSet::kSine, WaveSet::kSine, WaveSet::kSine, WaveSet::kSine});
  const WaveTables* waves = voice(2).waveSet().tables();
  const float depth = z->ReadEditedValue(2, 4, 7);
  z->SetPadAssignment(0, 0, true, 0, 3);  // pad 1's X moves voice 1 alone
  const ModRouting padRow = voice(2).routing(RoutingTable::kFirstPerformRow);

  VoiceMenu({"Copy Voice To..", "Voice 3"});
  for (int l = 0; l < VoiceSettings::kLineCount; ++l) EXPECT_TRUE(SameLine(voice(2).line(l), voice(0).line(l))) << l;
  for (int s = 0; s < VoiceSettings::kSettingCount; ++s) {
    // The layer switch, the LFOs' polarity and continuity and the level stay.
    const bool copied = (s >= 1 && s <= 7) || s == 12;
    EXPECT_EQ(voice(2).setting(s).GetValue(),
              copied ? voice(0).setting(s).GetValue() : before[static_cast<std::size_t>(s)]) << s;
  }
  EXPECT_EQ(voice(2).waveSet().tables(), waves) << "the corner waves stay";
  EXPECT_EQ(voice(2).waveSet().kind(0), WaveSet::kSine);
  EXPECT_TRUE(voice(2).loop().on);
  EXPECT_EQ(voice(2).loop().end, 5000.0f);
  for (int row = 0; row < RoutingTable::kMatrixRows; ++row) {
    EXPECT_EQ(voice(2).routing(row).sourceOutput, voice(0).routing(row).sourceOutput) << row;
    EXPECT_EQ(voice(2).routing(row).targetInput, voice(0).routing(row).targetInput) << row;
    EXPECT_EQ(voice(2).routing(row).enabled, voice(0).routing(row).enabled) << row;
  }
  // The pads' rows follow their assignments, which name voice 1 alone.
  EXPECT_EQ(voice(2).routing(RoutingTable::kFirstPerformRow).enabled, padRow.enabled);
  EXPECT_EQ(voice(2).routing(RoutingTable::kFirstPerformRow).sourceOutput, padRow.sourceOutput);
  for (int i = 0; i < Zelvane::kNoteCount; ++i) {
    for (int row : {1, 3}) {
      const ModRouting& from = z->znote(i).layer(0).routing().row(row);
      const ModRouting& to = z->znote(i).layer(2).routing().row(row);
      EXPECT_EQ(to.enabled, from.enabled);
      EXPECT_EQ(to.sourceOutput, from.sourceOutput);
      EXPECT_EQ(to.targetInput, from.targetInput);
      EXPECT_EQ(to.source != nullptr, from.source != nullptr);
    }
  }

  // The matrix copy: rows, never depths (the Modulation line's values 6 to 10).
  z->SelectVoice(1);
  z->SetRoutingSource(1, 0, 11);
  z->SetRoutingTarget(1, 0, 5);
  MatrixMenu({"Copy matrix routings to..", "Voice 3"});
  EXPECT_EQ(voice(2).routing(0).sourceOutput, 11);
  EXPECT_EQ(voice(2).routing(0).targetInput, 5);
  EXPECT_EQ(voice(2).routing(1).sourceOutput, -1) << "every row of the matrix";
  EXPECT_EQ(z->znote(0).layer(2).routing().row(0).targetInput, 5);
  EXPECT_EQ(z->ReadEditedValue(2, 4, 7), depth);
  MatrixMenu({"Clear routings"});
  EXPECT_EQ(voice(1).routing(0).sourceOutput, -1);
  EXPECT_EQ(voice(2).routing(0).sourceOutput, 11) << "only the edited voice";

  z->SelectVoice(0);
  reply = MessageBoxAnswer::kNo;
  VoiceMenu({"Reset this voice"});
  EXPECT_EQ(boxes, (std::vector<std::string>{"Reset voice|Reset whole voice to defaults? All settings on this voice will be lost"}));
  EXPECT_EQ(voice(0).line(1).size(), 2) << "No keeps the voice";

  // Breakpoints at or before 4000 on all six lines: three on the amplitude
  // graph and line 1 (one each at 4000 itself), and the other lines' firsts.
  SetTime(4000.0f);
  VoiceMenu({"Select..", "Before current time"});
  const auto& chosen = page().events()->selection().entries();
  std::vector<std::pair<int, float>> got;
  for (const auto& e : chosen) got.emplace_back(e.line, e.time);
  EXPECT_EQ(got, (std::vector<std::pair<int, float>>{
                     {0, 0.0f}, {0, 4000.0f}, {1, 0.0f}, {1, 4000.0f}, {2, 0.0f}, {3, 0.0f}, {4, 0.0f}, {5, 0.0f}}));
  // Handed over: an absolute write reaches every selected pan, not the later one.
  SetLine(0, 1, {{0.0f, {7, 0, -0.5f, 0.2f, 0.1f}}, {4000.0f, {5, 0, 0.5f, 0.2f, 0.1f}}, {8000.0f, {5, 0, 0.7f, 0.2f, 0.1f}}});
  z->multipleSelectionMode().SetValue(2.0f);
  z->FindProxy(1, 2)->SetValue(-0.25f);
  EXPECT_EQ(voice(0).line(1)[0].values[2], -0.25f);
  EXPECT_EQ(voice(0).line(1)[1].values[2], -0.25f);
  EXPECT_EQ(voice(0).line(1)[2].values[2], 0.7f);

  reply = MessageBoxAnswer::kYes;
  VoiceMenu({"Reset this voice"});
  EXPECT_EQ(Times(voice(0).line(1)), (std::vector<float>{0.0f}));
  EXPECT_EQ(voice(0).setting(VoiceSettings::kUnisonCount).GetValue(), 1.0f);
  EXPECT_FALSE(voice(0).loop().on);
}

// The freeze position learns a controller only under time freeze: without
// it the button says so and opens no menu; with it the learn menu opens.
TEST_F(SynthCommandsTest, FreezePositionLearnAsksForTimeFreezeFirst) {
  OpenWithMenus();
  boxes.clear();
  z->timeFreeze().SetValue(0.0f);
  menu.Take({"MIDI Learn (click here, then move MIDI controller to assign it to me)"});
  Press(80, 451);
  EXPECT_FALSE(menu.done()) << "no menu";
  EXPECT_EQ(boxes, (std::vector<std::string>{"|Enable Time Freeze before using MIDI learn"}));
  z->timeFreeze().SetValue(1.0f);
  Press(80, 451);
  EXPECT_TRUE(menu.done());
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(z->learnManager().learnTarget(), &z->freezePosition()) << "learning it now";
}

}  // namespace
