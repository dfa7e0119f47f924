/*
 * Supplies voice tests with sine wave tables and a ready instrument. Reopen rebuilds z at 44100
 * Hz, publishes fundamental sines to all four layers, turns filters off and flattens each
 * amplitude line at 1. Play renders blocks into left and right, and SetLine rewrites a line as one
 * breakpoint.
 */
#include "playing.h"

#include <cmath>
#include <numbers>

void PublishSines(WaveSet& set, bool harmonicPerLane) {
  const int length = 4096;
  auto tables = std::make_unique<WaveTables>(length, 128);
  for (int m = 0; m < 128; ++m) {
    float* level = tables->mutableLevel(m);
    for (int i = 0; i < length; ++i) {
      for (int c = 0; c < 4; ++c) {
        const int h = harmonicPerLane ? c + 1 : 1;
        // Lane c holds harmonic c + 1 when harmonicPerLane is set, so lane 2 runs three periods
        // over the 4096 samples; otherwise every lane holds one period.
        level[4 * i + c] = static_cast<float>(std::sin(2.0 * std::numbers::pi * h * i / length));
      }
    }
  }
  set.Publish(std::move(tables));
}

PlayingTest::PlayingTest() { Reopen(); }

void PlayingTest::Reopen() {
  z = std::make_unique<Zelvane>(InstanceOptions{""});
  left.clear();
  right.clear();
  z->SetSampleRate(44100.0f);
  for (int k = 0; k < 4; ++k) PublishSines(z->voiceSettings(k).waveSet());
  // Plain, steady sound: no filter, the amplitude line flat at 1.
  for (int k = 0; k < 4; ++k) {
    z->voiceSettings(k).setting(VoiceSettings::kFilterOn).SetValue(0.0f);
    EventEnvelope& amp = z->voiceSettings(k).line(VoiceSettings::kAmplitude);
    amp.Clear();
    amp.Append(0.0f, 1.0f);
    amp.Append(10000000.0f, 1.0f);
  }
}

void PlayingTest::Play(int frames, int block) {
  std::vector<float> l(static_cast<std::size_t>(block)), r(l.size());
  for (int done = 0; done < frames; done += block) {
    // The last block is cut short: 1000 frames in 512-frame blocks render 512, then 488.
    const int n = std::min(block, frames - done);
    std::fill(l.begin(), l.end(), 0.0f);
    std::fill(r.begin(), r.end(), 0.0f);
    float* out[2] = {l.data(), r.data()};
    z->Process(out, n);
    left.insert(left.end(), l.begin(), l.begin() + n);
    right.insert(right.end(), r.begin(), r.begin() + n);
  }
}

void PlayingTest::SetLine(int layer, int line, std::vector<float> values) {
  EventEnvelope& l = z->voiceSettings(layer).line(line);
  l.Clear();
  Breakpoint& p = l.Append(0.0f);
  // Values beyond the breakpoint's own count are dropped.
  for (std::size_t i = 0; i < values.size() && i < p.values.size(); ++i) p.values[i] = values[i];
}
