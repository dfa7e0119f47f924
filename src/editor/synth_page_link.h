// What the synth page's displays (timeline, bowl, modulation display) ask of
// the page they sit on. Every display takes a link that may be null (a
// display tested on its own): it then only does its own part.
// Thread: user-interface thread.
#pragma once

class SynthPageLink {
 public:
  virtual ~SynthPageLink() = default;
  // True while the timeline cursor follows a playing note (the timeline
  // display then ignores left presses).
  virtual bool Following() const = 0;
  // The timeline display's refresh; with the bowl, the bowl repaints too.
  virtual void RefreshTimeline(bool withBowl) = 0;
  // The bowl and the modulation display paint again when what they show
  // has changed.
  virtual void RepaintBowl() = 0;
  virtual void RepaintModDisplay() = 0;
  // The multiple selection was handed to the instrument; any: it is not
  // empty (the selection panel slides in), else it slides out.
  virtual void SelectionChanged(bool any) = 0;
};
