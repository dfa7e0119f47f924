// A skin image decoded from PNG. LoadFromFile takes a full path. A path in
// the images folder (SkinPath) names a skin image: the user's file of that
// name when there is one, so a skin can be replaced image by image, else the
// image built into the editor. A user's file that cannot be read or decoded
// is reported on stderr in one line and the built-in image is drawn. A path
// that gives no image at all throws ImageError with the text screens show;
// an image that failed to load draws nothing. Copies share the pixels, and
// a built-in image is decoded once for every image (of every open editor)
// that shows it.
// Drawn on a surface of a larger scale (1.5x, 2x), an image draws the same
// image drawn for that scale (Name@2x.png beside Name.png: the user's
// file, else the built-in one), loaded at its first such draw; a user's
// replacement drawn only at 1x stays theirs, scaled up.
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
  // In the editor's pixels, whatever the scale it is drawn at.
  int width() const;
  int height() const;
  cairo_surface_t* surface() const { return surface_.get(); }

 private:
  using Surface = std::shared_ptr<cairo_surface_t>;
  // The pixels for a scale: the 1x image when there is none drawn for it.
  cairo_surface_t* ForScale(double scale) const;

  Surface surface_;
  std::string path_;
  bool builtin_ = false;  // the 1x pixels are the built-in image's
  struct Scaled {
    bool looked = false;
    Surface surface;
  };
  mutable Scaled scaled_[2];  // 1.5x, 2x
};

// The file name of an image drawn for a scale: Knob@2x.png for 2,
// Knob@1.5x.png for 1.5, the name itself for 1.
std::string ScaledImageName(const std::string& file, double scale);

// The full path of a skin image: the images folder of the data root.
std::string SkinPath(const std::string& file);

}  // namespace gui
