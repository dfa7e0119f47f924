// The synth page's four popup menus and what their items do. A menu is built
// for each click; a dismissed one does nothing.
#include <string>

#include "editor/events_display.h"
#include "editor/library/timeline_preset_dlg.h"
#include "editor/synth_commands.h"
#include "editor/synth_gui.h"
#include "engine/instrument/default_lines.h"
#include "engine/instrument/zelvane.h"
#include "engine/modulation/routing_table.h"
#include "gui/popup_menu.h"
#include "core/message_box.h"

namespace {

// "Voice 1" to "Voice 4" but the edited one, then "All other voices"; the
// item's data says what the submenu copies.
void AddVoiceItems(gui::PopupMenu& menu, int edited, int what) {
  // Each item's id is the voice index and its data is the copy kind; Targets later turns the id
  // into voices.
  for (int k = 0; k < Zelvane::kVoices; ++k) {
    if (k != edited) menu.AddItem("Voice " + std::to_string(k + 1), k, what);
  }
  // With four voices and voice 2 edited, this item's id makes Targets return 0, 1 and 3.
  menu.AddItem("All other voices", SynthCommands::kAllOtherVoices, what);
}

// These items carry no copy kind. The amplitude menu takes any nonzero data as a copy, so their
// data must stay 0.
void AddSelectItems(gui::PopupMenu& menu) {
  gui::PopupMenu& select = menu.AddSubmenu("Select..");
  select.AddItem("All", SynthCommands::kSelectAll);
  select.AddItem("Before current time", SynthCommands::kSelectBefore);
  select.AddItem("After current time", SynthCommands::kSelectAfter);
}

bool Ask(const char* text, const char* caption) {
  return ShowMessageBox(text, caption, MessageBoxButtons::kYesNo) == MessageBoxAnswer::kYes;
}

}  // namespace

// The edited voice is left out even when its own index is passed, so a copy never writes onto its
// source.
std::vector<int> SynthCommands::Targets(int item) const {
  const int edited = z_.selectedVoice();
  std::vector<int> targets;
  for (int k = 0; k < Zelvane::kVoices; ++k) {
    if (k != edited && (item == kAllOtherVoices || item == k)) targets.push_back(k);
  }
  return targets;
}

void SynthCommands::ShowLineMenu(int line) {
  gui::PopupMenu menu;
  AddVoiceItems(menu.AddSubmenu("Copy Line To.."), z_.selectedVoice(), kCopyLine);
  menu.AddSeparator();
  menu.AddItem("Clear this line", kReset);
  menu.AddSeparator();
  AddSelectItems(menu);
  // The menu opens 20 pixels lower for each following line, next to that line's row.
  const auto choice = menu.Show(page_, kMenuX, 20 * (kLineMenu + line - 1) - 205);
  if (!choice) return;
  // Copy items are told apart by their data and the other items by their id. An id that is no
  // select item falls through to Select, which ignores it.
  if (choice->data == kCopyLine) {
    CopyTo(kCopyLine, line, choice->id);
  } else if (choice->id == kReset) {
    ClearLine(line);
  } else {
    Select(line, line, choice->id);
  }
}

void SynthCommands::ShowVoiceMenu() {
  gui::PopupMenu menu;
  AddVoiceItems(menu.AddSubmenu("Copy Voice To.."), z_.selectedVoice(), kCopyVoice);
  menu.AddSeparator();
  menu.AddItem("Reset this voice", kReset);
  menu.AddSeparator();
  menu.AddItem("Load Timeline preset", kLoadTimelinePreset);
  menu.AddItem("Save Timeline preset", kSaveTimelinePreset);
  menu.AddSeparator();
  AddSelectItems(menu);
  const auto choice = menu.Show(page_, kMenuX, kVoiceMenuY);
  if (!choice) return;
  if (choice->data == kCopyVoice) {
    CopyTo(kCopyVoice, 0, choice->id);
  } else if (choice->id == kReset) {
    ResetVoice();
  } else if (choice->id == kLoadTimelinePreset || choice->id == kSaveTimelinePreset) {
    OpenTimelinePresets(choice->id == kSaveTimelinePreset);
  } else {
    // The whole voice: every line from the first to the last.
    Select(0, VoiceSettings::kLineCount - 1, choice->id);
  }
}

void SynthCommands::ShowAmplitudeMenu() {
  const int edited = z_.selectedVoice();
  gui::PopupMenu menu;
  AddVoiceItems(menu.AddSubmenu("Copy Amplitude Graph settings to.."), edited, kCopyAmplitude);
  menu.AddItem("Reset Amplitude Graph", kReset);
  menu.AddSeparator();
  AddVoiceItems(menu.AddSubmenu("Copy Release settings to.."), edited, kCopyRelease);
  menu.AddSeparator();
  AddVoiceItems(menu.AddSubmenu("Copy Amplitude and Release settings to.."), edited, kCopyAmplitudeAndRelease);
  menu.AddSeparator();
  AddSelectItems(menu);
  const auto choice = menu.Show(page_, kAmplitudeMenuX, kAmplitudeMenuY);
  if (!choice) return;
  // The line passed is the amplitude line; the release-only copy does not use it.
  if (choice->data != 0) {
    CopyTo(static_cast<Copy>(choice->data), VoiceSettings::kAmplitude, choice->id);
  } else if (choice->id == kReset) {
    ResetAmplitudeGraph();
  } else {
    Select(VoiceSettings::kAmplitude, VoiceSettings::kAmplitude, choice->id);
  }
}

void SynthCommands::ShowMatrixMenu() {
  gui::PopupMenu menu;
  gui::PopupMenu& copy = menu.AddSubmenu("Copy matrix routings to..");
  // Every voice item here, the edited one left out like everywhere else.
  AddVoiceItems(copy, z_.selectedVoice(), kCopyMatrix);
  menu.AddSeparator();
  menu.AddItem("Clear routings", kReset);
  const auto choice = menu.Show(page_, kMatrixMenuX, kMatrixMenuY);
  if (!choice) return;
  if (choice->data == kCopyMatrix) {
    CopyTo(kCopyMatrix, 0, choice->id);
  } else if (choice->id == kReset) {
    z_.ClearRoutings(z_.selectedVoice());
    // The display is repainted here because it only repaints on its own when its rows are read
    // again.
    page_.RepaintModDisplay();
  }
}

void SynthCommands::CopyTo(Copy what, int line, int item) {
  const int from = z_.selectedVoice();
  // The targets are resolved once, before any copy, from the voice that is edited now.
  const std::vector<int> targets = Targets(item);
  VoiceSettings& source = z_.voiceSettings(from);
  for (int to : targets) {
    VoiceSettings& target = z_.voiceSettings(to);
    switch (what) {
      case kCopyLine:
      case kCopyAmplitude: {
        // The lock is taken and released for each target, around the line copy only.
        Zelvane::EditLock lock(z_);
        target.line(line).CopyFrom(source.line(line));
        break;
      }
      case kCopyRelease:
      case kCopyAmplitudeAndRelease:
        if (what == kCopyAmplitudeAndRelease) {
          Zelvane::EditLock lock(z_);
          target.line(VoiceSettings::kAmplitude).CopyFrom(source.line(VoiceSettings::kAmplitude));
        }
        // Settings are values the audio thread reads as they are: no lock.
        for (int s : {VoiceSettings::kReleaseLength, VoiceSettings::kLoopAfterRelease}) {
          target.setting(s).CopyFrom(source.setting(s));
        }
        break;
      // These two helpers take the edit lock themselves, so no lock is held around these cases.
      case kCopyVoice: CopyVoice(from, to); break;
      case kCopyMatrix: CopyRoutingsToNotes(from, to); break;
    }
  }
}

// The lines, matrix rows and loop are copied under one lock. The listed settings are copied after
// it, and the routings again through the instrument's setters.
void SynthCommands::CopyVoice(int from, int to) {
  VoiceSettings& source = z_.voiceSettings(from);
  VoiceSettings& target = z_.voiceSettings(to);
  {
    Zelvane::EditLock lock(z_);
    for (int l = 0; l < VoiceSettings::kLineCount; ++l) target.line(l).CopyFrom(source.line(l));
    // The matrix rows; the pads' rows follow the pads' assignments, which
    // name voices of their own.
    for (int r = 0; r < RoutingTable::kMatrixRows; ++r) target.routing(r) = source.routing(r);
    // The loop's switch and bounds are copied field by field.
    target.loop().on = source.loop().on;
    target.loop().start = source.loop().start;
    target.loop().end = source.loop().end;
  }
  // The layer switch, the LFOs' polarity and continuity, the level and the
  // corner waves stay the target's own.
  for (int s : {VoiceSettings::kUnisonCount, VoiceSettings::kFilterOn, VoiceSettings::kKeyFollow,
                VoiceSettings::kReleaseLength, VoiceSettings::kLoopAfterRelease, VoiceSettings::kLfo1Sync,
                VoiceSettings::kLfo2Sync, VoiceSettings::kTimelineSync}) {
    target.setting(s).CopyFrom(source.setting(s));
  }
  CopyRoutingsToNotes(from, to);
}

void SynthCommands::CopyRoutingsToNotes(int from, int to) {
  // The depths live on the "Modulation" line and stay the target's.
  Zelvane::EditLock lock(z_);
  for (int row = 0; row < RoutingTable::kMatrixRows; ++row) {
    // The row is read into a copy, so the setters below do not read from a reference into the
    // settings they change.
    const ModRouting r = z_.voiceSettings(from).routing(row);
    z_.SetRoutingEnabled(to, row, r.enabled);
    z_.SetRoutingSource(to, row, r.sourceOutput);
    z_.SetRoutingTarget(to, row, r.targetInput);
  }
}

void SynthCommands::ClearLine(int line) {
  {
    Zelvane::EditLock lock(z_);
    SetDefaultLine(z_.voiceSettings(z_.selectedVoice()).line(line), line);
  }
  // No unison copies at all is no sound: the range makes it one.
  if (line == VoiceSettings::kVoice) z_.bridge(2).SetValue(0.0f);
  // The proxies are told after the lock is released, then the timeline and bowl are refreshed.
  z_.NotifyEditProxies();
  page_.RefreshTimeline(true);
}

void SynthCommands::ResetAmplitudeGraph() {
  // Answering no leaves the amplitude line untouched.
  if (!Ask("Reset amplitude graph?", "Confirm")) return;
  {
    Zelvane::EditLock lock(z_);
    SetDefaultLine(z_.voiceSettings(z_.selectedVoice()).line(VoiceSettings::kAmplitude), VoiceSettings::kAmplitude);
  }
  z_.NotifyEditProxies();
  page_.RefreshTimeline(true);
}

void SynthCommands::ResetVoice() {
  if (!Ask("Reset whole voice to defaults? All settings on this voice will be lost", "Reset voice")) return;
  {
    // The reset writes settings under the lock: the host hears of them after.
    Zelvane::DeferredAutomation deferred(z_);
    z_.ResetVoice(z_.selectedVoice());
  }
  // The page's idle runs first, then the proxies are notified of the new values.
  page_.Idle();
  z_.NotifyEditProxies();
}

void SynthCommands::OpenTimelinePresets(bool save) {
  TimelinePresetDlg dialog(z_, save ? TimelinePresetDlg::kSave : TimelinePresetDlg::kLoad);
  // Placed over the editor as a whole, not the page below its top bar.
  gui::Window* owner = page_.parent != nullptr ? page_.parent : &page_;
  // If the dialog cannot be created it is not run, but the page and proxies are still refreshed.
  if (dialog.Create(owner)) dialog.RunModal();
  page_.Idle();
  z_.NotifyEditProxies();
}

void SynthCommands::Select(int first, int last, int item) {
  // Reset and copy ids reach this point from the menus and are ignored here.
  if (item != kSelectAll && item != kSelectBefore && item != kSelectAfter) return;
  // The edit time is read before the lock is taken. With t = 1000 and breakpoints at 500, 1000 and
  // 1500, "before" picks 500 and 1000, and "after" picks 1000 and 1500.
  const float t = z_.editTime();
  std::vector<MultipleSelectionBreakpoint> entries;
  {
    std::lock_guard lock(z_.editMutex());
    const VoiceSettings& voice = z_.voiceSettings(z_.selectedVoice());
    for (int l = first; l <= last; ++l) {
      const EventEnvelope& line = voice.line(l);
      for (int i = 0; i < line.size(); ++i) {
        const float time = line[i].time;
        // A breakpoint at the current time is both before and after it.
        if ((item == kSelectBefore && time > t) || (item == kSelectAfter && time < t)) continue;
        entries.push_back({l, time, line[i].values});
      }
    }
  }
  // The entries are handed over after the lock is released; with no timeline display the selection
  // is dropped.
  if (EventsDisplay* e = page_.events()) e->ReplaceSelection(entries);
}
