/*
 * Loads a control's images and reports any failures once, in a message box.
 */
#include "gui/controls/skin_images.h"

#include "core/message_box.h"

namespace gui {

bool LoadSkinImages(std::initializer_list<std::pair<Image*, std::string>> images, const std::string& caption) {
  std::string firstError;
  for (const auto& [image, file] : images) {
    *image = Image();
    if (file.empty()) continue;
    try {
      image->LoadFromFile(SkinPath(file));
    } catch (const ImageError& e) {
      if (firstError.empty()) firstError = e.what();
    }
  }
  if (firstError.empty()) return true;
  ReportSkinError(firstError, caption);
  return false;
}

void ReportSkinError(const std::string& text, const std::string& caption) { ShowMessageBox(text, caption); }

}  // namespace gui
