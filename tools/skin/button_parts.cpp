/*
 * Draws the editor's button images and small glyphs with cairo. Text buttons may carry an accent
 * bar at the left, LED buttons carry a lamp there, and a disabled button is a flat dark face with
 * dimmed text. A pressed or lit state shifts its content one pixel down and draws plain text in a
 * lighter colour, while the released state uses embossed text. TextButtonPair draws both states of
 * one button into an image set under two names. The glyph helpers draw about a centre point at a
 * given size, for placing on such faces.
 */
#include "button_parts.h"

#include <numbers>

namespace skin {

Rgb LabelColour(bool pressed) { return pressed ? Bytes(255, 214, 150) : palette::kButtonText; }

void TextButton(Canvas& c, const std::string& label, bool pressed, const ButtonStyle& style) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height();
  ButtonFace(cr, w, h, pressed, style.radius);
  double textLeft = 0;
  if (style.accent) {
    // The accent bar is full strength when pressed and dimmed to 80% when up.
    const Rgb a = pressed ? *style.accent : style.accent->Scaled(0.8);
    // A bar 3 wide and 3 from the left edge; textLeft then moves the label's centre right by 2.
    FillRoundRect(cr, 3, 3 + (pressed ? 1 : 0), 3, h - 6, 1, a);
    textLeft = 4;
  }
  // Centres the label in the space right of the bar, e.g. w = 60 gives 4 + 56 / 2 = 32.
  const double cx = textLeft + (w - textLeft) / 2;
  const double cy = h / 2 + (pressed ? 1 : 0);
  if (pressed) {
    DrawText(cr, label, cx, cy, style.font, LabelColour(true), Align::kCentre);
  } else {
    DrawEmbossedText(cr, label, cx, cy, style.font, LabelColour(false), Align::kCentre);
  }
}

void TextButtonPair(ImageSet& set, const std::string& upName, const std::string& downName, int w, int h,
                    const std::string& label, const ButtonStyle& style) {
  TextButton(set.Add(upName, w, h), label, false, style);
  TextButton(set.Add(downName, w, h), label, true, style);
}

void LedButton(Canvas& c, const std::string& label, bool on, const Rgb& light, const Font& font) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height();
  ButtonFace(cr, w, h, on);
  const double shift = on ? 1 : 0;
  // Radius 3 on buttons at least 17 pixels tall, else 2.5; ledX leaves 5 pixels between the edge
  // and the lamp.
  const double ledR = h >= 17 ? 3 : 2.5;
  const double ledX = 4 + ledR + 1;
  Led(cr, ledX, h / 2 + shift, ledR, light, on);
  const double left = ledX + ledR + 3;
  // Centres the label between 3 pixels right of the lamp and 3 pixels from the right edge.
  const double cx = (left + w - 3) / 2;
  if (on) {
    DrawText(cr, label, cx, h / 2 + shift, font, Bytes(245, 246, 250), Align::kCentre);
  } else {
    // The unlit label stays unshifted at h / 2.
    DrawEmbossedText(cr, label, cx, h / 2, font, palette::kLabel, Align::kCentre);
  }
}

void DisabledButton(Canvas& c, const std::string& label, const Font& font) {
  cairo_t* cr = c.cr();
  const double w = c.width(), h = c.height();
  FillRoundRect(cr, 0, 0, w, h, 3, Bytes(20, 22, 26));
  FillRoundRect(cr, 1, 1, w - 2, h - 2, 2, Bytes(38, 41, 48));
  DrawText(cr, label, w / 2, h / 2, font, Bytes(82, 87, 98), Align::kCentre);
}

// Direction 0 points left, 1 right, 2 down (cairo's y grows downward), any other value up.
void ArrowGlyph(cairo_t* cr, double cx, double cy, double s, int direction, const Rgb& c) {
  const double h = s / 2;
  switch (direction) {
    case 0: Triangle(cr, cx - h * 0.8, cy, cx + h * 0.6, cy - h, cx + h * 0.6, cy + h, c); break;
    case 1: Triangle(cr, cx + h * 0.8, cy, cx - h * 0.6, cy - h, cx - h * 0.6, cy + h, c); break;
    case 2: Triangle(cr, cx, cy + h * 0.8, cx - h, cy - h * 0.6, cx + h, cy - h * 0.6, c); break;
    default: Triangle(cr, cx, cy - h * 0.8, cx - h, cy + h * 0.6, cx + h, cy + h * 0.6, c); break;
  }
}

void HookGlyph(cairo_t* cr, double cx, double cy, double s, bool mirrored, const Rgb& c) {
  const double h = s / 2;
  // Mirroring flips x about the centre, so the hook's head moves to the right.
  const double m = mirrored ? -1.0 : 1.0;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, m, 1.0);
  SetColour(cr, c);
  cairo_set_line_width(cr, 1.8);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // An arc over the top ending on the right, its head at the left end.
  cairo_new_path(cr);
  cairo_arc(cr, h * 0.15, h * 0.25, h * 0.75, std::numbers::pi, std::numbers::pi * 2.35);
  cairo_stroke(cr);
  cairo_restore(cr);
  // The restore above dropped the transform, so it is set again for the head.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, m, 1.0);
  Triangle(cr, -h * 1.0, h * 0.55, -h * 0.2, h * 0.05, -h * 1.05, -h * 0.35, c);
  cairo_restore(cr);
}

void CrossGlyph(cairo_t* cr, double cx, double cy, double s, double width, const Rgb& c) {
  const double h = s / 2;
  SetColour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, cx - h, cy - h);
  cairo_line_to(cr, cx + h, cy + h);
  cairo_move_to(cr, cx + h, cy - h);
  cairo_line_to(cr, cx - h, cy + h);
  cairo_stroke(cr);
  // Puts the default cap back so later strokes on the context are not rounded.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void PlusGlyph(cairo_t* cr, double cx, double cy, double s, double width, const Rgb& c) {
  const double h = s / 2;
  // Both bars go into one path and one fill, so their overlap is painted only once.
  cairo_rectangle(cr, cx - h, cy - width / 2, s, width);
  cairo_rectangle(cr, cx - width / 2, cy - h, width, s);
  SetColour(cr, c);
  cairo_fill(cr);
}

void MinusGlyph(cairo_t* cr, double cx, double cy, double s, double width, const Rgb& c) {
  cairo_rectangle(cr, cx - s / 2, cy - width / 2, s, width);
  SetColour(cr, c);
  cairo_fill(cr);
}

}  // namespace skin
