#include "editor_screenshot.h"

#include "output_file.h"
#include "plugin_host.h"
#include "shell/editor_commands.h"

namespace zhost {

std::optional<EditorPage> ParseEditorPage(const std::string& text) {
  if (text == "synth" || text == "0") return EditorPage::kSynth;
  if (text == "perform" || text == "1") return EditorPage::kPerform;
  if (text == "presets" || text == "2") return EditorPage::kPresets;
  return std::nullopt;
}

void WriteEditorScreenshot(PluginInstance& plugin, const std::string& path, EditorPage page) {
  using namespace editor_commands;
  if (OutputFile::IsStandardOutput(path)) throw HostError("the screenshot needs a file name, not -");
  OutputFile out(path);
  if (plugin.Dispatch(vst2::effVendorSpecific, kTag, kOpenHeadless) != 1) {
    throw HostError("the plug-in has no editor to draw without a display");
  }
  plugin.Dispatch(vst2::effVendorSpecific, kTag, kSelectPage, nullptr, static_cast<float>(page));
  plugin.Dispatch(vst2::effVendorSpecific, kTag, kAdvance, nullptr, 500.0f);
  // The plug-in writes the file by name: the temporary one beside the target.
  const bool written = plugin.Dispatch(vst2::effVendorSpecific, kTag, kWritePng,
                                       const_cast<char*>(out.writePath().c_str())) == 1;
  plugin.Dispatch(vst2::effEditClose);
  if (!written) throw HostError("cannot write " + path + ": the plug-in could not write the PNG");
  out.Commit();
}

}  // namespace zhost
