// What an instrument tells its host, through whichever plug-in format's
// adapter holds it: parameters the editor or a controller moved, the edit
// gestures around them, and a new size for the editor.
// Thread: Automate and Gesture from any thread the instrument edits on (the
// adapter passes them on as its format allows); ResizeEditor from the
// user-interface thread.
#pragma once

class HostLink {
 public:
  virtual ~HostLink() = default;
  // index: the parameter's host index; normalised 0..1.
  virtual void Automate(int index, float normalised) = 0;
  virtual void Gesture(int index, bool begin) = 0;
  // The open editor wants this size (its scale changed); true when the host
  // agreed.
  virtual bool ResizeEditor(int width, int height) = 0;
};
