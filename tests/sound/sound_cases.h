// The sounds whose renders are kept as references: each a patch built in
// code, the MIDI and parameter changes a host sends while it plays, and the
// host's tempo and block sizes; and the render of one through the plug-in.
// Thread: test threads only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin_host.h"

namespace sound {

inline constexpr double kSampleRate = 44100.0;

// A MIDI message at a frame from the start of the render.
struct TimedMidi {
  int frame;
  std::uint8_t bytes[3];
};

// A host parameter (effSetParameter, normalised) set before the block that
// contains the frame.
struct TimedParameter {
  int frame;
  int index;
  float value;
};

// How a render may be compared with its reference: sample by sample, or by
// third-octave bands and level envelope for a sound an engine may move
// further than the sample tolerance without it being heard.
enum class Comparison { kSamples, kBandsAndEnvelope };

struct SoundCase {
  std::string name;  // also the reference's file name
  std::string chunk;  // the patch body handed over with effSetChunk
  std::vector<TimedMidi> midi;
  std::vector<TimedParameter> parameters;
  double tempo = 120.0;
  std::vector<int> blocks = {512};  // block sizes, repeated to the end
  int frames = 0;
  Comparison comparison = Comparison::kSamples;
};

// The initial patch, the full load, every modulation source and target,
// time freeze, and tempo sync at 137 BPM, by name; ReferenceCase builds one
// (an instrument is made for its patch, so not before main).
std::vector<std::string> ReferenceCaseNames();
SoundCase ReferenceCase(const std::string& name);

struct StereoRender {
  std::vector<float> left, right;
};

// Renders the case through a fresh instance of the plug-in.
StereoRender Render(const zhost::PluginLibrary& library, const SoundCase& c);

}  // namespace sound
