// The synth page's commands behind its buttons 10 to 34: the line clipboard,
// stepping from breakpoint to breakpoint, and the line, voice, amplitude and
// matrix menus with their copy, reset and select actions. Each command holds
// the instrument's edit lock only while it changes what the audio thread
// reads, never around a menu or a question.
// Thread: user-interface thread.
#pragma once

#include <vector>

#include "editor/multiple_selection.h"

class SynthGUI;
class Zelvane;

class SynthCommands {
 public:
  // Button ids.
  enum Button {
    kCopyLines = 10, kPasteAllLines = 11, kPasteLine = 12, kPreviousPoint = 17, kNextPoint = 22,
    kLineMenu = 27, kVoiceMenu = 32, kAmplitudeMenu = 33, kMatrixMenu = 34,
  };
  // Item ids of the menus: a voice item's id is its voice (0 to 3).
  enum Item {
    kAllOtherVoices = 4, kReset = 5, kLoadTimelinePreset = 6, kSaveTimelinePreset = 7, kSelectAll = 9,
    kSelectBefore = 10, kSelectAfter = 11,
  };
  // Where the menus open on the page.
  static constexpr int kMenuX = 635, kVoiceMenuY = 295;
  static constexpr int kAmplitudeMenuX = 590, kAmplitudeMenuY = 270;
  static constexpr int kMatrixMenuX = 600, kMatrixMenuY = 130;

  SynthCommands(SynthGUI& page, Zelvane& z) : page_(page), z_(z) {}

  // Runs the command of a page button; false for an id that is none of these.
  bool Run(int id);

  // The five lines' values at the current time into the clipboard.
  void CopyLines();
  // Into line (1 to 5), or into all five with 0.
  void PasteLines(int line);
  // To the previous or next breakpoint of line (1 to 5).
  void StepPoint(int line, bool next);

  void ShowLineMenu(int line);
  void ShowVoiceMenu();
  void ShowAmplitudeMenu();
  void ShowMatrixMenu();

 private:
  // What a voice item of a submenu copies; the item's data.
  enum Copy { kCopyLine = 1, kCopyVoice, kCopyAmplitude, kCopyRelease, kCopyAmplitudeAndRelease, kCopyMatrix };

  // The chosen voice, or every voice but the edited one for "All other voices".
  std::vector<int> Targets(int item) const;
  void CopyTo(Copy what, int line, int item);
  void CopyVoice(int from, int to);
  void CopyRoutingsToNotes(int from, int to);
  void ClearLine(int line);
  void ResetAmplitudeGraph();
  void ResetVoice();
  void OpenTimelinePresets(bool save);
  // The breakpoints of lines first..last before, after or at any time
  // (kSelectBefore, kSelectAfter, kSelectAll) become the selection.
  void Select(int first, int last, int item);
  // A new current time and what follows it.
  void MoveCurrentTime(float t);

  SynthGUI& page_;
  Zelvane& z_;
};
