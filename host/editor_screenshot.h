// zelvane-render --screenshot: the plug-in's editor opened without a
// display, on the page asked for, a moment of its time let pass so it has
// settled, and its image written as PNG, through the plug-in's private
// editor commands. The PNG replaces an earlier file only when complete.
// Thread: the caller's.
#pragma once

#include <optional>
#include <string>

namespace zhost {

class PluginInstance;

// The editor's pages by the numbers the plug-in knows them by.
enum class EditorPage { kSynth = 0, kPerform = 1, kPresets = 2 };

// "synth", "presets" or "perform", or the page's number; empty for anything else.
std::optional<EditorPage> ParseEditorPage(const std::string& text);

// Throws HostError when the plug-in has no headless editor, OutputError or
// HostError when the file cannot be written.
void WriteEditorScreenshot(PluginInstance& plugin, const std::string& path, EditorPage page);

}  // namespace zhost
