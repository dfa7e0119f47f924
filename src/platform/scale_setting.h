// The editor's scale setting (1, 1.5 or 2 screen pixels per editor pixel),
// kept for the user in $XDG_CONFIG_HOME/Zelvane/editor.conf. The first time
// it is asked for it is chosen from the X display's resolution and kept.
// Thread: user-interface thread.
#pragma once

#include <optional>
#include <string>

namespace platform {

inline constexpr double kScales[] = {1.0, 1.5, 2.0};

// The setting nearest a resolution: 1x up to 120 dpi, 2x from 168.
double ScaleForDpi(double dpi);
// The file the setting lives in ("" without a home to put it in).
std::string ScaleSettingPath();
// The kept setting; none when there is no file or it holds no valid scale.
std::optional<double> StoredScale();
// Keeps the setting (the file's other lines stay); false when it could not
// be written.
bool StoreScale(double scale);
// The kept setting; without one, the display's (chosen once and kept), or
// 1 when no display can be asked.
double EditorScale();

}  // namespace platform
