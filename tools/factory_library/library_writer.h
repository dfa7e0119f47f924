// Writes the factory content into a shared data folder: the patches, the
// corner waves and the timeline presets, each kind in the folder its library
// reads ("Patches/<Category>/<Name>.zel" and so on).
// Thread: the tool's one thread.
#pragma once

#include <string>

namespace factory {

struct Counts {
  int patches = 0;
  int waveforms = 0;
  int timelines = 0;
};

// Each returns false after reporting the first file it could not write.
bool WritePatches(const std::string& folder, Counts& counts);
bool WriteWaveforms(const std::string& folder, Counts& counts);
bool WriteTimelinePresets(const std::string& folder, Counts& counts);

}  // namespace factory
