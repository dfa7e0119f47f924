// The runs of a voice's block that one set of filter settings covers, found
// one at a time from the block's filter line and its modulation: settings
// are taken every 32 frames, and neighbouring chunks whose settings hold
// make one run. Next sets the filter for the run it answers, so two voices'
// runs can be filtered side by side.
// Thread: the audio thread, inside one voice's block.
#pragma once

#include "engine/envelope/envelope.h"
#include "engine/envelope/window_view.h"
#include "engine/filter/stereo_filter.h"

class FilterRuns {
 public:
  FilterRuns(StereoFilter& filter, WindowView list, float keyFrequency, const ZModValues& frequency,
             const ZModValues& resonance, int frames);

  // The next run's first frame and length, the filter set for it; false
  // when the block has no more.
  bool Next(int& from, int& frames);

 private:
  // Moves to the next 32-frame chunk and takes its settings.
  bool NextChunk();

  StereoFilter& filter_;
  WindowView list_;
  float keyFrequency_;
  const ZModValues& frequencyIn_;
  const ZModValues& resonanceIn_;
  int frames_;
  int frequencyHint_ = 0, resonanceHint_ = 0;
  // The line segment being walked.
  int next_ = 0;  // its first point's index, then the one after
  int from_ = 0, length_ = 0, done_ = 0;
  float type_ = 0.0f, cutoff_ = 0.0f, resonance_ = 0.0f, cutoffSlope_ = 0.0f,
        resonanceSlope_ = 0.0f;
  // The chunk taken last and not yet filtered.
  bool pending_ = false;
  int chunkFrom_ = 0, chunk_ = 0;
  float hz_ = 0.0f, chunkResonance_ = 0.0f;
};
