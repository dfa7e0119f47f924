// zelvane-manual: sets the user manual from its source (docs/manual/) as an
// A4 PDF with cairo, the pictures taken from a folder, and writes beside it,
// on request, the text it laid out, page by page (for the manual's test:
// cairo stores the PDF's text compressed).
//   zelvane-manual SOURCE --images DIR --output FILE.pdf [--text FILE.txt]
// Each file is written beside its target and renamed into place when
// complete, so a failed run leaves no half manual behind.
#include <cairo-pdf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "manual_source.h"
#include "page_layout.h"

namespace {

struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;

struct Options {
  std::string source, images, output, text;
};

Options ParseArguments(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(a + " wants a value");
      return argv[++i];
    };
    if (a == "--images") o.images = value();
    else if (a == "--output") o.output = value();
    else if (a == "--text") o.text = value();
    else if (!a.empty() && a[0] != '-' && o.source.empty()) o.source = a;
    else throw std::invalid_argument("unknown argument '" + a + "'");
  }
  if (o.source.empty() || o.output.empty()) throw std::invalid_argument("a source and --output are needed");
  return o;
}

void Draw(cairo_t* cr, const manual::Page& page) {
  for (const manual::Picture& p : page.pictures) {
    cairo_save(cr);
    cairo_translate(cr, p.x, p.y);
    cairo_scale(cr, p.scale, p.scale);
    cairo_set_source_surface(cr, p.image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    // A hairline frame: the editor's dark edges would otherwise merge with nothing.
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_set_line_width(cr, 0.5);
    cairo_rectangle(cr, p.x, p.y, cairo_image_surface_get_width(p.image) * p.scale,
                    cairo_image_surface_get_height(p.image) * p.scale);
    cairo_stroke(cr);
  }
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  for (const manual::TextRun& r : page.runs) {
    manual::UseFont(cr, r.font, r.size);
    cairo_move_to(cr, r.x, r.y);
    cairo_show_text(cr, r.text.c_str());
  }
}

void WriteText(const std::string& path, const std::vector<manual::Page>& pages) {
  const std::string part = path + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      out << "=== page " << i + 1 << "\n";
      for (const std::string& line : pages[i].lines) out << line << "\n";
    }
    if (!out.flush()) throw std::runtime_error("cannot write " + part);
  }
  std::filesystem::rename(part, path);
}

void Run(const Options& o) {
  std::ifstream in(o.source);
  if (!in) throw std::runtime_error("cannot read " + o.source);
  const std::vector<manual::Block> blocks = manual::ParseManual(in);

  std::map<std::string, Surface> images;
  auto load = [&](const std::string& file) -> cairo_surface_t* {
    auto& slot = images[file];
    if (slot == nullptr) {
      const std::string path = (std::filesystem::path(o.images) / file).string();
      Surface s(cairo_image_surface_create_from_png(path.c_str()));
      if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot read the picture " + path);
      slot = std::move(s);
    }
    return slot.get();
  };

  const std::string part = o.output + ".part";
  Surface pdf(cairo_pdf_surface_create(part.c_str(), manual::kPageWidth, manual::kPageHeight));
  cairo_pdf_surface_set_metadata(pdf.get(), CAIRO_PDF_METADATA_TITLE, blocks.front().text.c_str());
  cairo_pdf_surface_set_metadata(pdf.get(), CAIRO_PDF_METADATA_AUTHOR, "Tarvenn Audio");
  cairo_t* cr = cairo_create(pdf.get());
  try {
    const std::vector<manual::Page> pages = manual::LayOut(cr, blocks, load);
    for (const manual::Page& page : pages) {
      Draw(cr, page);
      cairo_show_page(cr);
    }
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cr = nullptr;
    cairo_surface_finish(pdf.get());
    if (status != CAIRO_STATUS_SUCCESS || cairo_surface_status(pdf.get()) != CAIRO_STATUS_SUCCESS) {
      throw std::runtime_error("cannot write " + part);
    }
    pdf.reset();
    std::filesystem::rename(part, o.output);
    if (!o.text.empty()) WriteText(o.text, pages);
    std::printf("zelvane-manual: wrote %s (%zu pages)\n", o.output.c_str(), pages.size());
  } catch (...) {
    if (cr != nullptr) cairo_destroy(cr);
    pdf.reset();
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    throw;
  }
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  try {
    Run(ParseArguments(argc, argv));
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "zelvane-manual: %s\n"
                         "usage: zelvane-manual SOURCE --images DIR --output FILE.pdf [--text FILE.txt]\n", e.what());
    status = 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelvane-manual: %s\n", e.what());
    status = 1;
  }
  // Fonts are released so that the leak checker of the sanitizer build sees none.
  cairo_debug_reset_static_data();
  FcFini();
  return status;
}
