// A resonant two-pole filter (low-pass, band-pass, high-pass) on two
// channels with one set of coefficients: one per voice layer, driven in
// 32-frame chunks through SetDirect and Filter, and two as the instrument's
// master filters, driven by their parameters through Process.
// Thread: Process, SetDirect and Filter on the audio thread; parameter
// changes from any thread only mark the coefficients stale.
#pragma once

#include <array>
#include <atomic>

#include "engine/filter/stereo_biquad.h"
#include "engine/oscillators/dsp_component.h"

class StereoFilter : public DSPComponent {
 public:
  enum Type { kLowPass = 0, kBandPass = 1, kHighPass = 2 };
  static constexpr float kLowestCutoff = 20.0f;
  static constexpr int kChunkFrames = 32;

  StereoFilter();

  // In place is allowed.
  void Process(const float* leftIn, const float* rightIn, float* leftOut, float* rightOut,
               int frames) override;
  void ParameterChanged(float value, Parameter* which) override;
  // Forgets the signal history (a voice does this at note-on).
  void ClearState();

  // A voice's settings for its next chunk, taken as the parameters would
  // take them (clamped, the type rounded) but without touching them, so
  // nothing is notified; the coefficients are recomputed only when a
  // setting moves. Then Filter runs the chunk in place. Holds tells that
  // SetDirect would change nothing, so chunks may be filtered together.
  void SetDirect(float cutoff, float resonance, float type);
  bool Holds(float cutoff, float resonance, float type) const {
    return cutoff == direct_.given[0] && resonance == direct_.given[1] &&
           type == direct_.given[2] && !directStale_.load(std::memory_order_relaxed);
  }
  void Filter(float* left, float* right, int frames) { Run(left, right, left, right, frames); }
  // Filter on four voices' filters at once, each with its own channels.
  static void FilterFour(StereoFilter* const (&f)[4], float* const (&left)[4],
                         float* const (&right)[4], int frames) {
    const stereo_biquad::Channels c[4] = {{&f[0]->c_, &f[0]->state_, left[0], right[0]},
                                          {&f[1]->c_, &f[1]->state_, left[1], right[1]},
                                          {&f[2]->c_, &f[2]->state_, left[2], right[2]},
                                          {&f[3]->c_, &f[3]->state_, left[3], right[3]}};
    stereo_biquad::RunFour(c, frames);
  }
  // Filter on two voices' filters at once, each with its own channels.
  static void FilterPair(StereoFilter& a, float* leftA, float* rightA, StereoFilter& b,
                         float* leftB, float* rightB, int frames) {
    stereo_biquad::RunPair(a.c_, a.state_, leftA, rightA, b.c_, b.state_, leftB, rightB, frames);
  }

  // The quality factor for a cutoff and resonance, with the low-cutoff damping.
  float Quality(float cutoff, float resonance) const;

  Parameter& enabled() { return enabled_; }
  Parameter& cutoff() { return cutoff_; }
  Parameter& resonance() { return resonance_; }
  Parameter& type() { return type_; }
  float targetCutoff() const { return targetCutoff_.load(std::memory_order_relaxed); }
  float currentCutoff() const { return currentCutoff_; }
  // The next block starts at the cutoff set rather than gliding to it from
  // the last one (a sound loaded, not a knob turned). Under the block lock.
  void SettleCutoff() { currentCutoff_ = targetCutoff(); }
  void SetLowCutoffDamping(bool on) { damping_ = on; }

 protected:
  void SampleRateChanged() override;

 private:
  using Coefficients = stereo_biquad::Coefficients;
  using State = stereo_biquad::State;
  // The settings the direct coefficients were computed for.
  struct DirectSettings {
    float cutoff = -1.0f, resonance = -1.0f;
    int type = -1;
    float given[3] = {-1.0f, -1.0f, -1.0f};  // as SetDirect was given them
  };

  void Compute(float cutoff) { Compute(cutoff, resonance_.GetValue(), type_.GetIntValue()); }
  void Compute(float cutoff, float resonance, int type);
  void Run(const float* leftIn, const float* rightIn, float* leftOut, float* rightOut, int frames);
  bool ProcessModulated(const float* leftIn, const float* rightIn, float* leftOut, float* rightOut,
                        int frames);

  Parameter enabled_;
  Parameter cutoff_;
  Parameter resonance_;
  Parameter type_;
  std::atomic<float> targetCutoff_{30.0f};
  std::atomic<bool> coefficientsStale_{true};
  float currentCutoff_ = 30.0f;
  bool damping_ = true;
  std::atomic<bool> directStale_{true};  // the rate moved since SetDirect computed
  DirectSettings direct_;
  // The ranges SetDirect clamps into (cutoff, resonance, type), kept beside
  // the coefficients as the parameters' ranges change.
  std::array<ParameterBounds, 3> directBounds_;
  void StoreBounds();
  Coefficients c_;
  State state_;
};
