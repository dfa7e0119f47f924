// The synth page: every setting of the selected voice, its timeline, vector
// bowl and modulation matrix, the effects, master filters and levels. The
// selected voice's controls are bound to the instrument's edit bridges and
// edit proxies, which the instrument retargets when another voice is
// selected, so the page itself never rebinds. Built anew each time the page
// is chosen.
// Thread: user-interface thread.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "editor/synth_page_link.h"
#include "editor/zsub_editor.h"
#include "gui/controls/label.h"
#include "gui/image.h"
#include "gui/controls/numeric_display.h"
#include "gui/controls/slider.h"
#include "gui/controls/toggle_box.h"
#include "gui/controls/zbutton.h"
#include "gui/controls/zpot.h"
#include "gui/controls/ztransparent_but.h"
#include "gui/listeners.h"
#include "params/parameter_host.h"

class EventsDisplay;
class FilterSelector;
class MiniWaveDisplay;
class MultipleSelectionPanel;
class SynthCommands;
class WaveSelector;
class ZBowl;
class ZModDisplay;

class SynthGUI : public ZSubEditor,
                 public gui::ToggleListener,
                 public gui::ButtonListener,
                 public ParameterHost,
                 public gui::TimerListener,
                 public SynthPageLink {
 public:
  static constexpr const char* kErrorCaption = "Zelvane Error in SynthGUI";
  static constexpr int kFollowPeriodMs = 100;
  // Toggle ids: the four voice selectors, then the loop switch.
  static constexpr int kLoopToggle = 4;
  // The grid step label and where its menu opens.
  static constexpr int kGridLabelX = 709, kGridLabelY = 256, kGridLabelWidth = 22, kGridLabelHeight = 12;
  static constexpr int kGridMenuX = 690, kGridMenuY = 230;
  // Where the selection panel waits out of sight, in the page (the editor's y 590).
  static constexpr int kPanelY = 550;
  struct GridStep {
    const char* name;
    float step;  // in multiples of 44100 timeline units
  };
  static const std::array<GridStep, 12> kGridSteps;

  SynthGUI();
  ~SynthGUI() override;

  void Create(gui::Window* editor, Zelvane* instrument);

  void Idle() override;
  void RefreshPage() override;
  void HandleRequests(unsigned requests) override;
  void Toggled(int id, bool on) override;
  void ButtonClicked(int id) override;
  // The page's follow parameter.
  void ParameterChanged(float value, Parameter* which) override;
  void OnTimer(void* context) override;
  // The grid step label forwards its clicks here.
  void OnLeftDown(int x, int y) override;

  // What the page's displays ask of it.
  bool Following() const override { return following_; }
  void RefreshTimeline(bool withBowl) override;
  void RepaintBowl() override;
  void RepaintModDisplay() override;
  void SelectionChanged(bool any) override;

  // Chooses a grid step as the menu does (an index of kGridSteps).
  void ChooseGridStep(int item);
  void ShowGridStepMenu();

  Parameter& follow() { return follow_; }
  const gui::Label& gridLabel() const { return gridLabel_; }
  EventsDisplay* events() const { return events_.get(); }
  ZBowl* bowl() const { return bowl_.get(); }
  ZModDisplay* modDisplay() const { return modDisplay_.get(); }
  MultipleSelectionPanel* selectionPanel() const { return panel_.get(); }
  // False when building stopped at a failure.
  bool built() const { return built_; }
  // Moves the current time as the timeline display does, when it exists.
  void SetCurrentTime(float t);

 private:
  // The page's skin images; throws gui::ImageError for one that is missing.
  void LoadPageImages();
  void Build();
  void BuildVoiceSection();
  void BuildVectorSection();
  void BuildFilterAndLfoSection();
  void BuildTimelineSection();
  void BuildEffectsSection();
  void BuildLevelsSection();
  // The page's displays, each made at its place in the layout order.
  void MakeWaveDisplays();
  void MakeBowl();
  void MakeFilterSelector();
  void MakeLfoShapeSelector(int i, int x, int y, Parameter* p);
  void MakeModDisplay();
  void MakeTimeline();
  void RefreshDisplays();

  gui::ZPot& Knob(int x, int y, Parameter* p);
  gui::Slider& HSlider(int x, int y, int length, Parameter* p, const char* pointer = "SliderDownPointer.png");
  gui::Slider& VSlider(int x, int y, int length, Parameter* p, const char* pointer, bool reversed);
  gui::ToggleBox& Toggle(int x, int y, const std::string& on, const std::string& off, Parameter* p,
                         gui::ToggleListener* listener = nullptr, int id = -1);
  gui::ZButton& Button(int x, int y, const std::string& up, const std::string& down, int id);
  gui::NumericDisplay& Display(int x, int y, int w, int h, Parameter* p);
  void Zoom(bool in);

  Zelvane* z_ = nullptr;
  std::vector<gui::Image> images_;
  // The page's own follow switch: while on, the timeline cursor follows the
  // playing note. Before the controls, which go first and may be bound to it.
  Parameter follow_;
  // Deques keep the controls where they were made: windows never move.
  std::deque<gui::ZPot> knobs_;
  std::deque<gui::Slider> sliders_;
  std::deque<gui::ToggleBox> toggles_;
  std::deque<gui::ZButton> buttons_;
  std::deque<gui::NumericDisplay> displays_;
  std::array<gui::ToggleBox*, 4> voiceToggles_{};
  gui::ToggleBox* loopToggle_ = nullptr;
  std::array<gui::ZTransparentBut, 2> zoom_;
  gui::Label gridLabel_;
  std::unique_ptr<EventsDisplay> events_;
  std::unique_ptr<ZBowl> bowl_;
  std::unique_ptr<ZModDisplay> modDisplay_;
  std::array<std::unique_ptr<MiniWaveDisplay>, 4> waves_;
  std::unique_ptr<FilterSelector> filterSelector_;
  std::array<std::unique_ptr<WaveSelector>, 2> lfoShapes_;
  // Shown while breakpoints are selected. One that slid out waits for the
  // next idle: it may have slid out inside one of its own clicks.
  std::unique_ptr<MultipleSelectionPanel> panel_;
  std::unique_ptr<MultipleSelectionPanel> leavingPanel_;
  // The clipboard, stepping and menu commands of the page's buttons.
  std::unique_ptr<SynthCommands> commands_;

  bool following_ = false;
  float rememberedTime_ = 0.0f;
  bool built_ = false;
};
