// The noise source of a voice: reads one program-wide table of white noise
// sequentially and adds it, panned and scaled, to a stereo buffer. The level
// and pan are held within each run of the block's lists, so they move in
// steps at breakpoints and block boundaries.
// Thread: construction and destruction on any thread (the shared table is
// guarded there); Process on the audio thread, where it never allocates,
// locks or throws.
#pragma once

#include "engine/envelope/envelope.h"
#include "engine/oscillators/dsp_component.h"

// A hold on the program's one table of white noise, which lives from the
// first hold to the last. Holds are taken and dropped on any thread, never
// on the audio thread (they lock).
class NoiseTableHold {
 public:
  NoiseTableHold();
  ~NoiseTableHold();
  NoiseTableHold(const NoiseTableHold&) = delete;
  NoiseTableHold& operator=(const NoiseTableHold&) = delete;
  const float* data() const { return table_; }

 private:
  const float* table_;
};

class ZNoiseOsc : public DSPComponent {
 public:
  static constexpr int kTableSize = 1 << 17;

  ZNoiseOsc() = default;

  // The inputs are not read; adds the frames described by the lists to the
  // outputs. Does nothing with fewer than two amplitude points.
  void Process(const float* leftIn, const float* rightIn, float* leftOut, float* rightOut,
               int frames) override;

  // Per-block breakpoint lists, refilled by the voice before every block;
  // times are frame offsets from the block start.
  Envelope& amplitude() { return amplitude_; }  // linear level
  Envelope& pan() { return pan_; }              // -1 left ... +1 right

  // Next table position to play: 0 at construction, never reset at note-on.
  int readIndex() const { return index_; }
  const float* table() const { return table_.data(); }

  // The shared table while any hold on it exists (else null), and how many
  // holds exist (one per noise oscillator or unison noise). They lock, so not
  // for the audio thread.
  static const float* SharedTable();
  static int InstanceCount();

 private:
  Envelope amplitude_{1, Envelope::kBlockCapacity};
  Envelope pan_{1, Envelope::kBlockCapacity};
  NoiseTableHold table_;
  int index_ = 0;
};
