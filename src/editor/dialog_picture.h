// The dialogs an editor opens, pictures headless and closes again for our
// own host's screenshots (EffectGUIBase::DialogPicture).
// Thread: user-interface thread.
#pragma once

namespace editor_commands {

enum Dialog { kSaveDialog = 0, kWaveBrowser = 1, kWaveEditor = 2, kTimelinePresets = 3 };

}  // namespace editor_commands
