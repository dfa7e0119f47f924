/*
 * Writes each build failure to stderr and queues its text as a waiting OK box; image loading turns
 * a gui::ImageError into such a report.
 */
#include "editor/build_failures.h"

#include <cstdio>

#include "core/message_box.h"

namespace editor_build {

void ReportBuildFailure(const std::string& text, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", text.c_str(), detail.c_str());
  ShowMessageBoxLater(text);
}

bool LoadDisplayImage(gui::Image& image, const std::string& file, const std::string& text) {
  // Cleared first, so a failed load leaves an empty image rather than an earlier one.
  image = gui::Image();
  try {
    image.LoadFromFile(gui::SkinPath(file));
    return true;
  } catch (const gui::ImageError& e) {
    ReportBuildFailure(text, e.what());
    return false;
  }
}

}  // namespace editor_build
