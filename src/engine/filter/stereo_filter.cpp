#include "engine/filter/stereo_filter.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {
constexpr double kDenormalOffset = 1e-17;
}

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
  cutoff_.SetValue(30.0f);
  resonance_.SetValue(20.0f);
  currentCutoff_ = targetCutoff();
}

void StereoFilter::ParameterChanged(float /*value*/, Parameter* /*which*/) {
  targetCutoff_.store(cutoff_.GetValue(), std::memory_order_relaxed);
  coefficientsStale_.store(true, std::memory_order_relaxed);
}

void StereoFilter::SampleRateChanged() {
  // The top of the range follows Nyquist. A cutoff already set is kept,
  // clamped into the new range, rather than thrown back to the bottom: that
  // would close a low-pass master filter at every rate change.
  cutoff_.SetRange(kLowestCutoff, sampleRate() * 0.5f - 50.0f);
  cutoff_.SetValue(cutoff_.rawValue());
  currentCutoff_ = targetCutoff();
  Compute(currentCutoff_);
  coefficientsStale_.store(false, std::memory_order_relaxed);
  directStale_.store(true, std::memory_order_relaxed);
}

void StereoFilter::ClearState() {
  state_ = {};
}

void StereoFilter::SetDirect(float cutoff, float resonance, float type) {
  const bool stale = directStale_.exchange(false, std::memory_order_relaxed);
  DirectSettings now{cutoff_.RoundAndClamp(cutoff),
                     resonance_.RoundAndClamp(resonance),
                     static_cast<int>(type_.RoundAndClamp(type)),
                     {cutoff, resonance, type}};
  const bool same = now.cutoff == direct_.cutoff && now.resonance == direct_.resonance &&
                    now.type == direct_.type;
  direct_ = now;
  if (!same || stale) Compute(now.cutoff, now.resonance, now.type);
}

float StereoFilter::Quality(float cutoff, float resonance) const {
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
    default:
      b0 = (1.0 - cw) / 2.0, b1 = 1.0 - cw, b2 = (1.0 - cw) / 2.0;
      break;
  }
  c_ = {b0 / a0, b1 / a0, b2 / a0, -2.0 * cw / a0, (1.0 - alpha) / a0};
}

// Both channels at once, two frames a step: each step's second output is
// written in terms of the outputs before the first, so the two do not wait
// for each other. The stored outputs carry the denormal offset, as inputs do.
void StereoFilter::Run(const float* leftIn, const float* rightIn, float* leftOut, float* rightOut,
                       int frames) {
  const Coefficients& c = c_;
  const __m128d b0 = _mm_set1_pd(c.b0), b1 = _mm_set1_pd(c.b1), b2 = _mm_set1_pd(c.b2);
  const __m128d a1 = _mm_set1_pd(c.a1), a2 = _mm_set1_pd(c.a2);
  // y[n+1] = F[n+1] - a1 F[n] + (a1^2 - a2) y[n-1] + a1 a2 y[n-2].
  const __m128d c1 = _mm_set1_pd(c.a1 * c.a1 - c.a2), c2 = _mm_set1_pd(c.a1 * c.a2);
  const __m128d offset = _mm_set1_pd(kDenormalOffset);
  __m128d x1 = _mm_loadu_pd(state_.x1), x2 = _mm_loadu_pd(state_.x2);
  __m128d y1 = _mm_loadu_pd(state_.y1), y2 = _mm_loadu_pd(state_.y2);
  // The feed-forward part of one frame plus the offset its output carries.
  auto feed = [&](__m128d x, __m128d p1, __m128d p2) {
    const __m128d f =
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0, x), _mm_mul_pd(b1, p1)), _mm_mul_pd(b2, p2));
    return _mm_add_pd(f, offset);
  };
  int i = 0;
  for (; i + 2 <= frames; i += 2) {
    const __m128 l =
        _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(leftIn + i)));
    const __m128 r =
        _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rightIn + i)));
    const __m128 lr = _mm_unpacklo_ps(l, r);  // l0 r0 l1 r1
    const __m128d xa = _mm_add_pd(_mm_cvtps_pd(lr), offset);
    const __m128d xb = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(lr, lr)), offset);
    const __m128d fa = feed(xa, x1, x2);
    const __m128d fb = feed(xb, xa, x1);
    const __m128d ya = _mm_sub_pd(_mm_sub_pd(fa, _mm_mul_pd(a2, y2)), _mm_mul_pd(a1, y1));
    const __m128d g = _mm_sub_pd(fb, _mm_mul_pd(a1, fa));
    const __m128d yb = _mm_add_pd(_mm_add_pd(g, _mm_mul_pd(c2, y2)), _mm_mul_pd(c1, y1));
    x2 = xa;
    x1 = xb;
    y2 = ya;
    y1 = yb;
    const __m128 out = _mm_movelh_ps(_mm_cvtpd_ps(ya), _mm_cvtpd_ps(yb));    // l0 r0 l1 r1
    const __m128 split = _mm_shuffle_ps(out, out, _MM_SHUFFLE(3, 1, 2, 0));  // l0 l1 r0 r1
    _mm_storel_pi(reinterpret_cast<__m64*>(leftOut + i), split);
    _mm_storeh_pi(reinterpret_cast<__m64*>(rightOut + i), split);
  }
  if (i < frames) {
    const __m128d x =
        _mm_add_pd(_mm_cvtps_pd(_mm_setr_ps(leftIn[i], rightIn[i], 0.0f, 0.0f)), offset);
    const __m128d y =
        _mm_sub_pd(_mm_sub_pd(feed(x, x1, x2), _mm_mul_pd(a2, y2)), _mm_mul_pd(a1, y1));
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    const __m128 out = _mm_cvtpd_ps(y);
    leftOut[i] = _mm_cvtss_f32(out);
    rightOut[i] = _mm_cvtss_f32(_mm_shuffle_ps(out, out, 1));
  }
  _mm_storeu_pd(state_.x1, x1);
  _mm_storeu_pd(state_.x2, x2);
  _mm_storeu_pd(state_.y1, y1);
  _mm_storeu_pd(state_.y2, y2);
}

bool StereoFilter::ProcessModulated(const float* leftIn, const float* rightIn, float* leftOut,
                                    float* rightOut, int frames) {
  ParameterModulationInput& mod = cutoff_.modulationInput();
  if (!mod.active.load(std::memory_order_relaxed)) return false;
  // One modulation value per chunk; the chunks cover the block.
  const int chunks = ParameterModulationInput::kCapacity;
  const int chunk = std::max(kChunkFrames, (frames + chunks - 1) / chunks);
  const int count = (frames + chunk - 1) / chunk;
  const float target = cutoff_.rawValue();
  const float step = (target - currentCutoff_) / static_cast<float>(count);
  float c = currentCutoff_;
  for (int j = 0, done = 0; done < frames; ++j, done += chunk) {
    c += step;
    const float m = mod.buffer[static_cast<std::size_t>(j)];
    Compute(std::clamp(c + (m * 0.5f + 1.0f) * c, kLowestCutoff, cutoff_.GetMaximum()));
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
  if (currentCutoff_ != target && frames > kChunkFrames) {
    // Glide to the new cutoff in 32-frame steps; the last chunk reaches it.
    const int count = (frames + kChunkFrames - 1) / kChunkFrames;
    const float step = (target - currentCutoff_) / static_cast<float>(count);
    for (int k = 0; k < count; ++k) {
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
