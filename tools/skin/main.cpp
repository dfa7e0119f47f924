// zelvane-skin: draws every image of the editor's skin into a folder, at 1x
// as "Name.png" and again at 1.5x and 2x as "Name@1.5x.png" and
// "Name@2x.png", and with --preview also whole 1x pages and dialogs composed
// from them.
//   zelvane-skin IMAGES_FOLDER [--preview FOLDER]
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "image_set.h"
#include "preview.h"

namespace {

std::string ScaledName(const std::string& name, double scale) {
  if (scale == 1.0) return name;
  const std::size_t dot = name.rfind('.');
  return name.substr(0, dot) + (scale == 1.5 ? "@1.5x" : "@2x") + name.substr(dot);
}

int Run(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
    std::fprintf(stderr, "usage: %s IMAGES_FOLDER [--preview FOLDER]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  int written = 0;
  for (const double scale : {1.0, 1.5, 2.0}) {
    const skin::ImageSet set = skin::DrawSkin(scale);
    for (const skin::ImageSet::Entry& e : set.entries()) {
      const std::string path = (folder / ScaledName(e.name, scale)).string();
      if (!e.canvas->WritePng(path)) {
        std::fprintf(stderr, "zelvane-skin: could not write %s\n", path.c_str());
        return 1;
      }
      ++written;
    }
    if (argc == 4 && scale == 1.0) {
      std::filesystem::create_directories(argv[3]);
      if (!skin::WritePreviews(set, argv[3])) {
        std::fprintf(stderr, "zelvane-skin: could not write the previews into %s\n", argv[3]);
        return 1;
      }
    }
  }
  std::printf("zelvane-skin: %d images in %s\n", written, folder.string().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 1;
  try {
    status = Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelvane-skin: %s\n", e.what());
  }
  // Cairo's font and pattern caches first, then the fontconfig state they
  // held: what is left at exit would read as leaks under the sanitizers.
  cairo_debug_reset_static_data();
  FcFini();
  return status;
}
