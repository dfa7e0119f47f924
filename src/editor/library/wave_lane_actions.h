// What the wave dialogs do to a corner of the selected voice: load a
// waveform file, import a WAV file, set a standard shape, save the wave. Each rebuilds the
// lane under the instrument's edit lock only (the wave set publishes new
// tables, so the audio thread plays on) and reports failures itself.
// Thread: user-interface thread.
#pragma once

#include <optional>
#include <string>

#include "engine/oscillators/wave_set.h"

class Zelvane;

namespace wave_lane {

inline constexpr const char* kLoadError = "Error: Could not load waveform file ";
inline constexpr const char* kImportError = "Error: Could not read the WAV file ";
inline constexpr const char* kSaveError = "Error: Could not save waveform ";
inline constexpr const char* kFileErrorCaption = "File error";

// The selected voice's wave set.
WaveSet& SelectedWaves(Zelvane& z);
// Loads category/name into the lane. A file that does not open changes
// nothing and says nothing; a damaged one changes nothing and says so.
// True when the lane now holds the file's wave.
bool Load(Zelvane& z, int lane, const std::string& category, const std::string& name);
// Imports the WAV file at path into the lane and normalises it to full
// scale. A file that cannot be read changes nothing and says so (false).
bool Import(Zelvane& z, int lane, const std::string& path);
// Saves the lane of set as category/name, which the library stores under
// StoredName(name). A failure says so, unless the user chose to keep the
// file already there; true when the file was written.
bool Save(Zelvane& z, const WaveSet& set, int lane, const std::string& category, const std::string& name);
// The name the library lists a saved wave under: "(User)" added once.
std::string StoredName(const std::string& name);
// kRamp, kSquare, kSine or kSilence.
void SetStandard(Zelvane& z, int lane, WaveSet::Kind kind);
// The name a file's wave is offered under: the path's last part without
// its extension ("C:\Waves\Bell.tone.wav" gives "Bell.tone").
std::string NameFromPath(const std::string& path);

}  // namespace wave_lane
