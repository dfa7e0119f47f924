/*
 * Turns either the parameters or a voice's direct settings into normalised biquad coefficients,
 * then runs the stereo recursion with them. A parameter change on any thread only stores the
 * target cutoff and raises coefficientsStale_. Process clears that flag on the audio thread before
 * filtering. Process then follows the cutoff modulation chunk by chunk, glides from currentCutoff_
 * to the target in 32-frame chunks, or filters the whole block at once. Voices skip the parameters
 * through SetDirect, which clamps with bounds copied by StoreBounds.
 */
#include "engine/filter/stereo_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

StereoFilter::StereoFilter() {
  // The filter's own four come first in a saved record (storage kind 0).
  enabled_.Init("STEREOFILTER_ENABLED", 0.0f, 1.0f, Parameter::kInteger, 0);
  cutoff_.Init("STEREOFILTER_CUTOFF", kLowestCutoff, 22000.0f, Parameter::kContinuous, 0,
               Parameter::kCubic);
  cutoff_.SetOwnerAppliesModulation(true);
  cutoff_.SetDisplayUnit("Hz");
  resonance_.Init("STEREOFILTER_RESONANCE", 0.01f, 70.0f, Parameter::kContinuous, 0);
  type_.Init("STEREOFILTER_TYPE", 0.0f, 2.0f, Parameter::kInteger, 0);
  for (Parameter* p : {&enabled_, &cutoff_, &resonance_, &type_}) AddParameter(p);
  // Copies the ranges just set, so SetDirect can clamp without reading the parameters.
  StoreBounds();
  cutoff_.SetValue(30.0f);
  resonance_.SetValue(20.0f);
  // The first block starts at the target rather than gliding to it from the field's default.
  currentCutoff_ = targetCutoff();
}

void StereoFilter::ParameterChanged(float /*value*/, Parameter* /*which*/) {
  // Any parameter marks the coefficients stale, not only the cutoff, so resonance and type changes
  // also reach the next Process.
  targetCutoff_.store(cutoff_.GetValue(), std::memory_order_relaxed);
  coefficientsStale_.store(true, std::memory_order_relaxed);
}

void StereoFilter::SampleRateChanged() {
  // The top of the range follows Nyquist. A cutoff already set is kept,
  // clamped into the new range, rather than thrown back to the bottom: that
  // would close a low-pass master filter at every rate change.
  cutoff_.SetRange(kLowestCutoff, sampleRate() * 0.5f - 50.0f);
  StoreBounds();
  // Setting the raw value again clamps it into the new range.
  cutoff_.SetValue(cutoff_.rawValue());
  currentCutoff_ = targetCutoff();
  Compute(currentCutoff_);
  // The coefficients already match the new rate, so Process need not compute them again.
  coefficientsStale_.store(false, std::memory_order_relaxed);
  // The rate enters the coefficients, so each voice's next SetDirect must recompute even if its
  // settings have not moved.
  directStale_.store(true, std::memory_order_relaxed);
}

void StereoFilter::ClearState() {
  state_ = {};
}

void StereoFilter::SetDirect(float cutoff, float resonance, float type) {
  // Reading the flag also clears it, so one rate change forces one recompute.
  const bool stale = directStale_.exchange(false, std::memory_order_relaxed);
  DirectSettings now{directBounds_[0].RoundAndClamp(cutoff),
                     directBounds_[1].RoundAndClamp(resonance),
                     static_cast<int>(directBounds_[2].RoundAndClamp(type)),
                     {cutoff, resonance, type}};
  // The clamped values are compared, so two inputs that clamp alike cost no recompute.
  const bool same = now.cutoff == direct_.cutoff && now.resonance == direct_.resonance &&
                    now.type == direct_.type;
  direct_ = now;
  if (!same || stale) Compute(now.cutoff, now.resonance, now.type);
}

void StereoFilter::StoreBounds() {
  directBounds_ = {cutoff_.bounds(), resonance_.bounds(), type_.bounds()};
}

float StereoFilter::Quality(float cutoff, float resonance) const {
  // Example: resonance 20 gives 30 squared over 150, a q of 6. With damping on and a 40 Hz cutoff
  // it is scaled by 0.25 to 1.5, and it never drops below 0.1.
  double q = (1.5 * resonance) * (1.5 * resonance) / 150.0;
  if (damping_ && cutoff <= 80.0f) {
    q *= (cutoff / 80.0) * (cutoff / 80.0);
    q = std::max(q, 0.1);
  }
  return static_cast<float>(q);
}

void StereoFilter::Compute(float cutoff, float resonance, int type) {
  const double q = Quality(cutoff, resonance);
  const double w = 2.0 * std::numbers::pi * cutoff / sampleRate();
  const double cw = std::cos(w);
  const double sw = std::sin(w);
  const double alpha = sw / (2.0 * q);
  const double a0 = 1.0 + alpha;
  double b0, b1, b2;
  switch (type) {
    case kBandPass:
      b0 = sw / 2.0, b1 = 0.0, b2 = -sw / 2.0;
      break;
    case kHighPass:
      b0 = (1.0 + cw) / 2.0, b1 = -(1.0 + cw), b2 = (1.0 + cw) / 2.0;
      break;
    // Any type other than band-pass or high-pass gives a low-pass.
    default:
      b0 = (1.0 - cw) / 2.0, b1 = 1.0 - cw, b2 = (1.0 - cw) / 2.0;
      break;
  }
  // Every term is divided by a0, so the recursion's output coefficient is one.
  c_ = {b0 / a0, b1 / a0, b2 / a0, -2.0 * cw / a0, (1.0 - alpha) / a0};
}

void StereoFilter::Run(const float* leftIn, const float* rightIn, float* leftOut, float* rightOut,
                       int frames) {
  stereo_biquad::Run(c_, state_, leftIn, rightIn, leftOut, rightOut, frames);
}

bool StereoFilter::ProcessModulated(const float* leftIn, const float* rightIn, float* leftOut,
                                    float* rightOut, int frames) {
  ParameterModulationInput& mod = cutoff_.modulationInput();
  if (!mod.active.load(std::memory_order_relaxed)) return false;
  // One modulation value per chunk; the chunks cover the block.
  const int chunks = ParameterModulationInput::kCapacity;
  // Each chunk reads one modulation value. The chunk is at least 32 frames and long enough that
  // the chunk count stays within the buffer's capacity.
  const int chunk = std::max(kChunkFrames, (frames + chunks - 1) / chunks);
  const int count = (frames + chunk - 1) / chunk;
  const float target = cutoff_.rawValue();
  // The base cutoff moves an equal step per chunk and reaches the target, within rounding, at the
  // last chunk.
  const float step = (target - currentCutoff_) / static_cast<float>(count);
  float c = currentCutoff_;
  for (int j = 0, done = 0; done < frames; ++j, done += chunk) {
    c += step;
    const float m = mod.buffer[static_cast<std::size_t>(j)];
    Compute(std::clamp(c + (m * 0.5f + 1.0f) * c, kLowestCutoff, cutoff_.GetMaximum()));
    // The last chunk may be shorter than the others.
    const int n = std::min(chunk, frames - done);
    Run(leftIn + done, rightIn + done, leftOut + done, rightOut + done, n);
  }
  currentCutoff_ = c;
  return true;
}

void StereoFilter::Process(const float* leftIn, const float* rightIn, float* leftOut,
                           float* rightOut, int frames) {
  if (frames <= 0) return;
  if (!enabled_.GetBool()) {
    PassThrough(leftIn, rightIn, leftOut, rightOut, frames);
    return;
  }
  const float target = targetCutoff();
  if (coefficientsStale_.exchange(false, std::memory_order_relaxed)) Compute(target);
  if (ProcessModulated(leftIn, rightIn, leftOut, rightOut, frames)) return;
  // A block of 32 frames or fewer jumps straight to the target.
  if (currentCutoff_ != target && frames > kChunkFrames) {
    // Glide to the new cutoff in 32-frame steps; the last chunk reaches it.
    const int count = (frames + kChunkFrames - 1) / kChunkFrames;
    const float step = (target - currentCutoff_) / static_cast<float>(count);
    for (int k = 0; k < count; ++k) {
      // Using the target itself, rather than adding steps, keeps rounding out of the final cutoff.
      const float c = k + 1 == count ? target : currentCutoff_ + static_cast<float>(k + 1) * step;
      Compute(c);
      const int done = k * kChunkFrames;
      const int n = std::min(kChunkFrames, frames - done);
      Run(leftIn + done, rightIn + done, leftOut + done, rightOut + done, n);
    }
    currentCutoff_ = target;
    return;
  }
  Run(leftIn, rightIn, leftOut, rightOut, frames);
  currentCutoff_ = target;
}
