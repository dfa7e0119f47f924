// The editor at a larger scale: the File menu's size entries rescale the
// open editor, keep the choice, and ask the host for the size; input stays
// in the editor's own pixels and text is drawn anew, not pixel-doubled.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "editor_fixture.h"
#include "menu_path.h"
#include "platform/scale_setting.h"

namespace {

// Luminance of a screen region, row by row.
struct Grey {
  int width = 0, height = 0;
  std::vector<double> v;
  double at(int x, int y) const { return v[static_cast<std::size_t>(y * width + x)]; }
};

Grey Region(cairo_surface_t* s, int x0, int y0, int w, int h) {
  cairo_surface_flush(s);
  Grey g{w, h, {}};
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = y0; y < y0 + h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) + y * stride);
    for (int x = x0; x < x0 + w; ++x) {
      const std::uint32_t p = row[x];
      g.v.push_back(0.3 * ((p >> 16) & 0xFF) + 0.59 * ((p >> 8) & 0xFF) + 0.11 * (p & 0xFF));
    }
  }
  return g;
}

// How much the image changes from pixel to pixel: sharp edges change a lot
// at once, blurred ones a little over several pixels.
double EdgeEnergy(const Grey& g) {
  double e = 0;
  for (int y = 0; y + 1 < g.height; ++y) {
    for (int x = 0; x + 1 < g.width; ++x) {
      e += std::pow(g.at(x + 1, y) - g.at(x, y), 2) + std::pow(g.at(x, y + 1) - g.at(x, y), 2);
    }
  }
  return e;
}

// The share of 2 x 2 blocks whose pixels differ: none in a pixel-doubled image.
double UnevenBlocks(const Grey& g) {
  int uneven = 0, blocks = 0;
  for (int y = 0; y + 1 < g.height; y += 2) {
    for (int x = 0; x + 1 < g.width; x += 2) {
      const double a = g.at(x, y);
      uneven += std::abs(g.at(x + 1, y) - a) > 8 || std::abs(g.at(x, y + 1) - a) > 8 ||
                std::abs(g.at(x + 1, y + 1) - a) > 8;
      ++blocks;
    }
  }
  return static_cast<double>(uneven) / blocks;
}

// The 1x image smoothly enlarged twice, as a blurry 2x would look.
Grey Enlarged(cairo_surface_t* oneX, int x0, int y0, int w, int h) {
  cairo_surface_t* big = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * w, 2 * h);
  cairo_t* cr = cairo_create(big);
  cairo_scale(cr, 2, 2);
  cairo_set_source_surface(cr, oneX, -x0, -y0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint(cr);
  cairo_destroy(cr);
  Grey g = Region(big, 0, 0, 2 * w, 2 * h);
  cairo_surface_destroy(big);
  return g;
}

class EditorScaleTest : public EditorTest, public HostLink {
 protected:
  void Automate(int, float) override {}
  void Gesture(int, bool) override {}
  bool ResizeEditor(int width, int height) override {
    sizeAsked = {width, height};
    return true;
  }
  EditorScaleTest() : config_("XDG_CONFIG_HOME", (home_.path() / "config").string()) {}

  std::optional<std::pair<int, int>> sizeAsked;
  ScopedEnv config_;
};

TEST_F(EditorScaleTest, TheFileMenuShowsTheEditorTwiceAsLargeAndSharpAndKeepsTheSetting) {
  z = std::make_unique<Zelvane>(InstanceOptions{""});
  z->SetHostLink(this);
  editor = std::make_unique<GUI>(z.get());
  ASSERT_TRUE(editor->OpenHeadless());
  headless = editor->headless();
  editor->Idle();
  cairo_surface_t* oneX = cairo_surface_reference(native()->backing());
  ASSERT_EQ(cairo_image_surface_get_width(oneX), 767);

  MenuPath choose;
  headless->SetModalStep([&] { choose.Step(*headless); });
  choose.Take({"Editor size", "200%"});
  Click(85, 12);
  headless->SetModalStep(nullptr);
  ASSERT_EQ(choose.offered.size(), 2u);
  EXPECT_EQ(choose.offered[1], (std::vector<std::string>{"100%", "150%", "200%"}));

  EXPECT_EQ(sizeAsked, std::make_pair(1534, 1276)) << "the host is asked for the new size";
  EXPECT_EQ(platform::StoredScale(), 2.0) << "kept for the next editor";
  int w = 0, h = 0;
  editor->ScaledSize(w, h);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(1534, 1276));
  editor->Idle();
  cairo_surface_t* twoX = native()->backing();
  ASSERT_EQ(cairo_image_surface_get_width(twoX), 1534);
  ASSERT_EQ(cairo_image_surface_get_height(twoX), 1276);

  // The top bar's texts (About, File, the three tabs): drawn anew at 2x.
  const int x0 = 39, y0 = 4, rw = 290, rh = 32;
  const Grey sharp = Region(twoX, 2 * x0, 2 * y0, 2 * rw, 2 * rh);
  const Grey blurred = Enlarged(oneX, x0, y0, rw, rh);
  EXPECT_GT(UnevenBlocks(sharp), 0.05) << "not pixel-doubled";
  EXPECT_GT(EdgeEnergy(sharp), 2.0 * EdgeEnergy(blurred)) << "sharper than the 1x image enlarged";
  cairo_surface_destroy(oneX);

  // Clicks stay in the editor's own pixels: the Perform tab.
  Click(290, 20);
  EXPECT_EQ(editor->page(), GUI::kPerformPage);

  // A new editor opens at the kept size; its file is the user's to read.
  editor.reset();
  editor = std::make_unique<GUI>(z.get());
  editor->ScaledSize(w, h);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(1534, 1276));
  std::ifstream kept(platform::ScaleSettingPath());
  std::string line;
  std::getline(kept, line);
  EXPECT_EQ(line, "scale=2");
}

}  // namespace
