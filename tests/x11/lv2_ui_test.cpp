// The LV2 UI as an LV2 host shows it: the bundle's UI descriptor made for a
// lilv instance through instance-access, in the host's window, idled through
// the idle interface, asking to be resized to the editor's size, telling the
// host of an edit framed by its gesture, and closed again, fifty times, with
// no X error.
#include <dlfcn.h>

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <string>

#include "lv2/lv2_host.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "x11_fixture.h"

namespace {

// What the UI told the host: " T16 W16=0.3 U16" (touched, written, untouched).
struct Told {
  // Accumulates writes and touches in call order; the test checks only how it starts and ends.
  std::string text;
  // The controller c is the &told passed to instantiate. Only 4-byte writes with protocol 0 are
  // logged, anything else is dropped; a value of 0.34 on port 16 logs " W16=0.3" at one decimal.
  static void Write(LV2UI_Controller c, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                    const void* value) {
    if (size != sizeof(float) || protocol != 0) return;
    char item[48];
    std::snprintf(item, sizeof item, " W%u=%.1f", port, static_cast<double>(*static_cast<const float*>(value)));
    static_cast<Told*>(c)->text += item;
  }
  // The handle is &told from the LV2UI_Touch struct, so touches and writes share one string in
  // their true order.
  static void Touch(LV2UI_Feature_Handle h, std::uint32_t port, bool grabbed) {
    static_cast<Told*>(h)->text += (grabbed ? " T" : " U") + std::to_string(port);
  }
};

struct Sizes {
  int width = 0, height = 0, asked = 0;
  // Keeps only the latest requested size and counts the requests; returning 0 reports success to
  // the UI.
  static int Resize(LV2UI_Feature_Handle handle, int w, int h) {
    auto* s = static_cast<Sizes*>(handle);
    s->width = w;
    s->height = h;
    ++s->asked;
    return 0;
  }
};

TEST_F(X11Test, TheLv2UiOpensInTheHostsWindowAtTheEditorsSizeAndClosesCleanFiftyTimes) {
  TempDir home;
  ScopedEnv data("XDG_DATA_HOME", home.path().string());
  // RTLD_LOCAL keeps the bundle's symbols out of the global namespace for later loads.
  void* library = dlopen(ZELVANE_LV2_BUNDLE "/zelvane.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  using UiEntry = const LV2UI_Descriptor* (*)(std::uint32_t);
  const auto entry = reinterpret_cast<UiEntry>(dlsym(library, "lv2ui_descriptor"));
  ASSERT_NE(entry, nullptr);
  const LV2UI_Descriptor* ui = entry(0);
  ASSERT_NE(ui, nullptr);
  EXPECT_STREQ(ui->URI, "urn:tarvenn-audio:zelvane#ui");
  // Required because the test drives the UI only through idle, never through a host event loop.
  const auto* idle = static_cast<const LV2UI_Idle_Interface*>(ui->extension_data(LV2_UI__idleInterface));
  ASSERT_NE(idle, nullptr);

  lv2test::World world;
  lv2test::Instance dsp(world, 44100.0, 512);
  ASSERT_TRUE(dsp.ok());
  const xcb_window_t hostWindow = host->CreateWindow(20, 20, 800, 700);
  Sizes sizes;
  LV2UI_Resize resize{&sizes, &Sizes::Resize};
  // The window id goes through uintptr_t because the parent feature carries the native window as a
  // pointer.
  const LV2_Feature parent{LV2_UI__parent, reinterpret_cast<void*>(std::uintptr_t{hostWindow})};
  const LV2_Feature access{LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle(dsp.get())};
  const LV2_Feature resizing{LV2_UI__resize, &resize};
  Told told;
  LV2UI_Touch touch{&told, &Told::Touch};
  const LV2_Feature touching{LV2_UI__touch, &touch};
  // LV2 feature arrays end with a null pointer.
  const LV2_Feature* features[] = {&parent, &access, &resizing, &touching, nullptr};
  // Returns -1 when the tree query fails, so a failed query matches neither the expected 1 nor 0.
  auto children = [&] {
    auto* tree = xcb_query_tree_reply(host->connection(), xcb_query_tree(host->connection(), hostWindow), nullptr);
    const int n = tree != nullptr ? xcb_query_tree_children_length(tree) : -1;
    std::free(tree);
    return n;
  };

  // Captured for all fifty rounds; searching for "rror" at the end catches both "Error" and
  // "error".
  testing::internal::CaptureStderr();
  for (int round = 0; round < 50; ++round) {
    LV2UI_Widget widget = nullptr;
    LV2UI_Handle handle = ui->instantiate(ui, "urn:tarvenn-audio:zelvane", ZELVANE_LV2_BUNDLE "/", &Told::Write,
                                          &told, &widget, features);
    ASSERT_NE(handle, nullptr) << "round " << round;
    // An idle result of 0 means the UI is still running.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(idle->idle(handle), 0);
    host->Sync();
    if (round == 0) {
      EXPECT_EQ(children(), 1) << "the editor is a child of the host's window";
      EXPECT_NE(widget, nullptr) << "the widget is the editor's window";
      // A person drags the delay time's knob up on the screen.
      for (int i = 0; i < 20; ++i) idle->idle(handle);
      // The extra idles let the editor finish drawing; clearing the log leaves only what the drag
      // produces.
      told.text.clear();
      // The host window sits at (20, 20); the knob is at (32, 40 + 557) of the editor, the offset
      // the plug-in editor test uses.
      const int kx = 20 + 32, ky = 20 + 597;
      host->MovePointer(kx, ky);
      host->Button(1, true);
      for (int step = 1; step <= 5; ++step) {
        // Five steps of 6 pixels, 30 up in all, with a Sync and idles after each so the UI sees
        // every move.
        host->MovePointer(kx, ky - 6 * step);
        host->Sync();
        for (int i = 0; i < 3; ++i) idle->idle(handle);
      }
      host->Button(1, false);
      host->Sync();
      for (int i = 0; i < 5; ++i) idle->idle(handle);
      // rfind with position 0 is a starts-with test: the touch on port 16 must come first, then a
      // write to it.
      EXPECT_EQ(told.text.rfind(" T16 W16=", 0), 0u) << told.text;
      // An ends-with test: " U16" is four characters, so the release must be the final item.
      EXPECT_EQ(told.text.size() - told.text.rfind(" U16"), 4u) << told.text;
    }
    ui->cleanup(handle);
    host->Sync();
    // cleanup must have removed the editor's window by the next Sync; ASSERT stops at the first
    // round that leaves a child.
    ASSERT_EQ(children(), 0) << "round " << round;
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("rror"), std::string::npos) << said;
  // One resize per instantiate, last asking for 767 by 638, the size effEditGetRect reports in the
  // plug-in editor tests.
  EXPECT_EQ(sizes.asked, 50);
  EXPECT_EQ(sizes.width, 767);
  EXPECT_EQ(sizes.height, 638);
  dlclose(library);
}

}  // namespace
