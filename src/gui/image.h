// A skin image decoded from PNG. LoadFromFile takes a full path. A path in
// the images folder (SkinPath) names a skin image: the user's file of that
// name when there is one, so a skin can be replaced image by image, else the
// image built into the editor. A user's file that cannot be read or decoded
// is reported on stderr in one line and the built-in image is drawn. A path
// that gives no image at all throws ImageError with the text screens show;
// an image that failed to load draws nothing. Copies share the pixels, and
// a built-in image is decoded once for every image (of every open editor)
// that shows it.
// Thread: user-interface thread.
#pragma once

#include <cairo.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace gui {

class GraphicsContext;

class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Image {
 public:
  Image() = default;
  explicit Image(const std::string& path) { LoadFromFile(path); }

  void LoadFromFile(const std::string& path);
  // -1 for the image's own width or height. Drawn through the context's
  // alpha.
  void Draw(GraphicsContext& g, int x, int y, int width = -1, int height = -1) const;

  bool loaded() const { return surface_ != nullptr; }
  int width() const;
  int height() const;
  cairo_surface_t* surface() const { return surface_.get(); }

 private:
  std::shared_ptr<cairo_surface_t> surface_;
};

// The full path of a skin image: the images folder of the data root.
std::string SkinPath(const std::string& file);

}  // namespace gui
