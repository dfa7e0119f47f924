// zelvane-render --screenshot: the plug-in's editor opened without a
// display, on the page asked for, a moment of its time let pass so it has
// settled, and its image written as PNG, through the plug-in's private
// editor commands. The PNG replaces an earlier file only when complete.
// Thread: the caller's.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zhost {

class PluginInstance;

// The editor's pages by the numbers the plug-in knows them by.
enum class EditorPage { kSynth = 0, kPerform = 1, kPresets = 2 };

// "synth", "presets" or "perform", or the page's number; empty for anything else.
std::optional<EditorPage> ParseEditorPage(const std::string& text);

// A left-button drag from (x0, y0) to (x1, y1) in the editor.
using EditorDrag = std::array<int, 4>;
// "X0,Y0,X1,Y1" within the editor's size; empty for anything else.
std::optional<EditorDrag> ParseEditorDrag(const std::string& text);

// The dialogs --dialog pictures instead of the editor, by their names:
// "save", "browser", "editor" (the wave editor), "timeline"; empty for
// anything else.
std::optional<int> ParseEditorDialog(const std::string& text);

// The drags are made on the page, in order, before the image is taken; with
// a dialog, the image is the dialog's, opened over that page. scale: the
// editor's (1, 1.5 or 2); the drags stay in its own pixels.
// Throws HostError when the plug-in has no headless editor, OutputError or
// HostError when the file cannot be written.
void WriteEditorScreenshot(PluginInstance& plugin, const std::string& path, EditorPage page,
                           const std::vector<EditorDrag>& drags = {}, std::optional<int> dialog = {},
                           double scale = 1.0);

}  // namespace zhost
