// The skin built into the editor: every image name the sources use is in it,
// byte for byte as the skin tool drew it; a new user's editor (no data
// folder at all) looks exactly as it does with the drawn skin copied in; and
// the user's own images replace the built-in ones, a broken one told on
// stderr and passed over.
#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "editor/editor_fixture.h"
#include "gui/builtin_skin.h"
#include "gui/image.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDrawn = ZELVANE_SKIN_IMAGES;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BuiltinSkin, HoldsEveryImageNameTheSourcesUseAsTheSkinToolDrewIt) {
  // Every ".png" literal under src/: a name that is not built in would fail
  // only on a user's machine, in a message box.
  std::set<std::string> used;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(ZELVANE_SOURCE_DIR) / "src")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string text = Slurp(entry.path());
    // From each .png" back to the quote opening that literal on its line.
    for (std::size_t end = text.find(".png\""); end != std::string::npos; end = text.find(".png\"", end + 1)) {
      const std::size_t open = text.find_last_of("\"\n", end);
      if (open != std::string::npos && text[open] == '"') used.insert(text.substr(open + 1, end + 4 - open - 1));
    }
  }
  EXPECT_GE(used.size(), 15u) << "the scan finds the editor root's and the controls' images";
  for (const std::string& name : used) {
    EXPECT_NE(gui::FindBuiltinSkinImage(name), nullptr) << "\"" << name << "\" is not built in: add it to "
                                                        << "src/gui/skin_manifest.txt (and to the skin tool)";
  }

  std::set<std::string> builtin;
  for (const gui::BuiltinSkinImage& image : gui::BuiltinSkinImages()) {
    EXPECT_TRUE(builtin.insert(image.name).second) << image.name << " twice";
    const std::string drawn = Slurp(kDrawn / image.name);
    EXPECT_TRUE(!drawn.empty() && drawn.size() == image.png().size() &&
                std::memcmp(drawn.data(), image.png().data(), drawn.size()) == 0)
        << image.name << " differs from the skin tool's image";
  }
  std::set<std::string> tool;
  for (const auto& entry : fs::directory_iterator(kDrawn)) tool.insert(entry.path().filename().string());
  EXPECT_EQ(builtin, tool) << "every image the tool draws is one the editor loads, and built in";
  EXPECT_EQ(gui::FindBuiltinSkinImage("Knob"), nullptr);
}

class BuiltinSkinEditor : public EditorTest {
 protected:
  // The editor's pixels after an idle.
  std::vector<std::uint32_t> Screen() {
    editor->Idle();
    cairo_surface_t* s = native()->backing();
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::vector<std::uint32_t> px;
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) + y * stride);
      px.insert(px.end(), row, row + w);
    }
    return px;
  }
  // Each page, then the about box over the synth page.
  std::vector<std::vector<std::uint32_t>> EveryScreen() {
    std::vector<std::vector<std::uint32_t>> screens;
    for (int page : {GUI::kSynthPage, GUI::kPerformPage, GUI::kPresetPage}) {
      editor->SelectPage(page);
      screens.push_back(Screen());
    }
    editor->SelectPage(GUI::kSynthPage);
    Click(45, 10);  // About
    screens.push_back(Screen());
    return screens;
  }
  // The drawn skin's pixel, without its alpha byte.
  static std::uint32_t DrawnPixel(const std::string& name, int x, int y) {
    cairo_surface_t* s = cairo_image_surface_create_from_png((kDrawn / name).c_str());
    EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << name;
    cairo_surface_flush(s);
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                               y * cairo_image_surface_get_stride(s));
    const std::uint32_t p = row[x] & 0xFFFFFFu;
    cairo_surface_destroy(s);
    return p;
  }
};

TEST_F(BuiltinSkinEditor, ANewUsersEditorLooksAsWithTheDrawnSkinInstalledAndShowsNoBox) {
  fs::remove_all(home_.path() / "Tarvenn Audio");  // no data folder at all
  testing::internal::CaptureStderr();
  OpenAnsweringBoxWindows();
  const auto builtin = EveryScreen();
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  for (const auto& screen : builtin) {
    const std::set<std::uint32_t> colours(screen.begin(), screen.end());
    EXPECT_GT(colours.size(), 50u) << "drawn, not blank";
  }
  EXPECT_NE(builtin[0], builtin[1]);
  EXPECT_NE(builtin[1], builtin[2]);
  EXPECT_NE(builtin[0], builtin[3]) << "the about box shows";
  EXPECT_EQ(builtin[0][20 * 767 + 700] & 0xFFFFFFu, DrawnPixel("ZelvaneBackground.png", 700, 20));
  editor.reset();
  z.reset();

  fs::create_directories(images_);
  for (const auto& entry : fs::directory_iterator(kDrawn)) fs::copy_file(entry.path(), images_ / entry.path().filename());
  OpenAnsweringBoxWindows();
  const auto installed = EveryScreen();
  ASSERT_EQ(installed.size(), builtin.size());
  for (std::size_t i = 0; i < installed.size(); ++i) EXPECT_TRUE(installed[i] == builtin[i]) << "screen " << i;
  EXPECT_TRUE(boxes.empty());
}

TEST_F(BuiltinSkinEditor, TheUsersImagesReplaceTheBuiltInOnesAndABrokenOneIsToldOnStderr) {
  PutImage("ZelvaneBackground.png", 767, 638, 0.1, 0.1, 0.3);
  std::ofstream(images_ / "PerformBackground.png") << "not a picture";
  fs::create_directory(images_ / "PresetBackground.png");
  std::ofstream(images_ / "Mine.png") << Slurp(kDrawn / "Knob.png").substr(0, 60);  // cut short
  std::string huge = Slurp(kDrawn / "AboutButUp.png");
  huge.replace(16, 8, std::string("\0\x01\x86\xA0\0\x01\x86\xA0", 8));  // 100000 x 100000 pixels
  std::ofstream(images_ / "AboutButUp.png") << huge;
  testing::internal::CaptureStderr();
  OpenAnsweringBoxWindows();
  EXPECT_EQ(Pixel(700, 20), Rgb(25, 25, 76)) << "the user's background";
  editor->SelectPage(GUI::kPerformPage);
  EXPECT_EQ(Pixel(700, 20) & 0xFFFFFFu, DrawnPixel("PerformBackground.png", 700, 20)) << "the built-in one";
  editor->SelectPage(GUI::kPresetPage);
  EXPECT_EQ(Pixel(700, 20) & 0xFFFFFFu, DrawnPixel("PresetBackground.png", 700, 20));
  // A broken image with no built-in one to stand in: the error screens show.
  EXPECT_THROW(gui::Image(gui::SkinPath("Mine.png")), gui::ImageError);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(boxes.empty()) << boxes.front();

  std::vector<std::string> lines;
  std::istringstream in(said);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::string folder = (images_ / "").string();
  ASSERT_EQ(lines.size(), 4u) << said;
  const std::string mine = "Zelvane: the skin image " + folder + "Mine.png is not used: a PNG image that cannot be decoded: ";
  EXPECT_EQ(lines.back().rfind(mine, 0), 0u) << lines.back();
  lines.pop_back();
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Zelvane: the skin image " + folder +
                           "AboutButUp.png is not used: a PNG image of 100000 x 100000 pixels, a size no skin image "
                           "has; the built-in one is drawn instead",
                       "Zelvane: the skin image " + folder +
                           "PerformBackground.png is not used: not a PNG image; the built-in one is drawn instead",
                       "Zelvane: the skin image " + folder +
                           "PresetBackground.png is not used: not a regular file; the built-in one is drawn instead",
                   }));
}

}  // namespace
