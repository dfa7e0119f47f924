// Failures met while a display of the synth page is being built. A modal
// message box in the middle of building the editor would run a message loop
// over half-made windows (inside the host's editor open), so every such
// failure goes through this one place: it writes what happened to stderr and
// has the display's message shown at the editor's next idle; the display
// then goes on without what failed.
// Failures of a user's action are shown with ShowMessageBox instead.
// Thread: user-interface thread.
#pragma once

#include <string>

#include "gui/image.h"

namespace editor_build {

// text is the display's own message; detail says what went wrong.
void ReportBuildFailure(const std::string& text, const std::string& detail);
// Loads a skin image by file name. On failure the image stays empty (it
// draws nothing), the failure is reported under text, and false comes back.
bool LoadDisplayImage(gui::Image& image, const std::string& file, const std::string& text);

}  // namespace editor_build
