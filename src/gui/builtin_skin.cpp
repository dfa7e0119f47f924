#include "gui/builtin_skin.h"

namespace gui {

const BuiltinSkinImage* FindBuiltinSkinImage(std::string_view name) {
  // A hundred and fifty names, looked up while a screen is built: a plain
  // walk is quick enough.
  for (const BuiltinSkinImage& image : BuiltinSkinImages()) {
    if (name == image.name) return &image;
  }
  return nullptr;
}

}  // namespace gui
