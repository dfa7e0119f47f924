/*
 * Parses the command-line text for an editor page, a drag or a dialog into values, and drives the
 * plug-in's editor without a display through its vendor-specific dispatcher commands to save a
 * PNG. WriteEditorScreenshot keeps a fixed order: open headless, select the page, let time
 * advance, make each drag with an advance after it, request the PNG, then close the editor. The
 * image goes to the OutputFile's temporary path and is committed only when the plug-in reports
 * success.
 */
#include "editor_screenshot.h"

#include <cstdio>

#include "output_file.h"
#include "plugin_host.h"
#include "shell/editor_commands.h"

namespace zhost {
namespace {

// The editor's size in its own pixels at scale 1; drags are checked against it whatever the scale.
constexpr int kEditorWidth = 767, kEditorHeight = 638;

}  // namespace

std::optional<EditorPage> ParseEditorPage(const std::string& text) {
  if (text == "synth" || text == "0") return EditorPage::kSynth;
  if (text == "perform" || text == "1") return EditorPage::kPerform;
  if (text == "presets" || text == "2") return EditorPage::kPresets;
  return std::nullopt;
}

std::optional<EditorDrag> ParseEditorDrag(const std::string& text) {
  EditorDrag d{};
  char end = 0;
  // %c is filled only when something follows the fourth number, which makes the count 5, so
  // "1,2,3,4x" fails while "1,2,3,4" gives 4.
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &d[0], &d[1], &d[2], &d[3], &end) != 4) return std::nullopt;
  for (std::size_t i = 0; i < d.size(); ++i) {
    // Even indices are x values checked against the width, odd ones y values checked against the
    // height; for example 767,0,0,0 is refused because x0 must be below 767.
    if (d[i] < 0 || d[i] >= (i % 2 == 0 ? kEditorWidth : kEditorHeight)) return std::nullopt;
  }
  return d;
}

std::optional<int> ParseEditorDialog(const std::string& text) {
  using namespace editor_commands;
  if (text == "save") return kSaveDialog;
  if (text == "browser") return kWaveBrowser;
  if (text == "editor") return kWaveEditor;
  if (text == "timeline") return kTimelinePresets;
  return std::nullopt;
}

void WriteEditorScreenshot(PluginInstance& plugin, const std::string& path, EditorPage page,
                           const std::vector<EditorDrag>& drags, std::optional<int> dialog, double scale) {
  using namespace editor_commands;
  if (OutputFile::IsStandardOutput(path)) throw HostError("the screenshot needs a file name, not -");
  OutputFile out(path);
  if (plugin.Dispatch(vst2::effVendorSpecific, kTag, kOpenHeadless, nullptr, static_cast<float>(scale)) != 1) {
    throw HostError("the plug-in has no editor to draw without a display");
  }
  plugin.Dispatch(vst2::effVendorSpecific, kTag, kSelectPage, nullptr, static_cast<float>(page));
  plugin.Dispatch(vst2::effVendorSpecific, kTag, kAdvance, nullptr, 500.0f);
  for (EditorDrag d : drags) {
    plugin.Dispatch(vst2::effVendorSpecific, kTag, kDrag, d.data());
    plugin.Dispatch(vst2::effVendorSpecific, kTag, kAdvance, nullptr, 300.0f);
  }
  // The plug-in writes the file by name: the temporary one beside the target.
  char* target = const_cast<char*>(out.writePath().c_str());
  // With a dialog, its number goes in the float argument and the dialog is drawn instead of the
  // page; either request must return 1 to count as written.
  const bool written = dialog ? plugin.Dispatch(vst2::effVendorSpecific, kTag, kDialogPng, target,
                                                static_cast<float>(*dialog)) == 1
                              : plugin.Dispatch(vst2::effVendorSpecific, kTag, kWritePng, target) == 1;
  // The editor is closed before any throw, so a failed write does not leave it open.
  plugin.Dispatch(vst2::effEditClose);
  if (!written) throw HostError("cannot write " + path + ": the plug-in could not write the PNG");
  out.Commit();
}

}  // namespace zhost
