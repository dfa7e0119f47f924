// The noise of a layer's unison copies, rendered together: up to four copies
// that share the amplitude list, each with its own pan and its own read
// position in the program's noise table, sounding exactly as one ZNoiseOsc
// per copy would. Copies whose positions agree (they start together and
// stay together unless the copy count changes) read each sample once.
// Thread: construction and destruction on any thread; Process on the audio
// thread, where it never allocates, locks or throws.
#pragma once

#include <array>
#include <memory>

#include "engine/envelope/envelope.h"
#include "engine/oscillators/dsp_component.h"
#include "engine/oscillators/noise_osc.h"

class UnisonNoise : public DSPComponent {
 public:
  static constexpr int kMaxCopies = 4;
  static constexpr int kTableSize = ZNoiseOsc::kTableSize;

  // Copies the next Process renders, 1 to kMaxCopies.
  void SetCopies(int copies);
  int copies() const { return copies_; }

  // The inputs are not read; adds the frames described by the lists to the
  // outputs. Does nothing with fewer than two amplitude points.
  void Process(const float* leftIn, const float* rightIn, float* leftOut, float* rightOut,
               int frames) override;

  // Per-block breakpoint lists, refilled by the voice before every block;
  // times are frame offsets from the block start.
  Envelope& amplitude() { return lists_->amplitude; }  // linear level, every copy's
  Envelope& pan() { return lists_->pan; }              // -1 left ... +1 right, value k for copy k

  // The lists, the noise's own or a set shared with other stacks that each
  // fill them just before rendering.
  struct Lists {
    Envelope amplitude{1, Envelope::kBlockCapacity};
    Envelope pan{kMaxCopies, Envelope::kBlockCapacity};
  };
  // From now on the shared lists, its own given up (at set-up, not in a block).
  void ShareLists(Lists& lists) {
    lists_ = &lists;
    ownLists_.reset();
  }

  // Copy k's next table position: 0 at construction, never reset at note-on.
  int readIndex(int copy) const { return index_[static_cast<std::size_t>(copy)]; }

 private:
  // Copies first .. first + count - 1, which read from the same position.
  void Render(int first, int count, int frames, float* left, float* right);

  std::unique_ptr<Lists> ownLists_ = std::make_unique<Lists>();
  Lists* lists_ = ownLists_.get();
  NoiseTableHold table_;
  std::array<int, kMaxCopies> index_{};
  int copies_ = 1;
};
