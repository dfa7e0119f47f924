#include "gui/image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <span>
#include <system_error>
#include <vector>

#include "gui/builtin_skin.h"
#include "gui/graphics_context.h"
#include "persist/data_folders.h"

namespace gui {
namespace {

using Surface = std::shared_ptr<cairo_surface_t>;

// Far beyond any image of a 767 x 638 editor; a file claiming more is
// refused before cairo allocates for it.
constexpr std::uint32_t kMaxSide = 4096;
constexpr off_t kMaxFileBytes = 32 << 20;

struct PngStream {
  std::span<const unsigned char> bytes;
  std::size_t at = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* s = static_cast<PngStream*>(closure);
  if (length > s->bytes.size() - s->at) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, s->bytes.data() + s->at, length);
  s->at += length;
  return CAIRO_STATUS_SUCCESS;
}

std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Null, with the reason, when the bytes are not a PNG image of a size a
// skin image can have.
Surface DecodePng(std::span<const unsigned char> png, std::string& why) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin()) ||
      std::memcmp(png.data() + 12, "IHDR", 4) != 0) {
    why = "not a PNG image";
    return {};
  }
  const std::uint32_t w = BigEndian32(png.data() + 16), h = BigEndian32(png.data() + 20);
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
    why = "a PNG image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels, a size no skin image has";
    return {};
  }
  PngStream stream{png};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(&ReadPng, &stream);
  const cairo_status_t status = cairo_surface_status(s);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    why = std::string("a PNG image that cannot be decoded: ") + cairo_status_to_string(status);
    return {};
  }
  return Surface(s, &cairo_surface_destroy);
}

enum class FileRead { kAbsent, kRead, kFailed };

// The whole of a regular file; kAbsent when there is nothing at path.
FileRead ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& why) {
  // Non-blocking, so a named pipe of that name cannot hang the editor.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileRead::kAbsent;
    why = std::system_category().message(errno);
    return FileRead::kFailed;
  }
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    why = std::system_category().message(errno);
    return FileRead::kFailed;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
    return FileRead::kFailed;
  }
  if (st.st_size > kMaxFileBytes) {
    why = "a file of " + std::to_string(st.st_size) + " bytes, too large for an image";
    return FileRead::kFailed;
  }
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::system_category().message(errno);
      return FileRead::kFailed;
    }
    if (n == 0) break;  // shrank while read: what there is
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return FileRead::kRead;
}

// The built-in image of that name, decoded by the first image to ask while
// no other holds it; null when there is none. scale: the one it is drawn for.
Surface BuiltinSurface(const std::string& name, double scale = 1.0) {
  const BuiltinSkinImage* image = FindBuiltinSkinImage(name);
  if (image == nullptr) return {};
  // Weak: the pixels go with the last image showing them (the last editor
  // closed), so nothing outlives the editors or is left at exit.
  struct Cache {
    std::mutex lock;
    std::vector<std::weak_ptr<cairo_surface_t>> decoded{BuiltinSkinImages().size()};
  };
  static Cache cache;
  std::lock_guard guard(cache.lock);
  std::weak_ptr<cairo_surface_t>& slot =
      cache.decoded[static_cast<std::size_t>(image - BuiltinSkinImages().data())];
  if (Surface s = slot.lock()) return s;
  std::string why;
  Surface s = DecodePng(image->png(), why);
  if (s == nullptr) std::fprintf(stderr, "Zelvane: the built-in skin image %s is %s\n", name.c_str(), why.c_str());
  if (s != nullptr) cairo_surface_set_device_scale(s.get(), scale, scale);
  slot = s;
  return s;
}

// The file name when path is a file of the images folder, else empty.
std::string SkinImageName(const std::string& path) {
  const std::string folder = CurrentDataFolders().images;
  if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return {};
  std::string name = path.substr(folder.size());
  return name.find('/') == std::string::npos ? name : std::string();
}

}  // namespace

void Image::LoadFromFile(const std::string& path) {
  surface_.reset();
  path_ = path;
  builtin_ = false;
  for (Scaled& s : scaled_) s = {};
  std::vector<unsigned char> bytes;
  std::string why;
  const FileRead read = ReadWholeFile(path, bytes, why);
  if (read == FileRead::kRead && (surface_ = DecodePng(bytes, why)) != nullptr) return;
  const std::string name = SkinImageName(path);
  if (!name.empty()) {
    Surface builtin = BuiltinSurface(name);
    if (read != FileRead::kAbsent) {
      std::fprintf(stderr, "Zelvane: the skin image %s is not used: %s%s\n", path.c_str(), why.c_str(),
                   builtin != nullptr ? "; the built-in one is drawn instead" : "");
    }
    surface_ = std::move(builtin);
    builtin_ = surface_ != nullptr;
    if (surface_ != nullptr) return;
  }
  throw ImageError("Error in Image::LoadFromFile.. Could not find image file: " + path);
}

cairo_surface_t* Image::ForScale(double scale) const {
  if (scale < 1.25 || surface_ == nullptr) return surface_.get();
  const double drawnFor = scale < 1.75 ? 1.5 : 2.0;
  Scaled& slot = scaled_[drawnFor < 2.0 ? 0 : 1];
  if (!slot.looked) {
    slot.looked = true;
    const std::string path = ScaledImageName(path_, drawnFor);
    std::vector<unsigned char> bytes;
    std::string why;
    const FileRead read = ReadWholeFile(path, bytes, why);
    if (read == FileRead::kRead) slot.surface = DecodePng(bytes, why);
    if (slot.surface != nullptr) {
      cairo_surface_set_device_scale(slot.surface.get(), drawnFor, drawnFor);
    } else {
      if (read != FileRead::kAbsent) {
        std::fprintf(stderr, "Zelvane: the skin image %s is not used: %s\n", path.c_str(), why.c_str());
      }
      // The built-in one only under a built-in 1x image: a user's own 1x
      // image wins over ours at any scale.
      const std::string name = SkinImageName(path);
      if (builtin_ && !name.empty()) slot.surface = BuiltinSurface(name, drawnFor);
    }
  }
  return slot.surface != nullptr ? slot.surface.get() : surface_.get();
}

int Image::width() const { return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0; }
int Image::height() const { return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0; }

std::string ScaledImageName(const std::string& file, double scale) {
  if (scale < 1.25) return file;
  const std::string suffix = scale < 1.75 ? "@1.5x" : "@2x";
  const std::size_t dot = file.rfind('.');
  const std::size_t slash = file.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + suffix;
  return file.substr(0, dot) + suffix + file.substr(dot);
}

void Image::Draw(GraphicsContext& g, int x, int y, int w, int h) const {
  if (!surface_) return;
  const int iw = width(), ih = height();
  if (w < 0) w = iw;
  if (h < 0) h = ih;
  if (w == 0 || h == 0 || iw == 0 || ih == 0) return;
  cairo_t* cr = g.cairo();
  double scale = 1.0, unused = 1.0;
  cairo_surface_get_device_scale(cairo_get_group_target(cr), &scale, &unused);
  cairo_save(cr);
  // The corner on a whole screen pixel: a 1.5x image then lands pixel for
  // pixel rather than resampled half a pixel off.
  // (The matrix leaves the surface's scale out.)
  double dx = x, dy = y;
  cairo_user_to_device(cr, &dx, &dy);
  dx = std::round(dx * scale) / scale;
  dy = std::round(dy * scale) / scale;
  cairo_device_to_user(cr, &dx, &dy);
  cairo_translate(cr, dx, dy);
  if (w != iw || h != ih) cairo_scale(cr, static_cast<double>(w) / iw, static_cast<double>(h) / ih);
  cairo_set_source_surface(cr, ForScale(scale), 0, 0);
  // Stretched edges take the edge pixels, not a fade into nothing.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_rectangle(cr, 0, 0, iw, ih);
  cairo_clip(cr);
  if (g.alpha() >= 1.0f) {
    cairo_paint(cr);
  } else {
    cairo_paint_with_alpha(cr, g.alpha());
  }
  cairo_restore(cr);
}

std::string SkinPath(const std::string& file) { return CurrentDataFolders().images + file; }

}  // namespace gui
