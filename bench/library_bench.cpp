// The preset page over a category of 2,000 patches: opening the page on it
// (the library's scan, both lists filled, the page drawn), a wheel step with
// its redraw, a click on a patch that selects and loads it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/gui.h"
#include "editor/library/preset_gui.h"
#include "engine/instrument/zelvane.h"
#include "platform/headless_platform.h"

namespace {

namespace fs = std::filesystem;
// The category's size: the list must hold this many items after the page opens, and the wheel
// turns back once the last of them is visible.
constexpr int kPatches = 2000;

// A data folder of its own with the demonstration patch saved 2,000 times
// into "Big", and the editor open headless on the synth page.
struct Library {
  // XDG_DATA_HOME is set before the instrument is made, and the copies are in place before Rescan,
  // so the scan finds all 2,000 patches in the temporary folder.
  Library() {
    // The process id in the folder name keeps two runs at once from sharing files.
    home = fs::temp_directory_path() / ("zelvane-library-bench-" + std::to_string(::getpid()));
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    z = std::make_unique<Zelvane>(InstanceOptions{""});
    const fs::path big = home / "Tarvenn Audio/Zelvane/Patches/Big";
    fs::create_directories(big);
    const fs::path demo = fs::path(ZELVANE_SOURCE_DIR) / "docs/patches/Glass Vector Pad.zel";
    for (int i = 0; i < kPatches; ++i) {
      char name[32];
      // Zero-padded numbers give "Patch 0000(User).zel" to "Patch 1999(User).zel", so the names
      // sort in numeric order.
      std::snprintf(name, sizeof name, "Patch %04d(User).zel", i);
      fs::copy_file(demo, big / name);
    }
    z->patchLibrary().Rescan();
    // Loading a patch from "Big" makes it the instrument's category, which the click benchmark
    // checks at its end.
    if (!z->LoadPatch("Big", "Patch 1000(User)")) std::abort();
    editor = std::make_unique<GUI>(z.get());
    if (!editor->OpenHeadless()) std::abort();
    headless = editor->headless();
    editor->Idle();
  }
  ~Library() {
    // The editor goes first, since it was given a pointer to the instrument; the folder is removed
    // last.
    editor.reset();
    z.reset();
    fs::remove_all(home);
  }
  // Valid only while the preset page is current; each benchmark selects it before calling this.
  PresetGUI& page() { return *dynamic_cast<PresetGUI*>(editor->currentPage()); }
  platform::NativeWindow* native() { return headless->Topmost(platform::WindowKind::kEmbedded); }

  fs::path home;
  std::unique_ptr<Zelvane> z;
  std::unique_ptr<GUI> editor;
  platform::HeadlessPlatform* headless = nullptr;
};

// One library for every benchmark, built on first use, so the copying and the scan happen once.
Library& Shared() {
  static Library library;
  return library;
}

void BM_OpenPresetPageOnBigCategory(benchmark::State& state) {
  Library& l = Shared();
  for (auto _ : state) {
    // Leaving for the synth page and coming back makes each iteration open the preset page afresh.
    l.editor->SelectPage(GUI::kSynthPage);
    l.editor->SelectPage(GUI::kPresetPage);
    l.headless->Pump();
    benchmark::DoNotOptimize(l.page().patchList().selectedIndex());
  }
  if (l.page().patchList().items().size() != kPatches) state.SkipWithError("not every patch listed");
}
BENCHMARK(BM_OpenPresetPageOnBigCategory)->Unit(benchmark::kMillisecond);

void BM_WheelStepOverBigCategory(benchmark::State& state) {
  Library& l = Shared();
  l.editor->SelectPage(GUI::kPresetPage);
  ZPatchList& list = l.page().patchList();
  const gui::Point o = list.OriginInTopLevel();
  int direction = -1;
  for (auto _ : state) {
    // The step reverses at each end so that every step scrolls: if 20 rows show, it goes one way
    // from row 0 until the first visible row reaches 1,980, then back.
    if (list.firstVisibleRow() == 0) direction = -1;
    if (list.firstVisibleRow() >= kPatches - list.visibleRows()) direction = 1;
    l.headless->Wheel(l.native(), o.x + 20, o.y + 20, direction);
    l.headless->Pump();
  }
}
BENCHMARK(BM_WheelStepOverBigCategory)->Unit(benchmark::kMicrosecond);

void BM_ClickLoadsPatchFromBigCategory(benchmark::State& state) {
  Library& l = Shared();
  l.editor->SelectPage(GUI::kPresetPage);
  ZPatchList& list = l.page().patchList();
  const gui::Point o = list.OriginInTopLevel();
  int row = 0;
  for (auto _ : state) {
    // Seven pixels below a row's top lands inside that row; the row moves on with each click, so
    // every click picks a different patch.
    l.headless->Click(l.native(), o.x + 20, o.y + row * ZPatchList::kRowHeight + 7);
    row = (row + 1) % list.visibleRows();
  }
  // One idle lets the page finish its work before the category is checked.
  l.editor->Idle();
  if (l.z->category() != "Big") state.SkipWithError("no patch loaded");
}
BENCHMARK(BM_ClickLoadsPatchFromBigCategory)->Unit(benchmark::kMillisecond);

}  // namespace
