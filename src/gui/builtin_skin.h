// The skin linked into the editor: the PNG bytes of every image it loads, by
// file name, as the skin tool drew them when the plug-in was built (the
// table is generated; src/gui/skin_manifest.txt lists the names).
// Thread: any; the data is constant.
#pragma once

#include <span>
#include <string_view>

namespace gui {

struct BuiltinSkinImage {
  const char* name;
  const unsigned char* begin;
  const unsigned char* end;

  std::span<const unsigned char> png() const { return {begin, end}; }
};

// Every built-in image.
std::span<const BuiltinSkinImage> BuiltinSkinImages();
// Null when no built-in image has that name.
const BuiltinSkinImage* FindBuiltinSkinImage(std::string_view name);

}  // namespace gui
