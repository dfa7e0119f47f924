// The breakpoints each timeline line of a voice starts with after a reset;
// the line commands of the editor restore one line at a time from them.
// Thread: as the line (user-interface thread under the instrument's lock).
#pragma once

#include "engine/envelope/envelope.h"

// Replaces the breakpoints of line (a VoiceSettings::Line) by its defaults.
void SetDefaultLine(EventEnvelope& line, int which);
