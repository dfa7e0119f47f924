// Where the editor's pages lie, with the perform and preset pages (the synth
// page has a header of its own). Each page is a window over the part of the
// editor below the top bar; the root draws the page's background image
// beneath it.
// Thread: user-interface thread.
#pragma once

#include "editor/library/preset_gui.h"  // the preset page
#include "editor/perform_gui.h"         // the perform page
#include "editor/zsub_editor.h"

// Where the pages lie in the editor.
namespace page_layout {
inline constexpr int kSynthX = 0, kSynthY = 40, kSynthWidth = 767, kSynthHeight = 598;
inline constexpr int kPerformX = 0, kPerformY = 110, kPerformWidth = 770, kPerformHeight = 430;
inline constexpr int kPresetX = 0, kPresetY = 40, kPresetWidth = 767, kPresetHeight = 598;
}  // namespace page_layout
