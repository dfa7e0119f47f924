// The unison copies of a layer's vector oscillator, rendered together: up to
// four copies that share the amplitude and corner-weight lists, each with its
// own phase, pitch and pan, and each taking new weights, pan and pitch at its
// own cycle starts, exactly as one VectorOsc per copy would. A copy renders
// four frames a step; while the weights hold still it reads a table of the
// corners already mixed by them, built once for those weights.
// Thread: the voice fills the lists and calls Process on the audio thread;
// Process never allocates, locks or throws.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/envelope/envelope.h"
#include "engine/oscillators/mixed_table_cache.h"
#include "engine/oscillators/dsp_component.h"
#include "engine/oscillators/wave_set.h"

class UnisonOsc : public DSPComponent {
 public:
  static constexpr int kMaxCopies = 4;

  UnisonOsc();
  UnisonOsc(const UnisonOsc&) = delete;
  UnisonOsc& operator=(const UnisonOsc&) = delete;

  // Copies the next Process renders, 1 to kMaxCopies.
  void SetCopies(int copies);
  int copies() const { return copies_; }

  // The inputs are not read; adds the frames described by the lists to the
  // outputs. Does nothing with fewer than two amplitude points, or without
  // tables to play.
  void Process(const float* leftIn, const float* rightIn, float* leftOut, float* rightOut,
               int frames) override;

  // Per-block breakpoint lists, refilled by the voice before every block;
  // times are frame offsets from the block start and all four span the block.
  Envelope& amplitude() { return lists_->amplitude; }  // linear level, every copy's
  Envelope& weights() { return lists_->weights; }      // four corner weights, every copy's
  Envelope& frequency() { return lists_->frequency; }  // Hz, value k for copy k
  Envelope& pan() { return lists_->pan; }              // -1 left ... +1 right, value k for copy k

  // The lists, the oscillator's own or a set shared with other stacks that
  // each fill them just before rendering.
  struct Lists {
    Envelope amplitude{1, Envelope::kBlockCapacity};
    Envelope weights{4, Envelope::kBlockCapacity};
    Envelope frequency{kMaxCopies, Envelope::kBlockCapacity};
    Envelope pan{kMaxCopies, Envelope::kBlockCapacity};
  };
  // From now on the shared lists, its own given up (at set-up, not in a block).
  void ShareLists(Lists& lists) {
    lists_ = &lists;
    ownLists_.reset();
  }

  // Linked at layer start; the tables are read once per block. Null plays nothing.
  void SetWaveSet(const WaveSet* set) { waveSet_ = set; }

  // A copy's position in wave samples, 0 <= phase < length; set at note-on
  // (which starts the copy afresh) and carried from block to block.
  float phase(int copy) const;
  void SetPhase(int copy, float phase);

  // Whether copies may read mixed tables (they may unless switched off);
  // off, every frame mixes the four corners itself.
  void SetMixedTables(bool on) { mixedTables_ = on; }
  // Whether copies rendered together may take eight frames a step with
  // AVX2, where the processor has it (the default); the bits are the same.
  void SetWidePath(bool on);
  bool widePath() const { return wide_; }
  // Where mixed tables are kept: shared by the instrument's voices, or null
  // for the oscillator's own two (at set-up, not in a block).
  void SetMixedCache(MixedTableCache* cache);

 private:
  // The current segment of one list: start values, slopes per frame and the
  // frames it covers in the block.
  struct Segment {
    float start[4] = {};
    float slope[4] = {};
    int begin = 0;
    int end = 0;
    int next = 0;  // index of the segment's end point
  };
  // One copy's state and the values of its current cycle.
  struct Copy {
    double phase = 0.0;  // double keeps the 16.16 phase exact between blocks
    alignas(16) float weights[4] = {};
    float leftGain = 0.5f;
    float rightGain = 0.5f;
    float step = 0.0f;
    std::uint64_t delta = 0;  // 16.16 step, reduced below one cycle
    MixedTableCache::Key lastKey;  // of the copy's previous run
  };

  enum List { kAmplitude = 0, kWeights, kFrequency, kPan, kListCount };

  static void StartSegment(const Envelope& list, int values, int first, int at, Segment& s);
  void StartAmplitude(int first, int at);
  void UpdateWeights(Copy& c, int frame) const;
  void UpdatePan(Copy& c, int k, int frame) const;
  void UpdateStep(Copy& c, int k, int frame, std::uint64_t wrap) const;
  // The mixed table for copy k's run at this level, when there is one or it
  // is worth building (the copy asked for the same one in its previous run).
  const float* Mixed(Copy& c, const WaveTables& tables, int level);
  // Copy k's frames [begin, begin + frames) of the block, amplitude a at
  // begin moving by slope a frame, added into left and right (at begin).
  void RenderCopy(int k, const float* table, int length, const float* mixed, std::uint64_t& phase,
                  int begin, int frames, float a, float slope, float* left, float* right);

  std::unique_ptr<Lists> ownLists_ = std::make_unique<Lists>();
  Lists* lists_ = ownLists_.get();
  const WaveSet* waveSet_ = nullptr;
  int copies_ = 1;
  bool mixedTables_ = true;
  bool wide_ = false;

  // Where the current block's walk stands.
  Segment segments_[kListCount];
  std::array<Copy, kMaxCopies> copy_;
  std::unique_ptr<MixedTableCache> own_;
  MixedTableCache* cache_ = nullptr;
  float ratePerHz_ = 0.0f;  // wave samples per frame per Hz
};
