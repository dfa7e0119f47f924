// The built-in demo phrase zelvane-render plays when given no MIDI file:
// five bars at 120 BPM (about 10 s) of chords, bass and a melody on channel 1.
// Played with the factory patch "Keys/Vector Electric Piano" when a shared
// data folder holds it.
// Thread: any; builds fresh values on each call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "midi_file.h"

namespace zhost {

// The demo as a format 1 Standard MIDI File (tempo track, chords, melody).
std::vector<std::uint8_t> DemoSongMidiFile();

// The same file parsed, exactly as if it had been read from disk.
MidiSequence DemoSong();

// The demo's factory patch file in the first shared data folder that holds
// it (a user's file of the same name does not replace it); none without the
// factory library, and the demo then plays the plug-in's own first sound.
std::optional<std::string> DemoPatchPath();

}  // namespace zhost
