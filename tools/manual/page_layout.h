// Lays the manual's blocks out on A4 pages: a title page with the contents
// (headings numbered, with their page numbers), then the text wrapped to the
// measure, lists, code, pictures with captions, headings kept with what
// follows them. Text is measured through the cairo context it is given, so
// the layout matches what that context will draw.
// Thread: any (a build tool, single-threaded).
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "manual_source.h"

namespace manual {

inline constexpr double kPageWidth = 595.276, kPageHeight = 841.890;  // A4 in points

enum class Font { kSans, kSansBold, kSansItalic, kMono };

// Selects a font on a context: the families the editor's skin uses.
void UseFont(cairo_t* cr, Font font, double size);

struct TextRun {
  double x, y;  // the baseline's start
  Font font;
  double size;
  std::string text;
};

struct Picture {
  double x, y, scale;
  cairo_surface_t* image;  // owned by the caller's image loader
};

struct Page {
  std::vector<TextRun> runs;
  std::vector<Picture> pictures;
  // Each laid-out line as plain text, in reading order.
  std::vector<std::string> lines;
};

// Gives the decoded picture of an image file name (the loader keeps it
// alive), or throws when it cannot be read.
using ImageLoader = std::function<cairo_surface_t*(const std::string& file)>;

// The whole manual, page by page. Throws std::runtime_error for an image
// that cannot be loaded.
std::vector<Page> LayOut(cairo_t* measure, const std::vector<Block>& blocks, const ImageLoader& images);

}  // namespace manual
