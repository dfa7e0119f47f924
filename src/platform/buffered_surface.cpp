/*
 * Provides rectangle arithmetic and conversions between editor pixels and screen pixels at a
 * scale. Also keeps a cairo image at screen size together with one dirty rectangle in screen
 * pixels. Invalidate grows that rectangle by the screen pixels a region touches. PaintIfNeeded
 * takes the rectangle, clears it, and blacks it out. It then has the client draw the matching
 * editor region through the image's device scale.
 */
#include "platform/buffered_surface.h"

#include <algorithm>
#include <cmath>

namespace platform {

Rect Rect::Intersect(const Rect& o) const {
  const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  const int x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
  // Rectangles that only touch edges give an empty result too.
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::Union(const Rect& o) const {
  // An empty side is ignored rather than stretching the union out to the origin.
  if (Empty()) return o;
  if (o.Empty()) return *this;
  const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
  const int x1 = std::max(x + width, o.x + o.width), y1 = std::max(y + height, o.y + o.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Rounds to nearest: at scale 1.5, 100 gives 150 and 101 gives 151.5, which rounds to 152.
int ToDevice(int v, double scale) { return static_cast<int>(std::lround(v * scale)); }

int FromDevice(int v, double scale) { return static_cast<int>(std::floor(v / scale)); }

// Rounds outward so every screen pixel the rectangle touches is covered. Example: x 1, width 1 at
// scale 1.5 spans 1.5 to 3, giving x 1, width 2.
Rect DeviceRect(const Rect& r, double scale) {
  if (r.Empty()) return {};
  const int x0 = static_cast<int>(std::floor(r.x * scale)), y0 = static_cast<int>(std::floor(r.y * scale));
  const int x1 = static_cast<int>(std::ceil((r.x + r.width) * scale));
  const int y1 = static_cast<int>(std::ceil((r.y + r.height) * scale));
  return {x0, y0, x1 - x0, y1 - y0};
}

// Also rounds outward: screen x 1, width 2 at scale 1.5 spans 0.67 to 2, giving x 0, width 2.
Rect LogicalRect(const Rect& device, double scale) {
  if (device.Empty()) return {};
  const int x0 = static_cast<int>(std::floor(device.x / scale));
  const int y0 = static_cast<int>(std::floor(device.y / scale));
  const int x1 = static_cast<int>(std::ceil((device.x + device.width) / scale));
  const int y1 = static_cast<int>(std::ceil((device.y + device.height) / scale));
  return {x0, y0, x1 - x0, y1 - y0};
}

BufferedSurface::BufferedSurface(int width, int height, double scale) : scale_(scale) {
  Resize(width, height);
}

BufferedSurface::~BufferedSurface() {
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

void BufferedSurface::Resize(int width, int height) {
  // At least 1 by 1, so cairo is never asked for an empty image. An unchanged size keeps the image
  // and its dirty region.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (surface_ != nullptr && width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  Allocate();
}

void BufferedSurface::SetScale(double scale) {
  // Non-positive and NaN scales are ignored, since NaN fails the comparison.
  if (scale == scale_ || !(scale > 0)) return;
  scale_ = scale;
  Allocate();
}

void BufferedSurface::Allocate() {
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
  const int w = std::max(ToDevice(width_, scale_), 1), h = std::max(ToDevice(height_, scale_), 1);
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // Drawing goes on in editor pixels; cairo lays it onto the screen's.
  cairo_surface_set_device_scale(surface_, scale_, scale_);
  // The new image holds nothing drawn yet, so all of it is dirty.
  dirty_ = {0, 0, w, h};
}

void BufferedSurface::Invalidate(const Rect& region) {
  // The bounds come from the image itself, so they are in screen pixels like dirty_.
  const Rect whole{0, 0, cairo_image_surface_get_width(surface_), cairo_image_surface_get_height(surface_)};
  dirty_ = dirty_.Union(DeviceRect(region, scale_).Intersect(whole));
}

Rect BufferedSurface::PaintIfNeeded(NativeWindowClient& client) {
  if (dirty_.Empty()) return {};
  const Rect region = dirty_;
  // Cleared before the client paints, so invalidations raised while it paints wait for the next
  // pass instead of being lost.
  dirty_ = {};
  cairo_t* cr = cairo_create(surface_);
  // The clip falls on whole screen pixels; the client is asked for every
  // editor pixel that reaches into them.
  cairo_rectangle(cr, region.x / scale_, region.y / scale_, region.width / scale_, region.height / scale_);
  cairo_clip(cr);
  // What no window covers stays black rather than showing an old frame.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  client.NativePaint(cr, LogicalRect(region, scale_));
  cairo_destroy(cr);
  // Flushed so that code reading the image's memory directly sees the finished drawing.
  cairo_surface_flush(surface_);
  return region;
}

}  // namespace platform
