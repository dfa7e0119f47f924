/*
 * Implements the colour helpers, a Canvas that owns a cairo image surface with its drawing
 * context, and the path, fill, line and text primitives the skin drawers call. A Canvas makes its
 * surface scale times its nominal size and sets the device scale, so all drawing code works in 1x
 * coordinates. The shape helpers build a path and then fill or stroke it with the colour they are
 * given. DrawText measures with the same per-letter tracking as TextWidth and snaps x and the
 * baseline to whole pixels.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace skin {

// Linear blend on each channel, alpha included: with t 0.3, a red of 0.2 mixed toward 1.0 gives
// 0.2 + 0.8 * 0.3 = 0.44.
Rgb Rgb::Mix(const Rgb& o, double t) const {
  return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

// Each colour channel is clamped to 0..1, so k above 1 saturates: 0.8 scaled by 2 gives 1.0, while
// 0.8 scaled by 0.75 gives 0.6.
Rgb Rgb::Scaled(double k) const {
  return {std::clamp(r * k, 0.0, 1.0), std::clamp(g * k, 0.0, 1.0), std::clamp(b * k, 0.0, 1.0), a};
}

// Divides each channel by 255, so 255 maps to 1.0 and 0 to 0.0; alpha is already in 0..1.
Rgb Bytes(int r, int g, int b, double alpha) { return {r / 255.0, g / 255.0, b / 255.0, alpha}; }

Canvas::Canvas(int width, int height, double scale) : width_(width), height_(height), scale_(scale) {
  // The pixel size is rounded, not truncated: a 35-pixel width at 1.5x is 52.5, which becomes 53.
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::lround(width * scale)),
                                        static_cast<int>(std::lround(height * scale)));
  // With the device scale set, every later call in nominal pixels lands at scale times that size
  // in the image.
  cairo_surface_set_device_scale(surface_, scale, scale);
  cr_ = cairo_create(surface_);
  // Hinted metrics keep small labels on whole pixels, so they stay sharp.
  cairo_font_options_t* options = cairo_font_options_create();
  // The font options are set once on this context, so every text call on the canvas shares the
  // same antialiasing and hinting.
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
}

Canvas::~Canvas() { Release(); }

// The members start from their default initialisers with null handles, so the Release inside the
// move assignment finds nothing to free.
Canvas::Canvas(Canvas&& other) noexcept { *this = std::move(other); }

Canvas& Canvas::operator=(Canvas&& other) noexcept {
  if (this != &other) {
    // Frees this canvas's own surface and context before taking the other's; exchange leaves the
    // source null, so its destructor frees nothing.
    Release();
    surface_ = std::exchange(other.surface_, nullptr);
    cr_ = std::exchange(other.cr_, nullptr);
    width_ = other.width_;
    height_ = other.height_;
    scale_ = other.scale_;
  }
  return *this;
}

void Canvas::Release() {
  // The context goes before the surface it draws on; nulling both lets a second Release, or a
  // destructor after a move, do nothing.
  if (cr_ != nullptr) cairo_destroy(cr_);
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
  cr_ = nullptr;
  surface_ = nullptr;
}

void Canvas::Paint(const Canvas& image, double x, double y, double alpha) const {
  // Save and restore keep the image from staying as the source; alpha multiplies the whole image,
  // so 0.5 paints it at half strength.
  cairo_save(cr_);
  cairo_set_source_surface(cr_, image.surface(), x, y);
  cairo_paint_with_alpha(cr_, alpha);
  cairo_restore(cr_);
}

bool Canvas::WritePng(const std::string& path) const {
  // Flush makes any pending drawing reach the surface before it is read; the result is false when
  // cairo reports any status other than success.
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void SetColour(cairo_t* cr, const Rgb& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // The radius is capped at half the shorter side: a 58 by 2 bar asked for radius 3 gets radius 1,
  // so its ends are fully round.
  const double r = std::min({radius, w / 2, h / 2});
  // Starting a new sub-path keeps the first arc from being joined by a line to the current point
  // of an earlier path.
  cairo_new_sub_path(cr);
  // A zero or negative radius, whether passed in or produced by the cap, falls back to a plain
  // rectangle.
  if (r <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  // The corners go clockwise from the top right, each arc running a quarter turn; close_path draws
  // the left edge back to the start.
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void FillRoundRect(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgb& c) {
  RoundRectPath(cr, x, y, w, h, radius);
  SetColour(cr, c);
  cairo_fill(cr);
}

void FillGradient(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgb& top,
                  const Rgb& bottom) {
  // The gradient runs down the rectangle's own y span in user space, so top is the colour at y and
  // bottom the colour at y + h.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  RoundRectPath(cr, x, y, w, h, radius);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void StrokeRoundRect(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgb& c,
                     double lineWidth) {
  // A stroke straddles its path, so the path is inset by half the line width and the radius shrunk
  // by the same amount: with width 1, an x range of 0..20 becomes a path along 0.5..19.5.
  const double half = lineWidth / 2;
  RoundRectPath(cr, x + half, y + half, w - lineWidth, h - lineWidth, std::max(0.0, radius - half));
  SetColour(cr, c);
  cairo_set_line_width(cr, lineWidth);
  cairo_stroke(cr);
}

void HLine(cairo_t* cr, double x0, double x1, double y, const Rgb& c, double width) {
  SetColour(cr, c);
  cairo_set_line_width(cr, width);
  // Moving the line half a pixel down centres a one-pixel line on a pixel row, so it covers one
  // row fully instead of half of two.
  cairo_move_to(cr, x0, y + 0.5);
  cairo_line_to(cr, x1, y + 0.5);
  cairo_stroke(cr);
}

void VLine(cairo_t* cr, double x, double y0, double y1, const Rgb& c, double width) {
  SetColour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x + 0.5, y0);
  cairo_line_to(cr, x + 0.5, y1);
  cairo_stroke(cr);
}

void FillCircle(cairo_t* cr, double cx, double cy, double radius, const Rgb& c) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  SetColour(cr, c);
  cairo_fill(cr);
}

void Glow(cairo_t* cr, double cx, double cy, double radius, const Rgb& c) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, c.a);
  // A middle stop at 45 percent of the radius keeps 35 percent of the alpha, so the halo falls off
  // quickly near the centre and fades gently after that.
  cairo_pattern_add_color_stop_rgba(p, 0.45, c.r, c.g, c.b, c.a * 0.35);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void Triangle(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2, const Rgb& c) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_close_path(cr);
  SetColour(cr, c);
  cairo_fill(cr);
}

namespace {

// The face comes from cairo's simple font selection by family name, with slant and weight taken
// from the Font.
void UseFont(cairo_t* cr, const Font& font) {
  cairo_select_font_face(cr, "Liberation Sans", font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, font.size);
}

// Letters one at a time when tracked; the text is ASCII.
double Advance(cairo_t* cr, const std::string& text, const Font& font) {
  // Untracked text is measured in one call; tracked text is measured letter by letter, adding the
  // tracking after each letter.
  cairo_text_extents_t e;
  if (font.tracking == 0) {
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance;
  }
  double w = 0;
  for (char ch : text) {
    const char s[2] = {ch, 0};
    cairo_text_extents(cr, s, &e);
    w += e.x_advance + font.tracking;
  }
  // The tracking after the last letter is taken off: "AB" with advances 5 and 6 and tracking 0.5
  // gives 5.5 + 6.5 - 0.5 = 11.5. Empty text returns 0 rather than minus the tracking.
  return text.empty() ? 0 : w - font.tracking;
}

}  // namespace

double TextWidth(cairo_t* cr, const std::string& text, const Font& font) {
  // Save and restore keep the font chosen for measuring from reaching later drawing on the
  // context.
  cairo_save(cr);
  UseFont(cr, font);
  const double w = Advance(cr, text, font);
  cairo_restore(cr);
  return w;
}

void DrawText(cairo_t* cr, const std::string& text, double x, double yMiddle, const Font& font, const Rgb& c,
              Align align) {
  cairo_save(cr);
  UseFont(cr, font);
  const double w = Advance(cr, text, font);
  // Centred text starts half its width to the left: 20 pixels wide at x 35 starts at 25.
  if (align == Align::kCentre) x -= w / 2;
  if (align == Align::kRight) x -= w;
  cairo_text_extents_t cap;
  // The capital H sets the cap height; its y_bearing is negative, so subtracting half of it moves
  // the baseline below yMiddle. With y_bearing -7 and yMiddle 11 the baseline is 14.5, which
  // rounds to 15.
  cairo_text_extents(cr, "H", &cap);
  // Whole-pixel baselines keep the hinted glyphs crisp.
  const double baseline = std::round(yMiddle - cap.y_bearing / 2);
  // The start x is rounded once as well, and the tracked loop below then advances by unrounded
  // amounts.
  x = std::round(x);
  SetColour(cr, c);
  if (font.tracking == 0) {
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text.c_str());
  } else {
    // Each letter gets its own move_to, with x advanced by the same sum Advance used, so the drawn
    // width matches TextWidth.
    for (char ch : text) {
      const char s[2] = {ch, 0};
      cairo_move_to(cr, x, baseline);
      cairo_show_text(cr, s);
      cairo_text_extents_t e;
      cairo_text_extents(cr, s, &e);
      x += e.x_advance + font.tracking;
    }
  }
  cairo_restore(cr);
}

void DrawEmbossedText(cairo_t* cr, const std::string& text, double x, double yMiddle, const Font& font,
                      const Rgb& c, Align align) {
  // The shadow is drawn first, one pixel lower in black at 55 percent of the text's alpha, and the
  // text is then drawn over it.
  DrawText(cr, text, x, yMiddle + 1, font, Rgb{0, 0, 0, 0.55 * c.a}, align);
  DrawText(cr, text, x, yMiddle, font, c, align);
}

}  // namespace skin
