/*
 * Opens and holds one XCB connection and does the low-level work the X11 windows share: picking
 * the screen and checking whether its pixel layout matches cairo's ARGB32 images, interning atoms
 * up front, copying image regions to windows in request-sized slices, making the busy cursor on
 * first use, and reading the resolution. Errors from replies or checked requests go through
 * ReportError into a stderr log limited to a few lines a second. Once ok() sees a failure it sets
 * broken_, and from then on the copying, cursor, property and resolution calls skip the server.
 */
#include "platform/x11_connection.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// Maps a core protocol error code to its name; code 0 and any code past the table read "error".
const char* ErrorName(std::uint8_t code) {
  static const char* const kNames[] = {"",         "BadRequest", "BadValue",   "BadWindow", "BadPixmap",
                                       "BadAtom",  "BadCursor",  "BadFont",    "BadMatch",  "BadDrawable",
                                       "BadAccess", "BadAlloc",  "BadColor",   "BadGC",     "BadIDChoice",
                                       "BadName",  "BadLength",  "BadImplementation"};
  return code < std::size(kNames) && code > 0 ? kNames[code] : "error";
}

// The watch in the standard "cursor" font; its mask is the glyph after it.
constexpr std::uint16_t kWatchGlyph = 150;

// The request header of PutImage, in bytes.
constexpr std::size_t kPutImageHeader = 24;

}  // namespace

std::unique_ptr<X11Connection> X11Connection::Open(std::string& why) {
  int screenNumber = 0;
  // A null display name makes xcb use $DISPLAY; screenNumber receives the screen that names.
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (const int error = xcb_connection_has_error(c)) {
    const char* display = std::getenv("DISPLAY");
    why = display == nullptr || *display == '\0'
              ? std::string("DISPLAY is not set")
              : "cannot open display \"" + std::string(display) + "\" (xcb error " +
                    std::to_string(error) + ")";
    xcb_disconnect(c);  // a failed connection is an object too
    return nullptr;
  }
  return std::unique_ptr<X11Connection>(new X11Connection(c, screenNumber));
}

X11Connection::X11Connection(xcb_connection_t* c, int screenNumber) : c_(c) {
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
  // Steps to the named screen but stops at the last one (rem > 1), so a screen number past the
  // list falls back to the last screen.
  for (int i = 0; i < screenNumber && it.rem > 1; ++i) xcb_screen_next(&it);
  screen_ = it.data;
  InternAtoms();
  FindPixelFormat();
  keySymbols_ = xcb_key_symbols_alloc(c_);
  // One graphics context with a black foreground serves both the black fill beyond an image and
  // every PutImage; graphics exposures are off (the 0), so copies raise no exposure events.
  gc_ = xcb_generate_id(c_);
  const std::uint32_t values[] = {screen_->black_pixel, 0};
  xcb_create_gc(c_, gc_, screen_->root, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
}

X11Connection::~X11Connection() {
  // Reports what the rate limit held back since its last report.
  if (suppressed_ > 0) {
    std::fprintf(stderr, "zelvane: %d more X errors not shown\n", suppressed_);
  }
  // Server resources are freed only while the connection works; the key table is client memory and
  // the connection must be closed either way.
  if (!broken_ && xcb_connection_has_error(c_) == 0) {
    xcb_free_gc(c_, gc_);
    if (busyCursor_ != XCB_NONE) xcb_free_cursor(c_, busyCursor_);
    xcb_flush(c_);
  }
  if (keySymbols_ != nullptr) xcb_key_symbols_free(keySymbols_);
  xcb_disconnect(c_);
}

void X11Connection::InternAtoms() {
  struct Want {
    const char* name;
    xcb_atom_t* atom;
  };
  const Want wants[] = {{"WM_PROTOCOLS", &atoms_.wmProtocols},
                        {"WM_DELETE_WINDOW", &atoms_.wmDeleteWindow},
                        {"WM_STATE", &atoms_.wmState},
                        {"_NET_WM_WINDOW_TYPE", &atoms_.netWmWindowType},
                        {"_NET_WM_WINDOW_TYPE_DIALOG", &atoms_.netWmWindowTypeDialog},
                        {"_NET_WM_WINDOW_TYPE_POPUP_MENU", &atoms_.netWmWindowTypePopupMenu},
                        {"_NET_WM_NAME", &atoms_.netWmName},
                        {"UTF8_STRING", &atoms_.utf8String}};
  // All requests first, then the replies: one round trip.
  std::vector<xcb_intern_atom_cookie_t> cookies;
  for (const Want& w : wants) {
    cookies.push_back(xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(w.name)), w.name));
  }
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    xcb_generic_error_t* error = nullptr;
    // An atom whose request failed stays XCB_NONE, which SetProperty and HasProperty treat as no
    // property.
    if (xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c_, cookies[i], &error)) {
      *wants[i].atom = r->atom;
      std::free(r);
    }
    if (error != nullptr) {
      ReportError(*error);
      std::free(error);
    }
  }
}

void X11Connection::FindPixelFormat() {
  const xcb_setup_t* setup = xcb_get_setup(c_);
  int bitsPerPixel = 0;
  for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
    // The pad is given in bits: 32 gives 4 bytes, never less than 1.
    if (f.data->depth == screen_->root_depth) {
      bitsPerPixel = f.data->bits_per_pixel;
      scanlinePadBytes_ = std::max(f.data->scanline_pad / 8, 1);
    }
  }
  const xcb_visualtype_t* visual = nullptr;
  // Searches every allowed depth for the root visual to learn its channel masks.
  for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen_); d.rem > 0 && visual == nullptr;
       xcb_depth_next(&d)) {
    for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
      if (v.data->visual_id == screen_->root_visual) {
        visual = v.data;
        break;
      }
    }
  }
  // Our images are 0xAARRGGBB words; a server with the same channel masks
  // at 32 bits a pixel takes them as they are (byte-swapped for the other
  // byte order). Anything else is rare enough to go without drawing.
  canCopy_ = bitsPerPixel == 32 && visual != nullptr && visual->red_mask == 0xFF0000u &&
             visual->green_mask == 0xFF00u && visual->blue_mask == 0xFFu;
  // The host's byte order, read from the first byte in memory of the number 1.
  const bool littleEndianHost = [] {
    const std::uint32_t one = 1;
    std::uint8_t first;
    std::memcpy(&first, &one, 1);
    return first == 1;
  }();
  // Swapped when the server's image byte order differs from the host's, for example a
  // little-endian host and an MSB-first server.
  swapBytes_ = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != littleEndianHost;
  if (!canCopy_) {
    std::fprintf(stderr, "zelvane: the X screen's pixel format (depth %d, %d bits a pixel) is not supported; "
                         "the editor stays blank\n", screen_->root_depth, bitsPerPixel);
  }
  // Limit each request to 4 MB even when the server takes more.
  maxRequestBytes_ = std::min<std::size_t>(std::size_t{xcb_get_maximum_request_length(c_)} * 4, 4u << 20);
}

// The failure is logged only by the first call that sees it; broken_ answers every later call.
bool X11Connection::ok() {
  if (broken_) return false;
  if (const int error = xcb_connection_has_error(c_)) {
    broken_ = true;
    std::fprintf(stderr, "zelvane: the connection to the X display failed (xcb error %d); the editor stops\n",
                 error);
    return false;
  }
  return true;
}

void X11Connection::Log(const std::string& line) {
  const auto now = std::chrono::steady_clock::now();
  // Fixed one-second windows: the first line after a window ends prints the previous window's
  // held-back count and starts a new count. With eight errors in one second, five are printed and
  // three are counted.
  if (now - logWindowStart_ >= std::chrono::seconds(1)) {
    if (suppressed_ > 0) std::fprintf(stderr, "zelvane: %d more X errors not shown\n", suppressed_);
    logWindowStart_ = now;
    linesInWindow_ = 0;
    suppressed_ = 0;
  }
  if (linesInWindow_ < kLinesPerSecond) {
    ++linesInWindow_;
    std::fprintf(stderr, "%s\n", line.c_str());
  } else {
    ++suppressed_;
  }
}

void X11Connection::ReportError(const xcb_generic_error_t& error) {
  ++errorCount_;
  // snprintf cuts a longer line to fit the buffer.
  char line[160];
  std::snprintf(line, sizeof line, "zelvane: X error %s (%d) from request %d.%d on 0x%x", ErrorName(error.error_code),
                error.error_code, error.major_code, error.minor_code, error.resource_id);
  Log(line);
}

// Blocks for the request's outcome. A tolerated error is freed without being logged or counted,
// since only ReportError counts.
void X11Connection::Check(xcb_void_cookie_t cookie, std::uint8_t tolerated) {
  if (xcb_generic_error_t* error = xcb_request_check(c_, cookie)) {
    if (tolerated == 0 || error->error_code != tolerated) ReportError(*error);
    std::free(error);
  }
}

// The region is in the image's pixels, which are also the window's.
void X11Connection::CopyToWindow(xcb_window_t window, cairo_surface_t* image, const Rect& region) {
  if (broken_ || region.Empty()) return;
  const int imageWidth = cairo_image_surface_get_width(image);
  const int imageHeight = cairo_image_surface_get_height(image);
  const Rect inside = region.Intersect({0, 0, imageWidth, imageHeight});
  // The window may be larger than its image (a window manager resized it):
  // what lies beyond is black rather than whatever was on the screen.
  xcb_rectangle_t beyond[2];
  int beyondCount = 0;
  // A strip right of the image: with an image 800 wide and a region at x 700, 200 wide, the strip
  // starts at 800 and is 100 wide, while inside keeps 700 to 800.
  if (region.x + region.width > imageWidth) {
    const int x0 = std::max(region.x, imageWidth);
    beyond[beyondCount++] = {static_cast<std::int16_t>(x0), static_cast<std::int16_t>(region.y),
                             static_cast<std::uint16_t>(region.x + region.width - x0),
                             static_cast<std::uint16_t>(region.height)};
  }
  // The strip below spans the whole region width, so a corner lying beyond both edges is filled
  // twice.
  if (region.y + region.height > imageHeight) {
    const int y0 = std::max(region.y, imageHeight);
    beyond[beyondCount++] = {static_cast<std::int16_t>(region.x), static_cast<std::int16_t>(y0),
                             static_cast<std::uint16_t>(region.width),
                             static_cast<std::uint16_t>(region.y + region.height - y0)};
  }
  if (beyondCount > 0) xcb_poly_fill_rectangle(c_, window, gc_, static_cast<std::uint32_t>(beyondCount), beyond);
  // The black fill above is sent even for a screen format the image cannot be copied to.
  if (!canCopy_ || inside.Empty()) return;

  // Makes cairo finish pending drawing into the image's memory before its bytes are read.
  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  // Rows are padded to the server's scanline pad: 101 pixels are 404 bytes with a 4-byte pad and
  // 408 with an 8-byte pad.
  const std::size_t rowBytes =
      (static_cast<std::size_t>(inside.width) * 4 + scanlinePadBytes_ - 1) / scanlinePadBytes_ * scanlinePadBytes_;
  // Rows that fit one request after its header, never fewer than one: with 4 MB and 8000-byte rows
  // that is 524 rows.
  const int rowsPerRequest =
      static_cast<int>(std::max<std::size_t>((maxRequestBytes_ - kPutImageHeader) / rowBytes, 1));
  for (int y = inside.y; y < inside.y + inside.height; y += rowsPerRequest) {
    const int rows = std::min(rowsPerRequest, inside.y + inside.height - y);
    // Zero-filled so the pad bytes sent are defined.
    scratch_.assign(rowBytes * static_cast<std::size_t>(rows), 0);
    for (int r = 0; r < rows; ++r) {
      // Source rows follow cairo's stride, which can differ from the padded row length sent.
      const unsigned char* src = data + static_cast<std::ptrdiff_t>(y + r) * stride + inside.x * 4;
      std::uint8_t* dst = scratch_.data() + rowBytes * static_cast<std::size_t>(r);
      std::memcpy(dst, src, static_cast<std::size_t>(inside.width) * 4);
      if (swapBytes_) {
        for (int i = 0; i < inside.width; ++i) {
          // Reverses each 4-byte pixel for a server of the other byte order.
          std::reverse(dst + i * 4, dst + i * 4 + 4);
        }
      }
    }
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc_, static_cast<std::uint16_t>(inside.width),
                  static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(inside.x),
                  static_cast<std::int16_t>(y), 0, screen_->root_depth,
                  static_cast<std::uint32_t>(scratch_.size()), scratch_.data());
  }
}

xcb_cursor_t X11Connection::BusyCursor() {
  // Also returns XCB_NONE when the connection broke before the cursor was made.
  if (busyCursor_ != XCB_NONE || broken_) return busyCursor_;
  const xcb_font_t font = xcb_generate_id(c_);
  const char name[] = "cursor";
  xcb_open_font(c_, font, sizeof name - 1, name);
  busyCursor_ = xcb_generate_id(c_);
  // The mask is the glyph after the watch; the foreground is black and the background white.
  xcb_create_glyph_cursor(c_, busyCursor_, font, font, kWatchGlyph, kWatchGlyph + 1, 0, 0, 0, 0xFFFF, 0xFFFF,
                          0xFFFF);
  // The font is closed once the cursor has been made from it.
  xcb_close_font(c_, font);
  return busyCursor_;
}

void X11Connection::SetProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, int format,
                                std::uint32_t elements, const void* data) {
  // XCB_NONE is an atom that could not be interned: nothing is set.
  if (property == XCB_NONE || broken_) return;
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, property, type, static_cast<std::uint8_t>(format),
                      elements, data);
}

bool X11Connection::HasProperty(xcb_window_t window, xcb_atom_t property) {
  if (property == XCB_NONE || broken_) return false;
  xcb_generic_error_t* error = nullptr;
  // A length of 0 asks only for the type, which the server reports as none when the property does
  // not exist.
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), &error);
  const bool has = r != nullptr && r->type != XCB_NONE;
  std::free(r);
  std::free(error);  // a window that went meanwhile has nothing
  return has;
}

double X11Connection::Dpi() {
  if (!broken_) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16), &error);
    std::free(error);
    std::string resources;
    if (r != nullptr && r->format == 8) {
      resources.assign(static_cast<const char*>(xcb_get_property_value(r)),
                       static_cast<std::size_t>(xcb_get_property_value_length(r)));
    }
    std::free(r);
    // One "name:\tvalue" a line.
    std::size_t at = 0;
    while (at < resources.size()) {
      const std::size_t end = std::min(resources.find('\n', at), resources.size());
      const std::string line = resources.substr(at, end - at);
      at = end + 1;
      if (line.rfind("Xft.dpi:", 0) != 0) continue;
      // The first in-range Xft.dpi entry wins; strtod skips the tab after the 8-character name,
      // and an entry outside 24 to 1000 is passed over.
      const double dpi = std::strtod(line.c_str() + 8, nullptr);
      if (dpi >= 24 && dpi <= 1000) return dpi;
    }
  }
  if (screen_ != nullptr && screen_->width_in_millimeters > 0) {
    // From the physical width: 1920 pixels over 508 mm gives 96 dpi.
    const double dpi = screen_->width_in_pixels * 25.4 / screen_->width_in_millimeters;
    if (dpi >= 24 && dpi <= 1000) return dpi;
  }
  // When neither source gives a usable number, 96 dpi, which ScaleForDpi turns into 1.
  return 96.0;
}

}  // namespace platform
